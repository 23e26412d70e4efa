#include "Widgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <cmath>

namespace {

// The pointer's position in the receiving widget, to a fraction of a logical pixel. Qt rounds a
// widget's mouse position to whole logical pixels, so at a scale factor such as 1.5 a device
// pixel can land on its logical neighbour; the position in the window (scenePosition) keeps the
// fraction, and the widget's offset in the window is whole.
QPointF exactPosition(const QMouseEvent *event)
{
    const QPointF scene = event->scenePosition();
    return QPointF(event->position().toPoint()) + (scene - QPointF(scene.toPoint()));
}

// The logical pixel under the pointer: the one the pressed device pixel lies in.
QPoint pixelAt(const QPointF &p)
{
    return {int(std::floor(p.x())), int(std::floor(p.y()))};
}

QPoint pixelAt(const QMouseEvent *event)
{
    return pixelAt(exactPosition(event));
}

// A key with Alt held goes to the window's menu keys in the system's own edit box, and this
// window has none: it types nothing. AltGr's characters come without Alt (X11 reports the
// level-three shift as a group switch) or with Ctrl besides it (Windows), and type.
bool typesWithAlt(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers held = event->modifiers();
    const QString text = event->text();
    return (held & Qt::AltModifier) && !(held & Qt::ControlModifier) && !text.isEmpty() &&
           text.front().category() != QChar::Other_Control;
}

// Points one of Qt's context menu entries at this box's undo.
template <typename Slot>
void actOn(QAction *action, QLineEdit *box, OneStepUndo *undo, Slot slot, bool enabled)
{
    QObject::disconnect(action, nullptr, box, nullptr);
    QObject::connect(action, &QAction::triggered, undo, slot);
    action->setEnabled(enabled);
}

} // namespace

DrawingArea::DrawingArea(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

Canvas &DrawingArea::canvas()
{
    // Made when first wanted: a picture the size of the area is a megabyte of fresh memory, and
    // the window need not wait for it to appear.
    if (!m_canvas || m_canvas->width() != std::max(1, width()) ||
        m_canvas->height() != std::max(1, height())) {
        m_canvas = std::make_unique<Canvas>(std::max(1, width()), std::max(1, height()),
                                            devicePixelRatioF());
        connect(m_canvas.get(), &Canvas::changed, this, qOverload<>(&QWidget::update));
    } else if (m_canvas->devicePixelRatio() != devicePixelRatioF()) {
        m_canvas->setDevicePixelRatio(devicePixelRatioF());
        emit ratioChanged();
    }
    return *m_canvas;
}

bool DrawingArea::event(QEvent *event)
{
    // The window went to another screen: the picture follows its ratio at once, not at the
    // next paint. A new ratio on the same screen shows first in the paint it brings.
    if (event->type() == QEvent::ScreenChangeInternal && m_canvas)
        canvas();
    return QWidget::event(event);
}

void DrawingArea::paintEvent(QPaintEvent *)
{
    // At a scale factor such as 1.5 the area may start inside a device pixel. The pointer at
    // device pixel p is at logical p / scale, so the picture is laid on the device pixel its
    // corner lies in, not the one Qt would round it to: then the pixel the pointer presses shows
    // the logical pixel the press reports, and the pivot marker covers it.
    const QImage &image = canvas().image();
    const qreal dpr = image.devicePixelRatio();
    const QPointF origin = QPointF(mapTo(window(), QPoint())) * dpr;
    const QPointF shift = (QPointF(std::floor(origin.x()), std::floor(origin.y())) - origin) / dpr;
    QPainter painter(this); // clipped to the region to repaint
    painter.drawImage(shift, image);
}

void DrawingArea::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWindow *window = this->window()->windowHandle();
    if (window == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    if (window)
        window->installEventFilter(this);
}

bool DrawingArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        m_windowPointer = {mouse->type(), mouse->timestamp(), mouse->position()};
        takeStrayPointerEvent(mouse);
    }
    return QWidget::eventFilter(watched, event);
}

// The window's own event is exact; the one Qt hands on to this area may not be. When the pointer
// comes in from another widget of the window, the move Qt delivers here after its leave and
// enter events arrives with a window position of (-1, -1) and a position worked back from the
// screen position, which can be a pixel off. So the window's event is taken when this is its
// delivery.
QPointF DrawingArea::exactPosition(const QMouseEvent *event) const
{
    if (event->type() == m_windowPointer.type && event->timestamp() == m_windowPointer.timestamp)
        return m_windowPointer.position - QPointF(mapTo(window(), QPoint()));
    return ::exactPosition(event);
}

// Qt picks the widget under the pointer by the rounded position too: a device pixel in the
// last half logical pixel of a column or row goes to the next widget, or to none at the window's
// edge. Such a press, or plain move, is handed to this area when its pixel is this area's.
// Presses with other buttons held and moves with a button held go where Qt's grab sends them.
void DrawingArea::takeStrayPointerEvent(const QMouseEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress ? event->buttons() != event->button()
                                                  : event->buttons() != Qt::NoButton)
        return;
    if (!isEnabled() || !isVisible() || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
        return;
    QWidget *top = window();
    const QPointF inWindow = event->position(); // the window's own events are not rounded
    const auto isThisArea = [this](const QWidget *w) { return w == this || isAncestorOf(w); };
    if (isThisArea(top->childAt(inWindow.toPoint())) ||
        !isThisArea(top->childAt(pixelAt(inWindow))))
        return;
    const QPointF local = inWindow - QPointF(mapTo(top, QPoint()));
    QMouseEvent taken(event->type(), local, event->scenePosition(), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    taken.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(this, &taken);
}

// A pointer whose pixel is not this area's (Qt's rounding sent it here from the neighbour) is
// not looked at.
void DrawingArea::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = pixelAt(exactPosition(event));
    if (!rect().contains(p))
        return event->ignore();
    emit mousePressed(event->button(), event->modifiers(), p.x(), p.y());
}

void DrawingArea::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = pixelAt(exactPosition(event));
    if (!rect().contains(p))
        return event->ignore();
    emit mouseMoved(event->modifiers(), p.x(), p.y());
}

void ClickTracker::press(const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedInside = true;
}

bool ClickTracker::release(const QMouseEvent *event, const QRect &area)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const bool click = m_pressedInside && area.contains(pixelAt(event));
    m_pressedInside = false;
    return click;
}

void ClickableEdit::showText(const QString &text)
{
    if (text != this->text())
        setText(text);
    else
        end(false);
}

bool ClickableEdit::event(QEvent *event)
{
    m_caret.noteEvent(event);
    return QLineEdit::event(event);
}

void ClickableEdit::paintEvent(QPaintEvent *event)
{
    if (m_caret.paintKept(event))
        return;
    QLineEdit::paintEvent(event);
    m_caret.keepPainted(event);
}

void ClickableEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo)) {
        m_undo.undo();
        return event->accept();
    }
    if (event->matches(QKeySequence::Redo)) {
        m_undo.redo();
        return event->accept();
    }
    if (typesWithAlt(event))
        return event->ignore();
    QLineEdit::keyPressEvent(event);
}

// Qt's Undo and Redo would act on Qt's own history, which the box does not use.
QMenu *ClickableEdit::createContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(QLineEdit::tr("&Undo")))
            actOn(action, this, &m_undo, &OneStepUndo::undo, m_undo.canUndo());
        else if (action->text().startsWith(QLineEdit::tr("&Redo")))
            actOn(action, this, &m_undo, &OneStepUndo::redo, m_undo.canRedo());
    }
    return menu;
}

void ClickableEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ClickableEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    m_click.press(event);
}

void ClickableEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_click.release(event, rect()))
        emit clicked();
}

LinkLabel::LinkLabel(QWidget *parent)
    : QLabel(parent)
{
    setMouseTracking(true);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    emit entered();
}

void LinkLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    emit left();
}

void LinkLabel::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    emit moved();
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    m_click.press(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (m_click.release(event, rect()))
        emit clicked();
}

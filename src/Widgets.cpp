#include "Widgets.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Whole pixels under the pointer; rounding would move a pointer in the right half of a pixel
// onto its neighbour.
QPoint pixelAt(const QMouseEvent *event)
{
    const QPointF p = event->position();
    return {int(std::floor(p.x())), int(std::floor(p.y()))};
}

} // namespace

DrawingArea::DrawingArea(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    makeCanvas();
}

void DrawingArea::makeCanvas()
{
    m_canvas =
        std::make_unique<Canvas>(std::max(1, width()), std::max(1, height()), devicePixelRatioF());
    m_canvas->setChangedHandler([this] { update(); });
}

void DrawingArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect r = event->rect();
    const qreal dpr = m_canvas->image().devicePixelRatio();
    painter.drawImage(r, m_canvas->image(),
                      QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

void DrawingArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_canvas->width() != width() || m_canvas->height() != height())
        makeCanvas();
}

void DrawingArea::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = pixelAt(event);
    emit mousePressed(event->button(), event->modifiers(), p.x(), p.y());
}

void DrawingArea::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = pixelAt(event);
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

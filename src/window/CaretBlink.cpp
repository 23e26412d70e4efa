#include "CaretBlink.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>

CaretBlink::CaretBlink(QLineEdit *box, std::function<QRect()> caretRect)
    : m_box(box)
    , m_caretRect(std::move(caretRect))
{
    // Qt's box keeps its text, caret and blink timer in a child object of its own. Without it
    // nothing is kept, and the box paints itself each time, as it would alone.
    for (QObject *child : box->children()) {
        if (child->inherits("QWidgetLineControl")) {
            m_blinkClock = child;
            child->installEventFilter(this);
            break;
        }
    }
    // Changes made through the box's functions come with no event.
    connect(box, &QLineEdit::textChanged, this, &CaretBlink::noteChange);
    connect(box, &QLineEdit::cursorPositionChanged, this, &CaretBlink::noteChange);
    connect(box, &QLineEdit::selectionChanged, this, &CaretBlink::noteChange);
    // A new blink rate restarts the blink in the visible phase.
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
            &CaretBlink::noteChange);
}

bool CaretBlink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_blinkClock && event->type() == QEvent::Timer)
        ++m_ticks;
    return QObject::eventFilter(watched, event);
}

void CaretBlink::noteEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
    // Questions and notes that change nothing the box paints: on Windows the input context
    // asks the box where its caret is, and dynamic properties are set on it, as it blinks.
    case QEvent::InputMethodQuery:
    case QEvent::DynamicPropertyChange:
        return;
    default:
        noteChange();
    }
}

// The box's rectangle for its caret, which has room on either side of it.
QRect CaretBlink::caretArea() const
{
    return m_caretRect() & m_box->rect();
}

bool CaretBlink::paintKept(const QPaintEvent *event)
{
    const QRect area = caretArea();
    m_blinkOnly =
        !m_changed && m_ticks == 1 && !area.isEmpty() && (event->region() - area).isEmpty();
    m_changed = false;
    m_ticks = 0;
    if (!m_blinkOnly || m_shown == NoneShown)
        return false;
    const Kept &other = m_kept[otherPhase(m_shown)];
    if (other.pixels.isNull() || other.area != area)
        return false;
    QPainter painter(m_box);
    if (painter.deviceTransform() != other.toDevice)
        return false;
    // The device pixels one for one, as they were taken.
    painter.setWorldTransform(other.toDevice.inverted());
    if (painter.deviceTransform().type() != QTransform::TxNone)
        return false;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(other.deviceRect.topLeft(), other.pixels);
    m_shown = otherPhase(m_shown);
    return true;
}

void CaretBlink::keepPainted(const QPaintEvent *event)
{
    const QRect area = caretArea();
    Kept painted;
    if (!area.isEmpty() && (QRegion(area) - event->region()).isEmpty())
        painted = pixelsAt(area);
    if (painted.pixels.isNull()) {
        m_kept = {};
        m_shown = NoneShown;
    } else if (!m_blinkOnly || m_shown == NoneShown || painted.area != m_kept[m_shown].area ||
               painted.toDevice != m_kept[m_shown].toDevice) {
        // Perhaps the box changed, or lies elsewhere on the device: these pixels are all that
        // is known of it.
        m_kept = {painted, Kept()};
        m_shown = 0;
    } else if (painted.pixels != m_kept[m_shown].pixels) {
        // One blink on from the pixels on the screen: the other phase.
        m_shown = otherPhase(m_shown);
        m_kept[m_shown] = painted;
    }
    // else the caret shows in neither phase, and there is nothing to blink.
}

// The box was painted on its window's backing store; its pixels are read back from there.
CaretBlink::Kept CaretBlink::pixelsAt(const QRect &area) const
{
    QPainter painter(m_box);
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return {};
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return {};
    const QRectF mapped = toDevice.mapRect(QRectF(area));
    const QRect deviceRect = mapped.toRect();
    const auto *image = static_cast<const QImage *>(device);
    if (QRectF(deviceRect) != mapped || !image->rect().contains(deviceRect))
        return {}; // the area does not lie on whole device pixels
    return {image->copy(deviceRect), area, toDevice, deviceRect};
}

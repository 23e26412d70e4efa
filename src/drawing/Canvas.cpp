#include "Canvas.h"

#include "FontMatch.h"
#include "InkAhead.h"
#include "LogFont.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

FontObject::FontObject(const LOGFONTA &record)
    : m_record(record)
    , m_font(FontFromRecord(record))
    , m_escapement(record.lfEscapement)
{
}

FontObject::~FontObject() = default;

std::unique_ptr<FontObject> CreateFontIndirect(const LOGFONTA &record)
{
    return std::make_unique<FontObject>(record);
}

Canvas::Canvas(int width, int height, qreal devicePixelRatio)
    : m_width(width)
    , m_height(height)
    , m_image(std::lround(width * devicePixelRatio), std::lround(height * devicePixelRatio),
              QImage::Format_RGB32)
{
    m_image.setDevicePixelRatio(devicePixelRatio);
    m_image.fill(Qt::white);
}

Canvas::~Canvas() = default;

qreal Canvas::reachFrom(int x, int y) const
{
    // Only glyphs that can reach the picture, turned any way about (x, y), are outlined: those
    // within the distance of its farthest corner.
    const qreal dx = std::max(std::abs(qreal(x)), std::abs(qreal(m_width) - x));
    const qreal dy = std::max(std::abs(qreal(y)), std::abs(qreal(m_height) - y));
    return std::hypot(dx, dy);
}

InkAhead &Canvas::ahead()
{
    // Made the first time text is prepared or drawn.
    if (!m_ahead)
        m_ahead = std::make_unique<InkAhead>();
    return *m_ahead;
}

InkKey Canvas::inkKey(const QString &text, const LOGFONTA &font) const
{
    return MakeInkKey(text, font, m_image.dotsPerMeterY());
}

void Canvas::prepareText(const LOGFONTA &font, const QString &text, std::optional<QPoint> at)
{
    std::optional<qreal> reach;
    if (at)
        reach = reachFrom(at->x(), at->y());
    ahead().prepare(inkKey(text, font), reach);
}

bool Canvas::whenTextReady(int x, int y, const QString &text, const LOGFONTA &font,
                           std::chrono::milliseconds patience, QObject *context,
                           std::function<void()> ready)
{
    const InkKey key = inkKey(text, font);
    const qreal reach = reachFrom(x, y);
    // Only the first ask waits: later ones, while the layout goes on, return at once.
    if (ahead().waiting(context))
        patience = std::chrono::milliseconds(0);
    if ((m_ink && m_ink->reach == reach && m_ink->key == key) ||
        ahead().waitFor(key, reach, patience)) {
        ahead().forget(context);
        return true;
    }
    ahead().whenReady(key, reach, context, std::move(ready));
    return false;
}

QColor Canvas::pixel(int x, int y) const
{
    const qreal dpr = m_image.devicePixelRatio();
    return m_image.pixelColor(int(x * dpr), int(y * dpr));
}

void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    const int w = x2 - x1;
    const int h = y2 - y1;
    {
        QPainter painter(&m_image);
        painter.fillRect(x1, y1, w, h, m_brushColor);
        // The outline is four one-pixel bands, so it lands on whole pixels at any ratio.
        painter.fillRect(x1, y1, w, 1, DefaultPenColor);
        painter.fillRect(x1, y2 - 1, w, 1, DefaultPenColor);
        painter.fillRect(x1, y1, 1, h, DefaultPenColor);
        painter.fillRect(x2 - 1, y1, 1, h, DefaultPenColor);
    }
    changed();
}

void Canvas::selectFont(std::unique_ptr<FontObject> font)
{
    std::unique_ptr<FontObject> previous = std::exchange(m_font, std::move(font));
    previous.reset();
}

void Canvas::textOut(int x, int y, const QString &text)
{
    if (!m_font)
        return;
    // Glyph outlines keep their shape at every angle, where hinted bitmaps would change weight
    // between frames. Frames of a run differ only by the angle, so the ink of their text is
    // made once, ahead of time if it was prepared.
    const qreal reach = reachFrom(x, y);
    const InkKey key = inkKey(text, m_font->record());
    if (!m_ink || m_ink->reach != reach || !(m_ink->key == key))
        m_ink = CachedInk{key, reach, ahead().wait(key, reach)};
    const TextInk &ink = *m_ink->ink;
    {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(x, y);
        // Escapement turns counter-clockwise on the screen; Qt's rotate() turns clockwise.
        painter.rotate(-m_font->escapement() / 10.0);
        painter.fillRect(QRectF(QPointF(0, 0), ink.cell), m_brushColor);
        // Stretches of glyphs that this frame turns away from the picture are not filled.
        const QRectF picture = QRectF(0, 0, m_width, m_height).adjusted(-1, -1, 1, 1);
        for (const QPainterPath &glyphs : ink.glyphs)
            if (painter.transform().mapRect(glyphs.boundingRect()).intersects(picture))
                painter.fillPath(glyphs, DefaultTextColor);
    }
    changed();
}

void Canvas::setPixel(int x, int y, const QColor &color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const qreal dpr = m_image.devicePixelRatio();
    const QRgb rgb = color.rgb();
    const int right = std::min<int>(std::lround((x + 1) * dpr), m_image.width());
    const int bottom = std::min<int>(std::lround((y + 1) * dpr), m_image.height());
    for (int py = int(std::lround(y * dpr)); py < bottom; ++py)
        for (int px = int(std::lround(x * dpr)); px < right; ++px)
            m_image.setPixel(px, py, rgb);
    changed();
}

void Canvas::changed()
{
    if (m_changed)
        m_changed();
}

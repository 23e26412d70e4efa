#include "Canvas.h"

#include "RotationRun.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// How far outside the picture a glyph's antialiased edge can still touch it, in pixels.
constexpr qreal AntialiasedEdge = 1;

QImage whitePicture(int width, int height, qreal devicePixelRatio)
{
    QImage image(std::lround(width * devicePixelRatio), std::lround(height * devicePixelRatio),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    return image;
}

} // namespace

Canvas::Canvas(int width, int height, qreal devicePixelRatio)
    : m_width(width)
    , m_height(height)
    , m_image(whitePicture(width, height, devicePixelRatio))
{
}

Canvas::~Canvas() = default;

void Canvas::setDevicePixelRatio(qreal devicePixelRatio)
{
    if (devicePixelRatio == m_image.devicePixelRatio())
        return;
    // A fresh picture, as one made at this ratio would be: its resolution is the one new
    // pictures get, which the ink's key is checked against.
    QImage image = whitePicture(m_width, m_height, devicePixelRatio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, m_width, m_height), m_image);
    }
    m_image = std::move(image);
    emit changed();
}

InkKey Canvas::inkKey(const QString &text, const LOGFONTA &font) const
{
    return MakeInkKey(text, font, m_image.dotsPerMeterY());
}

qreal Canvas::reachFrom(int x, int y) const
{
    const qreal dx = std::max(std::abs(qreal(x)), std::abs(qreal(m_width) - x));
    const qreal dy = std::max(std::abs(qreal(y)), std::abs(qreal(m_height) - y));
    return std::hypot(dx, dy);
}

void Canvas::keepInk(const InkKey &key, qreal reach, std::shared_ptr<const TextInk> ink)
{
    m_ink = KeptInk{key, reach, std::move(ink)};
}

bool Canvas::hasInk(int x, int y, const QString &text, const LOGFONTA &font) const
{
    return m_ink && m_ink->ink && m_ink->reach == reachFrom(x, y) &&
           m_ink->key == inkKey(text, font);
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
    emit changed();
}

void Canvas::selectFont(std::unique_ptr<FontObject> font)
{
    std::unique_ptr<FontObject> previous = std::exchange(m_font, std::move(font));
    previous.reset();
}

void Canvas::textOut(int x, int y, const QString &text)
{
    if (!m_font || !hasInk(x, y, text, m_font->record()))
        return;
    // Glyph outlines keep their shape at every angle, where hinted bitmaps would change weight
    // between frames.
    const TextInk &ink = *m_ink->ink;
    {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(x, y);
        // Escapement turns counter-clockwise on the screen; Qt's rotate() turns clockwise.
        painter.rotate(-m_font->escapement() / qreal(TenthsPerDegree));
        painter.fillRect(QRectF(QPointF(0, 0), ink.cell), m_brushColor);
        // Stretches of glyphs that this frame turns away from the picture are not filled.
        const QRectF picture =
            QRectF(0, 0, m_width, m_height)
                .adjusted(-AntialiasedEdge, -AntialiasedEdge, AntialiasedEdge, AntialiasedEdge);
        for (const QPainterPath &glyphs : ink.glyphs)
            if (painter.transform().mapRect(glyphs.boundingRect()).intersects(picture))
                painter.fillPath(glyphs, DefaultTextColor);
    }
    emit changed();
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
    emit changed();
}

#include "Canvas.h"

#include "FontMatch.h"
#include "LogFont.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

int g_aliveFonts = 0;

// Wide enough for the longest text a text box holds, small enough for Qt's fixed-point layout.
constexpr qreal UnboundedLineWidth = 1e7;
// How far, in em, a glyph's outline may stray from its origin.
constexpr qreal GlyphReachMargin = 4;

} // namespace

FontObject::FontObject(const LOGFONTA &record)
    : m_font(FontFromRecord(record))
    , m_escapement(record.lfEscapement)
{
    ++g_aliveFonts;
}

FontObject::~FontObject()
{
    --g_aliveFonts;
}

int FontObject::alive()
{
    return g_aliveFonts;
}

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
    QTextLayout layout(text, m_font->font(), &m_image);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    // A line or paragraph separator in the text would end the line: what follows it goes on
    // the same baseline, so the whole text is drawn as one line.
    qreal width = 0;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(UnboundedLineWidth);
        line.setPosition({width, 0});
        width += line.naturalTextWidth();
        height = std::max(height, line.height());
    }
    layout.endLayout();

    // Glyph outlines keep their shape at every angle, where hinted bitmaps would change weight
    // between frames. Only glyphs that can reach the picture are outlined: a long text costs
    // its layout, not a path for every glyph.
    const qreal dx = std::max(std::abs(qreal(x)), std::abs(qreal(m_width) - x));
    const qreal dy = std::max(std::abs(qreal(y)), std::abs(qreal(m_height) - y));
    const qreal reach = std::hypot(dx, dy) + GlyphReachMargin * m_font->font().pixelSize();
    QPainterPath glyphs;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont rawFont = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            if (std::abs(positions[i].x()) <= reach)
                glyphs.addPath(rawFont.pathForGlyph(indexes[i]).translated(positions[i]));
    }
    {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(x, y);
        // Escapement turns counter-clockwise on the screen; Qt's rotate() turns clockwise.
        painter.rotate(-m_font->escapement() / 10.0);
        painter.fillRect(QRectF(0, 0, width, height), m_brushColor);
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

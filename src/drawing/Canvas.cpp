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
#include <optional>

namespace {

int g_aliveFonts = 0;

// Wide enough for the longest text a text box holds, small enough for Qt's fixed-point layout.
constexpr qreal UnboundedLineWidth = 1e7;
// How far, in em, a glyph's outline may stray from its origin.
constexpr qreal GlyphReachMargin = 4;
// Where laying out a long left-to-right text in prefixes starts.
constexpr qsizetype FirstPrefixLength = 256;

bool hasRightToLeft(const QString &text)
{
    for (const char32_t c : QStringView(text).toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Lays the whole text out on one baseline: a line or paragraph separator would end a line,
// so what follows one is placed after it. Returns the size of the text's cell.
QSizeF layOutOnOneBaseline(QTextLayout &layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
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
    return {width, height};
}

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
    // Glyph outlines keep their shape at every angle, where hinted bitmaps would change weight
    // between frames. Only glyphs that can reach the picture are outlined.
    const qreal dx = std::max(std::abs(qreal(x)), std::abs(qreal(m_width) - x));
    const qreal dy = std::max(std::abs(qreal(y)), std::abs(qreal(m_height) - y));
    const qreal reach = std::hypot(dx, dy) + GlyphReachMargin * m_font->font().pixelSize();
    const bool leftToRightOnly = !hasRightToLeft(text);

    // In left-to-right text only a prefix can reach the picture: a long text is laid out in
    // growing prefixes until one runs past the reach, rather than whole.
    std::optional<QTextLayout> layout;
    QSizeF cell;
    qsizetype laidOut = leftToRightOnly ? std::min(text.size(), FirstPrefixLength) : text.size();
    for (;;) {
        if (laidOut < text.size() && text[laidOut - 1].isHighSurrogate())
            ++laidOut;
        layout.emplace(text.left(laidOut), m_font->font(), &m_image);
        cell = layOutOnOneBaseline(*layout);
        if (laidOut >= text.size() || cell.width() > reach)
            break;
        laidOut = std::min(text.size(), 2 * laidOut);
    }

    QPainterPath glyphs;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (line.x() > reach)
            break;
        int length = line.textLength();
        // In left-to-right text the glyphs that can be seen are the first ones of the line.
        if (leftToRightOnly)
            length = std::min(length, line.xToCursor(reach) - line.textStart() + 1);
        for (const QGlyphRun &run : line.glyphRuns(line.textStart(), length)) {
            const QRawFont rawFont = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < indexes.size(); ++g)
                if (std::abs(positions[g].x()) <= reach)
                    glyphs.addPath(rawFont.pathForGlyph(indexes[g]).translated(positions[g]));
        }
    }
    {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(x, y);
        // Escapement turns counter-clockwise on the screen; Qt's rotate() turns clockwise.
        painter.rotate(-m_font->escapement() / 10.0);
        painter.fillRect(QRectF(QPointF(0, 0), cell), m_brushColor);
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

#include "GlyphSet.h"

#include "DrawnOutlines.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Beyond this many glyphs, the glyphs are filled one em-wide stretch at a time.
constexpr size_t MostGlyphsInOnePath = 1024;

bool isSeparator(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The outline of the glyph of Qt's box font about its origin, if `line` has one: the font Qt
// takes for characters of a script it found no font for, the only one without a size.
QPainterPath boxGlyphOf(const QTextLine &line)
{
    for (const QGlyphRun &run : line.glyphRuns(line.textStart(), line.textLength()))
        if (run.rawFont().pixelSize() < 0 && !run.glyphIndexes().isEmpty())
            return run.rawFont().pathForGlyph(run.glyphIndexes().front());
    return {};
}

// Twice the area `path` encloses, positive where it winds one way, negative the other.
qreal signedArea(const QPainterPath &path)
{
    qreal area = 0;
    for (const QPolygonF &polygon : path.toSubpathPolygons())
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF &a = polygon[i];
            const QPointF &b = polygon[(i + 1) % polygon.size()];
            area += a.x() * b.y() - b.x() * a.y();
        }
    return area;
}

// Whether `path` winds the way whose ink has a positive winding number. Glyph outlines wind
// one way or the other depending on the font's format. They are filled as they wind: Qt's
// rasterizer rounds a pixel's coverage down one way and up the other, so a glyph turned round
// comes out a grey level off the one Qt's painter draws.
bool windsPositively(const QPainterPath &path)
{
    return signedArea(path) >= 0;
}

QPainterPath windingFilled(QPainterPath outline)
{
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

// `outlines`, all wound one way, split a glyph at a time: a subpath whose box lies strictly
// within the first box of the glyph before it belongs to that glyph, as its holes do. A glyph
// that comes out wound the other way would be a hole parted from its glyph, which alone would
// fill: then the outlines are left whole.
QList<QPainterPath> glyphsOf(const QPainterPath &outlines, bool positive)
{
    QList<QPainterPath> glyphs;
    QRectF firstBox;
    for (const QPainterPath &subpath : Subpaths(outlines)) {
        const QRectF box = subpath.boundingRect();
        if (glyphs.isEmpty() || box == firstBox || !firstBox.contains(box)) {
            glyphs << subpath;
            firstBox = box;
        } else {
            glyphs.back().addPath(subpath);
        }
    }
    for (const QPainterPath &glyph : glyphs) {
        const qreal area = signedArea(glyph);
        if (area == 0 || (area > 0) != positive)
            return {outlines};
    }
    return glyphs;
}

std::vector<qreal> elementsOf(const QPainterPath &path)
{
    std::vector<qreal> elements;
    elements.reserve(size_t(path.elementCount()) * 3);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        elements.insert(elements.end(), {qreal(element.type), element.x, element.y});
    }
    return elements;
}

} // namespace

void GlyphSet::addOutlines(const QPainterPath &outlines, qreal em)
{
    if (outlines.isEmpty())
        return;
    const bool positive = windsPositively(outlines);
    for (QPainterPath &glyph : glyphsOf(windingFilled(outlines), positive))
        m_placedGlyphs.try_emplace({elementsOf(glyph), em}, Outline{std::move(glyph), positive});
}

void GlyphSet::add(const QGlyphRun &run)
{
    const int font = fontIndex(run.rawFont());
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype g = 0; g < indexes.size(); ++g) {
        const QPointF at = positions[g];
        // Far-off glyphs are left before their outline is fetched.
        if (std::hypot(at.x(), at.y()) > m_reach + m_fontSizes[size_t(font)] * GlyphReachMargin)
            continue;
        const QPainterPath &outline = outlineOf(font, indexes[g]).path;
        if (outline.isEmpty() || !BoxReaches(outline.boundingRect().translated(at), m_reach))
            continue;
        m_glyphs.insert({font, indexes[g], at.x(), at.y()});
    }
}

QList<QPainterPath> GlyphSet::joined() const
{
    // Glyphs piled up by the thousand (a letter under dozens of different marks, over and
    // over) fill far faster a stretch at a time than as one path. Glyphs wound one way and
    // glyphs wound the other are filled apart, as they would cancel each other where they meet.
    const bool piledUp = m_glyphs.size() + m_placedGlyphs.size() > MostGlyphsInOnePath;
    std::map<std::pair<qint64, bool>, QPainterPath> stretches;
    const auto addTo = [&](qreal x, qreal em, bool positive, const QPainterPath &outline) {
        QPainterPath &path = stretches[{piledUp ? qint64(std::floor(x / em)) : 0, positive}];
        path.setFillRule(Qt::WindingFill);
        path.addPath(outline);
    };
    for (const auto &[font, index, x, y] : m_glyphs) {
        const Outline outline = m_outlines.value({font, index});
        addTo(x, m_fontSizes[size_t(font)], outline.positive, outline.path.translated(x, y));
    }
    for (const auto &[key, glyph] : m_placedGlyphs)
        addTo(glyph.path.boundingRect().left(), key.second, glyph.positive, glyph.path);
    QList<QPainterPath> paths;
    for (auto &[stretch, path] : stretches)
        paths << std::move(path);
    return paths;
}

int GlyphSet::fontIndex(const QRawFont &font)
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return int(i);
    m_fonts.push_back(font);
    m_fontSizes.push_back(font.pixelSize());
    return int(m_fonts.size() - 1);
}

// The glyph's outline, wound as its font winds it.
const GlyphSet::Outline &GlyphSet::outlineOf(int font, quint32 index)
{
    const auto key = std::make_pair(font, index);
    auto it = m_outlines.find(key);
    if (it != m_outlines.end())
        return *it;
    QPainterPath path = windingFilled(m_fonts[size_t(font)].pathForGlyph(index));
    const bool positive = windsPositively(path);
    return *m_outlines.insert(key, Outline{std::move(path), positive});
}

void CollectGlyphs(const QTextLayout &layout, QStringView text, qreal reach, qreal em,
                   GlyphSet &glyphs)
{
    const qreal margin = GlyphReachMargin * em;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.x() > reach + margin)
            break;
        // A separator alone has no glyph.
        if (line.textLength() == 1 && isSeparator(text[line.textStart()]))
            continue;
        if (GlyphRunsMayBeMisplaced(line, text)) {
            for (const QPainterPath &outlines :
                 DrawnOutlines(line, reach, margin, em, boxGlyphOf(line)))
                glyphs.addOutlines(outlines, em);
            continue;
        }
        for (const QGlyphRun &run : line.glyphRuns(line.textStart(), line.textLength()))
            glyphs.add(run);
    }
}

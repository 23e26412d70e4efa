#include "GlyphRegions.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <map>
#include <tuple>

namespace {

constexpr uchar Outside = 0;
constexpr uchar Inside = 255;
constexpr uchar HalfCovered = 128;

// Fills one glyph outline at a time on a picture of its own, to tell which pixels it covers.
class OutlineCoverage {
public:
    OutlineCoverage(const QTransform &toDevice, QSize size)
        : m_pixels(size, QImage::Format_Alpha8)
    {
        m_pixels.fill(Qt::transparent);
        m_painter.begin(&m_pixels);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(Qt::black);
        m_painter.setTransform(toDevice);
    }

    /* Fills `outline`, which lies within `box`, the last one's pixels wiped first. */
    void fill(const QPainterPath &outline, const QRect &box)
    {
        wipe();
        m_painter.drawPath(outline);
        m_box = box;
    }
    /* The coverage of row `y` of the last outline's box, from the box's left edge on. */
    const uchar *row(int y) const { return m_pixels.constScanLine(y) + m_box.left(); }

private:
    void wipe()
    {
        if (m_box.isEmpty())
            return;
        m_painter.save();
        m_painter.resetTransform();
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        m_painter.fillRect(m_box, Qt::transparent);
        m_painter.restore();
    }

    QImage m_pixels;
    QPainter m_painter;
    QRect m_box;
};

QImage emptyMask(QSize size)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(Outside);
    return mask;
}

} // namespace

GlyphRegions::GlyphRegions(const QTextLayout &layout, int lines)
{
    // A glyph drawn more than once at one place overlaps itself: kept once, marked so.
    std::map<std::tuple<qsizetype, quint32, qreal, qreal>, size_t> placed;
    QList<QGlyphRun> runs;
    for (int i = 0; i < lines; ++i)
        runs << layout.lineAt(i).glyphRuns();
    for (const QGlyphRun &run : runs) {
        m_fonts.push_back(run.rawFont());
        const qsizetype font = qsizetype(m_fonts.size() - 1);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < indexes.size(); ++g) {
            const auto [at, first] = placed.try_emplace(
                {font, indexes[g], positions[g].x(), positions[g].y()}, m_glyphs.size());
            if (first)
                m_glyphs.push_back({font, indexes[g], positions[g], false});
            else
                m_glyphs[at->second].repeated = true;
        }
    }
}

GlyphRegions::Masks GlyphRegions::on(const QTransform &toDevice, QSize size) const
{
    Masks masks{emptyMask(size), emptyMask(size), emptyMask(size)};
    QImage covered = emptyMask(size);
    const QRect picture(QPoint(0, 0), size);
    OutlineCoverage coverage(toDevice, size);
    for (const Glyph &glyph : m_glyphs) {
        // Qt may put a box astray into the picture from anywhere.
        masks.anyBoxes |= isBox(glyph);
        const Outline &outline = outlineOf(glyph);
        // A pixel more all round for the antialiased edge.
        const QRect box = toDevice.mapRect(outline.bounds.translated(glyph.position))
                              .toAlignedRect()
                              .adjusted(-1, -1, 1, 1) &
                          picture;
        if (box.isEmpty())
            continue;
        if (isBox(glyph)) {
            QPainter(&masks.boxes).fillRect(box, Qt::white);
            continue;
        }
        if (outline.path.isEmpty())
            continue;
        coverage.fill(outline.path.translated(glyph.position), box);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const uchar *alpha = coverage.row(y);
            uchar *seen = covered.scanLine(y) + box.left();
            uchar *met = masks.overlaps.scanLine(y) + box.left();
            uchar *body = masks.bodies.scanLine(y) + box.left();
            for (int x = 0; x < box.width(); ++x) {
                if (alpha[x] == 0)
                    continue;
                if (alpha[x] >= HalfCovered)
                    body[x] = Inside;
                if (seen[x] == Inside || glyph.repeated)
                    met[x] = Inside;
                seen[x] = Inside;
            }
        }
    }
    return masks;
}

const GlyphRegions::Outline &GlyphRegions::outlineOf(const Glyph &glyph) const
{
    const auto key = std::make_pair(glyph.font, glyph.index);
    auto outline = m_outlines.find(key);
    if (outline == m_outlines.end()) {
        const QRawFont &font = m_fonts[size_t(glyph.font)];
        const QPainterPath path = font.pathForGlyph(glyph.index);
        // A box glyph's own box, whether drawn as a frame or filled.
        const QRectF bounds = isBox(glyph)
                                  ? path.boundingRect().united(font.boundingRect(glyph.index))
                                  : path.boundingRect();
        outline = m_outlines.insert(key, {bounds, path});
    }
    return *outline;
}

// Qt's box font is the only one without a size of its own.
bool GlyphRegions::isBox(const Glyph &glyph) const
{
    return m_fonts[size_t(glyph.font)].pixelSize() < 0;
}

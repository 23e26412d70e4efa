#include "DrawnOutlines.h"

#include "Outlines.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr char16_t LineFeed = u'\n';
constexpr char16_t FormFeed = u'\f';
constexpr char16_t CarriageReturn = u'\r';
// Metrics of a device that only records: any resolution, for the font sizes are the layout's.
constexpr int RecordedDpi = 96;
constexpr int RecordedExtent = std::numeric_limits<int>::max() / 4;
constexpr int RecordedDepth = 32;

bool isHidden(QChar c)
{
    return c == LineFeed || c == FormFeed || c == CarriageReturn ||
           c == QChar::ParagraphSeparator || c == QChar::SoftHyphen;
}

// Qt's box font fills a square this much smaller than the font's size for each glyph, its top
// left corner a font size above the glyph's origin.
constexpr qreal BoxInset = 3;
constexpr qreal SquareTolerance = 1e-3;

bool isBoxSquare(const QPolygonF &polygon, qreal em)
{
    const QRectF bounds = polygon.boundingRect();
    const qreal side = em - BoxInset;
    if (std::abs(bounds.width() - side) > SquareTolerance ||
        std::abs(bounds.height() - side) > SquareTolerance)
        return false;
    return std::all_of(polygon.begin(), polygon.end(), [&](const QPointF &corner) {
        return (std::abs(corner.x() - bounds.left()) < SquareTolerance ||
                std::abs(corner.x() - bounds.right()) < SquareTolerance) &&
               (std::abs(corner.y() - bounds.top()) < SquareTolerance ||
                std::abs(corner.y() - bounds.bottom()) < SquareTolerance);
    });
}

// `outlines` with every square of Qt's box font replaced by `boxGlyph`, if it is all squares.
QPainterPath asBoxGlyphs(const QPainterPath &outlines, qreal em, const QPainterPath &boxGlyph)
{
    const QList<QPolygonF> squares = outlines.toSubpathPolygons();
    if (boxGlyph.isEmpty() || squares.isEmpty() ||
        !std::all_of(squares.begin(), squares.end(),
                     [&](const QPolygonF &square) { return isBoxSquare(square, em); }))
        return outlines;
    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    for (const QPolygonF &square : squares)
        glyphs.addPath(boxGlyph.translated(square.boundingRect().topLeft() + QPointF(0, em)));
    return glyphs;
}

// Keeps the outlines Qt's painter fills for text, in the painter's coordinates.
class OutlineRecorder : public QPaintEngine {
public:
    OutlineRecorder(qreal reach, qreal margin, qreal em, const QPainterPath &boxGlyph)
        : QPaintEngine(AllFeatures)
        , m_reach(reach)
        , m_margin(margin)
        , m_em(em)
        , m_boxGlyph(boxGlyph)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QRectF box(at.x(), at.y() - item.ascent(), item.width(),
                         item.ascent() + item.descent());
        if (reaches(m_transform.mapRect(box).adjusted(-m_margin, -m_margin, m_margin, m_margin)))
            QPaintEngine::drawTextItem(at, item); // fills the item's outlines: drawPath()
    }
    void drawPath(const QPainterPath &path) override
    {
        const QPainterPath reaching =
            subpathsWithinReach(m_transform.map(asBoxGlyphs(path, m_em, m_boxGlyph)));
        if (!reaching.isEmpty())
            m_outlines << reaching;
    }

    QList<QPainterPath> outlines() const { return m_outlines; }

private:
    // The subpaths of `path` that come within the reach. One that lies wholly beyond it cannot
    // be seen, nor can what its winding adds to or takes from the fill, all of which lies
    // inside it.
    QPainterPath subpathsWithinReach(const QPainterPath &path) const
    {
        QPainterPath reaching;
        reaching.setFillRule(path.fillRule());
        for (const QPainterPath &subpath : Subpaths(path))
            if (!subpath.isEmpty() && reaches(subpath.boundingRect()))
                reaching.addPath(subpath);
        return reaching;
    }

    bool reaches(const QRectF &box) const { return BoxReaches(box, m_reach); }

    qreal m_reach;
    qreal m_margin;
    qreal m_em;
    QPainterPath m_boxGlyph;
    QTransform m_transform;
    QList<QPainterPath> m_outlines;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(OutlineRecorder &recorder)
        : m_recorder(recorder)
    {
    }

    QPaintEngine *paintEngine() const override { return &m_recorder; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return RecordedExtent;
        case PdmWidthMM:
        case PdmHeightMM:
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return RecordedDepth;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return RecordedDpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    OutlineRecorder &m_recorder;
};

} // namespace

bool GlyphRunsMayBeMisplaced(const QTextLine &line, QStringView text)
{
    const QStringView shown = text.mid(line.textStart(), line.textLength());
    // A soft hyphen that ends its line is shown.
    const QStringView inside = shown.endsWith(QChar::SoftHyphen) ? shown.chopped(1) : shown;
    return std::any_of(inside.begin(), inside.end(), isHidden);
}

QList<QPainterPath> DrawnOutlines(const QTextLine &line, qreal reach, qreal margin, qreal em,
                                  const QPainterPath &boxGlyph)
{
    OutlineRecorder recorder(reach, margin, em, boxGlyph);
    RecordingDevice device(recorder);
    QPainter painter(&device);
    painter.setPen(Qt::black);
    line.draw(&painter, QPointF(0, 0));
    painter.end();
    return recorder.outlines();
}

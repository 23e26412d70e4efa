#include "QtPainterFrames.h"

#include "Canvas.h"
#include "FontMatch.h"
#include "Frame.h"
#include "GlyphRegions.h"
#include "OneBaselineLayout.h"
#include "RotationRun.h"

#include <QLineF>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr QSize MarkerSize{2, 2};
// Farther than any glyph's outline strays from where its line starts, in em.
constexpr qreal OverhangEms = 8;
constexpr uchar UnjudgedPixel = 255;

// Qt's painter draws text no taller than this limit from glyph images its font engine renders at
// glyph positions rounded to the image cache's steps; taller text it fills from the glyphs'
// outlines where the layout put them. From images, a stroke thinner than a pixel comes out a
// little darker or lighter than mid-grey depending on that rounding, which the shape rule
// would count; from outlines, only a real difference in what is drawn where does. Qt reads
// the limit once, when it first draws text, so it is set as this library is loaded.
const bool TextDrawnFromOutlines = qputenv("QT_MAX_CACHED_GLYPH_SIZE", "1");

QImage blankPicture(const FrameScene &scene)
{
    QImage picture(int(std::lround(scene.area.width() * scene.devicePixelRatio)),
                   int(std::lround(scene.area.height() * scene.devicePixelRatio)),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(scene.devicePixelRatio);
    return picture;
}

void paintBackground(QPainter &painter, QSize area)
{
    const int width = area.width();
    const int height = area.height();
    painter.fillRect(0, 0, width, height, BackgroundColor);
    // A line one logical pixel wide along the inside of each edge.
    painter.fillRect(0, 0, width, 1, Canvas::DefaultPenColor);
    painter.fillRect(0, height - 1, width, 1, Canvas::DefaultPenColor);
    painter.fillRect(0, 0, 1, height, Canvas::DefaultPenColor);
    painter.fillRect(width - 1, 0, 1, height, Canvas::DefaultPenColor);
}

void paintMarker(QPainter &painter, QPoint pivot)
{
    painter.fillRect(QRect(pivot, MarkerSize), PivotMarkerColor);
}

// The device pixels the marker covers, as Qt's painter fills them.
QRect markerPixels(const FrameScene &scene)
{
    QImage marker = blankPicture(scene);
    marker.fill(Qt::black);
    {
        QPainter painter(&marker);
        paintMarker(painter, scene.pivot);
    }
    // Looked for a device pixel round the logical ones.
    const QRect logical(scene.pivot, MarkerSize);
    const QRect around = QRectF(QPointF(logical.topLeft()) * scene.devicePixelRatio,
                                QSizeF(logical.size()) * scene.devicePixelRatio)
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1) &
                         marker.rect();
    QRect pixels;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (marker.pixel(x, y) != qRgb(0, 0, 0))
                pixels |= QRect(x, y, 1, 1);
    return pixels;
}

// How far the picture's farthest corner lies from the pivot, in logical pixels.
qreal farthestCorner(const FrameScene &scene)
{
    const QPointF pivot = scene.pivot;
    qreal farthest = 0;
    for (const QPointF corner :
         {QPointF(0, 0), QPointF(scene.area.width(), 0), QPointF(0, scene.area.height()),
          QPointF(scene.area.width(), scene.area.height())})
        farthest = std::max(farthest, QLineF(pivot, corner).length());
    return farthest;
}

// How many of the layout's lines, which go left to right from its origin, can be seen within
// `reach` of it. Leaving out one that could would leave ink out of Qt's picture, which the
// comparison then finds missing, never hide a difference.
int linesWithin(const QTextLayout &layout, qreal reach)
{
    const qreal farthest = reach + OverhangEms * layout.font().pixelSize();
    int lines = 0;
    while (lines < layout.lineCount() && layout.lineAt(lines).x() <= farthest)
        ++lines;
    return lines;
}

// Qt's painter draws the glyphs of its box font where they belong at no angle and scale: from
// its glyph image cache whenever it may, which with the cache's limit set above is at a scale
// of at most 1, as their font has no size; there, turned, it puts them unturned somewhere else
// or nowhere. Above that scale it fills their bitmaps, every glyph of a run on the baseline of
// the run's first, so that marks sit on their letters' boxes. So where boxes belong nothing is
// judged. Elsewhere a box put astray can only add dark pixels to Qt's picture: one is taken for
// the text's only where the outline of one glyph covers half of it or more, or where outlines
// meet, where the program's picture has ink too.
QImage boxesAndStrayInk(const ExpectedFrame &frame, const GlyphRegions::Masks &masks)
{
    QImage unjudged = masks.boxes;
    for (int y = 0; y < unjudged.height(); ++y)
        for (int x = 0; x < unjudged.width(); ++x)
            if (IsDark(frame.picture.pixel(x, y)) && masks.bodies.constScanLine(y)[x] == 0 &&
                masks.overlaps.constScanLine(y)[x] == 0)
                unjudged.scanLine(y)[x] = UnjudgedPixel;
    return unjudged;
}

// The whole text laid out, the size of its cell and where its glyphs lie.
struct LaidOut {
    LaidOut(const QString &text, const QFont &font, const QPaintDevice *device, qreal reach)
        : layout(text, font, device)
    {
        // Drawn from the shaping that measured the lines, not from a second one.
        layout.setCacheEnabled(true);
        cell = LayOutOnOneBaseline(layout, text.isRightToLeft());
        visibleLines = linesWithin(layout, reach);
        regions.emplace(layout, visibleLines);
    }

    QTextLayout layout;
    QSizeF cell;
    int visibleLines = 0;
    std::optional<GlyphRegions> regions;
};

ExpectedFrame paintFrame(const FrameScene &scene, const LaidOut *text, int escapement)
{
    ExpectedFrame frame{blankPicture(scene), blankPicture(scene), markerPixels(scene), {}, {}};
    std::optional<GlyphRegions::Masks> withBoxes;
    for (QImage *picture : {&frame.textless, &frame.picture}) {
        QPainter painter(picture);
        paintBackground(painter, scene.area);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(scene.pivot);
        // Counter-clockwise on the screen, where y grows downwards.
        painter.rotate(-escapement / qreal(TenthsPerDegree));
        painter.fillRect(QRectF(QPointF(0, 0), text ? text->cell : QSizeF()), BackgroundColor);
        if (picture == &frame.picture && text) {
            painter.setPen(Canvas::DefaultTextColor);
            for (int line = 0; line < text->visibleLines; ++line)
                text->layout.lineAt(line).draw(&painter, QPointF(0, 0));
            const GlyphRegions::Masks masks =
                text->regions->on(painter.deviceTransform(), picture->size());
            frame.overlaps = masks.overlaps;
            if (masks.anyBoxes)
                withBoxes = masks;
        }
        painter.restore();
        paintMarker(painter, scene.pivot);
    }
    if (withBoxes)
        frame.unjudged = boxesAndStrayInk(frame, *withBoxes);
    return frame;
}

} // namespace

std::vector<ExpectedFrame> PaintFramesWithQt(const FrameScene &scene,
                                             const std::vector<int> &escapements)
{
    std::vector<ExpectedFrame> frames;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        // The layout's own device: the picture's resolution sets the font's size.
        const QImage device = blankPicture(scene);
        std::unique_ptr<LaidOut> text;
        if (!scene.text.isEmpty())
            text = std::make_unique<LaidOut>(scene.text, FontFromRecord(scene.font), &device,
                                             farthestCorner(scene));
        for (const int escapement : escapements)
            frames.push_back(paintFrame(scene, text.get(), escapement));
    }));
    thread->start();
    thread->wait();
    return frames;
}

#include "QtPainterFrames.h"

#include "Canvas.h"
#include "FontMatch.h"
#include "Frame.h"
#include "GlyphOverlaps.h"
#include "OneBaselineLayout.h"
#include "RotationRun.h"

#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr QSize MarkerSize{2, 2};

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
    QRect pixels;
    for (int y = 0; y < marker.height(); ++y)
        for (int x = 0; x < marker.width(); ++x)
            if (marker.pixel(x, y) != qRgb(0, 0, 0))
                pixels |= QRect(x, y, 1, 1);
    return pixels;
}

// The whole text laid out, the size of its cell and where its glyphs meet.
struct LaidOut {
    LaidOut(const QString &text, const QFont &font, const QPaintDevice *device)
        : layout(text, font, device)
    {
        // Drawn from the shaping that measured the lines, not from a second one.
        layout.setCacheEnabled(true);
        cell = LayOutOnOneBaseline(layout, text.isRightToLeft());
        overlaps.emplace(layout);
    }

    QTextLayout layout;
    QSizeF cell;
    std::optional<GlyphOverlaps> overlaps;
};

QtPainterFrame paintFrame(const FrameScene &scene, const LaidOut *text, int escapement)
{
    QtPainterFrame frame{blankPicture(scene), blankPicture(scene), markerPixels(scene), {}};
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
            text->layout.draw(&painter, QPointF(0, 0));
            frame.overlaps = text->overlaps->on(painter.deviceTransform(), picture->size());
        }
        painter.restore();
        paintMarker(painter, scene.pivot);
    }
    return frame;
}

} // namespace

std::vector<QtPainterFrame> PaintFramesWithQt(const FrameScene &scene,
                                              const std::vector<int> &escapements)
{
    std::vector<QtPainterFrame> frames;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        // The layout's own device: the picture's resolution sets the font's size.
        const QImage device = blankPicture(scene);
        std::unique_ptr<LaidOut> text;
        if (!scene.text.isEmpty())
            text = std::make_unique<LaidOut>(scene.text, FontFromRecord(scene.font), &device);
        for (const int escapement : escapements)
            frames.push_back(paintFrame(scene, text.get(), escapement));
    }));
    thread->start();
    thread->wait();
    return frames;
}

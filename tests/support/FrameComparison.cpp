#include "FrameComparison.h"

#include <algorithm>
#include <iterator>

namespace {

// Below this grey level a pixel is part of a stroke; above it, at most an antialiased edge.
constexpr int DarkBelow = 128;
// How far a channel of ink blended over a colour may stray by rounding, per 255.
constexpr int InkRounding = 2;
// How far a dark pixel may lie from the other picture's nearest dark pixel, in device pixels.
constexpr int ShapeTolerance = 1;

// Whether `pixel` is `under` with black ink over it at some coverage: every channel scaled by
// the same factor, up to rounding.
bool isInkOver(QRgb pixel, QRgb under)
{
    if (pixel == under)
        return true;
    double least = 0;
    double most = 1;
    const int belowChannels[] = {qRed(under), qGreen(under), qBlue(under)};
    const int aboveChannels[] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    for (size_t c = 0; c < std::size(belowChannels); ++c) {
        const int below = belowChannels[c];
        const int above = aboveChannels[c];
        if (below == 0) {
            if (above > InkRounding)
                return false;
            continue;
        }
        least = std::max(least, 1 - double(above + InkRounding) / below);
        most = std::min(most, 1 - double(above - InkRounding) / below);
    }
    return least <= most;
}

QImage asRgb32(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// `mask` one byte a pixel, or nothing set if it is null.
QImage maskOf(const QImage &mask, QSize size)
{
    if (mask.size() == size)
        return mask.convertToFormat(QImage::Format_Grayscale8);
    QImage none(size, QImage::Format_Grayscale8);
    none.fill(0);
    return none;
}

class Differences {
public:
    void add(int x, int y, const char *what)
    {
        if (m_found.pixels++ == 0) {
            m_found.first = {x, y};
            m_found.what = QString::fromLatin1(what);
        }
    }
    FrameDifference result() const { return m_found; }

private:
    FrameDifference m_found;
};

const QRgb *rowOf(const QImage &image, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y));
}

// Whether `image` has a pixel within ShapeTolerance of (x, y) for which `test(pixel, the
// textless frame's pixel)` holds.
template <typename Test>
bool anyNear(const QImage &image, const QImage &textless, int x, int y, Test test)
{
    for (int ny = std::max(0, y - ShapeTolerance);
         ny <= std::min(image.height() - 1, y + ShapeTolerance); ++ny) {
        const QRgb *row = rowOf(image, ny);
        const QRgb *under = rowOf(textless, ny);
        for (int nx = std::max(0, x - ShapeTolerance);
             nx <= std::min(image.width() - 1, x + ShapeTolerance); ++nx)
            if (test(row[nx], under[nx]))
                return true;
    }
    return false;
}

// Whether the dark pixel (x, y) of one picture has its like in `other`.
bool matched(const QImage &other, const QImage &textless, bool overlapped, int x, int y)
{
    if (anyNear(other, textless, x, y, [](QRgb pixel, QRgb) { return IsDark(pixel); }))
        return true;
    return overlapped &&
           anyNear(other, textless, x, y, [](QRgb pixel, QRgb under) { return pixel != under; });
}

} // namespace

bool IsDark(QRgb pixel)
{
    return qGray(pixel) < DarkBelow;
}

QString FrameDifference::description() const
{
    if (pixels == 0)
        return QStringLiteral("no difference");
    return QStringLiteral("%1 pixels differ, the first at (%2, %3): %4")
        .arg(pixels)
        .arg(first.x())
        .arg(first.y())
        .arg(what);
}

FrameDifference CompareFrames(const QImage &drawnImage, const ExpectedFrame &frame)
{
    Differences differences;
    const QSize size = frame.picture.size();
    if (drawnImage.size() != size || frame.textless.size() != size) {
        differences.add(0, 0, "the pictures are not of one size");
        return differences.result();
    }
    const QImage drawn = asRgb32(drawnImage);
    const QImage expected = asRgb32(frame.picture);
    const QImage textless = asRgb32(frame.textless);
    const QImage overlaps = maskOf(frame.overlaps, size);
    const QImage unjudged = maskOf(frame.unjudged, size);
    for (int y = 0; y < size.height(); ++y) {
        const QRgb *drawnRow = rowOf(drawn, y);
        const QRgb *expectedRow = rowOf(expected, y);
        const QRgb *textlessRow = rowOf(textless, y);
        const uchar *overlapRow = overlaps.constScanLine(y);
        const uchar *unjudgedRow = unjudged.constScanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const bool overlapped = overlapRow[x] != 0;
            if (frame.overText.contains(x, y)) {
                if (drawnRow[x] != expectedRow[x])
                    differences.add(x, y, "a pixel painted over the text differs");
            } else if (unjudgedRow[x] != 0) {
                continue;
            } else if (!isInkOver(drawnRow[x], textlessRow[x])) {
                differences.add(x, y, "the drawn pixel is neither the frame's nor ink over it");
            } else if (!isInkOver(expectedRow[x], textlessRow[x])) {
                differences.add(x, y, "the expected pixel is neither the frame's nor ink over it");
            } else if (IsDark(drawnRow[x]) && !matched(expected, textless, overlapped, x, y)) {
                differences.add(x, y, "drawn ink with no expected ink within a pixel");
            } else if (IsDark(expectedRow[x]) && !matched(drawn, textless, overlapped, x, y)) {
                differences.add(x, y, "expected ink with no drawn ink within a pixel");
            }
        }
    }
    return differences.result();
}

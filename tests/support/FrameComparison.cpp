#include "FrameComparison.h"

#include "QtPainterFrames.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Below this grey level a pixel is part of a stroke; above it, at most an antialiased edge.
constexpr int DarkBelow = 128;
// How far a channel of ink blended over a colour may stray by rounding, per 255.
constexpr int InkRounding = 2;
// How far a dark pixel may lie from the other picture's nearest dark pixel, in device pixels.
constexpr int ShapeTolerance = 1;

bool isDark(QRgb pixel)
{
    return qGray(pixel) < DarkBelow;
}

// Whether `pixel` is `under` with black ink over it at some coverage: every channel scaled by
// the same factor, up to rounding.
bool isInkOver(QRgb pixel, QRgb under)
{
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

// One flag per pixel of a picture, row by row.
class PixelMask {
public:
    template <typename Test>
    PixelMask(const QImage &image, Test test)
        : m_width(image.width())
        , m_height(image.height())
        , m_set(size_t(m_width) * size_t(m_height))
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                m_set[index(x, y)] = test(x, y);
    }

    bool at(int x, int y) const { return m_set[index(x, y)]; }
    /* Whether any pixel within ShapeTolerance of (x, y) is set. */
    bool near(int x, int y) const
    {
        for (int ny = std::max(0, y - ShapeTolerance);
             ny <= std::min(m_height - 1, y + ShapeTolerance); ++ny)
            for (int nx = std::max(0, x - ShapeTolerance);
                 nx <= std::min(m_width - 1, x + ShapeTolerance); ++nx)
                if (at(nx, ny))
                    return true;
        return false;
    }

private:
    size_t index(int x, int y) const { return size_t(y) * size_t(m_width) + size_t(x); }

    int m_width;
    int m_height;
    std::vector<bool> m_set;
};

PixelMask darkPixels(const QImage &image)
{
    return PixelMask(image, [&](int x, int y) { return isDark(image.pixel(x, y)); });
}

PixelMask inkedPixels(const QImage &image, const QImage &textless)
{
    return PixelMask(image,
                     [&](int x, int y) { return image.pixel(x, y) != textless.pixel(x, y); });
}

// Whether the dark pixel (x, y) of one picture has its like in the other.
bool matched(const PixelMask &otherDark, const PixelMask &otherInked, bool overlapped, int x, int y)
{
    return otherDark.near(x, y) || (overlapped && otherInked.near(x, y));
}

} // namespace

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

FrameDifference CompareFrames(const QImage &drawnImage, const QImage &expectedImage,
                              const QImage &textlessImage, const QRect &exact,
                              const QImage &overlaps)
{
    Differences differences;
    if (drawnImage.size() != expectedImage.size() || textlessImage.size() != expectedImage.size()) {
        differences.add(0, 0, "the pictures are not of one size");
        return differences.result();
    }
    const QImage drawn = asRgb32(drawnImage);
    const QImage expected = asRgb32(expectedImage);
    const QImage textless = asRgb32(textlessImage);
    const PixelMask drawnDark = darkPixels(drawn);
    const PixelMask expectedDark = darkPixels(expected);
    const PixelMask drawnInked = inkedPixels(drawn, textless);
    const PixelMask expectedInked = inkedPixels(expected, textless);
    const QImage overlapping = overlaps.convertToFormat(QImage::Format_Grayscale8);
    const bool withOverlaps = overlapping.size() == expected.size();
    for (int y = 0; y < expected.height(); ++y) {
        const auto *drawnRow = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        const auto *expectedRow = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        const auto *textlessRow = reinterpret_cast<const QRgb *>(textless.constScanLine(y));
        const uchar *overlapRow = withOverlaps ? overlapping.constScanLine(y) : nullptr;
        for (int x = 0; x < expected.width(); ++x) {
            const bool overlapped = overlapRow && overlapRow[x] != 0;
            if (exact.contains(x, y)) {
                if (drawnRow[x] != expectedRow[x])
                    differences.add(x, y, "a pixel painted over the text differs");
            } else if (!isInkOver(drawnRow[x], textlessRow[x])) {
                differences.add(x, y, "the drawn pixel is neither the frame's nor ink over it");
            } else if (!isInkOver(expectedRow[x], textlessRow[x])) {
                differences.add(x, y, "the expected pixel is neither the frame's nor ink over it");
            } else if (drawnDark.at(x, y) &&
                       !matched(expectedDark, expectedInked, overlapped, x, y)) {
                differences.add(x, y, "drawn ink with no expected ink within a pixel");
            } else if (expectedDark.at(x, y) && !matched(drawnDark, drawnInked, overlapped, x, y)) {
                differences.add(x, y, "expected ink with no drawn ink within a pixel");
            }
        }
    }
    return differences.result();
}

FrameDifference CompareFrames(const QImage &drawn, const QtPainterFrame &expected)
{
    return CompareFrames(drawn, expected.picture, expected.textless, expected.overText,
                         expected.overlaps);
}

#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

struct QtPainterFrame;

// How a picture of a frame differs from the expected one in what it shows.
struct FrameDifference {
    qsizetype pixels = 0; // how many pixels count as differing
    QPoint first{-1, -1}; // the first of them, row by row, in device pixels
    QString what;         // what is wrong with the first

    explicit operator bool() const { return pixels > 0; }
    QString description() const;
};

/* Holds `drawn` against `expected`, two pictures of one frame, by the shape of their text.
   `textless` is the expected frame without its text, `exact` the pixels painted over the text
   (the marker), in device pixels, and `overlaps` non-zero where glyph outlines meet (or null).
   A pixel differs when
   - within `exact`, it is not the same in both pictures;
   - elsewhere, it is neither `textless`'s colour nor that colour darkened as black ink
     darkens it: what is not text (the background, the outline, the cell) is compared exactly;
   - it is dark (grey below 128) in one picture with no dark pixel within one pixel of it in
     the other; where outlines meet, with no ink at all within one pixel of it in the other.
   A stroke missing, added or moved by more than a pixel counts; the grey levels of
   antialiasing along a stroke's edges do not. */
FrameDifference CompareFrames(const QImage &drawn, const QImage &expected, const QImage &textless,
                              const QRect &exact, const QImage &overlaps = {});
FrameDifference CompareFrames(const QImage &drawn, const QtPainterFrame &expected);

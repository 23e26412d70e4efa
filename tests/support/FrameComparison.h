#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

// How a picture of a frame differs from the expected one in what it shows.
struct FrameDifference {
    qsizetype pixels = 0; // how many pixels count as differing
    QPoint first{-1, -1}; // the first of them, row by row, in device pixels
    QString what;         // what is wrong with the first

    explicit operator bool() const { return pixels > 0; }
    QString description() const;
};

/* Whether a pixel belongs to a stroke: grey below 128. Lighter, it is at most the antialiased
   edge of one. */
bool IsDark(QRgb pixel);

// A picture of a frame as it should be, and what a comparison needs to know of it. Pictures
// and pixels in device pixels.
struct ExpectedFrame {
    /* The whole frame. */
    QImage picture;
    /* The same frame without its text: the background, the outline, the cell and the marker. */
    QImage textless;
    /* The pixels painted over the text (the marker's). */
    QRect overText;
    /* Where glyph outlines meet: non-zero there (Format_Grayscale8), or null. There the grey
       level of a pixel depends on how the outlines were filled, one by one or together. */
    QImage overlaps;
    /* Where the picture says nothing of the text: non-zero there (Format_Grayscale8), or null. */
    QImage unjudged;
};

/* Holds `drawn` against `expected`, two pictures of one frame, by the shape of their text.
   A pixel differs when
   - among those painted over the text, it is not the same in both pictures;
   - elsewhere, it is neither the textless frame's colour nor that colour darkened as black ink
     darkens it: what is not text (the background, the outline, the cell) is compared exactly;
   - it is dark (grey below 128) in one picture with no dark pixel within one pixel of it in
     the other; where outlines meet, with no ink at all within one pixel of it in the other.
   A stroke missing, added or moved by more than a pixel counts; the grey levels of
   antialiasing along a stroke's edges do not. Pixels where the expected picture says nothing
   of the text are left out. */
FrameDifference CompareFrames(const QImage &drawn, const ExpectedFrame &expected);

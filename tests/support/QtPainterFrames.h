#pragma once

#include "LogFont.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

// What a frame of turned text shows, as Qt's own painter draws it: the reference the program's
// frames are held against. Made without any of the program's drawing code; shared with it are
// only the font a record stands for (FontFromRecord) and where the lines of a text go
// (LayOutOnOneBaseline), which say what is to be drawn, not how.
struct QtPainterFrame {
    /* The whole frame, in device pixels. */
    QImage picture;
    /* The same frame without its text: the background, the outline, the cell and the marker. */
    QImage textless;
    /* The pixels painted over the text (the marker's), in device pixels. */
    QRect overText;
    /* Where glyph outlines meet (see GlyphOverlaps). Qt's painter adds up the coverage of
       outlines that overlap, where the program fills their union, so that there the grey
       levels of the two pictures are not comparable; whether a pixel has ink is. */
    QImage overlaps;
};

// A text in a font, to be turned about a pivot on a picture of `area` logical pixels.
struct FrameScene {
    QString text;
    LOGFONTA font; // its escapement is each frame's own
    QPoint pivot;
    QSize area{688, 407};
    qreal devicePixelRatio = 1;
};

/* The frames of `scene` at each of `escapements` (tenths of a degree, counter-clockwise): the
   picture white inside a one-pixel black outline; the cell of the whole text laid out at once,
   white, its top-left corner on the pivot, turned by the escapement about it; the text over
   it in black, from its glyphs' outlines; the 2 x 2 red marker over that. The text is laid out
   once, on a thread of its own that has drawn nothing before, and drawn from that layout, so
   that Qt shapes it only once. */
std::vector<QtPainterFrame> PaintFramesWithQt(const FrameScene &scene,
                                              const std::vector<int> &escapements);

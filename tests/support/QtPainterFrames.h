#pragma once

#include "FrameComparison.h"
#include "LogFont.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

// Qt's own painter drawing the frames of a text: the reference the program's frames are held
// against. Made without any of the program's drawing code; shared with it are only the font a
// record stands for (FontFromRecord) and where the lines of a text go (LayOutOnOneBaseline),
// which say what is to be drawn, not how.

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
   that Qt shapes it only once. Each frame says where glyph outlines meet and, where Qt's painter
   draws glyphs of its box font, what it cannot judge. */
std::vector<ExpectedFrame> PaintFramesWithQt(const FrameScene &scene,
                                             const std::vector<int> &escapements);

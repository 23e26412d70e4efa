#pragma once

#include "Canvas.h"
#include "LogFont.h"
#include "TextLayouts.h"

#include <QImage>
#include <QPoint>
#include <QStringList>

struct TRotationRun;

// A picture as the window keeps one, with the layout worker that makes its texts' inks: the
// layouts under way carry over from frame to frame.
struct WindowPicture {
    WindowPicture(int width, int height, qreal devicePixelRatio = 1.0)
        : canvas(width, height, devicePixelRatio)
    {
    }
    Canvas canvas;
    TextLayouts layouts;
};

/* The frame the program paints for `run` after the box held each of `typed` in turn, the last
   one when the area was pressed, as the window does: each text laid out ahead as it comes, what
   of the last can reach the picture from the pivot, then the frame. Writes the run's escapement
   into `font`. */
QImage PaintFrameAsTheWindowDoes(WindowPicture &picture, LOGFONTA &font, const TRotationRun &run,
                                 const QStringList &typed);

/* The record the window turns its text in: normal weight, "Courier New Cyr", `pixelSize`
   pixels high (0: the default size). */
LOGFONTA RotatedFontRecord(int pixelSize = 0);

/* The same frame for a run from `pivot` at `escapement`, in a font made from
   RotatedFontRecord(). */
QImage PaintFrameAsTheWindowDoes(WindowPicture &picture, const QStringList &typed, QPoint pivot,
                                 int escapement);

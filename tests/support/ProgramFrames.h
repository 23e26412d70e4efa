#pragma once

#include "LogFont.h"

#include <QImage>
#include <QPoint>
#include <QStringList>

class Canvas;
struct TRotationRun;

/* The frame the program paints for `run` after the box held each of `typed` in turn, the last
   one when the area was pressed, as the window does: each text laid out ahead as it comes, what
   of the last can reach the picture from the pivot, then the frame. Writes the run's escapement
   into `font`. */
QImage PaintFrameAsTheWindowDoes(Canvas &canvas, LOGFONTA &font, const TRotationRun &run,
                                 const QStringList &typed);

/* The record the window turns its text in: normal weight, "Courier New Cyr", `pixelSize`
   pixels high (0: the default size). */
LOGFONTA RotatedFontRecord(int pixelSize = 0);

/* The same frame for a run from `pivot` at `escapement`, in a font made from
   RotatedFontRecord(). */
QImage PaintFrameAsTheWindowDoes(Canvas &canvas, const QStringList &typed, QPoint pivot,
                                 int escapement);

#pragma once

#include "LogFont.h"

#include <QImage>
#include <QStringList>

class Canvas;
struct TRotationRun;

/* The frame the program paints for `run` after the box held each of `typed` in turn, the last
   one when the area was pressed, as the window does: each text laid out ahead as it comes, what
   of the last can reach the picture from the pivot, then the frame. Writes the run's escapement
   into `font`. */
QImage PaintFrameAsTheWindowDoes(Canvas &canvas, LOGFONTA &font, const TRotationRun &run,
                                 const QStringList &typed);

#pragma once

#include "RotationRun.h"

#include <QColor>
#include <QString>

class Canvas;
struct LOGFONTA;

inline const QColor BackgroundColor{255, 255, 255};
inline const QColor PivotMarkerColor{255, 0, 0};

/* The whole picture white inside a one-pixel outline in the pen colour. */
void ClearImage(Canvas &canvas);

/* One frame of `run`: writes the run's escapement into `font`, makes and selects a font from
   it, wipes the picture, draws `text` at the pivot and a 2 x 2 red marker over it. The text is
   drawn from the ink the canvas keeps for it (FrameInkKept). */
void PaintFrame(Canvas &canvas, LOGFONTA &font, const TRotationRun &run, const QString &text);

/* Whether the canvas keeps the ink PaintFrame(canvas, font, run, text) draws the text from. */
bool FrameInkKept(const Canvas &canvas, const LOGFONTA &font, const TRotationRun &run,
                  const QString &text);

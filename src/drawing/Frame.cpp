#include "Frame.h"

#include "Canvas.h"
#include "LogFont.h"

void ClearImage(Canvas &canvas)
{
    canvas.setBrushColor(BackgroundColor);
    canvas.rectangle(0, 0, canvas.width(), canvas.height());
}

void PaintFrame(Canvas &canvas, LOGFONTA &font, const TRotationRun &run, const QString &text)
{
    font.lfEscapement = run.Escapement;
    canvas.selectFont(CreateFontIndirect(font));
    ClearImage(canvas);
    canvas.textOut(run.PivotX, run.PivotY, text);
    // Drawn after the text, so the marker lies over it.
    canvas.setPixel(run.PivotX, run.PivotY, PivotMarkerColor);
    canvas.setPixel(run.PivotX + 1, run.PivotY, PivotMarkerColor);
    canvas.setPixel(run.PivotX, run.PivotY + 1, PivotMarkerColor);
    canvas.setPixel(run.PivotX + 1, run.PivotY + 1, PivotMarkerColor);
}

bool FrameInkKept(const Canvas &canvas, const LOGFONTA &font, const TRotationRun &run,
                  const QString &text)
{
    return canvas.hasInk(run.PivotX, run.PivotY, text, font);
}

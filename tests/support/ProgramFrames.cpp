#include "ProgramFrames.h"

#include "Canvas.h"
#include "Frame.h"
#include "RotationRun.h"

QImage PaintFrameAsTheWindowDoes(Canvas &canvas, LOGFONTA &font, const TRotationRun &run,
                                 const QStringList &typed)
{
    if (typed.isEmpty())
        return {};
    for (const QString &text : typed)
        PrepareFrames(canvas, font, text);
    PrepareFrames(canvas, font, typed.back(), QPoint(run.PivotX, run.PivotY));
    PaintFrame(canvas, font, run, typed.back());
    return canvas.image();
}

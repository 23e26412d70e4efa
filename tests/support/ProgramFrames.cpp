#include "ProgramFrames.h"

#include "Canvas.h"
#include "Frame.h"
#include "RotationRun.h"

#include <cstring>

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

LOGFONTA RotatedFontRecord(int pixelSize)
{
    LOGFONTA record{};
    record.lfWeight = 400;
    record.lfHeight = pixelSize;
    std::strcpy(record.lfFaceName, "Courier New Cyr");
    return record;
}

QImage PaintFrameAsTheWindowDoes(Canvas &canvas, const QStringList &typed, QPoint pivot,
                                 int escapement)
{
    LOGFONTA font = RotatedFontRecord();
    TRotationRun run;
    run.StartRun(pivot.x(), pivot.y(), true);
    run.Escapement = escapement;
    return PaintFrameAsTheWindowDoes(canvas, font, run, typed);
}

/*
 * Paints one frame of turned text as the window would, blocking until the last text's ink is at
 * hand; the shorter overload supplies a fresh font and run.
 */
#include "ProgramFrames.h"

#include "Canvas.h"
#include "Frame.h"
#include "FrameInks.h"
#include "RotationRun.h"

#include <cstring>

QImage PaintFrameAsTheWindowDoes(WindowPicture &picture, LOGFONTA &font, const TRotationRun &run,
                                 const QStringList &typed)
{
    // The last text is what gets painted, so an empty list yields a null image.
    if (typed.isEmpty())
        return {};
    Canvas &canvas = picture.canvas;
    for (const QString &text : typed)
        picture.layouts.prepare(canvas.inkKey(text, font));
    // Waits only for the last text; earlier layouts may still be running afterwards.
    if (!FrameInkKept(canvas, font, run, typed.back()))
        handInk(canvas, picture.layouts, run.PivotX, run.PivotY, typed.back(), font);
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

QImage PaintFrameAsTheWindowDoes(WindowPicture &picture, const QStringList &typed, QPoint pivot,
                                 int escapement)
{
    LOGFONTA font = RotatedFontRecord();
    TRotationRun run;
    run.StartRun(pivot.x(), pivot.y(), true);
    // Set after StartRun, so the asked angle holds whatever StartRun leaves there.
    run.Escapement = escapement;
    return PaintFrameAsTheWindowDoes(picture, font, run, typed);
}

#pragma once

// The ink of a frame's text, made by the layout worker as the window has it made, and waited
// for: for tests and tools that draw frames without the window's events around them.

#include "Canvas.h"
#include "Frame.h"
#include "TextLayouts.h"

#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <memory>

// How long a frame may wait for its text's ink: longer than the costliest text the box holds
// takes to lay out on a loaded machine.
inline constexpr int FramePatienceMs = 120000;

/* The ink `layouts` makes of `key`'s text within `reach`, waited for in an event loop of its
   own; rethrows what making it threw; null if it has not come within FramePatienceMs. */
inline std::shared_ptr<const TextInk> waitForInk(TextLayouts &layouts, const InkKey &key,
                                                 qreal reach)
{
    std::shared_ptr<const TextInk> made;
    std::exception_ptr failure;
    QEventLoop loop;
    QObject::connect(&layouts, &TextLayouts::inkReady, &loop,
                     [&](const InkKey &madeFor, qreal madeWithin,
                         std::shared_ptr<const TextInk> ink, std::exception_ptr thrown) {
                         if (madeWithin != reach || !(madeFor == key))
                             return;
                         made = std::move(ink);
                         failure = thrown;
                         loop.quit();
                     });
    QTimer::singleShot(FramePatienceMs, &loop, &QEventLoop::quit);
    layouts.prepare(key, reach);
    loop.exec();
    if (failure)
        std::rethrow_exception(failure);
    return made;
}

/* Hands `canvas` the ink that textOut(x, y, text) draws in a font made from `font`, made by
   `layouts`. */
inline void handInk(Canvas &canvas, TextLayouts &layouts, int x, int y, const QString &text,
                    const LOGFONTA &font)
{
    const InkKey key = canvas.inkKey(text, font);
    const qreal reach = canvas.reachFrom(x, y);
    canvas.keepInk(key, reach, waitForInk(layouts, key, reach));
}

/* textOut in the selected font, its ink made by `layouts` first unless the canvas keeps it. */
inline void textOutMade(Canvas &canvas, TextLayouts &layouts, int x, int y, const QString &text)
{
    const LOGFONTA &font = canvas.selectedFont()->record();
    if (!canvas.hasInk(x, y, text, font))
        handInk(canvas, layouts, x, y, text, font);
    canvas.textOut(x, y, text);
}

/* The same, the ink made by a worker of its own. */
inline void textOutMade(Canvas &canvas, int x, int y, const QString &text)
{
    TextLayouts layouts;
    textOutMade(canvas, layouts, x, y, text);
}

/* PaintFrame, its ink made first by a worker of its own unless the canvas keeps it. */
inline void paintFrame(Canvas &canvas, LOGFONTA &font, const TRotationRun &run, const QString &text)
{
    if (!FrameInkKept(canvas, font, run, text)) {
        TextLayouts layouts;
        handInk(canvas, layouts, run.PivotX, run.PivotY, text, font);
    }
    PaintFrame(canvas, font, run, text);
}

// The main window on a screen of another scale, or on one whose scale changed: the window keeps
// its logical client size, and the picture shows what it showed, drawn anew at the new ratio.
// The drawing area notices a move to another screen at once, and a new ratio of the same screen
// at the repaint that brings it; on Windows Qt makes both of WM_DPICHANGED.

#include "Unit1.h"

#include "Canvas.h"
#include "Frame.h"
#include "Widgets.h"

// Qt hands the window system the size limits in device pixels, and again only when they
// change: at a new ratio the window would keep its old device size. Released and fixed again,
// they go out at the new ratio.
void TMain::FixClientSize()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(ClientWidth, ClientHeight);
}

void TMain::ImageRatioChanged()
{
    if (!RotatedFont)
        return;
    FixClientSize();
    DrawShownFrameAgain();
}

// Drawn from what was painted, as if the picture had had this ratio all along.
void TMain::DrawShownFrameAgain()
{
    m_shownFrameWaitsForInk = false;
    Canvas &canvas = Image->canvas();
    if (!m_shownFrame)
        return ClearImage(canvas);
    const ShownFrame &shown = *m_shownFrame;
    if (FrameInkKept(canvas, *RotatedFont, shown.run, shown.text))
        return PaintFrame(canvas, *RotatedFont, shown.run, shown.text);
    // The run's next frame, due at the next tick or when its ink comes, is drawn at the new
    // ratio anyway; asking for this one's ink meanwhile would only delay it.
    if (RunUnderWay())
        return;
    m_shownFrameWaitsForInk = true;
    AskForFrameInk(shown.run, shown.text);
}

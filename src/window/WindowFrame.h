#pragma once

#include <QMarginsF>

class QWindow;

/* The frame the window system will put around `window` when it shows, in the window's
   logical pixels, as the window system tells it before the window is first shown; none where
   it puts none or cannot tell. Each platform has its own (unix/ or windows/), and the build
   picks the folder. */
QMarginsF ExpectedWindowFrame(QWindow &window);

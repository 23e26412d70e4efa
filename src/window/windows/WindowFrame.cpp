#include "WindowFrame.h"

#include <QWindow>

// Windows draws the frame from the window's style, which Qt knows once the window exists.
QMarginsF ExpectedWindowFrame(QWindow &window)
{
    return QMarginsF(window.frameMargins());
}

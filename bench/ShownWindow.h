#pragma once

// The main window shown on its own platform (offscreen unless QT_QPA_PLATFORM says another)
// and prepared by its first activation, for the benchmarks that drive it directly.

#include "Unit1.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// How long the window may take to be activated.
inline constexpr int ActivationPatienceMs = 5000;

/* Picks the offscreen platform unless one is given; before the application object exists. */
inline void UseOffscreenUnlessGiven()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

/* Shows `window` and waits for its first activation, which puts the prompt into the box: only
   then can the box's text be set. False if it was not activated within ActivationPatienceMs. */
[[nodiscard]] inline bool ShowAndActivate(TMain &window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.isActiveWindow() && waited.elapsed() < ActivationPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return window.isActiveWindow();
}

#pragma once

// The main window shown on its own platform (offscreen unless QT_QPA_PLATFORM says another)
// and prepared by its first activation, for the benchmarks that drive it directly.

#include "Unit1.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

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

/* Runs `bench` on the main window once it is shown and activated, in an application of its own;
   exits 2 when the window is not activated, as nothing could be measured then. */
inline int RunOnShownWindow(char **argv, const std::function<int(TMain &)> &bench)
{
    UseOffscreenUnlessGiven();
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    TMain window;
    if (!ShowAndActivate(window)) {
        std::fprintf(stderr, "the window was not activated within %d ms\n", ActivationPatienceMs);
        return 2;
    }
    return bench(window);
}

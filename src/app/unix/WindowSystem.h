#pragma once

#include "Environment.h"

#include <chrono>
#include <functional>
#include <string>

// The window system is chosen before the application object exists. An X display comes first
// (XWayland on a Wayland desktop), since the window relies on the window manager to centre and
// frame it; Wayland is the fallback; an explicit QT_QPA_PLATFORM always wins. A display that
// has not answered within DisplayAnswerTime counts as one that cannot be opened.

inline constexpr std::chrono::milliseconds DisplayAnswerTime{3000};

enum class TDisplayAnswer {
    Opens,   // it answered the connection's set-up
    Refuses, // there is none, or it refused
    Silent,  // it took the connection and did not answer in time
};

struct TPlatformChoice {
    std::string platform; // for QT_QPA_PLATFORM; empty when the one given stays
    std::string failure;  // not empty when no display can be opened: which one, in one line
};

struct TDisplayProbes {
    std::function<TDisplayAnswer()> x11;     // the X display in DISPLAY
    std::function<TDisplayAnswer()> wayland; // the Wayland display libwayland would use
};

/* The choice for the given environment, asking each probe at most once and only if needed. */
TPlatformChoice ChoosePlatform(const TEnvironment &environment, const TDisplayProbes &probes);

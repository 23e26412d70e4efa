#pragma once

#include "WindowSystem.h"

#include <chrono>

// The displays asked as ChoosePlatform needs them, each in a child process of its own.

/* Opens and closes a connection to the X display in DISPLAY, printing nothing, waiting at most
   `limit` for its answer. */
TDisplayAnswer ProbeX11Display(std::chrono::milliseconds limit = DisplayAnswerTime);

/* Connects to the Wayland display libwayland would use and makes one round trip, printing
   nothing, waiting at most `limit`. A socket handed over in WAYLAND_SOCKET can be used only
   once: it is left to Qt if it is an open socket. */
TDisplayAnswer ProbeWaylandDisplay(std::chrono::milliseconds limit = DisplayAnswerTime);

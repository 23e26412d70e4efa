#pragma once

// The program's one name for the system: the desktop entry, the icon, the Wayland app_id and
// both halves of the X window class.
inline constexpr char ProgramName[] = "text-rotation";

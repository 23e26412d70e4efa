#pragma once

#include <QRect>

// The form definition's client size and places, each in its parent's coordinates: the top
// strip, the drawing area and the status strip span the client area from top to bottom; the
// box, the direction group and its buttons and the link lie on the top strip. The benchmarks'
// bare windows and the real-window tests take their places from here too.
namespace FormPlaces {

inline constexpr int ClientWidth = 688;
inline constexpr int ClientHeight = 468;
inline constexpr int PanelHeight = 41;
inline constexpr int Panel1Height = 20;
inline constexpr QRect PanelPlace{0, 0, ClientWidth, PanelHeight};
inline constexpr QRect ImagePlace{0, PanelHeight, ClientWidth,
                                  ClientHeight - PanelHeight - Panel1Height};
inline constexpr QRect Panel1Place{0, ClientHeight - Panel1Height, ClientWidth, Panel1Height};
inline constexpr QRect EditPlace{8, 8, 153, 21};
inline constexpr QRect RGPlace{168, 1, 305, 35};
inline constexpr QRect RB1Place{176, 13, 129, 17};
inline constexpr QRect RB2Place{312, 13, 153, 17};
inline constexpr QRect LabelPlace{616, 24, 68, 13};

} // namespace FormPlaces

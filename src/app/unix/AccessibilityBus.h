#pragma once

#include "Environment.h"

#include <chrono>
#include <functional>
#include <string>

// Qt's accessibility bridge asks the session bus, the accessibility service on it and the
// accessibility bus from the main thread as the application object starts, and waits for each
// without a limit, or 25 s a call. So the buses are asked first, for BusAnswerTime, and Qt is
// kept from what has not answered. Without DBUS_SESSION_BUS_ADDRESS libdbus would start a bus
// through a dbus-launch found in PATH: Qt is always given one.

inline constexpr std::chrono::milliseconds BusAnswerTime{1000};

// An address no bus is at: libdbus refuses it at once.
inline constexpr char NoBusAddress[] = "disabled:";

enum class TBusAnswer {
    None,     // not there to be asked
    Refused,  // it said no, or the connection failed
    Silent,   // no answer in time
    Answered, // it answered
};

// What the buses said within their time.
struct TBusFindings {
    TBusAnswer atSpiBus = TBusAnswer::None;    // the bus in AT_SPI_BUS_ADDRESS
    TBusAnswer sessionBus = TBusAnswer::None;  // the session bus
    TBusAnswer a11yService = TBusAnswer::None; // org.a11y.Bus there; None when nobody owns it
    bool a11yOn = false;                       // whether it has accessibility on
    TBusAnswer a11yBus = TBusAnswer::None;     // the accessibility bus it names, when on
};

// What Qt is given.
struct TBusSettings {
    std::string sessionAddress;   // for DBUS_SESSION_BUS_ADDRESS
    bool dropAtSpiBus = false;    // unset AT_SPI_BUS_ADDRESS
    bool accessibilityOn = false; // set QT_LINUX_ACCESSIBILITY_ALWAYS_ON
};

/* `address` without the entries that would run a program found through PATH: autolaunch:, and
   unixexec: with a path that is not absolute. */
std::string WithoutLaunchers(const std::string &address);

/* The session bus address as libdbus would find it, without launchers: DBUS_SESSION_BUS_ADDRESS,
   else $XDG_RUNTIME_DIR/bus where that is a socket of this user's. Empty when there is none. */
std::string SessionBusAddress(const TEnvironment &environment,
                              const std::function<bool(const std::string &path)> &isOwnSocket);

/* What to give Qt, from the session bus address found and what the buses said. What has not
   answered is kept from Qt: a session bus, or the accessibility bus the service names, by
   NoBusAddress for the session bus, an AT_SPI_BUS_ADDRESS by dropping it. A silent service is
   taken as on: Qt then asks it for its bus without waiting, and accessibility comes up once it
   answers. */
TBusSettings ChooseBusSettings(const std::string &sessionAddress, const TBusFindings &findings);

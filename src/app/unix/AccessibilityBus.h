#pragma once

#include "Environment.h"

#include <chrono>
#include <functional>
#include <string>

// Qt's accessibility bridge asks the session bus, the accessibility service on it and the
// accessibility bus from the main thread as the application object starts, waiting up to 25 s
// a call. So the buses are asked first, for BusAnswerTime, and Qt is kept from what has not
// answered. libdbus refuses a "disabled:" address at once, and without DBUS_SESSION_BUS_ADDRESS
// would start a bus through a dbus-launch found in PATH: Qt is always given an address.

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

/* What to give Qt, from the session bus address found and what the buses said: a session bus
   that has not answered is replaced by NoBusAddress; an AT_SPI_BUS_ADDRESS that has not is
   dropped, so that the bridge asks the session bus; an accessibility service that has not is
   taken as on, so that Qt asks it for its bus without waiting, and accessibility comes up when
   it answers; an accessibility bus that has not answered hides the session bus. */
TBusSettings ChooseBusSettings(const std::string &sessionAddress, const TBusFindings &findings);

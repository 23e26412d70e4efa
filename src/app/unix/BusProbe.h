#pragma once

#include "AccessibilityBus.h"
#include "ProbeChild.h"

#include <chrono>
#include <optional>
#include <string>

// The buses asked as Qt's bridge would ask them, in two child processes, both at once and
// while the display is being asked: one tries the bus AT_SPI_BUS_ADDRESS names, the other the
// session bus, then asks the accessibility service on it and tries the bus the service names.
class TBusProbe {
public:
    /* Starts asking. `atSpiAddress` and `sessionAddress` may be empty; `alwaysOn` as
       QT_LINUX_ACCESSIBILITY_ALWAYS_ON says. */
    TBusProbe(const std::string &atSpiAddress, const std::string &sessionAddress, bool alwaysOn);

    /* What was found by `deadline`: what had not answered by then counts as Silent. The asking
       ends here. */
    TBusFindings FindingsBy(std::chrono::steady_clock::time_point deadline);

private:
    TBusFindings m_unanswered; // what counts until a bus answers
    std::optional<TProbeChild<TBusFindings>> m_atSpiBus, m_sessionBus;
};

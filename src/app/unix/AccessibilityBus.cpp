#include "AccessibilityBus.h"

#include <cstdio>

namespace {

// The value of `key` in one address entry ("method:key=value,key=value"), still escaped.
std::string valueOf(const std::string &entry, const std::string &key)
{
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos)
        return {};
    for (const std::string &pair : Split(entry.substr(colon + 1), ','))
        if (pair.starts_with(key + '='))
            return pair.substr(key.size() + 1);
    return {};
}

bool runsThroughPath(const std::string &entry)
{
    const std::string method = entry.substr(0, entry.find(':'));
    if (method == "autolaunch")
        return true;
    if (method != "unixexec")
        return false;
    const std::string path = valueOf(entry, "path");
    return !(path.starts_with('/') || path.starts_with("%2f") || path.starts_with("%2F"));
}

// As libdbus escapes a value in an address.
std::string escaped(const std::string &value)
{
    std::string result;
    for (const char byte : value) {
        const auto code = static_cast<unsigned char>(byte);
        const bool alphanumeric = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
                                  (code >= '0' && code <= '9');
        if (alphanumeric || byte == '-' || byte == '_' || byte == '/' || byte == '.' ||
            byte == '\\' || byte == '*') {
            result += byte;
        } else {
            char escape[sizeof "%ff"];
            std::snprintf(escape, sizeof escape, "%%%02x", code);
            result += escape;
        }
    }
    return result;
}

} // namespace

std::string WithoutLaunchers(const std::string &address)
{
    std::string kept;
    for (const std::string &entry : Split(address, ';'))
        if (!entry.empty() && !runsThroughPath(entry))
            kept += (kept.empty() ? "" : ";") + entry;
    return kept;
}

std::string SessionBusAddress(const TEnvironment &environment,
                              const std::function<bool(const std::string &path)> &isOwnSocket)
{
    if (const char *given = environment("DBUS_SESSION_BUS_ADDRESS"); IsSet(given))
        return WithoutLaunchers(given);
    const char *runtime = environment("XDG_RUNTIME_DIR");
    if (!IsSet(runtime))
        return {};
    const std::string path = std::string(runtime) + "/bus";
    return isOwnSocket(path) ? "unix:path=" + escaped(path) : std::string();
}

TBusSettings ChooseBusSettings(const std::string &sessionAddress, const TBusFindings &findings)
{
    TBusSettings settings;
    settings.sessionAddress = sessionAddress.empty() ? NoBusAddress : sessionAddress;
    settings.dropAtSpiBus = findings.atSpiBus == TBusAnswer::Silent;
    if (findings.sessionBus == TBusAnswer::Silent) {
        settings.sessionAddress = NoBusAddress;
        return settings;
    }
    // An AT_SPI_BUS_ADDRESS that answers or refuses is all the bridge uses.
    const bool bridgeAsksSession = findings.atSpiBus == TBusAnswer::None || settings.dropAtSpiBus;
    if (!bridgeAsksSession || findings.sessionBus != TBusAnswer::Answered)
        return settings;
    if (findings.a11yService == TBusAnswer::Silent) {
        settings.accessibilityOn = true;
    } else if (findings.a11yService == TBusAnswer::Answered && findings.a11yOn) {
        if (findings.a11yBus == TBusAnswer::Silent)
            settings.sessionAddress = NoBusAddress;
        else
            settings.accessibilityOn = true; // the answer is known: Qt need not ask again
    }
    return settings;
}

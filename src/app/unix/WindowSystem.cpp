#include "WindowSystem.h"

#include "StartFailure.h"

namespace {

// What a failure line adds for a display that took the connection and never answered.
std::string noAnswerNote(TDisplayAnswer answer)
{
    if (answer != TDisplayAnswer::Silent)
        return {};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(DisplayAnswerTime);
    return " (no answer in " + std::to_string(seconds.count()) + " s)";
}

std::string x11Failure(const TEnvironment &environment, TDisplayAnswer answer)
{
    const char *display = environment("DISPLAY");
    if (!IsSet(display))
        return "cannot open display: DISPLAY is not set";
    return "cannot open display " + Echoed(display) + noAnswerNote(answer);
}

// The Wayland display as libwayland picks it: a handed-over socket first.
std::string waylandDescription(const TEnvironment &environment, TDisplayAnswer answer)
{
    if (const char *socket = environment("WAYLAND_SOCKET"); IsSet(socket))
        return "Wayland socket " + Echoed(socket);
    const char *name = environment("WAYLAND_DISPLAY");
    return "Wayland display " + Echoed(IsSet(name) ? name : "wayland-0") + noAnswerNote(answer);
}

// Each probe asked once at most.
class TAnswers {
public:
    explicit TAnswers(const TDisplayProbes &probes)
        : m_probes(probes)
    {
    }
    TDisplayAnswer x11() { return ask(m_x11, m_probes.x11); }
    TDisplayAnswer wayland() { return ask(m_wayland, m_probes.wayland); }

private:
    struct TAsked {
        bool asked = false;
        TDisplayAnswer answer = TDisplayAnswer::Refuses;
    };

    static TDisplayAnswer ask(TAsked &asked, const std::function<TDisplayAnswer()> &probe)
    {
        if (!asked.asked)
            asked = {true, probe()};
        return asked.answer;
    }

    const TDisplayProbes &m_probes;
    TAsked m_x11, m_wayland;
};

// The failure for one platform of those given, empty if it can be used.
std::string givenPlatformFailure(const std::string &platform, const TEnvironment &environment,
                                 TAnswers &answers)
{
    const std::string name = platform.substr(0, platform.find(':'));
    if (name == "xcb") {
        const TDisplayAnswer answer = answers.x11();
        if (answer != TDisplayAnswer::Opens)
            return x11Failure(environment, answer);
    } else if (name.starts_with("wayland")) {
        const TDisplayAnswer answer = answers.wayland();
        if (answer != TDisplayAnswer::Opens)
            return "cannot open " + waylandDescription(environment, answer);
    }
    return {};
}

} // namespace

TPlatformChoice ChoosePlatform(const TEnvironment &environment, const TDisplayProbes &probes)
{
    TAnswers answers(probes);
    const char *given = environment("QT_QPA_PLATFORM");
    if (IsSet(given)) {
        // The given platforms stay, in their order, but for an X or Wayland display that cannot
        // be opened: without it Qt would abort, or wait for a display that never answers.
        const std::vector<std::string> platforms = Split(given, ';');
        std::string kept, failures;
        for (const std::string &platform : platforms) {
            if (platform.empty())
                continue;
            const std::string failure = givenPlatformFailure(platform, environment, answers);
            if (failure.empty())
                kept += (kept.empty() ? "" : ";") + platform;
            else if (failures.find(failure) == std::string::npos)
                failures += (failures.empty() ? "" : "; ") + failure;
        }
        if (kept.empty())
            return {{}, failures.empty() ? "no window system in QT_QPA_PLATFORM" : failures};
        return {kept == given ? std::string() : kept, {}};
    }
    const TDisplayAnswer x11 = answers.x11();
    if (x11 == TDisplayAnswer::Opens)
        return {"xcb", {}};
    const bool waylandGiven =
        IsSet(environment("WAYLAND_DISPLAY")) || IsSet(environment("WAYLAND_SOCKET"));
    if (!waylandGiven)
        return {{}, x11Failure(environment, x11)};
    const TDisplayAnswer wayland = answers.wayland();
    if (wayland == TDisplayAnswer::Opens)
        return {"wayland", {}};
    return {{}, x11Failure(environment, x11) + " or " + waylandDescription(environment, wayland)};
}

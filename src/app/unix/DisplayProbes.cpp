#include "DisplayProbes.h"

#include "ProbeChild.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// WAYLAND_SOCKET as libwayland reads it: a whole decimal number, here also an open socket.
bool isOpenSocket(const char *number)
{
    char *end = nullptr;
    errno = 0;
    const long fd = std::strtol(number, &end, 10);
    if (errno != 0 || end == number || *end != '\0' || fd < 0 || fd > INT_MAX)
        return false;
    struct stat status {};
    return fstat(int(fd), &status) == 0 && S_ISSOCK(status.st_mode);
}

TDisplayAnswer answerOf(bool opens)
{
    return opens ? TDisplayAnswer::Opens : TDisplayAnswer::Refuses;
}

// What `opens` says within `limit`, asked in a child process.
TDisplayAnswer answerWithin(std::chrono::milliseconds limit, const std::function<bool()> &opens)
{
    TProbeChild<bool> child([&opens](const TProbeChild<bool>::TTell &tell) { tell(opens()); });
    if (!child.Started())
        return answerOf(opens()); // no child to be had: waiting is better than ending here
    if (const std::optional<bool> opened =
            child.LastAnswerBy(std::chrono::steady_clock::now() + limit))
        return answerOf(*opened);
    // A child that ended without an answer crashed on the way: a display the program cannot use.
    return child.Ended() ? TDisplayAnswer::Refuses : TDisplayAnswer::Silent;
}

} // namespace

TDisplayAnswer ProbeX11Display(std::chrono::milliseconds limit)
{
    const char *display = EnvironmentValue("DISPLAY");
    if (!IsSet(display))
        return TDisplayAnswer::Refuses;
    // libxcb waits for the server's set-up reply without a limit.
    return answerWithin(limit, [name = std::string(display)] {
        xcb_connection_t *connection = xcb_connect(name.c_str(), nullptr);
        const bool opened = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        return opened;
    });
}

TDisplayAnswer ProbeWaylandDisplay(std::chrono::milliseconds limit)
{
    if (const char *handedOver = EnvironmentValue("WAYLAND_SOCKET"); IsSet(handedOver))
        return answerOf(isOpenSocket(handedOver));
    const char *name = EnvironmentValue("WAYLAND_DISPLAY");
    if (!IsSet(name))
        name = "wayland-0";
    // libwayland logs to standard error where the socket's path cannot be made: rule those out.
    std::string path = name;
    if (path.front() != '/') {
        const char *runtime = EnvironmentValue("XDG_RUNTIME_DIR");
        if (!runtime || runtime[0] != '/')
            return TDisplayAnswer::Refuses;
        path = std::string(runtime) + '/' + path;
    }
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        return TDisplayAnswer::Refuses;
    // A socket that takes the connection may still never answer: the round trip tells.
    return answerWithin(limit, [&path] {
        wl_display *display = wl_display_connect(path.c_str());
        if (!display)
            return false;
        const bool answered = wl_display_roundtrip(display) >= 0;
        wl_display_disconnect(display);
        return answered;
    });
}

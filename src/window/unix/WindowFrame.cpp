#include "WindowFrame.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// An X window manager puts its frame round a window as it maps it, and Qt learns the frame's
// size only then. The window manager tells it before, when asked (_NET_REQUEST_FRAME_EXTENTS),
// by setting the window's _NET_FRAME_EXTENTS. The question and the wait for the answer go over
// a connection of their own, whose events Qt's reading of its own cannot take away.

namespace {

using Clock = std::chrono::steady_clock;

// How long a window manager that says it answers has to answer before the window is placed
// as if it had no frame.
constexpr std::chrono::milliseconds AnswerTime{1000};
constexpr std::uint32_t MostSupportedAtoms = 4096;
constexpr std::uint8_t EventTypeMask = 0x7f; // without the flag of events sent by clients
constexpr std::uint8_t Format32 = 32;
constexpr std::size_t ExtentCount = 4; // left, right, top, bottom

template <typename Reply>
using ReplyOf = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyOf<Reply> owned(Reply *reply)
{
    return ReplyOf<Reply>(reply, &std::free);
}

struct Atoms {
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t check = XCB_ATOM_NONE;
    xcb_atom_t request = XCB_ATOM_NONE;
    xcb_atom_t extents = XCB_ATOM_NONE;
};

Atoms internAtoms(xcb_connection_t *x)
{
    const auto ask = [x](const char *name) {
        return xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name);
    };
    const auto atom = [x](xcb_intern_atom_cookie_t cookie) {
        const auto reply = owned(xcb_intern_atom_reply(x, cookie, nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    // All four asked before the first answer is read: one round trip.
    const auto supported = ask("_NET_SUPPORTED");
    const auto check = ask("_NET_SUPPORTING_WM_CHECK");
    const auto request = ask("_NET_REQUEST_FRAME_EXTENTS");
    const auto extents = ask("_NET_FRAME_EXTENTS");
    return {atom(supported), atom(check), atom(request), atom(extents)};
}

std::vector<std::uint32_t> property(xcb_connection_t *x, xcb_window_t window, xcb_atom_t name,
                                    xcb_atom_t type, std::uint32_t length)
{
    const auto reply = owned(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, name, type, 0, length), nullptr));
    if (!reply || reply->format != Format32 || reply->type != type)
        return {};
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / sizeof *values};
}

// A window manager runs, and says it tells frames before windows are shown. Its check window
// names itself as long as the manager lives; a stale one is gone or names nothing.
bool managerTellsFrames(xcb_connection_t *x, xcb_window_t root, const Atoms &atoms)
{
    const auto check = property(x, root, atoms.check, XCB_ATOM_WINDOW, 1);
    if (check.size() != 1 || property(x, check[0], atoms.check, XCB_ATOM_WINDOW, 1) != check)
        return false;
    const auto supported = property(x, root, atoms.supported, XCB_ATOM_ATOM, MostSupportedAtoms);
    return std::find(supported.begin(), supported.end(), atoms.request) != supported.end();
}

void askForFrame(xcb_connection_t *x, xcb_window_t root, xcb_window_t window, const Atoms &atoms)
{
    const std::uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &propertyChanges);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = Format32;
    request.window = window;
    request.type = atoms.request;
    xcb_send_event(x, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(x);
}

// The frame as the window manager sets it on the window, in device pixels.
std::optional<QMargins> awaitFrame(xcb_connection_t *x, xcb_window_t window, const Atoms &atoms)
{
    const Clock::time_point deadline = Clock::now() + AnswerTime;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            const bool set = (event->response_type & EventTypeMask) == XCB_PROPERTY_NOTIFY &&
                             change->window == window && change->atom == atoms.extents;
            std::free(event);
            if (!set)
                continue;
            const auto e = property(x, window, atoms.extents, XCB_ATOM_CARDINAL, ExtentCount);
            if (e.size() == ExtentCount)
                return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (xcb_connection_has_error(x) || left.count() <= 0)
            return std::nullopt;
        pollfd readable{xcb_get_file_descriptor(x), POLLIN, 0};
        poll(&readable, 1, int(left.count()));
    }
}

} // namespace

QMarginsF ExpectedWindowFrame(QWindow &window)
{
    if (QGuiApplication::platformName() != u"xcb")
        return QMarginsF(window.frameMargins());
    // The display Qt opened: its command line names none.
    const auto x = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(x.get()))
        return {};
    const auto id = xcb_window_t(window.winId());
    const auto geometry =
        owned(xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), id), nullptr));
    if (!geometry)
        return {};
    const Atoms atoms = internAtoms(x.get());
    if (!managerTellsFrames(x.get(), geometry->root, atoms))
        return {};
    askForFrame(x.get(), geometry->root, id, atoms);
    const std::optional<QMargins> frame = awaitFrame(x.get(), id, atoms);
    return frame ? QMarginsF(*frame) / window.devicePixelRatio() : QMarginsF();
}

// Pastes into a window with ctrl+v and measures the longest time its window thread answered
// no _NET_WM_PING, until the window's text box has painted and the process is idle again.
//   bench_paste_ping WINDOW PID BOX_X BOX_Y BOX_WIDTH BOX_HEIGHT
// Waits for the process to be idle first, then types ctrl+v through XTEST and pings every few
// ms. Prints "<longest unanswered ms> <box painted at ms> <idle again at ms>", the times after
// the paste; exits 2 if the window stays busy past the bound.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr auto PingInterval = std::chrono::milliseconds(4);
// Idle: no ping waits longer than a prompt answer takes, and over the last span the process's
// threads together used less than a share of a core (a layout thread still at work keeps one
// busy; a bare line edit repainting its long text for the caret's blink does not).
constexpr auto QuietSpan = std::chrono::milliseconds(1000);
constexpr auto PromptAnswer = std::chrono::milliseconds(50);
constexpr double IdleCoreShare = 0.5;
constexpr auto Bound = std::chrono::seconds(90);
// A painting of the box as wide as this is its text; the caret's blink repaints a few pixels.
constexpr int PaintedTextWidth = 40;

constexpr xcb_keysym_t ControlKeysym = 0xffe3; // Control_L
constexpr xcb_keysym_t VKeysym = 'v';

struct Box {
    int x, y, width, height;
};

// CPU time of all of a process's threads, from the scheduler's nanosecond accounting.
Ms processCpu(const std::string &pid)
{
    double ns = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + pid + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double runNs = 0;
        if (stat >> runNs)
            ns += runNs;
    }
    return Ms(ns / 1e6);
}

class Pinger {
public:
    Pinger(xcb_connection_t *connection, xcb_window_t window, std::string pid, Box box);

    /* Waits until the process is idle; false past the bound. */
    bool waitIdle();
    /* Types ctrl+v, then waits until the box has painted and the process is idle again. */
    bool pasteAndWait();

    Ms longest() const { return m_longest; }
    std::optional<Ms> paintedAt() const { return m_paintedAt; }
    Ms idleAt() const { return m_idleAt; }

private:
    xcb_atom_t atom(const char *name);
    xcb_keycode_t keycode(xcb_keysym_t keysym);
    void key(uint8_t type, xcb_keycode_t code);
    void sendPing();
    void takeEvents();
    void takeEvent(const xcb_generic_event_t *event);
    void sampleCpu();
    bool overdue(Clock::time_point now) const;
    bool idle() const;
    bool runUntilIdle(bool needPaint);

    xcb_connection_t *m_connection;
    xcb_window_t m_window;
    xcb_window_t m_root;
    std::string m_pid;
    Box m_box;
    xcb_atom_t m_protocols;
    xcb_atom_t m_ping;
    uint8_t m_damageEvent;

    uint32_t m_nextPing = 1;
    std::map<uint32_t, Clock::time_point> m_unanswered;
    Clock::time_point m_nextPingAt;
    std::deque<std::pair<Clock::time_point, Ms>> m_cpu; // samples over the last quiet span
    Clock::time_point m_pastedAt;
    bool m_measuring = false;
    Ms m_longest{0};
    std::optional<Ms> m_paintedAt;
    Ms m_idleAt{0};
};

Pinger::Pinger(xcb_connection_t *connection, xcb_window_t window, std::string pid, Box box)
    : m_connection(connection)
    , m_window(window)
    , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
    , m_pid(std::move(pid))
    , m_box(box)
    , m_protocols(atom("WM_PROTOCOLS"))
    , m_ping(atom("_NET_WM_PING"))
{
    // The window's answer goes to the root with StructureNotify among its masks.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t *damage =
        xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        std::exit(EXIT_FAILURE);
    }
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(
        m_connection,
        xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_damage_damage_t damageId = xcb_generate_id(m_connection);
    xcb_damage_create(m_connection, damageId, m_window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(m_connection);
    m_nextPingAt = Clock::now();
}

xcb_atom_t Pinger::atom(const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(m_connection,
                              xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
                              nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_keycode_t Pinger::keycode(xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const uint8_t count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> reply(
        xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count),
            nullptr),
        &free);
    if (!reply)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perKey = reply->keysyms_per_keycode;
    for (int i = 0; i < count * perKey; ++i)
        if (keysyms[i] == keysym)
            return xcb_keycode_t(setup->min_keycode + i / perKey);
    return 0;
}

void Pinger::key(uint8_t type, xcb_keycode_t code)
{
    xcb_test_fake_input(m_connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void Pinger::sendPing()
{
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = m_window;
    ping.type = m_protocols;
    ping.data.data32[0] = m_ping;
    ping.data.data32[1] = XCB_CURRENT_TIME;
    ping.data.data32[2] = m_window;
    ping.data.data32[3] = m_nextPing; // the answer is the message itself, sent back
    m_unanswered[m_nextPing++] = Clock::now();
    xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&ping));
    xcb_flush(m_connection);
}

void Pinger::takeEvent(const xcb_generic_event_t *event)
{
    const auto now = Clock::now();
    const uint8_t type = event->response_type & ~0x80;
    if (type == XCB_CLIENT_MESSAGE) {
        const auto *answer = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (answer->type != m_protocols || answer->data.data32[0] != m_ping)
            return;
        const auto sent = m_unanswered.find(answer->data.data32[3]);
        if (sent == m_unanswered.end())
            return;
        const Ms waited = now - sent->second;
        if (m_measuring)
            m_longest = std::max(m_longest, waited);
        m_unanswered.erase(sent);
    } else if (type == m_damageEvent && m_measuring && !m_paintedAt) {
        const auto *damage = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
        const xcb_rectangle_t &a = damage->area;
        const int left = std::max<int>(a.x, m_box.x);
        const int right = std::min<int>(a.x + a.width, m_box.x + m_box.width);
        const bool overBox = a.y < m_box.y + m_box.height && a.y + a.height > m_box.y;
        if (overBox && right - left >= PaintedTextWidth)
            m_paintedAt = now - m_pastedAt;
    }
}

void Pinger::takeEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        takeEvent(event);
        free(event);
    }
}

void Pinger::sampleCpu()
{
    const auto now = Clock::now();
    m_cpu.emplace_back(now, processCpu(m_pid));
    while (m_cpu.size() > 2 && now - m_cpu[1].first >= QuietSpan)
        m_cpu.pop_front();
}

// A ping waits longer than a prompt answer takes.
bool Pinger::overdue(Clock::time_point now) const
{
    return !m_unanswered.empty() && now - m_unanswered.begin()->second > PromptAnswer;
}

bool Pinger::idle() const
{
    const auto now = Clock::now();
    if (overdue(now) || m_cpu.size() < 2)
        return false;
    const Ms span = m_cpu.back().first - m_cpu.front().first;
    const Ms used = m_cpu.back().second - m_cpu.front().second;
    return span >= QuietSpan && used < span * IdleCoreShare;
}

bool Pinger::runUntilIdle(bool needPaint)
{
    const auto start = Clock::now();
    m_cpu.clear();
    const int fd = xcb_get_file_descriptor(m_connection);
    while (Clock::now() - start < Bound) {
        const auto now = Clock::now();
        if (now >= m_nextPingAt) {
            sendPing();
            sampleCpu();
            m_nextPingAt = now + PingInterval;
            if ((!needPaint || m_paintedAt) && idle()) {
                m_idleAt = now - m_pastedAt;
                return true;
            }
        }
        pollfd wait{fd, POLLIN, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_nextPingAt - Clock::now());
        poll(&wait, 1, int(std::max<long>(0, left.count())));
        takeEvents();
        if (xcb_connection_has_error(m_connection))
            return false;
    }
    return false;
}

bool Pinger::waitIdle()
{
    return runUntilIdle(false);
}

bool Pinger::pasteAndWait()
{
    const xcb_keycode_t control = keycode(ControlKeysym);
    const xcb_keycode_t v = keycode(VKeysym);
    if (!control || !v) {
        std::fprintf(stderr, "no key for Control_L or v\n");
        return false;
    }
    key(XCB_KEY_PRESS, control);
    key(XCB_KEY_PRESS, v);
    key(XCB_KEY_RELEASE, v);
    key(XCB_KEY_RELEASE, control);
    xcb_flush(m_connection);
    m_pastedAt = Clock::now();
    m_measuring = true;
    m_longest = Ms(0);
    m_nextPingAt = m_pastedAt;
    return runUntilIdle(true);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s WINDOW PID BOX_X BOX_Y BOX_WIDTH BOX_HEIGHT\n", argv[0]);
        return EXIT_FAILURE;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the display\n");
        return EXIT_FAILURE;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const Box box{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])};
    Pinger pinger(connection, window, argv[2], box);
    if (!pinger.waitIdle()) {
        std::fprintf(stderr, "the window was not idle before the paste\n");
        return 2;
    }
    if (!pinger.pasteAndWait()) {
        std::fprintf(stderr, "no painted box and idle window within the bound after the paste\n");
        return 2;
    }
    std::printf("%.0f %.0f %.0f\n", pinger.longest().count(), pinger.paintedAt()->count(),
                pinger.idleAt().count());
    xcb_disconnect(connection);
    return EXIT_SUCCESS;
}

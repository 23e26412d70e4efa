#include "ProbeChild.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>

namespace {

constexpr unsigned FirstNonStandardFd = STDERR_FILENO + 1;
constexpr unsigned LastFd = ~0U;
constexpr std::size_t ReadChunk = 512;

// Closes the descriptors from `first` to `last`, both included.
void closeDescriptors(unsigned first, unsigned last)
{
    if (first > last || close_range(first, last, 0) == 0)
        return;
    // A kernel without close_range: one by one, up to the highest one that can be open.
    const long open = sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd <= long(std::min<unsigned>(last, INT_MAX)) && fd < open; ++fd)
        close(int(fd));
}

// Closes every descriptor above standard error but `kept`.
void closeAllBut(unsigned kept)
{
    if (kept > FirstNonStandardFd)
        closeDescriptors(FirstNonStandardFd, kept - 1);
    closeDescriptors(std::max(kept + 1, FirstNonStandardFd), LastFd);
}

// The parent's signal handlers are reset as an exec would reset them: a crash of the child ends
// it, whatever the parent would do about one of its own.
void resetSignalHandlers()
{
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_DFL &&
            action.sa_handler != SIG_IGN)
            std::signal(signal, SIG_DFL);
    }
}

// What the child keeps and changes before it asks its question.
void becomeProbe(int answers, pid_t parent)
{
    // A parent killed meanwhile must not leave a child waiting for a server that never answers.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
    // Close-on-exec does nothing without an exec: every other descriptor is still the parent's,
    // whose connections must stay its own.
    closeAllBut(unsigned(answers));
    resetSignalHandlers();
    // A server that hangs up is a refusal the library reports, not a signal that ends the child
    // before it tells so; and a crash of the child is an answer, not a core file.
    std::signal(SIGPIPE, SIG_IGN);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

TChildProcess::TChildProcess(const std::function<void(int answers)> &question)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        becomeProbe(ends[1], parent);
        try {
            question(ends[1]);
        } catch (...) {
        }
        // Neither the parent's exit handlers nor its buffered output are the child's.
        _exit(0);
    }
    close(ends[1]);
    if (m_pid < 0)
        close(ends[0]);
    else
        m_answers = ends[0];
}

TChildProcess::~TChildProcess()
{
    end();
}

bool TChildProcess::ReadAndEnd(std::chrono::steady_clock::time_point deadline, std::string &told)
{
    bool ended = false;
    while (m_answers >= 0 && !ended) {
        pollfd readable{m_answers, POLLIN, 0};
        const int ready = poll(&readable, 1, millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // the deadline
        char chunk[ReadChunk];
        const ssize_t got = read(m_answers, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            ended = true; // the child's end closed its end of the pipe
        else
            told.append(chunk, std::size_t(got));
    }
    end();
    return ended;
}

void TChildProcess::end()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL); // never reused before it is reaped
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    if (m_answers >= 0) {
        close(m_answers);
        m_answers = -1;
    }
}

bool WriteAll(int fd, const void *data, std::size_t size)
{
    const char *rest = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = write(fd, rest, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        rest += written;
        size -= std::size_t(written);
    }
    return true;
}

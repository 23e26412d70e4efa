#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

// Start-up asks servers that may take a connection and never answer it, through libraries that
// wait for the answer without a limit. Each question goes to a child process made with fork()
// while the program has no thread but its main one, and is never exec'd: no other program runs.
// The child tells its answers through a pipe, read with a deadline, and is then killed and
// reaped whatever it is doing. So nothing of a question outlives its asking, and all that the
// child reads (the environment among it) is its own copy, which no later change can move.

// One question's child process, holding nothing of the program's but standard input and output,
// standard error and its end of the pipe.
class TChildProcess {
public:
    /* Runs `question` in a child from now on with the pipe's writing end; the child ends when it
       returns. Nothing runs when no child can be made. */
    explicit TChildProcess(const std::function<void(int answers)> &question);
    ~TChildProcess();
    TChildProcess(const TChildProcess &) = delete;
    TChildProcess &operator=(const TChildProcess &) = delete;

    bool Started() const { return m_pid > 0; }

    /* Adds to `told` what the child writes until `deadline` or its end, then kills and reaps it.
       Returns whether it had ended by itself: returned from its question, or crashed. */
    bool ReadAndEnd(std::chrono::steady_clock::time_point deadline, std::string &told);

private:
    void end();

    pid_t m_pid = -1;
    int m_answers = -1; // the pipe's reading end
};

/* Writes all of `size` bytes at `data` to `fd`; false once the reader has gone. */
bool WriteAll(int fd, const void *data, std::size_t size);

// A question whose answers are values of `Answer`, told as they are found.
template <typename Answer>
class TProbeChild {
    static_assert(std::is_trivially_copyable_v<Answer>, "answers cross the pipe as bytes");

public:
    using TTell = std::function<void(const Answer &answer)>;

    /* Asks `probe` in a child from now on; it tells any number of answers, the last one wins. */
    explicit TProbeChild(const std::function<void(const TTell &tell)> &probe)
        : m_child([&probe](int answers) {
            probe([answers](const Answer &answer) {
                if (!WriteAll(answers, &answer, sizeof answer))
                    std::_Exit(0); // nobody listens any more
            });
        })
    {
    }

    bool Started() const { return m_child.Started(); }

    /* The last answer told by `deadline`, or by the child's end if that comes first; nothing
       when none was told. The child is ended. */
    std::optional<Answer> LastAnswerBy(std::chrono::steady_clock::time_point deadline)
    {
        std::string told;
        m_ended = m_child.ReadAndEnd(deadline, told);
        if (told.size() < sizeof(Answer))
            return std::nullopt;
        Answer answer;
        const std::size_t whole = told.size() - told.size() % sizeof(Answer);
        std::memcpy(&answer, told.data() + whole - sizeof(Answer), sizeof(Answer));
        return answer;
    }

    /* Whether its answers had ended by themselves when they were read: the child returned,
       crashed or closed its pipe. */
    bool Ended() const { return m_ended; }

private:
    TChildProcess m_child;
    bool m_ended = false;
};

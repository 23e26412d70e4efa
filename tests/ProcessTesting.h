#pragma once

// What the start-up tests look at in their own process.

#include <sys/wait.h>

#include <cerrno>

/* Whether this process has no child, running or unreaped. */
inline bool HasNoChild()
{
    errno = 0;
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

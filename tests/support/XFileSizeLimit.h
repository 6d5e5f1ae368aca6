#pragma once
// Runs a piece of work in a child process whose files cannot grow past a size: a write that would
// pass it is cut short there and the next one fails, as on a disk that fills at that point (the
// child ignores the signal the limit raises, so the write reports it). The test's own process and
// its limits stay as they were.

#include <cerrno>
#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

/** The exit code of work run in a child whose files stop at limit bytes (-1 when the child could
    not be run or did not end by itself). work's result is the child's exit code. */
inline int XrunWithFileSizeLimit(rlim_t limit, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit size {};
        size.rlim_cur = size.rlim_max = limit;
        if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
            ::_exit(125);
        ::_exit(work());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

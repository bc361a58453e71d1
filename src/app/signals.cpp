/*
 * Catches SIGTERM, SIGINT and SIGHUP with a handler that only writes to a nonblocking pipe; a
 * QSocketNotifier on the read end then calls the app shell's terminate inside the event loop.
 */
#include "app/signals.h"

#include "app/appshell.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace au {

namespace {
// Read and write ends of the pipe; -1 until it is installed.
int g_pipe[2] = {-1, -1};

void onSignal(int sig)
{
    // write may change errno, which the interrupted code could be reading, so it is restored
    // afterwards.
    const int savedErrno = errno;
    const char c = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1); // a full pipe already holds a request
    errno = savedErrno;
}

// SIGINT and SIGHUP stay ignored when the program was started so (nohup, a background job).
void catchUnlessIgnored(int sig, const struct sigaction &sa)
{
    struct sigaction old{};
    // SIGTERM is always caught, whatever its earlier disposition.
    if (sig != SIGTERM && ::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    ::sigaction(sig, &sa, nullptr);
}
} // namespace

void installTerminationHandlers()
{
    // A second call returns at once, and nonblocking ends keep the handler from stalling on a full
    // pipe.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buf[16];
        // Every pending byte is drained, so several signals lead to one terminate per wakeup.
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        if (AppShell *shell = appShell())
            shell->terminate();
    });
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        catchUnlessIgnored(sig, sa);
}

} // namespace au

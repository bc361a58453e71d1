/*
 * Forks a child that opens an AtomicFileWriter on the path, appends seven bytes and then blocks
 * forever, leaving the write unfinished. A pipe carries one byte back that tells whether both
 * steps worked.
 */
#include "support/halfwrite.h"

#include "base/textfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace au::test {

pid_t writerInTheMiddle(const QString &path, bool keepAlive)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        // Returns -1 when either the pipe or the fork fails.
        return -1;
    }
    if (pid == 0) {
        ::close(ready[0]);
        AtomicFileWriter w(path);
        int error = 0;
        // Sends '1' only when both open and append succeed.
        const char ok = w.open(&error) && w.append("partiel", 7, &error) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        // The child never returns, so the writer is never finished or destroyed.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    // Blocks until the child reports.
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1') << path.toStdString();
    ::close(ready[0]);
    // Without keepAlive the child is killed and reaped, leaving whatever it wrote on disk. With
    // keepAlive the caller must kill and reap it.
    if (!keepAlive) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return pid;
}

} // namespace au::test

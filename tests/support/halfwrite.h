// A child process caught in the middle of a rewrite, for the tests of the leftover temporary files.
#pragma once
#include <QString>

#include <sys/types.h>

namespace au::test {

// Forks a child that opens the checked writer's temporary file for `path` and writes part of it, then
// waits; killed by SIGKILL at once unless `keepAlive` (the caller then kills and reaps it). Returns its
// process number, -1 when it could not be started.
pid_t writerInTheMiddle(const QString &path, bool keepAlive);

} // namespace au::test

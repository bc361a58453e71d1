// A child process run under the fault library (tests/faults/faultshim.c) loaded with LD_PRELOAD: one
// chosen call (write, creat, fsync, close, rename) on a path under a directory fails at its n-th
// occurrence, "<call>:<fault>:<n>" (or "<n>+": that call and every later one). Each fault that fires
// writes "faultshim: <call> <path>" on the child's standard error.
#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace au::test {

// The sanitizer runtime this test process runs with, which must come first among preloaded libraries;
// empty in a build without one.
QString sanitizerRuntime();

// Preloads the fault library `shim` into `env` and sets the one fault `fault` under `dir`.
void addFault(QProcessEnvironment &env, const QString &shim, const QString &fault, const QString &dir);

// A child's standard error read apart: the path the last fault fired on (empty when none fired), and
// every other line that is not empty.
struct FaultReport {
    QString hitPath;
    QStringList otherLines;
};
FaultReport readFaultReport(const QString &err);

} // namespace au::test

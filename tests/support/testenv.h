// Hermetic environment for a test process: HOME, the XDG directories and TMPDIR point into a private
// temporary directory made before anything else runs.
#pragma once
#include <QString>

#include <functional>

namespace au::test {

// The root of this process's private directories.
QString sandboxRoot();
// A new empty directory inside the sandbox.
QString freshDir(const QString &hint = QStringLiteral("d"));
// Writes bytes to a file (creating parent directories); returns the path.
QString writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Directory holding the project's test fixtures (tests/data), and the project's source directory.
QString dataDir();
QString sourceDir();
// Asks `cond` every 50 ms until it holds or `ms` milliseconds have passed; its last answer.
bool waitUntil(const std::function<bool()> &cond, int ms);

} // namespace au::test

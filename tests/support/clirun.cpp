/*
 * Starts the auralith-cli binary found under AURALITH_BIN_DIR with the given arguments, optionally
 * with its own home and working directory, and collects its status and both output streams.
 */
#include "support/clirun.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace au::test {

CliRun runCliAs(const QStringList &args, const QString &home, const QString &workDir)
{
    QProcess p;
    // With a home given, HOME and the XDG config and state roots all point under it, so paths the
    // child builds from these variables land there; an empty home leaves the inherited environment
    // as it is.
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
        p.setProcessEnvironment(env);
    }
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith-cli"), args);
    CliRun r;
    // A start that fails or a run past 120 seconds returns here with status -1 and empty output.
    if (!p.waitForFinished(120000))
        return r;
    // A crash gives -2, since exitCode carries no meaning after an abnormal exit.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace au::test

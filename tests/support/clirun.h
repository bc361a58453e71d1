// Runs the built auralith-cli as a user would: its own HOME and XDG directories, a working directory.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace au::test {

struct CliRun {
    int status = -1; // -1: did not end in time; -2: crashed
    QByteArray out, err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

// `args` starts with the subcommand. An empty `home` keeps the test process's own.
CliRun runCliAs(const QStringList &args, const QString &home, const QString &workDir = QString());

} // namespace au::test

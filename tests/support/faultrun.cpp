/*
 * Sets up a child environment to run under the fault library and reads its report back from the
 * child's standard error. The sanitizer runtime of this process, if any, is found in
 * /proc/self/maps so that it can be preloaded ahead of the shim.
 */
#include "support/faultrun.h"

#include <QFile>

namespace au::test {

QString sanitizerRuntime()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QString();
    // A maps line ends with the mapped file's path, which starts at the first '/'. The first line
    // naming libasan.so gives that full path.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.contains("/libasan.so"))
            return QString::fromLocal8Bit(line.mid(at));
    }
    return QString();
}

void addFault(QProcessEnvironment &env, const QString &shim, const QString &fault, const QString &dir)
{
    const QString runtime = sanitizerRuntime();
    // LD_PRELOAD separates libraries with spaces, and the runtime is placed before the shim.
    env.insert(QStringLiteral("LD_PRELOAD"), runtime.isEmpty() ? shim : runtime + u' ' + shim);
    env.insert(QStringLiteral("AURALITH_FAULT"), fault);
    env.insert(QStringLiteral("AURALITH_FAULT_DIR"), dir);
}

FaultReport readFaultReport(const QString &err)
{
    FaultReport r;
    for (const QString &line : err.split(u'\n')) {
        // section(' ', 2) keeps everything from the third word on, so "faultshim: write /tmp/a b"
        // gives "/tmp/a b" with its space intact. Each later hit overwrites the earlier one.
        if (line.startsWith(u"faultshim: "))
            r.hitPath = line.section(u' ', 2);
        else if (!line.isEmpty())
            r.otherLines << line;
    }
    return r;
}

} // namespace au::test

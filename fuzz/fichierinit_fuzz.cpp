// Arbitrary bytes as a profile file "Auralith.cfg": the opening (records of every version, migrations,
// the automatic configuration of a damaged file) must never crash, and what the program then saves must
// open again without a reconfiguration and save again to the same bytes.
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace au;

namespace {

QString workDir()
{
    static const QString dir = [] {
        // tmpfs keeps the synced rewrites cheap.
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString d = base + QStringLiteral("/auralith-cfgfuzz-") + QString::number(qint64(::getpid())) + u'/';
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

QByteArray get(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void fresh()
{
    QDir dir(workDir());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
    appDirs() = AppDirs{};
    appDirs().userCfgDir = workDir();
    appDirs().logDir = workDir();
    config().resetDefaults();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fichierinit_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    fresh();
    const QString cfg = NomFichierCfg();
    {
        QFile f(cfg);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    OpenFichierInit();
    if (!SaveFichierInit())
        return 0; // reported; nothing more to check
    const QByteArray first = get(cfg);

    // What the program wrote is a good file: it opens as it is and saves to the same bytes.
    config().resetDefaults();
    const OpenFichierInitResult again = OpenFichierInit();
    if (again.autoConfigured || !again.read) {
        std::fprintf(stderr, "a saved profile file reopens as damaged\n");
        abort();
    }
    if (!SaveFichierInit())
        return 0;
    if (get(cfg) != first) {
        std::fprintf(stderr, "a saved profile file does not save back to the same bytes\n");
        abort();
    }
    return 0;
}

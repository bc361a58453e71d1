// Arbitrary bytes as an album file: its reading (the track count never runs past the lines), the album
// order of a few files, the information dialog built over it, and the removal of a song, whose rewrite
// reads back with one track less.
#include "config/configuration.h"
#include "fileops/albumfile.h"
#include "fileops/albuminfo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace au;

namespace {

QString albumDir()
{
    static const QString dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString d = base + QStringLiteral("/auralith-albumfuzz-") + QString::number(qint64(::getpid()))
                        + QStringLiteral("/A - B.MAlb/");
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

void checkAt(bool ok, int line)
{
    if (!ok) {
        fprintf(stderr, "albumfile_fuzz: invariant of line %d broken\n", line);
        abort();
    }
}
#define check(ok) checkAt((ok), __LINE__)

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    config().resetDefaults();
    config().set(u"RepAlbum_Ext", QStringLiteral("MAlb"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString ini = albumDir() + QStringLiteral("A - B.ini");
    {
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const AlbumIni read = readAlbumIni(ini);
    check(read.numTracks >= 0 && read.numTracks <= read.lines.size());
    const QStringList entries = albumTrackEntries(read);
    check(entries.size() == read.numTracks);
    const QStringList files{albumDir() + QStringLiteral("x.mp3"), albumDir() + (entries.value(0) + QStringLiteral(".mp3"))};
    const QStringList ordered = albumOrder(read, files);
    check(ordered.size() == files.size());

    AlbumInfo info(albumDir(), true, files);
    check(info.titles().size() == read.numTracks || info.isNew());

    if (read.lines.size() >= 3 && !entries.value(0).trimmed().isEmpty() && removeSongFromAlbumIni(ini, entries.value(0))) {
        const AlbumIni again = readAlbumIni(ini);
        check(again.numTracks <= again.lines.size());
    }
    return 0;
}

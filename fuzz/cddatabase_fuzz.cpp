// Arbitrary bytes as a CD title database: read without a crash; a file of fewer than 5 lines gives
// nothing; every disc has 1..99 tracks; one name per track, each "<cda*MsId=<id>*T=<ttt>>...cda" with the
// disc's identifier and the track's number on three digits.
#include "base/textfile.h"
#include "playback/cdaudio.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace au;

namespace {

void checkAt(bool ok, int line)
{
    if (!ok) {
        fprintf(stderr, "cddatabase_fuzz: invariant of line %d broken\n", line);
        abort();
    }
}
#define check(ok) checkAt((ok), __LINE__)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = splitLines(decodeText(bytes));
    const QList<CdDisc> discs = parseCdDatabase(lines);
    check(lines.size() >= 5 || discs.isEmpty());
    qsizetype total = 0;
    for (const CdDisc &d : discs) {
        check(!d.tracks.isEmpty() && d.tracks.size() <= kCdMaxTracks);
        total += d.tracks.size();
    }
    const QStringList names = cdDatabaseTrackNames(lines);
    check(names.size() == total);
    qsizetype i = 0;
    for (const CdDisc &d : discs)
        for (int t = 1; t <= d.tracks.size(); ++t, ++i) {
            const QString head = QStringLiteral("<cda*MsId=") + d.id + QStringLiteral("*T=")
                                 + QStringLiteral("%1").arg(t, 3, 10, QLatin1Char('0')) + u'>';
            check(names[i].startsWith(head));
            check(names[i].endsWith(QStringLiteral(".cda")));
            check(names[i] == cdTrackName(d, t));
        }
    return 0;
}

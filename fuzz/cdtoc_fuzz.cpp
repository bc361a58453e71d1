// Arbitrary bytes as a drive's table of contents: read without a crash or a read past the bytes; the
// tracks are numbered 1..99, each once; a refused answer gives no track; one "TrackNN.cda" name per
// audio track, numbered as that track.
#include "playback/cdaudio.h"

#include <QByteArray>
#include <QSet>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace au;

namespace {

void checkAt(bool ok, int line)
{
    if (!ok) {
        fprintf(stderr, "cdtoc_fuzz: invariant of line %d broken\n", line);
        abort();
    }
}
#define check(ok) checkAt((ok), __LINE__)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly `size` bytes, so AddressSanitizer sees any read past them.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<CdTocTrack> tracks;
    const bool ok = parseCdToc(bytes, tracks);
    check(ok || tracks.isEmpty());
    check(tracks.size() <= kCdMaxTracks);
    QSet<int> numbers;
    int audio = 0;
    for (const CdTocTrack &t : tracks) {
        check(t.number >= 1 && t.number <= kCdMaxTracks);
        check(!numbers.contains(t.number));
        numbers.insert(t.number);
        if (!t.data)
            ++audio;
    }
    const QStringList names = cdTrackFileNames(tracks);
    check(names.size() == audio);
    int i = 0;
    for (const CdTocTrack &t : tracks) {
        if (t.data)
            continue;
        check(names[i] == QStringLiteral("Track%1.cda").arg(t.number, 2, 10, QLatin1Char('0')));
        ++i;
    }
    return 0;
}

// Arbitrary bytes as a now-playing file ".enc": reading never crashes, keeps its limits (at most the
// capacity of entries and of view lines, the current entry within the count, no blank entry), and
// what it read is written to lines that read back to the same values.
#include "base/text.h"
#include "base/textfile.h"
#include "playback/nowplaying.h"

#include <cstdint>
#include <cstdlib>

using namespace au;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool same(const NowPlayingFile &a, const NowPlayingFile &b)
{
    return a.entries == b.entries && a.current == b.current && a.view == b.view && a.listMode == b.listMode
           && a.node == b.node && a.parentNode == b.parentNode;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = splitLines(decodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    for (const int capacity : {3, 3600}) {
        NowPlayingFile f;
        bool playing = false;
        bool view = false;
        readNowPlayingFileLines(lines, capacity, f, &playing, &view);
        check(f.entries.size() <= capacity && f.view.size() <= capacity);
        check(f.current >= 0 && f.current <= f.entries.size());
        check(playing || (f.entries.isEmpty() && f.current == 0));
        check(view || (f.view.isEmpty() && f.listMode.isEmpty()));
        for (const QStringList *part : {&f.entries, &f.view})
            for (const QString &p : *part)
                check(!p.isEmpty() && p == trimBlanks(p));

        // Written as the program writes it (CR LF lines), the file reads back to the same values.
        const QStringList written = nowPlayingFileLines(f);
        NowPlayingFile again;
        bool playingAgain = false;
        bool viewAgain = false;
        readNowPlayingFileLines(splitLines(decodeText(joinLinesCrLf(written))), capacity, again, &playingAgain,
                                &viewAgain);
        check(playingAgain && viewAgain);
        check(same(f, again));
    }
    return 0;
}

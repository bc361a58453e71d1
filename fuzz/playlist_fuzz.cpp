// Arbitrary bytes as a playlist file: the type and the entries are read without a crash, no entry is
// empty, a comment or split by a line end; the entries written back as a standard playlist read back the
// same; and after an append the old entries are still read, followed by exactly the added paths.
#include "base/cp1252.h"
#include "base/text.h"
#include "base/textfile.h"
#include "playback/playlist.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace au;

namespace {

// Names the broken invariant before stopping, so a crash report says which one failed.
void checkAt(bool ok, int line)
{
    if (!ok) {
        fprintf(stderr, "playlist_fuzz: invariant of line %d broken\n", line);
        abort();
    }
}
#define check(ok) checkAt((ok), __LINE__)

const QString kDir = QStringLiteral("/listes/");

QStringList entriesOf(const QByteArray &bytes, PlaylistType *type = nullptr)
{
    const QStringList lines = splitLines(decodeText(bytes));
    const PlaylistType t = playlistTypeOfLines(lines);
    if (type)
        *type = t;
    return playlistEntriesOfLines(lines, t, kDir);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    PlaylistType type = PlaylistType::Missing;
    const QStringList entries = entriesOf(bytes, &type);
    check(type == PlaylistType::Unknown || type == PlaylistType::Standard || type == PlaylistType::Extended);
    check(type != PlaylistType::Unknown || entries.isEmpty());
    for (const QString &e : entries) {
        check(!e.isEmpty());
        check(!e.startsWith(u'#') && !e.startsWith(u' ') && !e.endsWith(u' '));
        check(!e.contains(u'\n') && !e.contains(u'\r'));
    }

    // The standard form of the entries reads back to them.
    if (!entries.isEmpty()) {
        PlaylistType again = PlaylistType::Missing;
        check(entriesOf(joinLinesCrLf(entries), &again) == entries);
        check(again == PlaylistType::Standard);
    }

    // An append to a readable form (either form, or a file without text) keeps the old entries and adds
    // exactly the new ones.
    const bool blank = trimBlanks(splitLines(decodeText(bytes)).join(QString())).isEmpty();
    if (type != PlaylistType::Unknown || blank) {
        const QStringList added = {QStringLiteral("/m/Bé.mp3"), QStringLiteral("/m/#x.ogg"), QStringLiteral("/m/Bé.mp3")};
        const QByteArray appended = playlistBytesWithAppended(bytes, added);
        check(appended.startsWith(isValidUtf8(bytes) ? bytes : decodeText(bytes).toUtf8()));
        check(entriesOf(appended) == entries + added);
    }
    return 0;
}

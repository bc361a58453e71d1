/*
 * Reads, writes and edits m3u playlists. The type comes from the first non-blank line, and entries
 * are resolved against the list's own folder. New lists are written only in the standard form.
 * Additions, removals and renames re-read the file under a FileLock and write it atomically, so
 * every untouched line keeps its exact bytes and end, and another program's addition made
 * meanwhile survives. Rights come from two lists: a profile .plb file names the playlists that may
 * change (every one when SafePlaylist is set), and Auralith.pl1 in the playlist folder names
 * protected ones. Errors 70 and 75 show an information box; others are raised and reported.
 */
#include "playback/playlist.h"
#include "playback/extwindows.h"

#include "base/cp1252.h"
#include "base/err.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/filelock.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/report.h"
#include "platform/services.h"
#include "platform/volumes.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace au {

namespace {
const QString kExtInf = QStringLiteral("#EXTINF:");

QString boxTitle(const QString &kind) { return product::title(kind); }

bool isComment(const QString &trimmed) { return trimmed.startsWith(u'#'); }

// A scheme is an ASCII letter followed by letters, digits, "+", "-" or "." (so "-x://" or "2://" is a
// name of a file).
bool isUrl(const QString &entry)
{
    const qsizetype at = entry.indexOf(QStringLiteral("://"));
    if (at <= 0 || entry[0].unicode() > 127 || !entry[0].isLetter())
        return false;
    for (qsizetype i = 0; i < at; ++i) {
        const QChar c = entry[i];
        if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.') || c.unicode() > 127)
            return false;
    }
    return true;
}

QString resolveEntry(const QString &entry, const QString &dir)
{
    // Absolute paths, URLs and a missing folder pass unchanged. Otherwise dir, which absoluteDirOf
    // ends with a slash, is simply prepended: "music/a.mp3" in "/pl/" gives "/pl/music/a.mp3".
    if (entry.startsWith(u'/') || isUrl(entry) || dir.isEmpty())
        return entry;
    // Not cleaned: ".." through a symbolic link is the kernel's to follow, and a cleaned "a /" would end
    // with a blank the reader trims.
    return dir + entry;
}

QString absoluteDirOf(const QString &path) { return withSlash(QFileInfo(path).absolutePath()); }

// A drive the program writes playlists on: a local fixed disk (any drive when no volume service is there).
bool onFixedDisk(const QString &path)
{
    // No answer from the volume service counts as fixed, so writing is allowed.
    const std::optional<DriveKind> kind = driveKindOfNearest(path);
    return !kind || *kind == DriveKind::LocalFixed;
}

// The lines of a rights list, trimmed; an unreadable list counts as empty.
QStringList rightsLines(const QString &file)
{
    QStringList lines;
    // A missing or unreadable rights file gives no lines, so no playlist name matches it.
    if (!QFileInfo(file).isFile() || !readTextLines(file, lines))
        return {};
    for (QString &l : lines)
        l = trimBlanks(l);
    return lines;
}

void refusedWriteBox(int code, const QString &procedure, const QString &file, const QString &tail)
{
    showBox(QStringLiteral("Erreur n°") + QString::number(code) + QStringLiteral(": ") + errorDescription(code)
                + QStringLiteral("\n\nProcédure : ") + procedure + QStringLiteral("\nFichier : '") + file + u'\'' + tail,
            Box::Information, boxTitle(QStringLiteral("Opération impossible")));
}

// A NUL is refused together with CR and LF.
bool holdsLineBreak(const QStringList &paths)
{
    for (const QString &p : paths)
        if (p.contains(u'\n') || p.contains(u'\r') || p.contains(QChar(0)))
            return true;
    return false;
}

const QString kForbidden = QStringLiteral("\\/:*?\"<>|");

// One line of a playlist as its file holds it: its bytes, its end (CR LF, LF, CR, or none for a last line
// without one) and its text. Each line is decoded on its own, UTF-8 when its bytes are, else Windows-1252:
// a file that other programs wrote in both keeps every name. A rewrite gives back the bytes and the end of
// every line it does not change.
struct RawLine {
    QByteArray bytes;
    QByteArray end;
    QString text;
};

// A later line falls back to Windows-1252 only when its bytes are not valid UTF-8, and ASCII lines
// decode the same either way.
QString decodeLine(const QByteArray &bytes, bool first)
{
    if (first)
        return decodeText(bytes); // a byte-order mark opens the file only
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : decodeCp1252(bytes);
}

// Example: "a\r\nb\rc" gives "a" ending CRLF, "b" ending CR and "c" with no end. A file ending in
// a line break gives no trailing empty line, "\n\n" gives two empty lines, and an empty file gives
// none.
QList<RawLine> rawLinesOf(const QByteArray &file)
{
    QList<RawLine> out;
    qsizetype start = 0;
    const qsizetype n = file.size();
    const auto add = [&](qsizetype stop, QByteArray end) {
        const QByteArray bytes = file.mid(start, stop - start);
        out.append(RawLine{bytes, std::move(end), decodeLine(bytes, out.isEmpty())});
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = file[i];
        if (c != '\n' && c != '\r')
            continue;
        // CR followed by LF is one line end, so the LF is skipped and does not make an empty line.
        const bool crLf = c == '\r' && i + 1 < n && file[i + 1] == '\n';
        add(i, crLf ? QByteArray("\r\n") : QByteArray(1, c));
        if (crLf)
            ++i;
        start = i + 1;
    }
    if (start < n)
        add(n, QByteArray());
    return out;
}

QStringList textsOf(const QList<RawLine> &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const RawLine &l : lines)
        out.append(l.text);
    return out;
}

// Example: a line "a" with no end followed by a line "b" is written "a\r\nb". Lines keep their own
// end otherwise.
QByteArray bytesOf(const QList<RawLine> &lines)
{
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines[i].bytes;
        // Only the last line may go without an end.
        out += lines[i].end.isEmpty() && i + 1 < lines.size() ? QByteArray("\r\n") : lines[i].end;
    }
    return out;
}

// A file of single-byte lines only, one of them at least in Windows-1252 (an older program's file): the
// lines a rewrite adds or changes are written in Windows-1252 too where their text allows, so that the
// file stays in one encoding for the programs that read it whole. Any other file gets UTF-8.
bool windows1252File(const QList<RawLine> &lines)
{
    // An all-ASCII file is false. A single line holding a lone 0xE9 byte, which is invalid UTF-8,
    // makes it true. Any valid non-ASCII UTF-8 line returns false at once, even after Windows-1252
    // lines.
    bool cp1252 = false;
    for (const RawLine &l : lines) {
        const bool ascii = std::all_of(l.bytes.cbegin(), l.bytes.cend(), [](char c) { return uchar(c) < 0x80; });
        if (ascii)
            continue;
        if (isValidUtf8(l.bytes))
            return false;
        cp1252 = true;
    }
    return cp1252;
}

RawLine newLine(const QString &text, bool windows1252)
{
    // In a Windows-1252 file, a text with characters that encoding lacks is still written as
    // UTF-8.
    const QByteArray bytes = windows1252 && fitsCp1252(text) ? encodeCp1252(text) : text.toUtf8();
    return RawLine{bytes, QByteArrayLiteral("\r\n"), text};
}

// The limits of a playlist: a larger file, or a line longer than this, is no list of paths. Refused
// (6, overflow) before anything is decoded, so that no file can make the program hold gigabytes.
constexpr qint64 kMaxPlaylistBytes = qint64(64) << 20;
constexpr qsizetype kMaxPlaylistLine = 32 << 10;

// The limits are 64 MiB (67 108 864 bytes) for the file and 32 768 bytes between two line ends.
bool withinPlaylistLimits(const QByteArray &bytes)
{
    if (bytes.size() > kMaxPlaylistBytes)
        return false;
    qsizetype run = 0;
    // run counts the bytes since the last CR or LF; one run past the line limit fails the whole
    // file.
    for (const char c : bytes) {
        if (c == '\n' || c == '\r')
            run = 0;
        else if (++run > kMaxPlaylistLine)
            return false;
    }
    return true;
}

// The bytes of a playlist within the limits above; false with the old error number otherwise.
bool readPlaylistBytes(const QString &path, QByteArray &bytes, int *error)
{
    bytes.clear();
    // The size is checked from the file information first, so an oversized file is never loaded. A
    // missing file has size 0 and its failure comes from readFileBytes.
    const bool tooLarge = QFileInfo(path).size() > kMaxPlaylistBytes; // not even read
    if (!tooLarge && !readFileBytes(path, bytes, error))
        return false;
    // The bytes actually read are checked too. A file over the size limit then, or holding an
    // overlong line, gives error 6 and an empty buffer.
    if (tooLarge || !withinPlaylistLimits(bytes)) {
        bytes.clear();
        if (error)
            *error = 6;
        return false;
    }
    return true;
}

// The whole file and its lines; false with the old error number when it cannot be read.
bool readRawPlaylist(const QString &path, QByteArray &bytes, QList<RawLine> &lines, int *error)
{
    lines.clear();
    if (!readPlaylistBytes(path, bytes, error))
        return false;
    lines = rawLinesOf(bytes);
    return true;
}

bool readPlaylistLines(const QString &path, QStringList &lines, int *error)
{
    QByteArray bytes;
    QList<RawLine> raw;
    if (!readRawPlaylist(path, bytes, raw, error))
        return false;
    lines = textsOf(raw);
    return true;
}
} // namespace

// An enum value outside the four cases gives an empty text.
QString playlistTypeText(PlaylistType type)
{
    switch (type) {
    case PlaylistType::Missing: return QStringLiteral("Inexistant");
    case PlaylistType::Unknown: return QStringLiteral("Inconnu");
    case PlaylistType::Standard: return QStringLiteral("Standard 'm3u'");
    case PlaylistType::Extended: return QStringLiteral("Winamp 'm3u'");
    }
    return QString();
}

// The comparison ignores case. ".pls" passes here, but its "[...]" header makes
// playlistTypeOfLines return Unknown.
bool isPlaylistExtension(const QString &path)
{
    const QString ext = extensionOf(path);
    return sameNoCase(ext, u"m3u") || sameNoCase(ext, u"m3u8") || sameNoCase(ext, u"pls");
}

// Only the first non-blank line decides: "#EXTM3U" in any case is Extended, a "[" header is
// Unknown, and anything else is Standard, including a comment or a path. An empty or all-blank
// list is Unknown.
PlaylistType playlistTypeOfLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QString t = trimBlanks(line);
        if (t.isEmpty())
            continue;
        if (sameNoCase(t, u"#EXTM3U"))
            return PlaylistType::Extended;
        if (t.startsWith(u'['))
            return PlaylistType::Unknown;
        return PlaylistType::Standard;
    }
    return PlaylistType::Unknown;
}

// Example of an Extended list: "#EXTM3U", "#EXTINF:12,A", "a.mp3", "b.mp3" yields only "a.mp3",
// because b.mp3 does not follow an "#EXTINF:" line. Unknown and Missing yield nothing.
QStringList playlistEntriesOfLines(const QStringList &lines, PlaylistType type, const QString &playlistDir)
{
    QStringList out;
    if (type == PlaylistType::Standard) {
        for (const QString &line : lines) {
            const QString t = trimBlanks(line);
            if (!t.isEmpty() && !isComment(t))
                out.append(resolveEntry(t, playlistDir));
        }
    } else if (type == PlaylistType::Extended) {
        bool afterExtInf = false;
        for (const QString &line : lines) {
            const QString t = trimBlanks(line);
            if (afterExtInf && !t.isEmpty() && !isComment(t))
                out.append(resolveEntry(t, playlistDir));
            // Recomputed on every line, so a blank line between "#EXTINF:" and its path loses the
            // entry. A bare "#EXTINF:" with nothing after the colon does not count.
            afterExtInf = t.size() > kExtInf.size() && t.startsWith(kExtInf, Qt::CaseInsensitive);
        }
    }
    return out;
}

// Absent files and folders are Missing. Another extension is Unknown without reading, and an
// unreadable or over-limit file is also Unknown.
PlaylistType playlistTypeOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return PlaylistType::Missing;
    if (!isPlaylistExtension(path))
        return PlaylistType::Unknown;
    QStringList lines;
    if (!readPlaylistLines(path, lines, nullptr))
        return PlaylistType::Unknown;
    return playlistTypeOfLines(lines);
}

// A missing file is not a failure: ok is true with no entries and type Missing. A folder fails
// with 75 and keeps Missing. A read failure gives Unknown and false.
bool readPlaylist(const QString &path, QStringList &entries, PlaylistType *type, int *error)
{
    entries.clear();
    PlaylistType t = PlaylistType::Missing;
    const QFileInfo info(path);
    bool ok = true;
    if (info.exists() && !info.isDir()) {
        QStringList lines;
        int code = 0;
        if (!readPlaylistLines(path, lines, &code)) {
            t = PlaylistType::Unknown;
            ok = false;
            // A caller that does not take the error (the window's views) has it reported here: a
            // playlist past the limits, or one that cannot be read, never shows as silently empty.
            if (error) {
                *error = code;
            } else {
                // A failure without a number is reported as 75.
                raiseError(code ? code : 75);
                reportError(QStringLiteral("LitPlaylist"), QStringLiteral("Fichier: ") + path);
            }
        } else {
            // A readable file with a non-playlist extension gives Unknown and no entries.
            t = isPlaylistExtension(path) ? playlistTypeOfLines(lines) : PlaylistType::Unknown;
            entries = playlistEntriesOfLines(lines, t, absoluteDirOf(path));
        }
    } else if (info.isDir()) {
        if (error)
            *error = 75;
        ok = false;
    }
    if (type)
        *type = t;
    return ok;
}

// A failure is reported as in the overload above, but the caller cannot tell it apart from an
// empty list.
QStringList readPlaylist(const QString &path)
{
    QStringList entries;
    readPlaylist(path, entries);
    return entries;
}

// Ends with a slash so that file names can be appended directly.
QString playlistDirectory() { return withSlash(config().text(u"Playlist_Path")); }

bool playlistDirectoryOnFixedDisk() { return onFixedDisk(playlistDirectory()); }

// The wildcard's case handling depends on the file system, so each name is checked again without
// case. The sorted names are then turned into full paths. An empty folder name yields nothing.
QStringList playlistFilesOf(const QString &dir, const QString &kind)
{
    QStringList out;
    if (dir.isEmpty())
        return out;
    QDir d(dir);
    const QStringList names = d.entryList({QStringLiteral("*.") + kind}, QDir::Files);
    for (const QString &n : names)
        if (sameNoCase(extensionOf(n), kind))
            out.append(n);
    sortNoCase(out);
    for (QString &n : out)
        n = withSlash(dir) + n;
    return out;
}

QString playlistName(const QString &path) { return baseNameOf(path); }

// Only the Standard type is written; any other type shows a cancellation box and writes nothing.
bool writePlaylist(const QString &path, const QStringList &entries, PlaylistType type, const QString &procedure)
{
    if (type != PlaylistType::Standard) {
        const QString what = type == PlaylistType::Extended ? QStringLiteral("Winamp") : QStringLiteral("Inexistant ou Inconnu");
        showBox(QStringLiteral("Procédure : SavePlaylist\nType : ") + what, Box::Information,
                boxTitle(QStringLiteral("Opération annulée")));
        return false;
    }
    int code = 0;
    // A single entry with a line end or NUL refuses the whole write with 52.
    if (holdsLineBreak(entries)) {
        code = 52; // a name with a line end cannot be one line of the file
    } else {
        const QString dir = directoryOf(QFileInfo(path).absoluteFilePath());
        // A folder that cannot be created gives 75.
        if (!QDir().mkpath(dir)) {
            code = 75;
        } else {
            // Not between the read and the write of another program's addition (appendToPlaylist).
            FileLock lock(path);
            code = lock.error();
            if (lock.locked() && writeTextLinesAtomic(path, entries, &code))
                return true;
        }
    }
    // 70 and 75 get the information box; any other number, or 75 when none was set, is raised and
    // reported.
    if (code == 70 || code == 75) {
        refusedWriteBox(code, procedure, path, QString());
    } else {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("SavePlaylistStandart"), QStringLiteral("Fichier: ") + path);
    }
    return false;
}

// Without SafePlaylist, the list's file name must match the file-name part of a line of the
// profile's .plb file, ignoring case. The folder is not compared, so a list of the same name
// elsewhere also matches.
bool playlistMayChange(const QString &path)
{
    if (config().flag(u"SafePlaylist"))
        return true;
    const QString name = fileNameOf(path);
    for (const QString &l : rightsLines(profileFile(QString(), QStringLiteral(".plb"))))
        if (sameNoCase(fileNameOf(l), name) && !l.isEmpty())
            return true;
    return false;
}

// An empty path is never protected. Any non-empty line of Auralith.pl1 that equals the file name,
// the full path, or whose own file name matches, protects the list.
bool playlistNotProtected(const QString &path)
{
    if (path.isEmpty())
        return true;
    const QString name = fileNameOf(path);
    const QString list = playlistDirectory() + QStringLiteral("Auralith.pl1");
    for (const QString &l : rightsLines(list))
        if (!l.isEmpty() && (sameNoCase(l, name) || sameNoCase(l, path) || sameNoCase(fileNameOf(l), name)))
            return false;
    return true;
}

// The old bytes stay as they are; a missing final line end is added first, except for an empty
// file or one holding only a UTF-8 byte-order mark. In an Extended list each path is preceded by
// an "#EXTINF:-1," line with its base name. Every added line ends in CRLF.
QByteArray playlistBytesWithAppended(const QByteArray &old, const QStringList &paths)
{
    const QList<RawLine> lines = rawLinesOf(old);
    const bool extended = playlistTypeOfLines(textsOf(lines)) == PlaylistType::Extended;
    const bool windows1252 = windows1252File(lines);
    QByteArray out = old;
    const bool onlyMark = out == QByteArrayLiteral("\xEF\xBB\xBF");
    if (!out.isEmpty() && !onlyMark && !out.endsWith('\n') && !out.endsWith('\r'))
        out += "\r\n";
    for (const QString &p : paths) {
        if (extended)
            out += newLine(QStringLiteral("#EXTINF:-1,") + baseNameOf(p), windows1252).bytes + "\r\n";
        out += newLine(p, windows1252).bytes + "\r\n";
    }
    return out;
}

// The order is: rights, a first read, refusal of an Unknown type, duplicate questions, then a
// second read and the append under the lock. It returns the paths actually written. ok is also
// true when nothing was left to add.
QStringList appendToPlaylist(const QString &path, const QStringList &paths, bool *ok)
{
    if (ok)
        *ok = false;
    const QString name = playlistName(path);
    const bool mayChange = playlistMayChange(path);
    if (!mayChange || !playlistNotProtected(path)) {
        // The reason "Playlist protégée" is shown only when the list may change but is protected.
        permissionBox(QStringLiteral("Additionner sélection dans PlayList existante."),
                      mayChange ? QStringLiteral("Playlist protégée") : QString(), Box::Information,
                      QStringLiteral("Opération annulée"));
        return {};
    }
    QByteArray old;
    int code = 0;
    // A file that does not exist yet reads as empty and is written as a new list.
    if (QFileInfo::exists(path) && !readPlaylistBytes(path, old, &code)) {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("EnrExistPlaylist"), QStringLiteral("Fichier: ") + path);
        return {};
    }
    const QStringList oldLines = textsOf(rawLinesOf(old));
    const auto unknownType = [](const QByteArray &bytes) {
        // Lines added under a "[...]" header would never be read back.
        return !bytes.isEmpty() && playlistTypeOfLines(textsOf(rawLinesOf(bytes))) == PlaylistType::Unknown;
    };
    const auto unknownTypeBox = [] {
        showBox(QStringLiteral("Procédure : Enregistrer une playlist existante\nType : Inexistant ou Inconnu"),
                Box::Information, boxTitle(QStringLiteral("Opération annulée")));
    };
    if (unknownType(old)) {
        unknownTypeBox();
        return {};
    }
    // present holds the trimmed raw lines and also the resolved entries. A path given in either
    // relative or absolute form therefore counts as already present.
    QStringList present;
    for (const QString &l : oldLines)
        present.append(trimBlanks(l));
    present += playlistEntriesOfLines(oldLines, playlistTypeOfLines(oldLines), absoluteDirOf(path));

    QStringList added;
    for (const QString &p : paths) {
        if (p.contains(u'\n') || p.contains(u'\r') || p.contains(QChar(0)))
            continue; // never listed: it could not be one line of the file
        // Without this setting, duplicates are added without a question.
        if (present.contains(p) && config().flag(u"ConfigMsgBoxPlaylistAddItemExist")) {
            const Answer a = showBox(QStringLiteral("Le fichier '") + p + QStringLiteral("'\nexiste déjà dans la playlist '")
                                         + name + QStringLiteral("'\n\nVoulez-vous réellement l'additionner ?"),
                                     Box::YesNo | Box::Question, boxTitle(QStringLiteral("Additionner un fichier dans une playlist")));
            if (a != Answer::Yes)
                continue;
        }
        added.append(p);
    }
    // Nothing to add leaves the file untouched and reports success with an empty list.
    if (added.isEmpty()) {
        if (ok)
            *ok = true;
        return {};
    }
    // The questions were about the file as it was; the lines go at the end of the file as it is under the
    // lock, so that what another program added meanwhile stays. The boxes wait for the lock to go.
    enum class Outcome { Written, ReadFailed, Unknown, WriteFailed } outcome = Outcome::WriteFailed;
    {
        FileLock lock(path);
        code = lock.error();
        QByteArray now;
        if (!lock.locked())
            outcome = Outcome::WriteFailed;
        else if (QFileInfo::exists(path) && !readPlaylistBytes(path, now, &code))
            outcome = Outcome::ReadFailed;
        else if (unknownType(now))
            outcome = Outcome::Unknown;
        else if (writeFileAtomic(path, playlistBytesWithAppended(now, added), &code))
            outcome = Outcome::Written;
    }
    // The file became a "[...]" list between the two reads, so nothing is written.
    if (outcome == Outcome::Unknown) {
        unknownTypeBox();
        return {};
    }
    if (outcome != Outcome::Written) {
        // The write-refused box is shown only for a write failure with 70 or 75. A read failure is
        // always raised and reported.
        if (outcome == Outcome::WriteFailed && (code == 70 || code == 75)) {
            refusedWriteBox(code, QStringLiteral("Enregistrer une playlist existante"), path, QString());
        } else {
            raiseError(code ? code : 75);
            reportError(QStringLiteral("EnrExistPlaylist"), QStringLiteral("Fichier: ") + path);
        }
        return {};
    }
    if (ok)
        *ok = true;
    // Listeners are told only after a successful write.
    notifyPlaylistChanged(path);
    return added;
}

// names and paths are filled in step, so an index in one matches the other.
QStringList changeablePlaylistNames(const QString &dir, QStringList *paths)
{
    QStringList names;
    if (paths)
        paths->clear();
    for (const QString &file : playlistFilesOf(dir))
        if (playlistMayChange(file)) {
            names.append(playlistName(file));
            if (paths)
                paths->append(file);
        }
    return names;
}

// Returns the chosen list's path on success and an empty string on any refusal, cancellation or
// failure. choose must return one of the offered names; an empty or unknown name cancels without a
// box.
QString addSelectionToExistingPlaylist(const QStringList &selection,
                                       const std::function<QString(const QStringList &names)> &choose,
                                       QStringList *added)
{
    if (added)
        added->clear();
    const QString dir = playlistDirectory();
    if (!onFixedDisk(dir)) {
        showBox(QStringLiteral("Impossible d'enregistrer sur un autre support qu'un disque dur.\n"
                               "Veuillez configurer un autre chemin d'accès des PlayLists dans la configuration."),
                Box::Information, boxTitle(QStringLiteral("Opération annulée")));
        return {};
    }
    if (selection.isEmpty()) {
        showBox(QStringLiteral("Aucune chanson n'a été sélectionnée."), Box::Information,
                boxTitle(QStringLiteral("Opération impossible")));
        return {};
    }
    // A folder with no list at all ends silently, unlike one whose lists may not change.
    if (playlistFilesOf(dir).isEmpty())
        return {};
    QStringList paths;
    const QStringList names = changeablePlaylistNames(dir, &paths);
    if (names.isEmpty()) {
        showBox(QStringLiteral("Procédure : Additionner sélection dans PlayList existante.\n\n"
                               "Aucune PlayList n'est autorisée à être modifiée :\nOpération annulée."),
                Box::Information, boxTitle(QStringLiteral("Opération annulée")));
        return {};
    }
    const QString chosen = choose ? choose(names) : QString();
    const qsizetype at = names.indexOf(chosen);
    if (chosen.isEmpty() || at < 0)
        return {};
    bool ok = false;
    const QStringList written = appendToPlaylist(paths[at], selection, &ok);
    if (added)
        *added = written;
    return ok ? paths[at] : QString();
}

// allItems skips the existence check. Otherwise a missing file is refused outright when
// allFilesMustExist is false, and kept only after a Yes when it is true. Example: with
// allFilesMustExist false and a missing path, message shows "Fichier '…' inexistant !" and nothing
// is written.
bool savePlaylist(const QString &path, const QStringList &paths, bool allFilesMustExist, bool message, bool allItems)
{
    if (!onFixedDisk(path)) {
        showBox(QStringLiteral("Impossible d'enregistrer sur un autre support qu'un disque dur"), Box::Information,
                boxTitle(QStringLiteral("Opération annulée")));
        return false;
    }
    if (paths.isEmpty()) {
        if (message)
            showBox(QStringLiteral("Aucun fichier média n'a été sélectionné."), Box::Information, product::programTitle);
        return false;
    }
    QString firstMissing;
    // Only the first missing path is kept, for the message.
    for (const QString &p : paths)
        if (!allItems && !QFileInfo::exists(p)) {
            firstMissing = p;
            break;
        }
    if (!firstMissing.isEmpty()) {
        bool keep = false;
        if (allFilesMustExist)
            keep = showBox(QStringLiteral("Parmi la sélection, des fichiers sont inexistants.\n"
                                          "Désirez-vous tout de même enregistrer cette sélection?"),
                           Box::YesNo | Box::Question | Box::DefaultButton2,
                           boxTitle(QStringLiteral("Mémorisation d'une sélection")))
                   == Answer::Yes;
        if (!keep) {
            if (message)
                showBox(QStringLiteral("Fichier '") + firstMissing + QStringLiteral("' inexistant !"), Box::Information,
                        boxTitle(QStringLiteral("Opération impossible")));
            return false;
        }
    }
    return writePlaylist(path, paths);
}

QString proposedPlaylistName(const QString &dir)
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("PlayList") + QString::number(n);
        if (!QFileInfo::exists(withSlash(dir) + name + QStringLiteral(".m3u")))
            return name;
    }
}

// SafePlaylist returns true without writing. A name already listed, compared by file name without
// case, returns true with no write. An unreadable rights file returns false without a report.
bool addChangeablePlaylist(const QString &fileName)
{
    if (config().flag(u"SafePlaylist"))
        return true;
    const QString name = fileNameOf(trimBlanks(fileName));
    if (name.isEmpty())
        return false;
    const QString list = profileFile(QString(), QStringLiteral(".plb"));
    QDir().mkpath(directoryOf(list)); // a failure shows in the write below
    int code = 0;
    {
        FileLock lock(list);
        code = lock.error();
        QStringList lines;
        // A rights file that does not exist yet starts with no lines and is created by the write.
        if (lock.locked() && QFileInfo(list).isFile() && !readTextLines(list, lines))
            return false;
        if (lock.locked()) {
            for (const QString &l : lines)
                if (sameNoCase(fileNameOf(trimBlanks(l)), name))
                    return true;
            lines.append(name);
            if (writeTextLinesAtomic(list, lines, &code))
                return true;
        }
    }
    raiseError(code ? code : 75);
    reportError(QStringLiteral("AddListPlaylistModif"), QStringLiteral("Fichier: ") + list);
    return false;
}

// Asks until a usable name is given or the prompt is cancelled or answered empty. Then it saves,
// registers the list as changeable and returns its path. Without a prompter it returns at once
// with nothing.
QString saveAsNewPlaylist(const QStringList &paths, bool allFilesMustExist, bool allItems)
{
    const QString dir = playlistDirectory();
    if (!onFixedDisk(dir)) {
        showBox(QStringLiteral("Impossible d'enregistrer sur un autre support qu'un disque dur.\n"
                               "Veuillez configurer un autre chemin d'accès des Playlists dans la configuration."),
                Box::Information, boxTitle(QStringLiteral("Opération annulée")));
        return {};
    }
    Prompter *prompter = services().prompter;
    const QString proposed = proposedPlaylistName(dir);
    for (;;) {
        const std::optional<QString> answer =
            prompter ? prompter->input(QStringLiteral("Inscrire le nom du fichier à enregistrer (sans l'extension)."
                                                      " Ce fichier sera enregistré dans le réperoire par défaut avec l'extension m3u :"),
                                       QStringLiteral("Enregistrement d'un fichier PlayList"), proposed)
                     : std::optional<QString>();
        if (!answer || answer->isEmpty())
            return {};
        QString name = fileNameOf(*answer);
        // Only the part after the last dot is dropped: "Soirée.v2.m3u" gives "Soirée.v2", and
        // "Rock" stays "Rock".
        if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
            name.truncate(dot);
        name = trimBlanks(name);
        // An empty or unsafe name beeps and asks again, without a box.
        if (name.isEmpty() || !isSafeComponent(name)) {
            if (prompter)
                prompter->beep();
            continue;
        }
        bool forbidden = false;
        for (const QChar c : kForbidden)
            forbidden = forbidden || name.contains(c);
        if (forbidden) {
            showBox(QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\n") + kForbidden, Box::Information,
                    boxTitle(QStringLiteral("Opération impossible")));
            continue;
        }
        const QString path = dir + name + QStringLiteral(".m3u");
        if (QFileInfo::exists(path)) {
            if (!playlistMayChange(path)) {
                showBox(QStringLiteral("PlayList ") + name + QStringLiteral(" déja existante!\nEcrasement fichier non autorisé."),
                        Box::Information, product::programTitle);
                continue;
            }
            if (!playlistNotProtected(path)) {
                showBox(QStringLiteral("PlayList ") + name
                            + QStringLiteral(" déja existante en tant qu'archive!\nEcrasement fichier non autorisé."),
                        Box::Information, product::programTitle);
                continue;
            }
            // Answering No asks for another name rather than ending.
            if (showBox(QStringLiteral("Remplacer la Playlist ") + name + QStringLiteral(" existante?"),
                        Box::YesNo | Box::Question | Box::DefaultButton2, product::programTitle)
                != Answer::Yes)
                continue;
        }
        // A failed save, or a file that is still absent afterwards, ends with no path.
        if (!savePlaylist(path, paths, allFilesMustExist, true, allItems) || !QFileInfo::exists(path))
            return {};
        // The path is returned even if registering it as changeable fails.
        addChangeablePlaylist(fileNameOf(path));
        return path;
    }
}

// Returns the number of lines removed. It returns 0 for no match, an empty selection, a list that
// is not a file or is protected, and -1 after a failure it has already shown or reported. Comment
// lines are never removed.
int removeFromPlaylist(const QString &path, const QStringList &paths, const QString &procedure)
{
    if (paths.isEmpty() || !QFileInfo(path).isFile() || !playlistNotProtected(path))
        return 0;
    const QSet<QString> gone(paths.cbegin(), paths.cend());
    const QString fileDir = absoluteDirOf(path);
    int code = 0;
    int dropped = 0;
    bool readFailed = false, written = false;
    {
        // Read and rewritten under the lock; every line kept keeps its bytes and its end.
        FileLock lock(path);
        code = lock.error();
        QByteArray bytes;
        QList<RawLine> lines;
        if (lock.locked() && !readRawPlaylist(path, bytes, lines, &code)) {
            readFailed = true;
        } else if (lock.locked()) {
            QList<RawLine> out;
            for (const RawLine &line : lines) {
                const QString t = trimBlanks(line.text);
                // A line matches by its trimmed text or by its form resolved against the list's
                // folder.
                if (!t.isEmpty() && !isComment(t) && (gone.contains(t) || gone.contains(resolveEntry(t, fileDir)))) {
                    ++dropped;
                    continue;
                }
                out.append(line);
            }
            // Nothing matched, so the file is left untouched; the lock is released as the scope
            // ends.
            if (!dropped)
                return 0;
            written = writeFileAtomic(path, bytesOf(out), &code);
        }
    }
    if (written) {
        notifyPlaylistChanged(path);
        return dropped;
    }
    // A read failure is always raised and reported, even with 70 or 75.
    if (!readFailed && (code == 70 || code == 75)) {
        refusedWriteBox(code, procedure, path, QString());
    } else {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("EffacerSelectionPlaylist"), QStringLiteral("Fichier: ") + path);
    }
    return -1;
}

// Every file is tried, even after a failure. The result is the number of files rewritten, or -1
// when any failed.
int removeFromAllPlaylists(const QString &dir, const QStringList &paths, const QString &procedure)
{
    int rewritten = 0;
    bool failed = false;
    for (const QString &file : playlistFilesOf(dir)) {
        const int dropped = removeFromPlaylist(file, paths, procedure);
        failed = failed || dropped < 0;
        rewritten += dropped > 0 ? 1 : 0;
    }
    return failed ? -1 : rewritten;
}

int replacePlaylistReferences(const QString &dir, const QString &kind, const QString &oldPath, const QString &newPath,
                              const QString &internalFile, int *internalDropped, QStringList *failed)
{
    return replacePlaylistReferences(dir, kind, QList<std::pair<QString, QString>>{{oldPath, newPath}}, internalFile,
                                     internalDropped, failed);
}

// Each pair maps an old path to a new one, and an empty new path drops the line. Pairs with an
// empty old path or an unchanged path are ignored, and for a repeated old path the last pair wins.
// The internal file, when it exists and is not among the lists, is scanned too and shown as
// "<Fichier interne>". The result counts files rewritten, and failed collects those not read or
// written.
int replacePlaylistReferences(const QString &dir, const QString &kind, const QList<std::pair<QString, QString>> &changes,
                              const QString &internalFile, int *internalDropped, QStringList *failed)
{
    if (internalDropped)
        *internalDropped = 0;
    QHash<QString, QString> renamed;
    for (const auto &[oldPath, newPath] : changes)
        if (!oldPath.isEmpty() && oldPath != newPath)
            renamed.insert(oldPath, newPath);
    if (renamed.isEmpty())
        return 0;
    QStringList files = playlistFilesOf(dir, kind);
    if (!internalFile.isEmpty() && QFileInfo(internalFile).isFile() && !files.contains(internalFile))
        files.append(internalFile);
    int rewritten = 0;
    for (const QString &file : files) {
        const bool internal = file == internalFile;
        const QString shown = internal ? QStringLiteral("<Fichier interne>") : file;
        // Read and rewritten under the lock; every line not renamed keeps its bytes and its end.
        int code = 0;
        int matched = 0;
        bool readFailed = false, written = false;
        {
            FileLock lock(file);
            code = lock.error();
            QByteArray bytes;
            QList<RawLine> lines;
            // When the lock fails, lines stay empty: nothing matches, nothing is written, and the
            // lock's error number decides below whether the file is reported.
            if (lock.locked() && !readRawPlaylist(file, bytes, lines, &code))
                readFailed = true;
            const bool windows1252 = windows1252File(lines);
            const QString fileDir = absoluteDirOf(file);
            QList<RawLine> out;
            for (const RawLine &line : lines) {
                const QString t = trimBlanks(line.text);
                auto found = renamed.constEnd();
                if (!t.isEmpty() && !isComment(t)) {
                    // The exact trimmed text is tried first, then the resolved form. Example:
                    // "music/a.mp3" in a list in "/pl/" is also looked up as "/pl/music/a.mp3".
                    found = renamed.constFind(t);
                    if (found == renamed.constEnd())
                        found = renamed.constFind(resolveEntry(t, fileDir));
                }
                if (found == renamed.constEnd()) {
                    out.append(line);
                    continue;
                }
                const QString &newPath = found.value();
                ++matched;
                if (!newPath.isEmpty())
                    out.append(newLine(newPath, windows1252));
                else if (internal && internalDropped)
                    ++*internalDropped;
            }
            if (lock.locked() && !readFailed && matched)
                written = writeFileAtomic(file, bytesOf(out), &code);
        }
        if (readFailed) {
            raiseError(code ? code : 75);
            reportError(QStringLiteral("Renommer fichier média dans les PlayLists"), QStringLiteral("Fichier : ") + shown);
            if (failed)
                failed->append(file);
            continue;
        }
        if (written) {
            ++rewritten;
            continue;
        }
        // No match and no error: the file is skipped without counting as rewritten or failed.
        if (!matched && code == 0)
            continue;
        // The drops counted for the internal file were never written, so the count returns to 0.
        if (internal && internalDropped)
            *internalDropped = 0;
        if (failed)
            failed->append(file);
        if (code == 70 || code == 75) {
            refusedWriteBox(code, QStringLiteral("Renommer fichier média dans les PlayLists"), shown,
                            QStringLiteral(" :\n\n(70) Soit le fichier en question est en lecture en ce moment.\n"
                                           "(70) Soit il est protégé par votre système ou réseau.\n"
                                           "(75) Soit le chemin d'accès contient une erreur.\n"
                                           "(75) Soit le fichier est en lecture seule."));
        } else {
            raiseError(code ? code : 75);
            reportError(QStringLiteral("Renommer fichier média dans les PlayLists"), QStringLiteral("Fichier : ") + shown);
        }
    }
    return rewritten;
}

} // namespace au

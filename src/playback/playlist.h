// Playlist files: the ".m3u" text files of the playlist directory, in their standard form (one path a
// line) and their extended form ("#EXTM3U", each path after its "#EXTINF:" line). Reading accepts any
// line end and decodes each line on its own, UTF-8 when its bytes are, else Windows-1252. A new playlist
// is written in UTF-8 with CR LF; a change of an existing one (addition, removal, rename follow-up) is
// made under the file's lock on the file as it is then (base/filelock.h), and every line it leaves gets
// its bytes and its line end back. Every write goes through the checked atomic writer.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace au {

enum class PlaylistType { Missing = 0, Unknown = 1, Standard = 2, Extended = 3 };

// "Inexistant", "Inconnu", "Standard 'm3u'", "Winamp 'm3u'".
QString playlistTypeText(PlaylistType type);

// True for the extensions read as playlists: "m3u", "m3u8" (the same format, always UTF-8) and "pls"
// (whose "[playlist]" header makes it a type this program does not read).
bool isPlaylistExtension(const QString &path);

// The type of decoded lines: "#EXTM3U" first gives Extended, "[" first gives Unknown, no text at all
// gives Unknown, anything else Standard.
PlaylistType playlistTypeOfLines(const QStringList &lines);
// The entries of decoded lines, in order, duplicates kept. A line that begins with "#" is never an
// entry. Extended: only the line right after an "#EXTINF:..." line. A relative entry is resolved from
// `playlistDir` (ending with "/"); an absolute one, or a URL ("scheme://..."), stays as written.
QStringList playlistEntriesOfLines(const QStringList &lines, PlaylistType type, const QString &playlistDir);

// The type of a file on disk (Missing when it does not exist; Unknown for another extension).
PlaylistType playlistTypeOf(const QString &path);
// Reads a playlist. Returns false with the old error number in `error` when the file exists but cannot be
// read (or is past the limits of a playlist); without `error` the failure is reported here. A missing
// file or a type without entries gives true and no entries.
bool readPlaylist(const QString &path, QStringList &entries, PlaylistType *type = nullptr, int *error = nullptr);
QStringList readPlaylist(const QString &path);

// The playlist directory of the configuration (`Playlist_Path`), ending with "/".
QString playlistDirectory();
// True when the playlist directory lies on a local fixed disk (the only kind playlists are written on).
bool playlistDirectoryOnFixedDisk();
// The files of `dir` whose extension is `kind` (without case), sorted by name without case.
QStringList playlistFilesOf(const QString &dir, const QString &kind = QStringLiteral("m3u"));
// The playlist name: file name without directory and extension.
QString playlistName(const QString &path);

// Writes `entries` as a standard playlist (the only type written): the directory is made when missing,
// one full path a line, CR LF, no header. Another type shows its "Opération annulée" box and writes
// nothing; a refused write shows "Erreur n°..." with `procedure`; other errors go to the error report.
bool writePlaylist(const QString &path, const QStringList &entries, PlaylistType type = PlaylistType::Standard,
                   const QString &procedure = QStringLiteral("Enregistrer une playlist"));

// Rights on playlists: every playlist may be changed while `SafePlaylist` is on, else only those named in
// the profile's `Auralith.plb`; a playlist named in the playlist directory's `Auralith.pl1` is protected.
bool playlistMayChange(const QString &path);
bool playlistNotProtected(const QString &path);

// The bytes of a playlist after appending `paths` to its old bytes: the old bytes stay as they were, a
// last line without its end gets CR LF, then one line per path, each after "#EXTINF:-1,<name>" in an
// extended playlist, where the reader would skip a bare path. The new lines are UTF-8, or Windows-1252
// in a file whose lines are all single-byte with some in Windows-1252, where their text fits.
QByteArray playlistBytesWithAppended(const QByteArray &old, const QStringList &paths);

// Adds `paths` to the existing playlist `path`: refused with the permission box when the playlist may not
// be changed or is protected; a path already among its lines is asked about (`ConfigMsgBoxPlaylistAddItemExist`);
// the file is rewritten atomically. Returns the paths added (empty on refusal, cancel or failure);
// `ok` tells a failure from a run that added nothing.
QStringList appendToPlaylist(const QString &path, const QStringList &paths, bool *ok = nullptr);

// The playlists of `dir` that may be changed, by name (without extension), sorted without case; `paths`
// receives their full paths in the same order.
QStringList changeablePlaylistNames(const QString &dir, QStringList *paths = nullptr);
// "Additionner sélection dans playlist existante...": the playlist directory must be on a fixed disk, the
// selection not empty, some playlist changeable; `choose` (the dialog) picks one of the names (an empty
// answer cancels), and the selection is appended to it. Returns the playlist's path, or an empty text;
// `added` receives the paths written into it.
QString addSelectionToExistingPlaylist(const QStringList &selection,
                                       const std::function<QString(const QStringList &names)> &choose,
                                       QStringList *added = nullptr);

// Saves `paths` as the standard playlist `path` (`EnregistrePlayList`): a target not on a fixed local
// disk is refused; missing files of a selection are asked about when `allFilesMustExist`, else refused;
// `allItems` (every line of the view) keeps them without a question; `message` shows the refusals.
// Returns true when the file was written.
bool savePlaylist(const QString &path, const QStringList &paths, bool allFilesMustExist, bool message,
                  bool allItems = false);

// "PlayList1", or the first "PlayList<n>" whose ".m3u" does not exist in `dir`.
QString proposedPlaylistName(const QString &dir);
// Asks a name and saves `paths` as a new playlist of the playlist directory (`EnrSelecNouvPlaylist`);
// the new file joins the changeable list. Returns the full path written, or an empty text.
QString saveAsNewPlaylist(const QStringList &paths, bool allFilesMustExist, bool allItems = false);
// Appends a name to the profile's changeable list (`Auralith.plb`) unless `SafePlaylist` is on or it is
// there already.
bool addChangeablePlaylist(const QString &fileName);

// The order of "&Afficher aléatoirement": positions 1..n shuffled by swapping i with
// j = int((n - i + 1) * r) + i for i = 1..n-1, r uniform in [0, 1). Fewer than 2 items stay as they are.
template <typename T>
void shufflePlaylistOrder(QList<T> &items, const std::function<double()> &random)
{
    const qsizetype n = items.size();
    for (qsizetype i = 1; i < n; ++i) {
        double r = random();
        if (!(r >= 0.0) || r >= 1.0)
            r = 0.0;
        qsizetype j = qsizetype(double(n - i + 1) * r) + i;
        if (j > n)
            j = n;
        items.swapItemsAt(i - 1, j - 1);
    }
}

// Replaces the references to a renamed file in every playlist of `dir` whose extension is `kind`, and in
// `internalFile` (the juke box file, named "<Fichier interne>" in messages) when given: each line that
// names `oldPath` (as written, or relative to the playlist's directory) becomes `newPath`, or is dropped
// when `newPath` is empty. A file is rewritten only when a line matched. Returns the number of files
// rewritten; `internalDropped` receives the number of lines dropped from `internalFile`.
// Drops from the playlist `path` every line that names one of `paths` (as written, or relative to the
// playlist's directory; comment lines such as "#EXTINF:" stay). Nothing happens to a missing or protected
// playlist. The file is rewritten only when a line went; a refused write shows "Erreur n°..." with
// `procedure`, other errors go to the error report. Returns the lines dropped, or -1 on a failure.
int removeFromPlaylist(const QString &path, const QStringList &paths, const QString &procedure);
// The same for every ".m3u" of `dir` (each one tried); returns the number of playlists rewritten, or -1
// when one of them could not be read or rewritten.
int removeFromAllPlaylists(const QString &dir, const QStringList &paths, const QString &procedure);

// `failed` receives each file that could not be read or rewritten (it may still name the old path).
int replacePlaylistReferences(const QString &dir, const QString &kind, const QString &oldPath, const QString &newPath,
                              const QString &internalFile = QString(), int *internalDropped = nullptr,
                              QStringList *failed = nullptr);
// The same for a batch of renames at once (old path, new path), each file read and rewritten once: the
// lines of two files that exchanged their names exchange too.
int replacePlaylistReferences(const QString &dir, const QString &kind, const QList<std::pair<QString, QString>> &changes,
                              const QString &internalFile = QString(), int *internalDropped = nullptr,
                              QStringList *failed = nullptr);

} // namespace au

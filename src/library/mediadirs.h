// The media directories (the user's sources of media files) and their listing into a media file list:
// adding a directory with its result codes, the current directory, listing one directory (with its album
// sub-directories) or all of them, and the question that offers new extensions for the filter.
// The list of directories lives in the running configuration (`Media_Path`, current one `ConfigCheminSon`).
#pragma once
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace au {

class MediaList;

// Results of addMediaDirectory().
enum AddDirectoryResult : int {
    DirAdded = 0,
    DirListFull = 1,
    DirAlreadyConfigured = 2,
    DirIsAlbum = 4,
    DirMissing = 8,
    DirNotAllowed = 16, // the profile may not change the configuration (`SafeConfig`)
    DirBlank = 32,      // a blank path: nothing added (not a success, so callers do not go on)
};

QStringList mediaDirectories();
// The directory's short name from the common settings file ("" when none).
QString mediaDirectoryLabel(const QString &dir);
QString currentMediaDirectory();
void setCurrentMediaDirectory(const QString &dir);

// `position` is 1-based; -1 appends. When quiet, the codes 2, 4, 8 and 16 come without a box.
int addMediaDirectory(const QString &path, int position = -1, bool quiet = false, const QString &title = QString(),
                      bool testExists = true, bool testAlbum = true);
void clearMediaDirectories();

// The files of one directory that a filter lists: the directory is read once; its regular, visible files
// are grouped by the first pattern that matches them, patterns in filter order, names in French order
// (base/collation.h) within a pattern. Names holding CR or LF are left out. `subdirs` receives the
// visible sub-directories in the same order. False when the directory cannot be read.
struct DirectoryEntries {
    QStringList files;   // full paths, in listing order
    QStringList subdirs; // full paths ending with "/"
};
bool readDirectory(const QString &dir, const QStringList &patterns, DirectoryEntries &out);
// True when a file name matches a wildcard pattern ("*", "?"; without regard to case).
bool matchesPattern(const QString &name, const QString &pattern);

// Work of the screen memory around a listing, joined by the part of the program that keeps it; and the
// window's part in a long filling of a list: `running` brackets it (menus wait meanwhile), `progress`
// comes about every 30 ms with the lines so far and answers false when the user asks to stop a filling
// that can stop.
struct ListingHooks {
    std::function<void()> updateShownScreen;
    std::function<void()> storeScreen;
    std::function<void(MediaList &list, bool running)> running;
    std::function<bool(MediaList &list, int lines, bool cancellable)> progress;
};
ListingHooks &listingHooks();

// One long filling of a list: tells the hooks it runs, and every interval lets window events run and
// reports its progress.
class ListingRun {
public:
    ListingRun(MediaList &list, bool cancellable, int intervalMs = 30);
    ~ListingRun();
    ListingRun(const ListingRun &) = delete;
    ListingRun &operator=(const ListingRun &) = delete;
    // After each line; false once the user asked to stop.
    bool step();

private:
    MediaList &m_list;
    bool m_cancellable;
    int m_interval;
    bool m_stop = false;
    QElapsedTimer m_clock;
};

// One listing command into a list: long listings let window events run and may be cancelled.
class MediaLister {
public:
    // `mainList`: the target is the main window's media file list (status bar, widths, screen memory).
    explicit MediaLister(MediaList &target, bool mainList = true);

    // List one directory with `filter` (patterns separated by ";").
    void listDirectory(const QString &dir, const QString &filter, bool includeAlbumDirs, bool keepLines,
                       bool storeScreen);
    // Every existing media directory in list order, album directories included.
    void listAllDirectories(bool storeScreen, bool asSelection);
    // Counts the files that listAllDirectories() would list, the list left as it is: `counted` hears each
    // new total and answers false to stop. No maximum applies; the new-extension question is asked.
    qint64 countAllDirectories(const std::function<bool(qint64 total)> &counted);

    // How often window events run during the listing (30 ms by default).
    void setPumpInterval(int ms);
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    bool stoppedAtMaximum() const { return m_full; }
    // New extension patterns met by the last listing ("*.ogg"...).
    QStringList offeredPatterns() const { return m_offered; }

private:
    void listTree(const QString &dir, const QStringList &patterns, bool includeAlbumDirs);
    void listSingle(const QString &dir, const QStringList &patterns, const DirectoryEntries *read);
    bool addFile(const QString &path);
    void offerNewPatterns();
    void finish(bool storeScreen);

    MediaList &m_list;
    bool m_main;
    bool m_cancelled = false;
    bool m_full = false;
    QStringList m_extra;   // patterns for the extensions the filter leaves out
    QStringList m_offered; // the extra patterns that matched files
    std::function<bool(qint64)> m_count; // counting instead of listing
    qint64 m_counted = 0;
    int m_interval = 30;
    std::optional<ListingRun> m_run;
};

// The commands "Répertoire" (the current media directory) and "Répertoires" (all of them).
void commandRepertoire(MediaList &list);
void commandRepertoires(MediaList &list);

} // namespace au

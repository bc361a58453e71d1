// The search of whole disks, or of the tree under one directory, for the files of the media file filter,
// and what is built on it: the directories that hold such files (discovery of media directories at
// start-up, the review of "Rechercher d'autres répertoires média...", the automatic configuration of the
// wizard).
//
// "All fixed disks" are the mounted local file systems that are neither network, pseudo, optical nor
// removable ones, one mount per device, each walked without crossing into another file system. A walk
// never follows a symbolic link, never enters a directory twice (bind mounts), skips names beginning
// with ".", opens nothing but directories (a FIFO is never opened) and never enters the system's
// directories (/proc, /sys, /dev, /run, /boot, /usr, /etc) nor other users' homes. Paths keep their case.
#pragma once
#include "library/wildcard.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace au {

// ---- Mounted file systems ----

struct MountEntry {
    QString mountPoint; // as mounted, escapes of the table undone
    QString root;       // the part of the file system mounted there ("/" for the whole)
    QString fsType;
    QString source;
    quint32 major = 0, minor = 0;
};
// The lines of /proc/self/mountinfo; malformed lines are left out.
QList<MountEntry> parseMountInfo(const QByteArray &text);
bool isPseudoFileSystem(const QString &fsType);
bool isNetworkFileSystem(const QString &fsType);

// The roots ("/..." ending with "/") of the fixed disks in `mounts`: local kinds only (the volume
// service's answer when one is installed), the first mount of each device, none under a forbidden
// directory; "/" first, the others in path order.
QStringList fixedDiskRootsOf(const QList<MountEntry> &mounts, const QStringList &forbidden);
// The same for the machine's mount table. Tests set their own roots (std::nullopt gives the machine's).
QStringList fixedDiskRoots();
void setFixedDiskRootsOverride(std::optional<QStringList> roots);

// The places the automatic searches of media directories walk (the first start's, the wizard's automatic
// configuration, the discovery at start-up): the user's home, then the local file systems mounted where
// the desktop mounts this user's media ("/media/<user>/...", "/run/media/<user>/...") or on a directory
// the user owns (not for the administrator, who owns them all), and those mounted inside the home. Never "/tmp", "/var/tmp", a system directory nor
// another user's home; never a network or pseudo file system. Each root ends with "/"; the home first,
// the others in path order. `ownerOf` gives the owner of a mount point (-1 when it cannot be read).
QStringList userSearchRootsOf(const QList<MountEntry> &mounts, const QString &home, const QString &userName, uint uid,
                              const QStringList &forbidden, const std::function<qint64(const QString &)> &ownerOf);
// The same for this user and the machine's mount table. Tests set their own roots (std::nullopt gives the
// machine's).
QStringList userSearchRoots();
void setUserSearchRootsOverride(std::optional<QStringList> roots);

// ---- Forbidden directories ----

// "/proc/", "/sys/", "/dev/", "/run/", "/boot/", "/usr/", "/etc/" and the homes of the other accounts of
// the system (those not holding this user's home), each ending with "/".
QStringList forbiddenDirectories();
// True when `dir` is one of `forbidden` or lies under one (paths compared as they are).
bool isForbiddenDirectory(const QString &dir, const QStringList &forbidden);

// ---- The search ----

struct DiskSearchProgress {
    QString directory;  // being walked
    int directories = 0; // walked so far
    int found = 0;       // files found so far (all patterns)
};
// Called about every `interval` ms, on entering a directory or while one is read (0: on entering each
// directory and every 64 entries); false stops the whole search (what was found so far stays).
using DiskSearchCallback = std::function<bool(const DiskSearchProgress &)>;

class DiskSearch {
public:
    // `patterns`: the pieces of the media file filter, in filter order (blank ones are dropped); only the
    // file-name part of each counts.
    explicit DiskSearch(const QStringList &patterns);

    void setCallback(DiskSearchCallback callback, int intervalMs = 30);
    // At most this many files are kept for each pattern (the maximum number of media files); 0: no bound.
    // Directories are collected whatever the bound.
    void setMaxFilesPerPattern(int max) { m_maxPerPattern = max; }
    // Only the directories are collected, not the files (discovery).
    void setCollectFiles(bool on) { m_collectFiles = on; }
    // Forbidden directories (forbiddenDirectories() unless set).
    void setForbidden(const QStringList &forbidden) { m_forbidden = forbidden; }

    // One walk of `start` (its subdirectories too when `recursive`); with `sameFileSystem` the walk stays
    // on the file system of `start`. False when `start` could not be opened or the search was stopped.
    bool search(const QString &start, bool recursive = true, bool sameFileSystem = false);
    // Every root of fixedDiskRoots(), each on its own file system.
    void searchFixedDisks();

    // The files found, the first pattern's, then the second's... (a file that two patterns take is there
    // twice, as two searches would give it).
    QStringList files() const;
    // The directories of the files found (ending with "/"), the first pattern's in order of first
    // appearance, then the others' not seen yet; compared exactly.
    QStringList directories() const;
    bool stopped() const { return m_stopped; }
    int directoriesWalked() const { return m_walked; }
    int directoriesUnreadable() const { return m_unreadable; }
    int filesFound() const { return m_found; }

private:
    bool walkOne(const QString &dir, bool recursive, bool sameFileSystem, quint64 device, QStringList &subdirs);
    bool report(const QString &dir);

    struct PatternResult {
        Wildcard wildcard;
        QStringList files;
        QStringList dirs;
        QSet<QString> dirSet;
    };
    QList<PatternResult> m_patterns;
    DiskSearchCallback m_callback;
    int m_interval = 30;
    int m_maxPerPattern = 0;
    bool m_collectFiles = true;
    std::optional<QStringList> m_forbidden;
    QSet<std::pair<quint64, quint64>> m_visited; // (device, inode) of every directory entered
    bool m_stopped = false;
    int m_walked = 0;
    int m_unreadable = 0;
    int m_found = 0;
    qint64 m_lastReport = -1;
};

// The directories of a list of file paths (ending with "/"), without duplicates (compared exactly), in
// order of first appearance.
QStringList collectDirectories(const QStringList &files);

// ---- Built on the search ----

// The directories that hold files of `filter` (patterns separated by ";") under userSearchRoots(), in
// order of first appearance, without any bound on their number. `stopped` tells whether the callback
// stopped it.
QStringList discoverMediaDirectories(const QString &filter, const DiskSearchCallback &callback = {},
                                     bool *stopped = nullptr);

// The automatic search of media directories at start-up: each directory discovered in the user's places
// (userSearchRoots()) with the media file filter is added as a media directory, quietly, without the existence and album
// tests (those already configured stay as they are). Nothing is added without the right to change the
// configuration (`SafeConfig`). Returns the number of directories added.
int addDiscoveredMediaDirectories(const DiskSearchCallback &callback = {});

// The directories under `folder` (itself included) that hold audio or video files of any known type, in
// path order without regard to case, on the folder's file system, as
// media directories (the album rule of the automatic configuration below). The first start's automatic
// configuration takes them when the user's music folder keeps its music in subfolders.
QStringList mediaDirectoriesUnder(const QString &folder);

// The automatic configuration chosen in the configuration wizard: the user's places (userSearchRoots())
// are searched with the media file filter; the media directories become the directories found (an album directory, when
// `Media_View_Path` is 1, gives its parent, once); the first becomes the current one; the playlist editor
// and the text viewer go back to their defaults; the profile's configuration file is saved.
// When the search is stopped or finds nothing, the configuration is left as it was.
struct AutoConfigResult {
    enum class Outcome { Done, NotAllowed, Stopped, NothingFound, SaveFailed } outcome = Outcome::Done;
    QStringList directories; // the new media directories
};
AutoConfigResult automaticConfigurationByDiskSearch(const DiskSearchCallback &callback = {});

} // namespace au

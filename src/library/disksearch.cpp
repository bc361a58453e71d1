/*
 * Finds where to look and walks those places for media files. parseMountInfo turns
 * /proc/self/mountinfo into MountEntry records; fixedDiskRootsOf and userSearchRootsOf filter them
 * into root paths ending with "/", and forbiddenDirectories builds, from the account database, the
 * prefixes a walk must not enter. A DiskSearch walks each root depth first through walkOne,
 * matching file names against its patterns and keeping per-pattern files and directories; its
 * visited set and its stop flag carry over from one search() call to the next on the same object.
 * discoverMediaDirectories feeds userSearchRoots() to one DiskSearch, and the start-up discovery
 * and the wizard's configuration turn its directories into configured media directories.
 */
#include "library/disksearch.h"
#include "library/mediatypes.h"

#include "base/paths.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "library/mediadirs.h"
#include "library/medialine.h"
#include "platform/services.h"
#include "platform/volumes.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace au {

// ---- Mounted file systems ----

namespace {

// The mount table writes blanks, tabs, new lines and backslashes as "\ooo".
QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // Needs three characters after the backslash; a shorter tail is copied as it stands.
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            // The first digit is kept to 0..3 so the value fits in one byte; "my\040disk" gives
            // 0*64+4*8+0 = 32, a blank, so "my disk". Any other backslash is kept as written.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out.append(char((a - '0') * 64 + (b - '0') * 8 + (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    // Unescaping works on raw bytes first, so an escaped byte that belongs to a multi-byte name is
    // put back before the name is decoded.
    return QFile::decodeName(out);
}

// nullopt means the machine's table is read; a set list is returned as is by fixedDiskRoots().
std::optional<QStringList> &rootsOverride()
{
    static std::optional<QStringList> roots;
    return roots;
}

// A plain string prefix: it means "inside that directory" only because both paths end with "/", so
// "/home/al/" does not take "/home/alice/".
bool startsWithDir(const QString &path, const QString &dir)
{
    return path.size() >= dir.size() && path.startsWith(dir);
}

} // namespace

QList<MountEntry> parseMountInfo(const QByteArray &text)
{
    QList<MountEntry> out;
    for (const QByteArray &line : text.split('\n')) {
        // simplified() folds runs of blanks so a single-space split gives the fields; blanks
        // inside a field are written "\040" and do not split it.
        const QList<QByteArray> f = line.simplified().split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super-options
        qsizetype dash = -1;
        // The optional fields start at index 6 and end at the "-". In "36 35 98:0 /mnt1 /mnt2 rw
        // master:1 - ext3 /dev/root rw" dash is 7, so the type is "ext3" and the source
        // "/dev/root"; a line without "-" or without both fields after it is dropped.
        for (qsizetype i = 6; i < f.size(); ++i)
            if (f[i] == "-") {
                dash = i;
                break;
            }
        if (dash < 0 || dash + 2 >= f.size())
            continue;
        // The device field is "major:minor", e.g. "8:1"; anything else drops the line.
        const QList<QByteArray> dev = f[2].split(':');
        if (dev.size() != 2)
            continue;
        bool okMajor = false, okMinor = false;
        MountEntry e;
        e.major = dev[0].toUInt(&okMajor);
        e.minor = dev[1].toUInt(&okMinor);
        if (!okMajor || !okMinor)
            continue;
        e.root = unescapeMountField(f[3]);
        e.mountPoint = unescapeMountField(f[4]);
        e.fsType = QString::fromLatin1(f[dash + 1]);
        e.source = unescapeMountField(f[dash + 2]);
        // Mount points that are not absolute paths are left out.
        if (!e.mountPoint.startsWith(u'/'))
            continue;
        out.append(e);
    }
    return out;
}

bool isPseudoFileSystem(const QString &fsType)
{
    // Kernel interfaces, automounters and images of installed software: no user's files there.
    static const QStringList pseudo = {
        QStringLiteral("proc"),       QStringLiteral("sysfs"),       QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),     QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"), QStringLiteral("debugfs"),     QStringLiteral("tracefs"),
        QStringLiteral("configfs"),   QStringLiteral("fusectl"),     QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"),  QStringLiteral("pstore"),      QStringLiteral("bpf"),
        QStringLiteral("autofs"),     QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("nsfs"),        QStringLiteral("selinuxfs"),
        QStringLiteral("ramfs"),      QStringLiteral("squashfs"),    QStringLiteral("fuse.lxcfs"),
        QStringLiteral("fuse.portal"), QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("overlayfs-meta"),
    };
    return pseudo.contains(fsType);
}

bool isNetworkFileSystem(const QString &fsType)
{
    static const QStringList network = {
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),       QStringLiteral("cifs"),  QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("sshfs"), QStringLiteral("9p"),
        QStringLiteral("afs"),   QStringLiteral("ncpfs"),      QStringLiteral("ceph"),  QStringLiteral("glusterfs"),
        QStringLiteral("fuse.rclone"), QStringLiteral("davfs"), QStringLiteral("fuse.davfs2"),
    };
    return network.contains(fsType);
}

QStringList fixedDiskRootsOf(const QList<MountEntry> &mounts, const QStringList &forbidden)
{
    QStringList roots;
    QSet<std::pair<quint32, quint32>> devices;
    Volumes *volumes = services().volumes;
    for (const MountEntry &m : mounts) {
        // Optical file systems (iso9660, udf) are left out with the network and pseudo ones.
        if (isPseudoFileSystem(m.fsType) || isNetworkFileSystem(m.fsType) || m.fsType == u"iso9660"
            || m.fsType == u"udf")
            continue;
        const QString root = withSlash(m.mountPoint);
        if (isForbiddenDirectory(root, forbidden))
            continue;
        // A device mounted twice (bind mounts) is searched once, under its first mount.
        if (devices.contains({m.major, m.minor}))
            continue;
        // Without an installed volume service every remaining mount counts as fixed.
        if (volumes && volumes->kindOf(m.mountPoint) != DriveKind::LocalFixed)
            continue;
        devices.insert({m.major, m.minor});
        roots << root;
    }
    // "/" sorts before everything, the rest by plain string order: {"/home/", "/", "/data/"} gives
    // "/", "/data/", "/home/".
    std::sort(roots.begin(), roots.end(), [](const QString &a, const QString &b) {
        if ((a == u"/") != (b == u"/"))
            return a == u"/";
        return a < b;
    });
    return roots;
}

QStringList fixedDiskRoots()
{
    if (rootsOverride())
        return *rootsOverride();
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    // An unreadable mount table falls back to the root file system alone.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("/")};
    return fixedDiskRootsOf(parseMountInfo(f.readAll()), forbiddenDirectories());
}

void setFixedDiskRootsOverride(std::optional<QStringList> roots) { rootsOverride() = std::move(roots); }

namespace {
std::optional<QStringList> &userRootsOverride()
{
    static std::optional<QStringList> roots;
    return roots;
}

// Scratch places every account writes to: what lies there is nobody's collection.
const QStringList &sharedTemporaryDirectories()
{
    static const QStringList dirs{QStringLiteral("/tmp/"), QStringLiteral("/var/tmp/")};
    return dirs;
}
} // namespace

QStringList userSearchRootsOf(const QList<MountEntry> &mounts, const QString &home, const QString &userName, uint uid,
                              const QStringList &forbidden, const std::function<qint64(const QString &)> &ownerOf)
{
    const QString ownHome = withSlash(QDir::cleanPath(home));
    QStringList roots;
    // An empty home or a home of "/" is not a root, since it would take the whole machine.
    if (!home.isEmpty() && ownHome != u"/")
        roots << ownHome;
    QStringList mediaPlaces;
    // Both media places get this user's name; a name holding "/" would reach a deeper directory,
    // so no media place is added then.
    if (!userName.isEmpty() && !userName.contains(u'/'))
        mediaPlaces << QStringLiteral("/media/") + userName + u'/' << QStringLiteral("/run/media/") + userName + u'/';
    QStringList others;
    for (const MountEntry &m : mounts) {
        if (isPseudoFileSystem(m.fsType) || isNetworkFileSystem(m.fsType))
            continue;
        const QString root = withSlash(QDir::cleanPath(m.mountPoint));
        // "/" is never a user root, and a mount point met twice is kept once.
        if (root == u"/" || roots.contains(root) || others.contains(root))
            continue;
        if (isForbiddenDirectory(root, sharedTemporaryDirectories()))
            continue;
        // Only meaningful when the home was added above (roots then holds just the home).
        const bool underHome = roots.size() == 1 && startsWithDir(root, ownHome);
        // The mount must lie strictly below the media place: "/media/ann/USB/" qualifies,
        // "/media/ann/" itself does not.
        const bool mediaPlace = std::any_of(mediaPlaces.begin(), mediaPlaces.end(),
                                            [&](const QString &p) { return root.size() > p.size() && startsWithDir(root, p); });
        // "/run/" is a system directory except for the desktop's mounts of this user's media.
        if (!mediaPlace && isForbiddenDirectory(root, forbidden))
            continue;
        // The administrator owns nearly every mount point: ownership says nothing of whose media it is.
        if (underHome || mediaPlace || (uid != 0 && ownerOf && ownerOf(m.mountPoint) == qint64(uid)))
            others << root;
    }
    // Only the other mounts are sorted, so the home stays first.
    std::sort(others.begin(), others.end());
    return roots + others;
}

QStringList userSearchRoots()
{
    if (userRootsOverride())
        return *userRootsOverride();
    QString name;
    if (const passwd *me = ::getpwuid(::geteuid()); me && me->pw_name)
        name = QFile::decodeName(me->pw_name);
    QList<MountEntry> mounts;
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (f.open(QIODevice::ReadOnly))
        mounts = parseMountInfo(f.readAll());
    return userSearchRootsOf(mounts, QDir::homePath(), name, uint(::geteuid()), forbiddenDirectories(),
                             [](const QString &path) -> qint64 {
                                 struct stat st;
                                 if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                                     return -1;
                                 return qint64(st.st_uid);
                             });
}

void setUserSearchRootsOverride(std::optional<QStringList> roots) { userRootsOverride() = std::move(roots); }

// ---- Forbidden directories ----

QStringList forbiddenDirectories()
{
    QStringList out = {QStringLiteral("/proc/"), QStringLiteral("/sys/"),  QStringLiteral("/dev/"),
                       QStringLiteral("/run/"),  QStringLiteral("/boot/"), QStringLiteral("/usr/"),
                       QStringLiteral("/etc/")};
    const QString ownHome = withSlash(QDir::cleanPath(QDir::homePath()));
    QString ownPasswdHome;
    // Both the home Qt reports and the account database's home are compared, since the two can
    // differ.
    if (const passwd *me = ::getpwuid(::geteuid()); me && me->pw_dir)
        ownPasswdHome = withSlash(QDir::cleanPath(QFile::decodeName(me->pw_dir)));
    ::setpwent();
    while (const passwd *pw = ::getpwent()) {
        // This user's own entry and entries without a home are skipped.
        if (pw->pw_uid == ::geteuid() || !pw->pw_dir || !pw->pw_dir[0])
            continue;
        const QString home = withSlash(QDir::cleanPath(QFile::decodeName(pw->pw_dir)));
        // A home that holds this user's own home ("/", "/home/") is no other user's place.
        if (home == u"/" || startsWithDir(ownHome, home) || (!ownPasswdHome.isEmpty() && startsWithDir(ownPasswdHome, home)))
            continue;
        if (!out.contains(home))
            out << home;
    }
    ::endpwent();
    return out;
}

bool isForbiddenDirectory(const QString &dir, const QStringList &forbidden)
{
    // The slash is added first so "/usr" matches the entry "/usr/".
    const QString d = withSlash(dir);
    return std::any_of(forbidden.begin(), forbidden.end(), [&](const QString &f) { return startsWithDir(d, f); });
}

// ---- The search ----

DiskSearch::DiskSearch(const QStringList &patterns)
{
    for (const QString &p : patterns) {
        const QString name = patternFileNamePart(p);
        // Patterns with no file-name part are dropped, so m_patterns can be shorter than
        // `patterns` and its indexes need not match.
        if (name.isEmpty())
            continue;
        PatternResult r;
        r.wildcard = Wildcard(name);
        m_patterns.append(std::move(r));
    }
}

void DiskSearch::setCallback(DiskSearchCallback callback, int intervalMs)
{
    m_callback = std::move(callback);
    m_interval = intervalMs;
}

bool DiskSearch::report(const QString &dir)
{
    // Once stopped, every later call fails, which ends walkOne's loops and search's stack.
    if (m_stopped)
        return false;
    if (!m_callback)
        return true;
    // One clock for every DiskSearch object; only m_lastReport is per object, and -1 makes the
    // first call report at once.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    // Throttling: with an interval of 30 and a last report at 100 ms, a call at 120 is skipped and
    // one at 131 reports. An interval of 0 reports on every call.
    if (m_lastReport >= 0 && now - m_lastReport < m_interval)
        return true;
    m_lastReport = now;
    DiskSearchProgress p;
    p.directory = dir;
    p.directories = m_walked;
    p.found = m_found;
    if (!m_callback(p))
        m_stopped = true;
    return !m_stopped;
}

bool DiskSearch::walkOne(const QString &dir, bool recursive, bool sameFileSystem, quint64 device,
                         QStringList &subdirs)
{
    // Cleared first so a failed walk never leaves the previous directory's subdirectories for the
    // caller to push.
    subdirs.clear();
    if (!report(dir))
        return false;
    // Only a directory is opened, and never through a link: O_NOFOLLOW on the last component, whose
    // parents were entered as directories already.
    const QByteArray encoded = QFile::encodeName(dir);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        ++m_unreadable;
        return false;
    }
    struct stat st;
    // A directory on another device is a mount point inside the walk; with sameFileSystem it is
    // skipped without counting as unreadable.
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || (sameFileSystem && quint64(st.st_dev) != device)) {
        ::close(fd);
        return false;
    }
    const std::pair<quint64, quint64> id{quint64(st.st_dev), quint64(st.st_ino)};
    // The visited set outlives one search() call, so a directory reached again from a later root,
    // or through a bind mount, is walked once.
    if (m_visited.contains(id)) {
        ::close(fd);
        return false;
    }
    m_visited.insert(id);
    std::unique_ptr<DIR, int (*)(DIR *)> d(::fdopendir(fd), &::closedir);
    if (!d) {
        ::close(fd);
        ++m_unreadable;
        return false;
    }
    ++m_walked;
    QStringList files, dirs;
    int entries = 0;
    errno = 0;
    while (const dirent *e = ::readdir(d.get())) {
        if (e->d_name[0] == '.')
            continue; // ".", ".." and hidden names
        unsigned char type = e->d_type;
        // Some file systems give no type; fstatat without following links decides, so links to
        // files or directories stay unknown and are ignored.
        if (type == DT_UNKNOWN) {
            struct stat est;
            if (::fstatat(::dirfd(d.get()), e->d_name, &est, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // this entry only
            type = S_ISREG(est.st_mode) ? DT_REG : S_ISDIR(est.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        const QString name = QFile::decodeName(e->d_name);
        if (type == DT_REG) {
            // Names holding a line break or carriage return are never matched.
            if (!name.contains(u'\n') && !name.contains(u'\r'))
                files << name;
        } else if (type == DT_DIR && recursive) {
            dirs << name;
        }
        // A large directory reports every 64 entries; a stop breaks the loop, yet the files read
        // so far are still matched below before false is returned.
        if (++entries % 64 == 0 && !report(dir))
            break;
        errno = 0;
    }
    d.reset(); // one directory open at a time: closed before its subdirectories are walked
    sortNoCase(files);
    sortNoCase(dirs);
    const QString base = withSlash(dir);
    // A file that several patterns match is added to each pattern's lists but counted once in
    // m_found.
    for (const QString &name : std::as_const(files)) {
        bool taken = false;
        for (PatternResult &p : m_patterns) {
            if (!p.wildcard.matches(name))
                continue;
            taken = true;
            if (!p.dirSet.contains(base)) {
                p.dirSet.insert(base);
                p.dirs << base;
            }
            // The bound limits only the files; directories are recorded whatever it is.
            if (m_collectFiles && (m_maxPerPattern <= 0 || p.files.size() < m_maxPerPattern))
                p.files << base + name;
        }
        if (taken)
            ++m_found;
    }
    // search() has set m_forbidden before any walkOne; forbidden subdirectories are simply never
    // pushed.
    const QStringList forbidden = m_forbidden ? *m_forbidden : QStringList();
    for (const QString &name : std::as_const(dirs)) {
        const QString sub = base + name + u'/';
        if (!isForbiddenDirectory(sub, forbidden))
            subdirs << sub;
    }
    return !m_stopped;
}

bool DiskSearch::search(const QString &start, bool recursive, bool sameFileSystem)
{
    // Filled once per object; a later setForbidden replaces it for the following searches.
    if (!m_forbidden)
        m_forbidden = forbiddenDirectories();
    // cleanPath then withSlash give the same form as the forbidden prefixes, e.g. "
    // /home/ann/Music " becomes "/home/ann/Music/".
    const QString root = withSlash(QDir::cleanPath(trimBlanks(start)));
    if (root.isEmpty() || m_stopped || isForbiddenDirectory(root, *m_forbidden))
        return false;
    struct stat st;
    if (::stat(QFile::encodeName(root).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        ++m_unreadable;
        return false;
    }
    // The start's device: with sameFileSystem every directory walked must match it.
    const quint64 device = quint64(st.st_dev);
    // Depth first, each directory's subdirectories in their order, one directory open at a time.
    QList<QString> pending{root};
    bool any = false;
    QStringList subdirs;
    while (!pending.isEmpty() && !m_stopped) {
        const QString dir = pending.takeLast();
        const bool opened = walkOne(dir, recursive, sameFileSystem, device, subdirs);
        // Only the start's own walk decides the result; unreadable subdirectories do not. A start
        // already visited by an earlier call gives false.
        if (dir == root)
            any = opened;
        for (auto it = subdirs.crbegin(); it != subdirs.crend(); ++it)
            pending.append(*it);
    }
    return any && !m_stopped;
}

void DiskSearch::searchFixedDisks()
{
    // One object for all roots, so the visited set stops a directory reachable from two roots from
    // being walked twice.
    for (const QString &root : fixedDiskRoots()) {
        if (m_stopped)
            break;
        search(root, true, true);
    }
}

QStringList DiskSearch::files() const
{
    QStringList out;
    // Concatenated pattern by pattern, with no removal of duplicates.
    for (const PatternResult &p : m_patterns)
        out += p.files;
    return out;
}

QStringList DiskSearch::directories() const
{
    QStringList out;
    // Duplicates across patterns are removed by exact comparison, keeping first appearance.
    QSet<QString> seen;
    for (const PatternResult &p : m_patterns)
        for (const QString &d : p.dirs)
            if (!seen.contains(d)) {
                seen.insert(d);
                out << d;
            }
    return out;
}

QStringList collectDirectories(const QStringList &files)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &f : files) {
        const QString d = directoryOf(f);
        // Paths with no directory part are skipped.
        if (d.isEmpty() || seen.contains(d))
            continue;
        seen.insert(d);
        out << d;
    }
    return out;
}

// ---- Built on the search ----

QStringList discoverMediaDirectories(const QString &filter, const DiskSearchCallback &callback, bool *stopped)
{
    DiskSearch search(splitFilter(filter));
    search.setCollectFiles(false);
    search.setCallback(callback);
    // The shared temporary directories are forbidden here as well as the system's and other users'
    // homes.
    const QStringList forbidden = forbiddenDirectories() + sharedTemporaryDirectories();
    for (const QString &root : userSearchRoots()) {
        if (search.stopped())
            break;
        // A root chosen above (a mount under "/run/media/<user>/") is walked though "/run/" is not.
        QStringList here;
        // Each forbidden prefix that contains the root is dropped for that root, so "/run/" is not
        // forbidden while walking "/run/media/ann/USB/", but still is for the other roots.
        for (const QString &f : forbidden)
            if (!startsWithDir(root, f))
                here << f;
        search.setForbidden(here);
        // Each root stays on its own file system; a mount inside the home is walked only when it
        // is a root of its own.
        search.search(root, true, true);
    }
    if (stopped)
        *stopped = search.stopped();
    return search.directories();
}

int addDiscoveredMediaDirectories(const DiskSearchCallback &callback)
{
    // Without the right to change the configuration nothing is searched and 0 is returned.
    if (!config().flag(u"SafeConfig"))
        return 0;
    const QStringList dirs = discoverMediaDirectories(config().text(u"Media_File_Filter"), callback);
    int added = 0;
    for (const QString &d : dirs) {
        const int r = addMediaDirectory(d, -1, true, QString(), false, false);
        if (r == DirAdded)
            ++added;
        else if (r == DirListFull || r == DirNotAllowed)
            break; // reported once by the addition; the others would fail the same way
    }
    return added;
}

namespace {
// Found directories as media directories: an album directory, when `Media_View_Path` is 1, gives its
// parent; each once.
QStringList configurableDirectories(const QStringList &found)
{
    // With Media_View_Path at 1, an album directory is replaced by its parent; the list is kept
    // free of duplicates in order of first appearance.
    const bool albums = config().number(u"Media_View_Path") == 1;
    QStringList dirs;
    for (const QString &d : found) {
        QString dir = d;
        QString parent;
        if (albums && isAlbumDirectory(dir, &parent))
            dir = withSlash(parent);
        if (!dirs.contains(dir))
            dirs << dir;
    }
    return dirs;
}
} // namespace

QStringList mediaDirectoriesUnder(const QString &folder)
{
    QStringList patterns;
    // Every known audio or video extension gives one pattern "*.<ext>".
    for (const QString &ext : audioVideoExtensions())
        patterns << QStringLiteral("*.") + ext;
    DiskSearch search(patterns);
    search.setCollectFiles(false);
    // The default forbidden directories apply here, since none are set.
    search.search(withSlash(folder), true, true);
    QStringList dirs = configurableDirectories(search.directories());
    // Case-insensitive order, with exact order as tie-break so "Music/" sorts before "music/"
    // every time.
    std::sort(dirs.begin(), dirs.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return dirs;
}

AutoConfigResult automaticConfigurationByDiskSearch(const DiskSearchCallback &callback)
{
    AutoConfigResult result;
    if (!config().flag(u"SafeConfig")) {
        result.outcome = AutoConfigResult::Outcome::NotAllowed;
        return result;
    }
    bool stopped = false;
    const QStringList found = discoverMediaDirectories(config().text(u"Media_File_Filter"), callback, &stopped);
    // A stopped search changes nothing, even if directories were found.
    if (stopped) {
        result.outcome = AutoConfigResult::Outcome::Stopped;
        return result;
    }
    QStringList dirs = configurableDirectories(found);
    if (dirs.isEmpty()) {
        result.outcome = AutoConfigResult::Outcome::NothingFound;
        return result;
    }
    QString refusal;
    // When the list refuses the whole set, it is cleared and filled one by one in discovery order
    // until an addition fails; what it then holds becomes the result.
    if (!config().set(u"Media_Path", dirs, &refusal)) {
        // More directories than the list takes: as many as it takes, in order of discovery.
        clearMediaDirectories();
        for (const QString &d : std::as_const(dirs))
            if (addMediaDirectory(d, -1, true, QString(), false, false) != DirAdded)
                break;
        dirs = mediaDirectories();
    }
    // The first directory becomes current before the file is saved.
    setCurrentMediaDirectory(dirs.first());
    config().resetToDefault(u"ProgExtern_Playlist_Edit");
    config().resetToDefault(u"ProgExtern_TXT_ASCII");
    result.directories = dirs;
    // Done only when the configuration file is saved; the configuration already changed in memory
    // either way.
    result.outcome = SaveFichierInit() ? AutoConfigResult::Outcome::Done : AutoConfigResult::Outcome::SaveFailed;
    return result;
}

} // namespace au

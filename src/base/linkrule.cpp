/*
 * Resolves a path by hand as the kernel does, so that the protected-symlinks test can be applied
 * to each link before it is followed. A stack holds the components still to walk and `done` holds
 * the resolved prefix. A link's target is pushed back onto the stack, ".." shortens the prefix as
 * text, and after a missing component nothing more is looked up.
 */
#include "base/linkrule.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace au {

namespace {

// Counted over the whole walk: the 41st link returns ELOOP.
constexpr int kMaxLinks = 40; // as the kernel

// Pushes the components of `path` so that the first one is popped first.
void pushComponents(std::vector<QByteArray> &pending, const QByteArray &path)
{
    const QList<QByteArray> parts = path.split('/');
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        if (!it->isEmpty() && *it != ".")
            pending.push_back(*it);
}

QByteArray parentOf(const QByteArray &dir)
{
    const qsizetype slash = dir.lastIndexOf('/');
    // "/a/b" gives "/a", while "/a" and "/" both give "/".
    return slash <= 0 ? QByteArray("/") : dir.left(slash);
}

QByteArray join(const QByteArray &dir, const QByteArray &name)
{
    return dir.endsWith('/') ? dir + name : dir + '/' + name;
}

// The kernel's test for one link `link` (its lstat) in the directory `dir`.
bool mayFollow(const QByteArray &dir, const struct stat &link)
{
    // A link that the effective user owns is always followed.
    if (link.st_uid == ::geteuid())
        return true;
    struct stat d {};
    if (::stat(dir.constData(), &d) != 0)
        return false;
    // Only a sticky directory that others can write to is shared; there the link must belong to
    // the directory's owner.
    const bool shared = (d.st_mode & S_ISVTX) && (d.st_mode & S_IWOTH);
    return !shared || d.st_uid == link.st_uid;
}

} // namespace

int checkLinksFollowed(const QString &path, bool followLast, QString *resolved)
{
    QByteArray start = QFile::encodeName(path);
    // An empty path returns 0 at once and leaves `resolved` unset.
    if (start.isEmpty())
        return 0;
    if (!start.startsWith('/'))
        start = QFile::encodeName(QDir::currentPath()) + '/' + start;

    std::vector<QByteArray> pending;
    pushComponents(pending, start);
    QByteArray done = "/";
    int links = 0;
    bool missing = false;
    while (!pending.empty()) {
        const QByteArray name = pending.back();
        pending.pop_back();
        if (name == "..") {
            done = parentOf(done);
            continue;
        }
        const QByteArray next = join(done, name);
        struct stat st {};
        // Nothing is followed past a missing component: the rest is kept as written.
        if (!missing && ::lstat(next.constData(), &st) != 0)
            missing = true;
        if (missing || !S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        // The last component is a link and followLast is false, so it is kept as written and not
        // tested.
        if (pending.empty() && !followLast) {
            done = next;
            break;
        }
        if (!mayFollow(done, st))
            return EACCES;
        if (++links > kMaxLinks)
            return ELOOP;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(next.constData(), target.data(), size_t(target.size()));
        // A result that fills the whole buffer may have been cut short, so it is refused as
        // ENAMETOOLONG.
        if (n < 0 || n >= target.size())
            return n < 0 ? errno : ENAMETOOLONG;
        target.truncate(n);
        // An absolute target starts again at the root; a relative one goes on from the link's
        // directory, which `done` still names.
        if (target.startsWith('/'))
            done = "/";
        pushComponents(pending, target);
    }
    if (resolved)
        *resolved = QFile::decodeName(done);
    return 0;
}

} // namespace au

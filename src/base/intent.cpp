/*
 * Writes, locks and replays the records of operations over several files. begin() turns the
 * entries into lines (header, percent-encoded label, rollback flag, optional created directory,
 * one move or backup line per entry, then "end"), writes them under a fresh name and keeps an
 * flock on that file until finish() deletes it or leaveForNextStart() only drops the lock.
 * recoverInterruptedOperations() scans the records oldest first and skips those a running program
 * still locks. It parses each of the others, lets recover() rename the files by their device and
 * inode without ever replacing a name, then deletes the record.
 */
#include "base/intent.h"

#include "base/errors.h"
#include "base/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {

// parse() rejects any file whose first line differs, so a record with another header is reported
// as unreadable and left in place.
const QByteArray kHeader = QByteArrayLiteral("AURALITH-OPERATION 1");
// begin() appends it to every name it makes, and the recovery scan takes only names that end with
// it.
const QString kSuffix = QStringLiteral(".op");

// Paths are kept absolute: the next start runs in another working directory.
QString absolute(const QString &path)
{
    // An empty path stays empty, so an optional field (a move's final name, the created directory)
    // still reads back as none.
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::currentPath() + u'/' + path;
}

// unfield() requires the '=' prefix, so an empty path is written as a lone "=" and read back as
// empty; percent-encoding keeps spaces and newlines out of the field, so names cannot split a
// record line.
QByteArray field(const QString &path) { return '=' + QFile::encodeName(absolute(path)).toPercentEncoding(); }

bool unfield(const QByteArray &f, QString &path)
{
    if (!f.startsWith('='))
        return false;
    path = QFile::decodeName(QByteArray::fromPercentEncoding(f.mid(1)));
    return true;
}

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// lstat, not stat: a symbolic link has its own identity and is never taken for the file it points
// to.
bool statOf(const QString &path, struct stat &st) { return ::lstat(encoded(path).constData(), &st) == 0; }

bool exists(const QString &path)
{
    struct stat st {};
    return statOf(path, st);
}

// The file of that identity stands under `path`.
bool holds(const QString &path, dev_t dev, ino_t ino)
{
    struct stat st {};
    return !path.isEmpty() && statOf(path, st) && st.st_dev == dev && st.st_ino == ino;
}

// rename(2) that never replaces `to` (a second link and the removal of the first name where the file
// system does not know the flag). 0 or errno.
int renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray f = encoded(from), t = encoded(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    // Only the errors that mean the flag is unsupported fall back to link(); EEXIST and any other
    // error are returned, so a taken name is reported and never overwritten.
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
        return err;
    // link(2) also fails with EEXIST when `to` exists, so the fallback keeps the no-replace rule.
    if (::link(f.constData(), t.constData()) != 0)
        return errno;
    // When the first name cannot be removed, the new link is dropped again so the file is not left
    // under two names, and the unlink error is returned.
    if (::unlink(f.constData()) != 0) {
        const int e = errno;
        ::unlink(t.constData());
        return e;
    }
    return 0;
}

// fsyncs the directory named by the text before the last slash, so that a create or unlink in it
// reaches the disk; errors in opening or syncing are ignored.
void syncDirectoryOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray dir = slash > 0 ? path.left(slash) : QByteArray(".");
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString quoted(const QString &path) { return QStringLiteral("« ") + path + QStringLiteral(" »"); }

// What parse() reads back from one record file; the fields match the arguments of begin().
struct Record {
    QString label;
    bool rollback = false;
    QString createdDir;
    QList<IntentEntry> entries;
};

// A record of one move reads: the header, "label <encoded>", "rollback 0", "move <dev> <ino>
// =<original> =<temporary> =<final>", "end"; dev and ino are written as unsigned decimals.
QByteArray serialise(const QString &label, const QList<IntentEntry> &entries, bool rollback, const QString &createdDir)
{
    QByteArray out = kHeader + '\n';
    out += "label " + label.toUtf8().toPercentEncoding() + '\n';
    out += QByteArray("rollback ") + (rollback ? '1' : '0') + '\n';
    if (!createdDir.isEmpty())
        out += "dir " + field(createdDir) + '\n';
    for (const IntentEntry &e : entries) {
        if (e.kind == IntentEntry::Kind::Move)
            out += "move " + QByteArray::number(quint64(e.dev)) + ' ' + QByteArray::number(quint64(e.ino)) + ' '
                   + field(e.original) + ' ' + field(e.temporary) + ' ' + field(e.final) + '\n';
        else
            out += QByteArray("backup ") + (e.priorExists ? '1' : '0') + ' ' + QByteArray::number(quint64(e.dev)) + ' '
                   + QByteArray::number(quint64(e.ino)) + ' ' + field(e.original) + ' ' + field(e.temporary) + '\n';
    }
    // parse() returns false without this line, so a record cut short is reported as unreadable
    // instead of being half replayed.
    out += "end\n";
    return out;
}

bool parse(const QByteArray &bytes, Record &r)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() != kHeader)
        return false;
    bool ended = false;
    // Reading stops at "end"; anything after it, such as the empty piece after the last newline,
    // is ignored.
    for (qsizetype i = 1; i < lines.size() && !ended; ++i) {
        const QList<QByteArray> w = lines[i].split(' ');
        bool ok = true;
        // Each keyword needs its exact word count; an unknown keyword or a wrong count rejects the
        // whole record, and a repeated label, rollback or dir line replaces the earlier one.
        if (w[0] == "label" && w.size() == 2) {
            r.label = QString::fromUtf8(QByteArray::fromPercentEncoding(w[1]));
        } else if (w[0] == "rollback" && w.size() == 2) {
            r.rollback = w[1] == "1";
        } else if (w[0] == "dir" && w.size() == 2) {
            ok = unfield(w[1], r.createdDir);
        } else if (w[0] == "move" && w.size() == 6) {
            // kind stays at its default, Move.
            IntentEntry e;
            bool a = false, b = false;
            e.dev = dev_t(w[1].toULongLong(&a));
            e.ino = ino_t(w[2].toULongLong(&b));
            ok = a && b && unfield(w[3], e.original) && unfield(w[4], e.temporary) && unfield(w[5], e.final);
            // Appended before ok is checked; a bad field makes parse() return false just below, so
            // this entry is never used.
            r.entries << e;
        } else if (w[0] == "backup" && w.size() == 6) {
            IntentEntry e;
            e.kind = IntentEntry::Kind::Backup;
            bool a = false, b = false;
            // Only the word "1" sets priorExists; any other word reads as false.
            e.priorExists = w[1] == "1";
            e.dev = dev_t(w[2].toULongLong(&a));
            e.ino = ino_t(w[3].toULongLong(&b));
            ok = a && b && unfield(w[4], e.original) && unfield(w[5], e.temporary);
            r.entries << e;
        } else if (w[0] == "end" && w.size() == 1) {
            ended = true;
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    return ended;
}

// Puts the files of one record back under real names; the lines said to the user.
void recover(const Record &r, IntentRecovery &out)
{
    QStringList lines;
    bool problem = false;
    // Where a moved file stands now, by its identity: its temporary name or (for a rollback) its final one.
    const auto strayName = [&r](const IntentEntry &e) -> QString {
        if (holds(e.temporary, e.dev, e.ino))
            return e.temporary;
        // The final name is tried only for a rollback and only when it differs from the original;
        // the identity check stops a file that later took that name from being moved.
        if (r.rollback && e.final != e.original && holds(e.final, e.dev, e.ino))
            return e.final;
        return QString();
    };
    // First every file that can have its original name back (a rollback may free names for the others).
    QList<bool> done(r.entries.size(), false);
    // Passes repeat while any rename succeeds. In a rollback of an exchange of a and b, with A
    // already at b and B still under its temporary name, a first pass in that order fails for B,
    // then moves A from b to a and frees b, so B succeeds in the second pass. Only a success sets
    // progress, so the loop ends.
    for (bool progress = true; progress;) {
        progress = false;
        for (qsizetype i = 0; i < r.entries.size(); ++i) {
            const IntentEntry &e = r.entries[i];
            if (done[i] || e.kind != IntentEntry::Kind::Move)
                continue;
            const QString from = strayName(e);
            // Nothing with this identity stands where it could be taken back from, so the entry
            // closes without a message.
            if (from.isEmpty()) {
                done[i] = true;
                continue;
            }
            // A failure leaves the entry open for the next pass and, if no pass helps, for the
            // final-name attempt below.
            if (renameNoReplace(from, e.original) == 0) {
                lines << quoted(from) + QStringLiteral(" a repris son nom ") + quoted(e.original) + u'.';
                done[i] = true;
                progress = true;
            }
        }
    }
    for (qsizetype i = 0; i < r.entries.size(); ++i) {
        const IntentEntry &e = r.entries[i];
        if (e.kind == IntentEntry::Kind::Backup) {
            struct stat st {};
            // Skipped when the backup name holds no regular file, or still holds the file that
            // stood there before the operation (priorExists with the same identity), which this
            // operation did not make.
            if (!statOf(e.temporary, st) || !S_ISREG(st.st_mode)
                || (e.priorExists && st.st_dev == e.dev && st.st_ino == e.ino))
                continue; // no copy of ours there
            // The original is in place, so the copy is no longer needed and goes.
            if (exists(e.original)) {
                if (::unlink(encoded(e.temporary).constData()) == 0) {
                    lines << QStringLiteral("Copie de sauvegarde ") + quoted(e.temporary)
                                 + QStringLiteral(" supprimée : le fichier ") + quoted(e.original)
                                 + QStringLiteral(" est en place.");
                } else {
                    // The errno is turned into the program's old error number, which the message
                    // shows with its description.
                    const int code = oldErrorFromErrno(errno);
                    lines << QStringLiteral("La copie de sauvegarde ") + quoted(e.temporary)
                                 + QStringLiteral(" n'a pas pu être supprimée (Erreur n°") + QString::number(code)
                                 + QStringLiteral(" : ") + errorDescription(code) + QStringLiteral(").");
                    problem = true;
                }
            } else if (renameNoReplace(e.temporary, e.original) == 0) {
                lines << QStringLiteral("Le fichier ") + quoted(e.original)
                             + QStringLiteral(" a été rétabli depuis sa copie de sauvegarde.");
            } else {
                lines << QStringLiteral("Le fichier ") + quoted(e.original)
                             + QStringLiteral(" manque ; sa copie de sauvegarde reste sous le nom ") + quoted(e.temporary)
                             + u'.';
                problem = true;
            }
            continue;
        }
        // Moves already restored, or whose file is no longer under its temporary name, need
        // nothing more; a file left at its final name after a failed rollback stays there without
        // a message.
        if (done[i] || !holds(e.temporary, e.dev, e.ino))
            continue;
        // The original name is taken: the operation's own final name, when free, finishes it.
        if (!e.final.isEmpty() && e.final != e.original && renameNoReplace(e.temporary, e.final) == 0) {
            lines << quoted(e.temporary) + QStringLiteral(" a reçu son nouveau nom ") + quoted(e.final) + u'.';
            continue;
        }
        // Neither name is free: the file keeps its temporary name, and the final name is shown
        // only when it differs from the original.
        lines << quoted(e.temporary) + QStringLiteral(" garde ce nom : ") + quoted(e.original)
                     + (e.final.isEmpty() || e.final == e.original ? QString() : QStringLiteral(" et ") + quoted(e.final))
                     + QStringLiteral(" sont déjà pris par d'autres fichiers.");
        problem = true;
    }
    // Tried after every file has moved, so a directory that the rollback emptied is removed too.
    if (!r.createdDir.isEmpty())
        ::rmdir(encoded(r.createdDir).constData()); // only when still empty
    // The heading with the label is added only when there is something to say.
    if (!lines.isEmpty()) {
        out.lines << QStringLiteral("Opération interrompue (") + r.label + QStringLiteral(") :");
        out.lines << lines;
    }
    // problem accumulates over all records of one recovery.
    out.problem = out.problem || problem;
}

} // namespace

// On false the names are already filled in, but dev and ino stay 0.
bool IntentEntry::move(IntentEntry &e, const QString &original, const QString &temporary, const QString &final)
{
    e = IntentEntry{};
    e.kind = Kind::Move;
    e.original = original;
    e.temporary = temporary;
    e.final = final;
    struct stat st {};
    if (!statOf(original, st))
        return false;
    e.dev = st.st_dev;
    e.ino = st.st_ino;
    return true;
}

IntentEntry IntentEntry::backup(const QString &original, const QString &backup)
{
    IntentEntry e;
    e.kind = Kind::Backup;
    e.original = original;
    e.temporary = backup;
    struct stat st {};
    // Whatever stands under the backup name now is noted, so a recovery never deletes or renames
    // it as though it were the copy; with nothing there, priorExists stays false and dev and ino
    // stay 0.
    if (statOf(backup, st)) {
        e.priorExists = true;
        e.dev = st.st_dev;
        e.ino = st.st_ino;
    }
    return e;
}

QString intentDirectory()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset or relative XDG_STATE_HOME is ignored, and ~/.local/state is used instead.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + QStringLiteral("auralith/operations/");
}

// Destroying an active intent deletes its record; an operation that must be left for recovery
// calls leaveForNextStart() first.
OperationIntent::~OperationIntent() { finish(); }

int OperationIntent::begin(const QString &label, const QList<IntentEntry> &entries, bool rollback, const QString &createdDir)
{
    // A record still held from an earlier begin() is finished first, so one object never holds
    // two.
    finish();
    const QString dir = intentDirectory();
    // mkpath may fail without setting errno; EACCES is reported then.
    if (!QDir().mkpath(dir))
        return oldErrorFromErrno(errno ? errno : EACCES);
    // The records name the user's files: for the user alone.
    ::chmod(encoded(dir).constData(), 0700);
    const QByteArray bytes = serialise(label, entries, rollback, createdDir);
    // Up to 20 names are tried, each "<ms>-<pid>-<random in base 36>.op"; because a name starts
    // with the time, the recovery's sort puts older records first while the millisecond counts
    // have the same number of digits.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name = dir + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'-'
                             + QString::number(::getpid()) + u'-'
                             + QString::number(QRandomGenerator::global()->generate(), 36) + kSuffix;
        const QByteArray path = encoded(name);
        if (exists(name))
            continue;
        int error = 0;
        if (!writeFileAtomic(name, bytes, &error))
            return error;
        // O_NOFOLLOW: the lock goes on the record file itself, never through a link placed under
        // its name.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A blocking lock retried on EINTR; if a recovery holds the lock at that moment, this
        // waits until it lets go.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // A start that recovered it between the write and the lock has removed it: another name.
        struct stat mine {}, named {};
        if (::fstat(fd, &mine) == 0 && ::lstat(path.constData(), &named) == 0 && mine.st_dev == named.st_dev
            && mine.st_ino == named.st_ino) {
            // The open descriptor keeps the lock until finish() or leaveForNextStart().
            m_fd = fd;
            m_path = path;
            return 0;
        }
        ::close(fd);
    }
    // After 20 names that were taken, failed to open or were lost to a recovery, the old error
    // number for EEXIST is returned.
    return oldErrorFromErrno(EEXIST);
}

void OperationIntent::finish()
{
    // Nothing is done when begin() did not succeed or the record was already finished or left, so
    // a second call does nothing.
    if (m_fd < 0)
        return;
    // Removed while still locked; the removal reaches the disk before anything else the program does, so
    // that a finished operation is never undone after a power cut.
    ::unlink(m_path.constData());
    syncDirectoryOf(m_path);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

// Closing releases the lock, so the next recovery finds the record unlocked and replays it; the
// file stays.
void OperationIntent::leaveForNextStart()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

IntentRecovery recoverInterruptedOperations(const QString &dirIn)
{
    IntentRecovery out;
    // An empty argument means the usual directory; a given one gets a trailing slash so that names
    // can be appended to it.
    const QString dir = dirIn.isEmpty() ? intentDirectory() : (dirIn.endsWith(u'/') ? dirIn : dirIn + u'/');
    std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(encoded(dir).constData()), &::closedir);
    // No directory means nothing was ever recorded, so there is nothing to recover.
    if (!d)
        return out;
    QStringList names;
    while (const dirent *e = ::readdir(d.get())) {
        const QString n = QFile::decodeName(e->d_name);
        if (n.endsWith(kSuffix) && !n.startsWith(u'.'))
            names << n;
    }
    names.sort(); // oldest first
    const int dirFd = ::dirfd(d.get());
    for (const QString &n : std::as_const(names)) {
        const QByteArray name = encoded(n);
        // O_NOFOLLOW refuses a link under the record's name; O_NONBLOCK keeps the open from
        // waiting on a special file.
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat mine {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ++out.pending; // a program at work holds it
            ::close(fd);
            continue;
        }
        // The same identity check as in begin(): a record whose name now leads to another file, or
        // to something that is not a regular file, is left alone.
        if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode) || ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || mine.st_dev != named.st_dev || mine.st_ino != named.st_ino) {
            ::close(fd); // removed meanwhile by another start
            continue;
        }
        QByteArray bytes;
        char buf[4096];
        ssize_t got = 0;
        // The size is checked before each read, so at most about 16 MiB plus one buffer is read; a
        // longer file is read only in part and is reported as unreadable unless its "end" line
        // came within that part.
        while ((got = ::read(fd, buf, sizeof buf)) > 0 && bytes.size() < 16 * 1024 * 1024)
            bytes.append(buf, got);
        Record r;
        // A record that cannot be read stays in place and is reported again at every recovery.
        if (got < 0 || !parse(bytes, r)) {
            out.lines << QStringLiteral("Le relevé d'opération ") + quoted(dir + n)
                             + QStringLiteral(" est illisible ; il est laissé en place.");
            out.problem = true;
            ::close(fd);
            continue;
        }
        // The record is deleted once recover() has run, whatever it managed; files it could not
        // rename are only reported in the lines and are not tried again later.
        recover(r, out);
        ::unlinkat(dirFd, name.constData(), 0);
        syncDirectoryOf(encoded(dir + n));
        ::close(fd);
        ++out.recovered;
    }
    return out;
}

} // namespace au

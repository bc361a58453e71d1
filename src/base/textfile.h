// Reading and writing the program's text files. Reading accepts UTF-8 (BOM skipped) or, when the bytes are
// not valid UTF-8, Windows-1252, with LF, CR LF or CR line ends. Writing is UTF-8 without BOM, CR LF,
// through one checked writer that every rewrite of the program goes through (see writeFileAtomic).
#pragma once
#include "base/tempname.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace au {

QString decodeText(const QByteArray &bytes);
// Splits at LF, CR LF or CR. A final line end does not make an extra empty line.
QStringList splitLines(const QString &text);

// Whole-file reads. On failure `error` receives the old error number (53 missing, 70 denied, ...).
bool readFileBytes(const QString &path, QByteArray &out, int *error = nullptr);
bool readTextLines(const QString &path, QStringList &lines, int *error = nullptr);

// The one rewrite of a file. The bytes go to a new temporary file beside the target (".auralith-XXXXXX-<name>",
// created exclusively and locked while it is written, see base/tempname.h; with the mode of the file it
// replaces, else 0666 less the umask); every write is checked and continued
// after a short count or an interruption, the file is synced and closed (both checked), then renamed over
// the target, and the directory is synced. A symbolic link is followed: the file it names is rewritten;
// another user's link in a shared sticky folder is refused (70) as the kernel refuses it (base/linkrule.h).
// A file that may not be written (by its mode or a read-only file system) is refused, not replaced.
// Any failure up to the rename removes the temporary file, leaves the previous file byte for byte as it
// was, and returns false with the old error number in `error` (61 disk full, 57 input/output error, 74
// rename across file systems, 70 permission denied...). When only the final sync of the directory fails,
// the new content is already in place under the target's name, and the failure is still returned.
// Who may read a file that does not exist yet: as the umask says (0666 less it), or its owner only
// (0600), for the files that tell what a person plays. A file replaced keeps its own mode either way.
enum class NewFile { Default, Private };
bool writeFileAtomic(const QString &path, const QByteArray &bytes, int *error = nullptr, NewFile access = NewFile::Default);

// The same rewrite for content that comes in pieces (a media file copied block by block): open() makes
// the temporary file, append() and appendFrom() add to it, commit() syncs, closes, renames over the
// target and syncs the directory. Each step returns false with the old error number in `error`, and the
// temporary file is removed on any failure before the rename or when the writer goes without a commit.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString &path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // The permission bits the written file gets (a copy takes its source's). Without it a replaced file
    // keeps its own and a new one gets the default.
    void setMode(unsigned mode) { mode_ = int(mode & 07777); }
    // The permission bits of the file when it is new (a replaced file keeps its own).
    void setNewFileMode(unsigned mode) { newMode_ = int(mode & 07777); }
    bool open(int *error);
    bool append(const char *data, qint64 size, int *error);
    // Copies `size` bytes of the open file `fd` from `offset` (a kernel copy where the file system has
    // one, else blocks through a fixed buffer); a file shorter than announced is an error (75).
    bool appendFrom(int fd, qint64 offset, qint64 size, int *error);
    bool commit(int *error);
    // The file replaced: the target, or the file a symbolic link names.
    QString target() const { return target_; }
    // The new file is in place under the target's name (only the sync of the directory may have failed).
    bool replaced() const { return replaced_; }

private:
    bool fail(int oldNumber, int *error);
    QString path_;
    QString target_;
    OwnTemporary temp_;
    bool replacing_ = false;
    bool replaced_ = false;
    unsigned previousMode_ = 0;
    int mode_ = -1;
    int newMode_ = -1;
    int linkRefused_ = 0; // errno of a link that may not be followed (base/linkrule.h)
};
bool writeTextLinesAtomic(const QString &path, const QStringList &lines, int *error = nullptr,
                          NewFile access = NewFile::Default);
QByteArray joinLinesCrLf(const QStringList &lines);

// Moves a file aside to `path + suffix`, or to `path + suffix + N` (N = 1, 2, ...) when that name is
// taken: an existing file is never replaced. Returns the new name, or an empty text with the old error
// number in `error` when the file could not be moved (it then stays where it was).
QString moveAsideNumbered(const QString &path, const QString &suffix, int *error = nullptr);

// Test seam: when set and it returns true for a path, the atomic write fails just before the rename,
// as if the program had been killed in the middle of the write.
void setAtomicWriteFailureHook(std::function<bool(const QString &path)> hook);

} // namespace au

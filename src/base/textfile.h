// Reading and writing the program's text files. Reading accepts UTF-8 (BOM skipped) or, when the bytes are
// not valid UTF-8, Windows-1252, with LF, CR LF or CR line ends. Writing is UTF-8 without BOM, CR LF,
// through one checked writer that every rewrite of the program goes through (see writeFileAtomic).
#pragma once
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

// The one rewrite of a file. The bytes go to a new temporary file beside the target (created exclusively,
// with the mode of the file it replaces, else 0666 less the umask); every write is checked and continued
// after a short count or an interruption, the file is synced and closed (both checked), then renamed over
// the target, and the directory is synced. A symbolic link is followed: the file it names is rewritten.
// A file that may not be written (by its mode or a read-only file system) is refused, not replaced.
// Any failure up to the rename removes the temporary file, leaves the previous file byte for byte as it
// was, and returns false with the old error number in `error` (61 disk full, 57 input/output error, 74
// rename across file systems, 70 permission denied...). When only the final sync of the directory fails,
// the new content is already in place under the target's name, and the failure is still returned.
bool writeFileAtomic(const QString &path, const QByteArray &bytes, int *error = nullptr);
bool writeTextLinesAtomic(const QString &path, const QStringList &lines, int *error = nullptr);
QByteArray joinLinesCrLf(const QStringList &lines);

// Moves a file aside to `path + suffix`, or to `path + suffix + N` (N = 1, 2, ...) when that name is
// taken: an existing file is never replaced. Returns the new name, or an empty text with the old error
// number in `error` when the file could not be moved (it then stays where it was).
QString moveAsideNumbered(const QString &path, const QString &suffix, int *error = nullptr);

// Test seam: when set and it returns true for a path, the atomic write fails just before the rename,
// as if the program had been killed in the middle of the write.
void setAtomicWriteFailureHook(std::function<bool(const QString &path)> hook);

} // namespace au

// Reading and writing the program's text files. Reading accepts UTF-8 (BOM skipped) or, when the bytes are
// not valid UTF-8, Windows-1252, with LF, CR LF or CR line ends. Writing is UTF-8 without BOM, CR LF,
// through a temporary file that is synced and renamed over the target, so a failure keeps the old file.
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

// Atomic rewrites: the target is replaced only once the new content is complete and synced.
bool writeFileAtomic(const QString &path, const QByteArray &bytes, int *error = nullptr);
bool writeTextLinesAtomic(const QString &path, const QStringList &lines, int *error = nullptr);
QByteArray joinLinesCrLf(const QStringList &lines);

// Test seam: when set and it returns true for a path, the atomic write fails just before the rename,
// as if the program had been killed in the middle of the write.
void setAtomicWriteFailureHook(std::function<bool(const QString &path)> hook);

} // namespace au

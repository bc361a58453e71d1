// Every change the program makes to media files on disk: rename or move one file, copy or move it into a
// directory, delete it (to the trash or for good), and the follow-up that brings every list naming the
// old file up to date (fileops/references.h). Also the small path and file helpers the other parts use.
//
// Files are never lost on the way: a rename never replaces a file, "overwrite" replaces the old target
// in one rename once the new copy is whole, a file is never copied onto itself, and a new name never
// leaves the directory it is meant for. Commands check the rights (`SafeFileFM`) before calling these.
#pragma once
#include "fileops/references.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace au {

// ---- Path helpers: each trims its input first; an empty input gives an empty result ----

QString drivePart(const QString &path);          // the mount point of the file system holding the path
QString directoryPart(const QString &path);      // up to and including the last "/"
QString fileNamePart(const QString &path);       // after the last "/"
QString extensionPart(const QString &path);      // after the last "." of the file name
QString nameWithoutExtension(const QString &path); // before the last "." of the file name
QString withSuffix(const QString &text, const QString &suffix); // appended unless already there

// ---- File and directory tests ----

// False for an empty path or one beginning with "<"; true for an existing file that is not empty. With
// `exactCase`, the name on disk must also be the given one character for character (a file system
// that ignores case answers for other spellings too).
bool fileExists(const QString &path, bool exactCase = false);
bool directoryExists(const QString &path);
// Creates every missing level; false with the current error set (old error number) on failure.
bool createDirectoryPath(const QString &path);
bool removeDirectory(const QString &path);
// Writes a small file into `dir` and deletes it again (no journal entry); true when all succeeded. The
// file gets a unique name made from `fileName` (default "CanSaveInPath.bin") and is created
// exclusively, so an existing file of that name is never touched.
bool canWriteIn(const QString &dir, const QString &fileName = QString());
// "1,50 Ko": the largest unit n (3 Go .. 0 Oct) with size - 1024^n > 0, two decimals with the decimal
// separator of the default locale; empty for 0 and 1.
QString sizeText(qint64 bytes);
// 1 creation, 2 last modification, 3 last access (anything else counts as 1); invalid on failure.
QDate fileDate(const QString &path, int kind);

// The characters a name may not hold. Without `wholeName` only the base name (the file-name part
// without extension) is checked, against \ / : * ? " < > |; with it the whole text, the full stop too.
// NUL and control characters never pass. With `showMessage` a refused name is said in a box.
bool validName(const QString &text, bool showMessage, const QString &titlePrefix = QString(), bool wholeName = false);
// A new file name typed by the user or built from tags: one component (not "." or ".."), none of the
// nine characters, no control character.
bool isValidNewFileName(const QString &name);

// ---- Operations ----

// Status codes of CopieFichier and their texts ("Erreur compilateur" above 0).
enum CopyStatus : int {
    CopyOk = 0,
    CopySourceMissing = -1,
    CopyOverwriteRefusedByUser = -2,
    CopyOverwriteRefusedByProgram = -3,
    CopyDirectoryMissing = -4,
    CopyDirectoryInvalid = -5,
    CopyDirectoryNotCreated = -6,
    CopySourceNotRemoved = -7,
    CopyCancelledByUser = -8,
    CopyTargetInvalid = -9,
    CopySourceChanged = -10,  // a move: the source changed while it was copied, nothing moved
    CopySourceReplaced = -11, // a move: the source changed once its copy stood in place, both kept
};
QString copyStatusText(int status);

// Rename or move one file. 0 done, -1 the target exists in another directory, -2 the same file, or the
// old error number (58 when a file of the new name is there already: nothing is replaced).
int RenommeFichier(const QString &source, const QString &target, bool messages = true,
                   const QString &label = QStringLiteral("Renommer un fichier"));

struct CopyOptions {
    bool interactive = true;
    bool overwrite = false;     // replace an existing target without asking
    bool mustExist = false;     // the destination directory must exist
    QString newName;            // the target's name (else the source's)
    QString *console = nullptr; // receives the line of the operation
    bool move = false;
    bool askBefore = false;     // ask before copying
    bool journal = true;
};
// Copy or move a file into a directory; the status (see CopyStatus) or an old error number.
int CopieFichier(const QString &source, const QString &directory, const CopyOptions &options = CopyOptions());

// Copies S to T, replacing T (once the copy is whole); 0 or the old error number, reported.
int FileCopyPlus(const QString &source, const QString &target, bool reportSourceLine = true, bool report = true);

// Deletes a file: to the trash (never for good when the trash fails), or for good. Returns the old error
// number (0 done); `errorText` gets its description.
int KillFichier(const QString &path, bool report, bool toTrash, bool noJournal = false, QString *errorText = nullptr);

// Deletes a list of files after the question when asked; each file's error number goes to `errors`.
// False when nothing was done (empty list, or the user said No).
bool deleteFiles(const QStringList &files, QList<int> *errors, bool askFirst, bool toTrash);

// Rename or move with its follow-up ("Renommer/Déplacer fichier"): the result of RenommeFichier; on
// success every reference to the old file names the new one, or `staleReferences` names the files that
// could not be brought up to date (said in a box with `messages` when the caller does not take them).
int renameWithFollowUp(const QString &oldPath, const QString &newPath, FollowUpFlags flags, bool messages = true,
                       ReferenceOutcome *staleReferences = nullptr);

// "Remplacer la référence d'un fichier média": the follow-up alone, the file is not touched. 0 done, 52
// a refused name, 53 not a media file or the user stopped before a missing file.
int replaceReference(const QString &oldPath, const QString &newPath, FollowUpFlags flags, bool messages = true,
                     ReferenceOutcome *staleReferences = nullptr);

// The box of a follow-up that left files naming the old path (nothing when it all went well).
void showStaleReferences(const QString &procedure, const ReferenceOutcome &outcome);

// The bookmark files of a renamed media file ("*"-separated, as the bookmarks give them) follow it: each
// becomes its own directory + the new file's base name + "." + its own extension. Given the old media
// path, a bookmark file in the old file's directory goes into the new file's directory (a moved video
// takes it along). A file whose name would not change is left alone. Returns how many were renamed.
int renameBookmarkFiles(const QString &bookmarkFiles, const QString &newMediaPath,
                        const QString &oldMediaPath = QString(), bool messages = true);

// Before a file's information is shown: a file missing while its backup `path + ".RenTmp"` (left by an
// interrupted tag save) is there gets the backup back under its name, with a beep. True when recovered.
bool recoverLeftoverBackup(const QString &path);

} // namespace au

// Copying and moving the selected media files into a directory that the user picks: the folder dialog
// shared by the commands that ask for a directory, the kind of a copy (export, import or simple) decided
// from where the files and the target lie, the target names, and the two loops with their messages,
// progress in the status bar and the lines that follow the files. The lists and windows sit above this
// folder; they take part through a CopyMoveHost.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace au {

enum class DriveKind;

// ---- The folder dialog "Sélectionner un répertoire" ----

// The directory the folder dialog returned last in this run (where it opens next time).
QString lastChosenDirectory();
void setLastChosenDirectory(const QString &dir);
// Opens the folder dialog at the last chosen directory. The answer ends with "/"; a cancelled dialog
// (or none at all) answers an empty text and leaves the last chosen directory as it was.
QString askDirectory(const QString &title = QStringLiteral("Sélectionner un répertoire"));

// ---- Pieces of the two commands ----

enum class CopyKind { Export, Import, Simple };
QString copyKindWord(CopyKind kind); // "Export", "Import", "Simple"

// True when `dir` is one of `mediaDirs`, compared without regard to case and to a final "/".
bool isConfiguredDirectory(const QString &dir, const QStringList &mediaDirs);
// Export when the directory of a selected file is a media directory; else import when the first
// selected file lies on a removable disk or an optical drive (`firstDrive`); else simple.
CopyKind copyKindOf(const QStringList &files, const QStringList &mediaDirs, std::optional<DriveKind> firstDrive);
// The name a copied file gets: for a file of an album directory artist, separator, album, separator,
// title and its extension; the file's own name otherwise (and when one of the three is empty).
QString copyTargetName(const QString &path);
// The path a moved file gets in `dir`: the directory joined to the file's name as paths, with or
// without a final "/" in `dir`.
QString moveTargetPath(const QString &dir, const QString &path);

// What the commands need of the running program. Every member may be left empty.
struct CopyMoveHost {
    std::function<QString()> statusText;                  // the fourth panel of the status bar
    std::function<void(const QString &text)> setStatus;   // writes it (and redraws)
    std::function<void(const QString &from, const QString &to)> lineFollows; // a copied file's lines show the copy
    std::function<void()> finishList;                     // widths bounded, list finished as a selection
    std::function<void()> boundWidths;                    // widths bounded
    std::function<void(const QString &line)> consoleLine; // appended to the console window's text
};

// "&Copier fichier(s) sélectionné(s)...": `selected` are the selected paths in list order (already cut
// to the maximum). Returns the number of files copied.
int copySelectedFiles(const QStringList &selected, const QStringList &mediaDirs, const CopyMoveHost &host);

// `FichierDeplaceSon`: moves the selected files into a directory with the follow-up of a rename.
// Interactive, the directory is asked; quiet, it is `targetDir` and the refusals come back as the
// returned error text instead of boxes. Returns the error text (empty when nothing went wrong);
// `moved` receives the number of files moved.
QString moveSelectedFiles(const QStringList &selected, bool quiet, const QString &targetDir, const CopyMoveHost &host,
                          int *moved = nullptr);

} // namespace au

/*
 * Keeps the two rights lists of playlists in step with the playlist files, and runs the commands
 * that rename, delete or edit a playlist file. Each command first checks the profile's rights
 * through playlistMayChange and playlistNotProtected, then acts on the file, and touches the lists
 * only after the file operation succeeded. changeRightsList does the list work: it reads a list,
 * replaces or drops each line naming the old file, then rewrites the list atomically or unlinks it
 * when no name remains. Failures are raised as numeric error codes and reported under the
 * procedure name the caller passes in.
 */
#include "playback/playlistmanage.h"

#include "base/err.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/report.h"
#include "fileops/fileops.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "playback/playlist.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <unistd.h>

namespace au {

namespace {

// Characters refused in a new playlist name. The same text is shown to the user when one of them
// is typed.
const QString kForbidden = QStringLiteral("\\/:*?\"<>|");

// Reduces a name to its trimmed file-name part, so a full path and a bare name compare alike. A
// blank name gives an empty text, which the callers treat as no name at all.
QString reducedName(const QString &name) { return fileNameOf(trimBlanks(name)); }

// A line of a rights list names the playlist when its file name is that name (the protected list may
// hold a directory in front of it).
bool lineNames(const QString &trimmedLine, const QString &fileName)
{
    // Both forms are tried: a line 'Rock.m3u' matches directly, and a line with a directory in
    // front of 'Rock.m3u' matches through its file-name part, without regard to case.
    return !trimmedLine.isEmpty() && (sameNoCase(trimmedLine, fileName) || sameNoCase(fileNameOf(trimmedLine), fileName));
}

void reportListFailure(int code, const QString &procedure, const QString &list)
{
    // A zero code, meaning a failure without a known cause, is raised as 75 so that the report
    // carries a nonzero error.
    raiseError(code ? code : 75);
    reportError(procedure, QStringLiteral("Fichier: ") + list);
}

// Mode 1 (a new name) replaces the matching lines, mode 2 (no new name) drops them.
bool changeRightsList(const QString &list, const QString &oldName, const QString &newName, const QString &procedure)
{
    const QString oldFile = reducedName(oldName);
    const QString newFile = reducedName(newName);
    // Nothing is done, and success is returned, when the old name reduces to nothing, when the
    // file name does not change (compared with case here, unlike the lines), or when the list is
    // not an existing file.
    if (oldFile.isEmpty() || oldFile == newFile || !QFileInfo(list).isFile())
        return true;
    QStringList lines;
    if (!readTextLines(list, lines))
        return true; // an unreadable list counts as empty: nothing in it to follow
    QStringList out;
    bool matched = false, anyName = false;
    for (const QString &line : std::as_const(lines)) {
        const QString t = trimBlanks(line);
        if (lineNames(t, oldFile)) {
            matched = true;
            // Mode 2: the matching line is dropped and does not count as a remaining name.
            if (newFile.isEmpty())
                continue;
            // A directory written in front of the name stays as written.
            out.append(t.size() > fileNameOf(t).size() ? directoryOf(t) + newFile : newFile);
            anyName = true;
            continue;
        }
        out.append(line);
        // Blank lines are copied through but do not count as names, so a list left holding only
        // blank lines is deleted below.
        anyName = anyName || !t.isEmpty();
    }
    // Without a match the list file is left untouched, not even rewritten.
    if (!matched)
        return true;
    int code = 0;
    if (!anyName) {
        // A list that is already gone (ENOENT) counts as deleted.
        if (::unlink(QFile::encodeName(list).constData()) == 0 || errno == ENOENT)
            return true;
        // oldErrorFromErrno turns the errno into the numeric code that is raised and reported.
        code = oldErrorFromErrno(errno);
        reportListFailure(code, procedure, list);
        return false;
    }
    // Lines that do not name the playlist were copied raw, so they keep their original spacing in
    // the rewritten list. The writer fills `code` when it fails.
    if (writeTextLinesAtomic(list, out, &code))
        return true;
    reportListFailure(code, procedure, list);
    return false;
}

} // namespace

QString changeablePlaylistsFile() { return profileFile(QString(), QStringLiteral(".plb")); }

QString protectedPlaylistsFile() { return playlistDirectory() + QStringLiteral("Auralith.pl1"); }

bool playlistWriteAllowed(const QString &path, const QString &procedure, bool message)
{
    // The box gives the protection as the reason only when the profile may change the playlist.
    // When the profile itself refuses, the box gives no reason.
    const bool mayChange = playlistMayChange(path);
    if (mayChange && playlistNotProtected(path))
        return true;
    if (message)
        permissionBox(procedure, mayChange ? QStringLiteral("Playlist protégée") : QString(), Box::Information,
                      QStringLiteral("Opération annulée"));
    return false;
}

bool renameInChangeableList(const QString &oldName, const QString &newName)
{
    // An empty or blank new name means removal, which runs the drop mode under its own procedure
    // name.
    if (reducedName(newName).isEmpty())
        return removeFromChangeableList(oldName);
    return changeRightsList(changeablePlaylistsFile(), oldName, newName, QStringLiteral("RenListPlaylistModif"));
}

bool removeFromChangeableList(const QString &name)
{
    return changeRightsList(changeablePlaylistsFile(), name, QString(), QStringLiteral("DelListPlaylistModif"));
}

bool renameInProtectedList(const QString &oldName, const QString &newName)
{
    return changeRightsList(protectedPlaylistsFile(), oldName, newName, QStringLiteral("RenListPlaylistArchive"));
}

QString renamePlaylist(const QString &path)
{
    // Whichever entry reached it, a playlist the profile may not change keeps its name. A protected one
    // may be renamed: its archive entry follows.
    if (!playlistMayChange(path)) {
        permissionBox(QStringLiteral("Renommer playlist"), QString(), Box::Information, QStringLiteral("Opération annulée"));
        return {};
    }
    if (!QFileInfo(path).isFile()) {
        showBox(QStringLiteral("Fichier '") + path + QStringLiteral("' inexistant !"), Box::Information,
                product::title(QStringLiteral("Opération impossible")));
        return {};
    }
    // Without a prompter the answer is empty, so the command ends without renaming.
    Prompter *prompter = services().prompter;
    const QString extension = extensionOf(path);
    const QString dir = directoryOf(QFileInfo(path).absoluteFilePath());
    // The loop asks again only after a refused character. An empty answer, a taken name or a
    // failed rename each end it with an empty result.
    for (;;) {
        const std::optional<QString> answer =
            prompter ? prompter->input(QStringLiteral("Inscrire le nom du fichier à renommer (sans l'extension). Ce fichier sera "
                                                      "enregistrer dans le réperoire par défaut avec l'extension du fichier source"),
                                       QStringLiteral("Renommer playlist"), playlistName(path))
                     : std::optional<QString>();
        if (!answer)
            return {};
        // Any typed directory is dropped and the last extension is cut, so 'mix.old.m3u' gives
        // 'mix.old'.
        QString name = fileNameOf(*answer);
        if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
            name.truncate(dot);
        name = trimBlanks(name);
        if (name.isEmpty())
            return {};
        bool forbidden = false;
        for (const QChar c : kForbidden)
            forbidden = forbidden || name.contains(c);
        if (forbidden) {
            showBox(QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\n") + kForbidden, Box::Information,
                    product::title(QStringLiteral("Opération impossible")));
            continue;
        }
        // Control characters cannot be part of a name here either.
        if (!isSafeComponent(name)) {
            if (prompter)
                prompter->beep();
            continue;
        }
        // The new file stays in the source's directory and keeps the source's extension:
        // '/pl/Rock.m3u' renamed to 'Jazz' gives '/pl/Jazz.m3u'.
        const QString target = dir + name + (extension.isEmpty() ? QString() : u'.' + extension);
        // The symlink test also catches a dangling link, which exists() reports as missing because
        // it follows links.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            showBox(QStringLiteral("Fichier ") + name + QStringLiteral(" existant!"), Box::Information,
                    product::title(QStringLiteral("Opération impossible")));
            return {};
        }
        // A nonzero result ends the command before the lists are touched, so they keep naming the
        // file that was not renamed.
        if (RenommeFichier(path, target, true, QStringLiteral("RenPlaylist")) != 0)
            return {};
        // Both lists follow by file name only. Their results are ignored here because the file is
        // already renamed.
        renameInChangeableList(fileNameOf(path), fileNameOf(target));
        renameInProtectedList(fileNameOf(path), fileNameOf(target));
        return target;
    }
}

bool deletePlaylist(const QString &path)
{
    if (!playlistWriteAllowed(path, QStringLiteral("Effacer une playlist"), true))
        return false;
    const QString name = playlistName(path);
    // DefaultButton2 makes the second button the default, so anything but an explicit Ok keeps the
    // file.
    if (showBox(QStringLiteral("Supprimer la playlist ") + name + u'?', Box::OkCancel | Box::Question | Box::DefaultButton2,
                product::title(QStringLiteral("Supprimer fichier  ") + name))
        != Answer::Ok)
        return false;
    // A nonzero result from KillFichier leaves the changeable list unchanged.
    if (KillFichier(path, true, config().flag(u"SafeWinCorbeil")) != 0)
        return false;
    // Only the changeable list is cleaned; the protected list keeps its line.
    removeFromChangeableList(fileNameOf(path));
    return true;
}

QString playlistEditorCommandLine(const QString &program, const QString &path)
{
    // Used only for the report text: 'ed' and '/pl/a.m3u' give 'ed "/pl/a.m3u"'. The launch itself
    // passes the path as a separate argument.
    return program + QStringLiteral(" \"") + path + u'"';
}

bool editPlaylist(const QString &path)
{
    const QString procedure = QStringLiteral("Editer la playlist");
    // Without SafePlaylist the permission box is shown before any other check is made.
    if (!config().flag(u"SafePlaylist")) {
        permissionBox(procedure, QString(), Box::Information, QStringLiteral("Opération annulée"));
        return false;
    }
    if (!playlistWriteAllowed(path, procedure, true))
        return false;
    const QString program = trimBlanks(config().text(u"ProgExtern_Playlist_Edit"));
    const QString file = QFileInfo(path).absoluteFilePath();
    // Without an editor of its own the playlist goes to the desktop's application for its type.
    if (program.isEmpty())
        return openWithDesktopOrTell(file, QStringLiteral("Editeur de playlist :"), false);
    int code = 0;
    // One program path: never split, never given to a shell; a bare name is looked for in PATH.
    const QString exe = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(exe);
    Shell *shell = services().shell;
    // The code follows the failure: 53 when the program is not found, 70 when it is not an
    // executable file, and 75 when there is no shell or the launch fails.
    if (exe.isEmpty() || !info.exists())
        code = 53;
    else if (!info.isFile() || !info.isExecutable())
        code = 70;
    else if (!shell || !shell->launch(exe, {file}))
        code = 75;
    if (code == 0)
        return true;
    // The report shows the configured program text rather than the resolved path.
    raiseError(code);
    reportError(QStringLiteral("PlaylistEditer"), QStringLiteral("Prog=") + program + QStringLiteral(" - Fichier=") + file
                                                      + QStringLiteral(" - Command=")
                                                      + playlistEditorCommandLine(program, file));
    return false;
}

} // namespace au

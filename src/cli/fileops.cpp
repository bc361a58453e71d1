// auralith-cli copy|move [--ecraser] [--] SOURCE... REPERTOIRE, rename [--] SOURCE NOUVEAU_NOM and
// trash [--] FICHIER...: the program's file operations from a terminal, with their follow-up in the open
// profile's files: the playlists of the playlist directory, the now-playing file (.enc), the resume file
// (.rsm), the video's bookmark files (.chf) and the saved branches of the selector. Copying, renaming,
// moving, replacing and trashing need the profile's right to change media files (`SafeFileFM`); a refused
// operation says why in French on standard error, leaves every file as it was and gives status 1.
#include "app/usage.h"
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"

#include "base/err.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/filelock.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "config/report.h"
#include "fileops/fileops.h"
#include "fileops/filesystem.h"
#include "platform/desktop/desktopshell.h"
#include "platform/services.h"
#include "playback/bookmarks.h"
#include "playback/nowplaying.h"
#include "playback/playlist.h"
#include "playback/resume.h"
#include "selector/savedbranches.h"

#include <QFileInfo>
#include <QHash>

namespace au::cli {

namespace {

void say(const QString &command, const QString &text)
{
    writeTo(stderr, QStringLiteral("auralith-cli ") + command + QStringLiteral(" : ") + text + u'\n');
}

// The files of the open profile whose follow-up failed in this run, beside those an updater returns:
// the saved branches, marked stale before each change of a media file.
QStringList &staleOutsideUpdaters()
{
    static QStringList files;
    return files;
}

ReferenceOutcome staleFile(const QString &path)
{
    ReferenceOutcome outcome;
    outcome.stale << path;
    return outcome;
}

// The now-playing file without a running window: its entries and its last view name the new files (a
// whole batch in one pass, two exchanged names each taking the other). A file whose parts cannot both be
// read is left alone rather than rewritten without them.
ReferenceOutcome updateNowPlayingFile(const ReferenceChange &change)
{
    const QString path = NowPlaying::filePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QHash<QString, QString> renamed;
    for (const auto &[oldPath, newPath] : change.pairs())
        if (!oldPath.isEmpty() && oldPath != newPath)
            renamed.insert(oldPath, newPath);
    if (renamed.isEmpty())
        return {};
    // Read and rewritten with no other writer of the file in between (base/filelock.h).
    FileLock lock(path);
    QStringList lines;
    int error = lock.error();
    if (!lock.locked() || !readTextLines(path, lines, &error)) {
        writeTo(stderr, QStringLiteral("auralith-cli : liste en cours non mise à jour (") + errorDescription(error)
                            + QStringLiteral(") : ") + visibleControls(path) + u'\n');
        return staleFile(path);
    }
    NowPlayingFile file;
    bool playingRead = false, viewRead = false;
    readNowPlayingFileLines(lines, NowPlaying::capacity(), file, &playingRead, &viewRead);
    int matched = 0;
    for (QStringList *list : {&file.entries, &file.view})
        for (QString &entry : *list) {
            const auto found = renamed.constFind(entry);
            if (found != renamed.constEnd()) {
                entry = found.value();
                ++matched;
            }
        }
    if (!matched)
        return {};
    if (!playingRead || !viewRead) {
        writeTo(stderr, QStringLiteral("auralith-cli : liste en cours illisible, non mise à jour : ") + visibleControls(path) + u'\n');
        return staleFile(path);
    }
    if (!writeTextLinesAtomic(path, nowPlayingFileLines(file), &error)) {
        raiseError(error);
        reportError(QStringLiteral("Renommer fichier média dans les PlayLists"), QStringLiteral("Fichier : <Fichier interne>"));
        return staleFile(path);
    }
    return {};
}

ReferenceOutcome updatePlaylists(const ReferenceChange &change)
{
    ReferenceOutcome outcome;
    replacePlaylistReferences(config().text(u"Playlist_Path"), QStringLiteral("m3u"), change.pairs(), QString(), nullptr,
                              &outcome.stale);
    return outcome;
}

// The follow-up of a terminal run: what exists without a window. The album files join when their part
// exists.
void installFollowUps()
{
    setReferenceUpdater(ReferenceSlot::NowPlaying, updateNowPlayingFile, true);
    setReferenceUpdater(ReferenceSlot::ResumeFile, [](const ReferenceChange &change) {
        return replaceResumeReferences(change.oldPath, change.newPath) ? ReferenceOutcome{} : staleFile(resumeFilePath());
    });
    setReferenceUpdater(ReferenceSlot::Bookmarks, followBookmarkFiles);
    setReferenceUpdater(ReferenceSlot::Playlists, updatePlaylists, true);
    fileOpsHooks().branchesStale = [] {
        SavedBranches branches;
        if (!branches.markStale() && !staleOutsideUpdaters().contains(branches.path()))
            staleOutsideUpdaters() << branches.path();
    };
}

FollowUpFlags followUpFlags() { return FollowUpFlags{true, config().flag(u"SafePlaylist")}; }

bool mayChangeMediaFiles(const QString &command)
{
    if (config().flag(u"SafeFileFM"))
        return true;
    say(command, QStringLiteral("autorisation non accordée : le profil ne permet pas de modifier les fichiers média "
                                "(« Autoriser la modification des fichiers média »)."));
    return false;
}

QString statusText(int status)
{
    if (status > 0)
        return QStringLiteral("Erreur n°") + QString::number(status) + QStringLiteral(": ") + errorDescription(status);
    return copyStatusText(status);
}

struct Arguments {
    bool ok = false;
    bool overwrite = false;
    QStringList files;
};

Arguments parse(const QString &command, const QStringList &args, bool overwriteOption)
{
    Arguments a;
    bool options = true;
    for (const QString &arg : args) {
        if (options && arg == u"--") {
            options = false;
        } else if (options && overwriteOption && arg == u"--ecraser") {
            a.overwrite = true;
        } else if (options && arg.startsWith(u'-') && arg.size() > 1) {
            say(command, QStringLiteral("option inconnue : ") + visibleControls(arg));
            return a;
        } else {
            a.files << arg;
        }
    }
    a.ok = true;
    return a;
}

class Run {
public:
    Run()
    {
        m_profileOpened = loadUserSettings();
        if (!services().shell) {
            services().shell = &m_shell;
            m_installedShell = true;
        }
        installFollowUps();
    }
    ~Run()
    {
        fileOpsHooks() = FileOpsHooks{};
        if (m_installedShell)
            services().shell = nullptr;
    }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
    // False when the profile could not be opened (the reason is on standard error).
    bool profileOpened() const { return m_profileOpened; }

private:
    StderrBoxes m_boxes;
    DesktopShell m_shell;
    bool m_installedShell = false;
    bool m_profileOpened = false;
};

// After a change that took effect: true when its follow-up did too; else the files that still name the
// old path (with the saved branches when they could not be marked) are said, for a status 1.
bool followUpDone(const QString &command, const QString &source, const QString &done, ReferenceOutcome outcome)
{
    ReferenceOutcome outside;
    outside.stale = takeStaleFollowUpFiles();
    outcome.add(outside);
    if (outcome.ok())
        return true;
    for (QString &file : outcome.stale)
        file = visibleControls(file);
    say(command, visibleControls(source) + QStringLiteral(" : ") + done + QStringLiteral(", mais la mise à jour des listes est incomplète. ")
                     + staleReferencesText(outcome));
    return false;
}

int copyOrMove(const QString &command, const QStringList &args, bool move)
{
    const Arguments a = parse(command, args, true);
    if (!a.ok || a.files.size() < 2) {
        return usage::cliUsageError(command);
    }
    Run run;
    if (!run.profileOpened())
        return 1;
    const QString dir = a.files.last();
    if (!QFileInfo(dir).isDir()) {
        say(command, QStringLiteral("répertoire de destination inexistant : ") + visibleControls(dir));
        return 1;
    }
    // The window's copy needs the same right as its moves and renames: one rule for both.
    if (!mayChangeMediaFiles(command))
        return 1;
    int status = 0;
    for (const QString &source : a.files.mid(0, a.files.size() - 1)) {
        const QString absolute = QFileInfo(source).absoluteFilePath();
        CopyOptions o;
        o.interactive = false; // a terminal run asks nothing: an existing target needs --ecraser
        o.overwrite = a.overwrite;
        o.mustExist = true;
        o.move = move;
        const int result = CopieFichier(absolute, QFileInfo(dir).absoluteFilePath(), o);
        if (result == CopyOverwriteRefusedByProgram) {
            const QString target = joinPath(QFileInfo(dir).absoluteFilePath(), fileNameOf(absolute));
            say(command, visibleControls(source) + QStringLiteral(" : ")
                             + (fs::sameFile(absolute, target)
                                    ? QStringLiteral("la source et la destination sont le même fichier.")
                                    : QStringLiteral("le fichier de destination existe déjà (--ecraser pour le remplacer).")));
            status = 1;
            continue;
        }
        if (result != 0) {
            say(command, visibleControls(source) + QStringLiteral(" : ") + statusText(result));
            status = 1;
            continue;
        }
        ReferenceOutcome followUp;
        if (move)
            followUp = runReferenceUpdates(absolute, joinPath(QFileInfo(dir).absoluteFilePath(), fileNameOf(absolute)),
                                           followUpFlags(), true);
        if (!followUpDone(command, source, move ? QStringLiteral("déplacé") : QStringLiteral("copié"), followUp))
            status = 1;
    }
    return status;
}

} // namespace

void installFileFollowUps() { installFollowUps(); }

QStringList takeStaleFollowUpFiles()
{
    QStringList files;
    files.swap(staleOutsideUpdaters());
    return files;
}

int copy(const QStringList &args) { return copyOrMove(QStringLiteral("copy"), args, false); }
int move(const QStringList &args) { return copyOrMove(QStringLiteral("move"), args, true); }

int rename(const QStringList &args)
{
    const QString command = QStringLiteral("rename");
    const Arguments a = parse(command, args, false);
    if (!a.ok || a.files.size() != 2) {
        return usage::cliUsageError(command);
    }
    Run run;
    if (!run.profileOpened())
        return 1;
    const QString source = QFileInfo(a.files[0]).absoluteFilePath();
    const QString newName = a.files[1];
    // A new name, not a path: it stays in the source's directory.
    if (!isValidNewFileName(newName)) {
        say(command, QStringLiteral("nom de fichier invalide : « ") + visibleControls(newName)
                         + QStringLiteral(" » (un nom seul, sans / ni \\ : * ? \" < > |, ni . ou ..)"));
        return 1;
    }
    if (!QFileInfo(source).isFile()) {
        say(command, QStringLiteral("fichier inexistant : ") + visibleControls(a.files[0]));
        return 1;
    }
    if (!mayChangeMediaFiles(command))
        return 1;
    ReferenceOutcome followUp;
    const int result = renameWithFollowUp(source, directoryOf(source) + newName, followUpFlags(), true, &followUp);
    if (result == 0)
        return followUpDone(command, a.files[0], QStringLiteral("renommé"), followUp) ? 0 : 1;
    if (result == -1)
        say(command, QStringLiteral("le nouveau nom de fichier est déjà existant."));
    else if (result == -2)
        say(command, QStringLiteral("les deux fichiers sont identiques."));
    else
        say(command, statusText(result));
    return 1;
}

int trash(const QStringList &args)
{
    const QString command = QStringLiteral("trash");
    const QStringList files = fileArguments(command, args);
    if (files.isEmpty()) {
        return usage::cliUsageError(command);
    }
    Run run;
    if (!run.profileOpened())
        return 1;
    if (!mayChangeMediaFiles(command))
        return 1;
    int status = 0;
    for (const QString &file : files) {
        QString text;
        if (KillFichier(QFileInfo(file).absoluteFilePath(), false, true, false, &text) != 0) {
            say(command, visibleControls(file) + QStringLiteral(" : ") + text);
            status = 1;
        }
    }
    return status;
}

} // namespace au::cli

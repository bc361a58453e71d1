/*
 * Implements the copy and move commands over a list of selected paths. The folder dialog keeps its
 * last answer in a function-local static that every caller shares. copyKindOf decides once per
 * copy whether it is an export, an import or a simple copy. Each loop then hands the files one by
 * one to CopieFichier or renameWithFollowUp. During a loop a StatusKept object saves the status
 * panel text and writes it back when the block ends, and each CopyMoveHost callback is tested
 * before it is called. Both commands stop before doing anything when the SafeFileFM configuration
 * flag is off.
 */
#include "fileops/copymove.h"

#include "base/errors.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/report.h"
#include "fileops/fileops.h"
#include "platform/services.h"
#include "platform/volumes.h"
#include "platform/waitcursor.h"

#include <QDir>
#include <QFileInfo>

namespace au {

namespace {

// Built on first use and kept for the whole run. askDirectory and setLastChosenDirectory write it,
// and lastChosenDirectory reads it.
QString &lastDirectory()
{
    static QString dir;
    return dir;
}

// Gives the form used to compare directories: blanks trimmed, trailing slashes removed while more
// than one character remains (so "/" stays "/"), then case folded. For example, " /Music/Rock// "
// becomes "/music/rock".
QString normalisedDir(const QString &dir)
{
    QString d = trimBlanks(dir);
    while (d.size() > 1 && d.endsWith(u'/'))
        d.chop(1);
    return d.toCaseFolded();
}

// Keeps the fourth panel's text aside and gives it back, with the pointer, however the loop ends.
class StatusKept {
public:
    // Reads the panel text now so the destructor can write it back. When statusText is empty but
    // setStatus is set, the destructor writes an empty text.
    explicit StatusKept(const CopyMoveHost &host) : m_host(host)
    {
        if (m_host.statusText)
            m_text = m_host.statusText();
    }
    ~StatusKept()
    {
        if (m_host.setStatus)
            m_host.setStatus(m_text);
    }
    void show(const QString &text) const
    {
        if (m_host.setStatus)
            m_host.setStatus(text);
    }
    StatusKept(const StatusKept &) = delete;
    StatusKept &operator=(const StatusKept &) = delete;

private:
    // Held by reference, so the host must outlive this object; the object lives only inside the
    // copy and move blocks.
    const CopyMoveHost &m_host;
    QString m_text;
};

// For example, verb "Copie ", i 2, n 5 and path "/a/b.mp3" give "Copie 2/5 /a/b.mp3". The loops
// pass a one-based i.
QString progressText(const QString &verb, qsizetype i, qsizetype n, const QString &path)
{
    return verb + QString::number(i) + u'/' + QString::number(n) + u' ' + path;
}

} // namespace

// ---- The folder dialog ----

QString lastChosenDirectory() { return lastDirectory(); }
// Stores the text as given, with no check. The next dialog opens there.
void setLastChosenDirectory(const QString &dir) { lastDirectory() = dir; }

// With no prompter service this returns an empty text and leaves the remembered directory as it
// was. An answer of "/home/u/Music" is stored and returned as "/home/u/Music/". Before any answer
// the dialog starts at the home directory.
QString askDirectory(const QString &title)
{
    Prompter *p = services().prompter;
    if (!p)
        return QString();
    const QString start = lastDirectory().isEmpty() ? QDir::homePath() : lastDirectory();
    const QString answer = trimBlanks(p->chooseFolder(title, start));
    if (answer.isEmpty())
        return QString();
    lastDirectory() = withSlash(answer);
    return lastDirectory();
}

// ---- Pieces ----

QString copyKindWord(CopyKind kind)
{
    // Simple falls through to the common "Simple" return after the switch.
    switch (kind) {
    case CopyKind::Export: return QStringLiteral("Export");
    case CopyKind::Import: return QStringLiteral("Import");
    case CopyKind::Simple: break;
    }
    return QStringLiteral("Simple");
}

// An empty or all-blank directory never matches, not even an empty entry of mediaDirs.
bool isConfiguredDirectory(const QString &dir, const QStringList &mediaDirs)
{
    const QString d = normalisedDir(dir);
    if (d.isEmpty())
        return false;
    for (const QString &m : mediaDirs)
        if (normalisedDir(m) == d)
            return true;
    return false;
}

// Export wins over import: one selected file inside a media directory is enough, whatever the
// drive. Import also needs a non-empty list and a known drive kind.
CopyKind copyKindOf(const QStringList &files, const QStringList &mediaDirs, std::optional<DriveKind> firstDrive)
{
    for (const QString &f : files)
        if (isConfiguredDirectory(directoryOf(f), mediaDirs))
            return CopyKind::Export;
    if (!files.isEmpty() && firstDrive && (*firstDrive == DriveKind::Removable || *firstDrive == DriveKind::Optical))
        return CopyKind::Import;
    return CopyKind::Simple;
}

// When fullSongName gives nothing, the file keeps its own name. Otherwise the extension comes back
// after a dot, so a full name F and "x.mp3" give "F.mp3", and a file with no extension gives F
// alone.
QString copyTargetName(const QString &path)
{
    const QString full = fullSongName(path);
    if (full.isEmpty())
        return fileNameOf(path);
    const QString ext = extensionOf(path);
    return ext.isEmpty() ? full : full + u'.' + ext;
}

QString moveTargetPath(const QString &dir, const QString &path) { return joinPath(trimBlanks(dir), fileNameOf(path)); }

// ---- Copy ----

int copySelectedFiles(const QStringList &selected, const QStringList &mediaDirs, const CopyMoveHost &host)
{
    const QString procedure = QStringLiteral("Copier fichier(s)");
    if (!config().flag(u"SafeFileFM")) {
        permissionBox(procedure, QString(), Box::Information, QStringLiteral("Opération annulée"));
        return 0;
    }
    if (selected.isEmpty()) {
        showBox(QStringLiteral("Aucune chanson n'a été sélectionnée."), Box::Information,
                product::title(QStringLiteral("Opération impossible")));
        return 0;
    }
    // The kind is decided once, from the whole selection and the drive of its first file, before
    // any target is asked.
    const CopyKind kind = copyKindOf(selected, mediaDirs, driveKindOfNearest(selected.first()));
    QString target;
    // Asks again until the user cancels, which returns 0 with nothing copied, or until the target
    // suits the kind. An export may not land in a configured media directory; import and simple
    // copies accept any directory.
    for (;;) {
        target = askDirectory();
        if (target.isEmpty())
            return 0;
        if (kind != CopyKind::Export || !isConfiguredDirectory(target, mediaDirs))
            break;
        showBox(QStringLiteral("Procédure : ") + procedure
                    + QStringLiteral("\n\nLe répertoire de destination ne doit pas être un répertoire configuré.\n"
                                     "Veuillez choisir un autre répertoire de destination."),
                Box::Information, product::title());
    }
    // Shown once, before the loop, because a simple copy never calls lineFollows.
    if (kind == CopyKind::Simple)
        showBox(QStringLiteral("Procédure : ") + procedure
                    + QStringLiteral("\nFonction 'Simple' activée : Pas de mise à jour dans les liste des fichiers média"),
                Box::Information, product::title());

    int copied = 0;
    {
        // The block ends after finishList, so the saved panel text is written back and the wait
        // cursor released only after the list is finished.
        const StatusKept status(host);
        const WaitCursor wait;
        const qsizetype n = selected.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QString &source = selected.at(i);
            const QString name = copyTargetName(source);
            status.show(progressText(QStringLiteral("Copie "), i + 1, n, source));
            CopyOptions o;
            o.interactive = true;
            o.mustExist = true;
            // newName is set only when the album-based name differs from the file's own name;
            // otherwise CopieFichier names the target after the source.
            if (name != fileNameOf(source))
                o.newName = name;
            QString line;
            // Each file gets a fresh line, and CopieFichier appends its console report to it
            // before it goes to consoleLine.
            o.console = &line;
            const int result = CopieFichier(source, target, o);
            if (host.consoleLine)
                host.consoleLine(line);
            if (result == CopyOk)
                ++copied;
            // Refused overwrites also count here: a file of that name already stands in the
            // target. The path is target + name, and target ends with "/" as askDirectory returns
            // it.
            if (kind != CopyKind::Simple
                && (result == CopyOk || result == CopyOverwriteRefusedByUser || result == CopyOverwriteRefusedByProgram)
                && host.lineFollows)
                host.lineFollows(source, target + name);
            // An error (reported by the copy itself) or a target directory gone stops the loop; a file
            // the user chose to keep, or a missing source, does not.
            if (result > 0 || result == CopyDirectoryMissing || result == CopyDirectoryInvalid
                || result == CopyDirectoryNotCreated)
                break;
        }
        if (host.finishList)
            host.finishList();
    }
    return copied;
}

// ---- Move ----

QString moveSelectedFiles(const QStringList &selected, bool quiet, const QString &targetDir, const CopyMoveHost &host,
                          int *moved)
{
    // Reset first so that every early return leaves a count of 0.
    if (moved)
        *moved = 0;
    const QString impossible = product::title(QStringLiteral("Opération impossible"));
    // In quiet mode the refusal comes back as text and no box is shown.
    if (!config().flag(u"SafeFileFM")) {
        if (quiet)
            return QStringLiteral("Autorisation non accordée : commande annulée");
        permissionBox(QStringLiteral("Copier/Déplacer fichier(s)"), QString(), Box::Information,
                      QStringLiteral("Opération annulée"));
        return QString();
    }
    // The selection, every file present.
    bool collected = !selected.isEmpty();
    if (!collected)
        showBox(QStringLiteral("Aucun fichier média n'a été sélectionné."), Box::Information, impossible);
    // Every selected path must be a regular file. The first one that is not shows its box and ends
    // the command before anything moves.
    for (const QString &f : selected) {
        if (!QFileInfo(f).isFile()) {
            showBox(QStringLiteral("Fichier '") + f + QStringLiteral("' inexistant !"), Box::Information, impossible);
            collected = false;
            break;
        }
    }
    if (!collected)
        return quiet ? QStringLiteral("Aucune sélection : commande annulée") : QString();
    // One selected file inside an album directory refuses the whole command.
    for (const QString &f : selected) {
        if (!isAlbumDirectory(f))
            continue;
        if (quiet)
            return QStringLiteral("Procédure non développée : commande annulée");
        showBox(QStringLiteral("Cette procédure n'est pas encore développée dans ce contexte.\n"
                               "Un fichier média faisant partie d'un Répertoire-Album a été sélectionné.\n\n"
                               "Contexte : Déplacer les fichiers sélectionnés."),
                Box::Information, product::title(QStringLiteral("Opération annulée")));
        return QString();
    }
    // An empty target (a cancelled dialog, or a blank targetDir) returns an empty text with
    // nothing moved.
    const QString target = quiet ? trimBlanks(targetDir) : askDirectory();
    if (target.isEmpty())
        return QString();

    QString error;
    {
        const StatusKept status(host);
        const WaitCursor wait;
        const qsizetype n = selected.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QString &source = selected.at(i);
            status.show(progressText(QStringLiteral("Déplacement "), i + 1, n, source));
            ReferenceOutcome stale;
            // The stale-reference outcome is taken back here, so renameWithFollowUp shows no box
            // of its own for it; this loop reports it instead.
            int code = renameWithFollowUp(source, moveTargetPath(target, source), FollowUpFlags{true, true}, true, &stale);
            if (code == 0) {
                if (moved)
                    ++*moved;
                // Moved, but a list still names the old place: the loop goes on, the user or the quiet
                // caller hears it.
                if (!quiet)
                    showStaleReferences(QStringLiteral("Déplacer fichier(s)\nLe fichier a été déplacé."), stale);
                else if (!stale.ok() && error.isEmpty())
                    error = staleReferencesText(stale).replace(u'\n', QStringLiteral(" "));
                continue;
            }
            // The rename said what went wrong in its own box; the loop stops at the first failure.
            if (code < 0)
                code = 58;
            if (quiet)
                error = QStringLiteral("Erreur n°") + QString::number(code) + QStringLiteral(": ") + errorDescription(code);
            break;
        }
        // Runs however the loop ended, in both modes.
        if (host.boundWidths)
            host.boundWidths();
    }
    return error;
}

} // namespace au

// auralith-cli rename-by-tag [--dry-run] [--v1|--v2] [--] FICHIER...: the batch rename after the tags
// with the open profile's settings (the file-name field separator, the playlist right). Each file
// renamed is printed "ancien -> nouveau" on standard output, each one left as it is on standard error
// with its reason in French; with --dry-run nothing changes and the same lines say what would be done.
// The MP3 tag version is --v1 or --v2, else the profile's display mode (version 2 when it shows file names).
#include "app/usage.h"
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"

#include "config/configuration.h"
#include "fileops/references.h"
#include "fileops/renamebytag.h"

#include <QFileInfo>

namespace au::cli {

namespace {

void say(const QString &text)
{
    writeTo(stderr, QStringLiteral("auralith-cli rename-by-tag : ") + text + u'\n');
}

QString shownName(QString name)
{
    for (QChar &c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(0xFFFD);
    return name;
}

// Source markers are tested before target markers, and the first match gives the French reason, so
// a missing file is reported as missing whatever its target marker says.
QString reasonOf(const RenameEntry &e)
{
    if (e.sourceMarker == markerSourceMissing())
        return QStringLiteral("fichier inexistant");
    if (e.sourceMarker == markerAlbumDirectory())
        return QStringLiteral("le fichier fait partie d'un Répertoire-Album");
    if (e.targetMarker == markerTagMissing())
        return QStringLiteral("tag insuffisant (il manque le titre ou l'artiste)");
    if (e.targetMarker == markerBadName())
        return QStringLiteral("le tag ne donne pas un nom de fichier valide : « ") + shownName(e.target) + QStringLiteral(" »");
    if (e.targetMarker == markerSameName())
        return QStringLiteral("le fichier porte déjà le nom tiré de son tag");
    if (e.targetMarker == markerDuplicate())
        return QStringLiteral("un autre fichier de la liste prend le même nom : ") + visibleControls(e.target);
    if (e.targetMarker == markerTargetTaken())
        return QStringLiteral("un autre fichier porte déjà le nouveau nom : ") + visibleControls(e.target);
    // An unknown combination of markers is shown as the raw marker texts joined together.
    return e.sourceMarker + e.targetMarker;
}

} // namespace

int renameByTag(const QStringList &args)
{
    bool dryRun = false, options = true;
    int mode = 0;
    QStringList files;
    // After "--" every argument is a file, even one that begins with '-'; each path is made
    // absolute as it is read.
    for (const QString &arg : args) {
        if (options && arg == u"--") {
            options = false;
        } else if (options && arg == u"--dry-run") {
            dryRun = true;
        } else if (options && (arg == u"--v1" || arg == u"--v2")) {
            mode = arg == u"--v1" ? 1 : 2;
        } else if (options && arg.startsWith(u'-') && arg.size() > 1) {
            say(QStringLiteral("option inconnue : ") + visibleControls(arg));
            files.clear();
            break;
        } else {
            files << QFileInfo(arg).absoluteFilePath();
        }
    }
    if (files.isEmpty()) {
        return usage::cliUsageError(u"rename-by-tag");
    }
    StderrBoxes boxes;
    if (!loadUserSettings())
        return 1;
    // Only a real rename needs the profile's right to change media files; a dry run changes
    // nothing and goes ahead without it.
    if (!dryRun && !config().flag(u"SafeFileFM")) {
        say(QStringLiteral("autorisation non accordée : le profil ne permet pas de modifier les fichiers média "
                           "(« Autoriser la modification des fichiers média »)."));
        return 1;
    }
    // Mode 0 means neither --v1 nor --v2 was given: display mode 1 picks version 1, any other mode
    // picks version 2.
    if (mode == 0)
        mode = config().number(u"Media_View_File") == 1 ? 1 : 2;
    // Both returns after this point reset fileOpsHooks(), so the hooks installed here do not
    // outlive the command.
    installFileFollowUps();

    RenameBatch batch(buildRenameEntries(files, mode), mode, config().flag(u"SafePlaylist"));
    int status = 0;
    // Every entry that cannot be renamed is reported and sets status 1, but the renamable ones
    // still go ahead.
    for (int row = 0; row < batch.rowCount(); ++row) {
        const RenameEntry &e = batch.entry(row);
        if (!e.renamable()) {
            say(visibleControls(e.source) + QStringLiteral(" : ") + reasonOf(e));
            status = 1;
        }
    }
    // The rows to act on are passed alongside the full entry list, so the skipped entries stay in
    // the batch without being renamed.
    QList<int> rows;
    for (int row = 0; row < batch.rowCount(); ++row)
        if (batch.entry(row).renamable())
            rows << row;
    if (dryRun) {
        for (int row : std::as_const(rows))
            writeTo(stdout, visibleControls(batch.entry(row).source) + QStringLiteral(" -> ") + visibleControls(batch.entry(row).target) + u'\n');
        fileOpsHooks() = FileOpsHooks{};
        return status;
    }
    QList<RenameEntry> entries;
    for (int row = 0; row < batch.rowCount(); ++row)
        entries << batch.entry(row);
    ReferenceOutcome followUp;
    const QList<RenameOutcome> outcomes =
        runRenames(entries, rows, FollowUpFlags{true, config().flag(u"SafePlaylist")}, true, {}, &followUp);
    // A result of 0 is a rename done and printed on standard output; any other result goes to
    // standard error with its reason and sets status 1.
    for (const RenameOutcome &o : outcomes) {
        if (o.result == 0) {
            writeTo(stdout, visibleControls(o.source) + QStringLiteral(" -> ") + visibleControls(o.target) + u'\n');
        } else {
            say(visibleControls(o.source) + QStringLiteral(" : ") + o.reason);
            status = 1;
        }
    }
    // Follow-up files left stale elsewhere are merged into this run's outcome before it is
    // checked, so one message covers both.
    ReferenceOutcome branches;
    branches.stale = takeStaleFollowUpFiles();
    followUp.add(branches);
    if (!followUp.ok()) {
        for (QString &file : followUp.stale)
            file = shownName(file);
        say(QStringLiteral("mise à jour des listes incomplète. ") + staleReferencesText(followUp));
        status = 1;
    }
    fileOpsHooks() = FileOpsHooks{};
    return status;
}

} // namespace au::cli

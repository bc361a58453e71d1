/*
 * Rebuilds the media list from a subset of paths: the lines whose files are missing, the lines
 * whose files still exist, or the files a disk search found. Each case refills through refill,
 * which clears the list and adds the paths again in one batch inside a listing run, then marks the
 * result as a selection ("/1"), fits the columns and updates the status bar. The finding and
 * showing functions call the screen hooks, when installed, to update the shown screen before and
 * store the new one after.
 */
#include "library/missingfiles.h"

#include "base/product.h"
#include "config/configuration.h"
#include "config/report.h"
#include "library/mediadirs.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "library/worktable.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QFileInfo>

namespace au {

namespace {

void box(const QString &text, const QString &kind)
{
    if (Prompter *p = services().prompter)
        p->message(text, Box::OkOnly | Box::Information, product::title(kind));
}

// An empty path counts as missing.
bool fileExists(const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); }

// Replaces the lines with `paths` as a selection, inside one listing run (busy window, progress).
void refill(MediaList &list, const QStringList &paths)
{
    list.clear();
    ListingRun run(list, false);
    list.beginBatch();
    for (const QString &p : paths) {
        list.addLine(p);
        run.step();
    }
    list.endBatch();
}

} // namespace

// Returns the number of missing files; with none, only a box is shown and the list is left as it
// is.
int findMissingFiles(MediaList &list)
{
    QStringList missing;
    for (int row = 0; row < list.count(); ++row) {
        const QString path = list.pathAt(row);
        if (!fileExists(path))
            missing << path;
    }
    if (missing.isEmpty()) {
        box(QStringLiteral("Procédure : Recherche de fichier média inexistant\nTous ces fichiers sont présents."),
            QString());
        return 0;
    }
    if (listingHooks().updateShownScreen)
        listingHooks().updateShownScreen();
    refill(list, missing);
    list.setListMode(QStringLiteral("/1"));
    list.boundColumnWidths();
    list.finishAsSelection();
    if (listingHooks().storeScreen)
        listingHooks().storeScreen();
    return int(missing.size());
}

int eraseMissingFiles(MediaList &list)
{
    // Only a list whose first column is the title is examined; any other gives 0 silently.
    if (list.count() == 0 || list.columns().isEmpty() || list.columns().first().id != ListColumn::Title)
        return 0;
    QStringList kept;
    int missing = 0;
    for (int row = 0; row < list.count(); ++row) {
        const QString path = list.pathAt(row);
        if (fileExists(path))
            kept << path;
        else
            ++missing;
    }
    // When every file is missing the list is left untouched and 0 is returned.
    if (kept.isEmpty()) {
        box(QStringLiteral("Procédure : Effacer fichiers inexistants de la liste\n\n"
                           "Tous les fichiers de la liste sont inexistant !"),
            QStringLiteral("Opération annulée"));
        return 0;
    }
    // The list is rebuilt only when at least one line goes.
    if (missing > 0)
        refill(list, kept);
    box(missing > 0 ? QString::number(missing) + QStringLiteral(" fichier(s) ont été supprimé(s) de la liste.")
                    : QStringLiteral("Aucun fichier n'a été supprimé de la liste.\n(Tous les fichiers sont existants)"),
        QStringLiteral("Effacer fichiers inexistants de la liste"));
    list.setListMode(QStringLiteral("/1"));
    list.boundColumnWidths();
    list.finishAsSelection();
    return missing;
}

void showFoundFiles(MediaList &list, const QStringList &files)
{
    list.setPanel(4, QString());
    if (listingHooks().updateShownScreen)
        listingHooks().updateShownScreen();
    refill(list, files);
    list.boundColumnWidths();
    list.finishAsSelection();
    // An empty result is not stored as a screen.
    if (list.count() > 0 && listingHooks().storeScreen)
        listingHooks().storeScreen();
}

QStringList searchAllDisksIntoList(MediaList &list, const DiskSearchCallback &callback)
{
    // The filter is split at ";" into patterns, and the maximum applies to each pattern, so the
    // total can exceed it.
    DiskSearch search(splitFilter(config().text(u"Media_File_Filter")));
    search.setMaxFilesPerPattern(maxMediaFiles());
    search.setCallback(callback);
    search.searchFixedDisks();
    QStringList files = search.files();
    // The list holds at most the maximum number of lines, whatever the number of patterns.
    if (files.size() > maxMediaFiles()) {
        // With a maximum of 1000 and two patterns finding 800 each, 1600 files are cut to the
        // first 1000 and the user is warned.
        files = files.mid(0, maxMediaFiles());
        warnTooManyFiles(maxMediaFiles());
    }
    showFoundFiles(list, files);
    return files;
}

} // namespace au

/*
 * Decides what "E&ffacer sélection..." may do, and does it. The list mode gives the view, the
 * configuration gives three rights, and RemovalDialogState keeps the options consistent with both.
 * removeSelection checks the rights and the playlists, collects the selection and asks through the
 * request's asker or the installed one. It then rewrites the playlists before deleting any file,
 * and removes the rows from the view last.
 */
#include "playback/removal.h"

#include "base/product.h"
#include "config/configuration.h"
#include "config/report.h"
#include "library/medialist.h"
#include "platform/services.h"
#include "playback/nowplaying.h"
#include "playback/playlist.h"

#include <QFileInfo>
#include <QItemSelectionModel>

namespace au {

namespace {

RemovalAsker &asker()
{
    // One asker shared by setRemovalAsker and askRemoval; it stays empty until the window installs
    // one.
    static RemovalAsker a;
    return a;
}

// An absent key gives the default, so a configuration without these keys allows removal in the
// now-playing list and nothing else.
bool setting(QStringView name, bool fallback) { return config().has(name) ? config().flag(name) : fallback; }

const QString kProcedure = QStringLiteral("Effacer/Supprimer fichiers sélectionnés");

} // namespace

RemovalView removalViewOf(const QString &listMode)
{
    if (listMode == u"/3")
        return RemovalView::NowPlaying;
    if (listMode == u"/4")
        return RemovalView::JukeBox;
    // A playlist view needs a mode that does not start with '/' and has a playlist extension; any
    // other mode, the empty one included, is a display.
    if (!listMode.isEmpty() && !listMode.startsWith(u'/') && isPlaylistExtension(listMode))
        return RemovalView::Playlist;
    return RemovalView::Display;
}

RemovalRights RemovalRights::current()
{
    RemovalRights r;
    r.safeDelInProgress = setting(u"SafeDelInProgress", true);
    r.safePlaylist = setting(u"SafePlaylist", false);
    r.safeFileFM = setting(u"SafeFileFM", false);
    return r;
}

// ---- The dialog ----

RemovalDialogState::RemovalDialogState(RemovalView view, int count, const RemovalRights &rights)
    : m_view(view), m_count(count), m_rights(rights), m_first(firstEnabled())
{
}

QString RemovalDialogState::title() { return QStringLiteral("Effacer le(s) fichier(s) sélectionné(s)"); }

QString RemovalDialogState::countText() const
{
    return QStringLiteral("Nombre de fichiers sélectionnés : ") + QString::number(m_count);
}

QString RemovalDialogState::groupText() { return QStringLiteral("Cocher les cases désirées :"); }
QString RemovalDialogState::okCaption() { return QStringLiteral("O&K"); }
QString RemovalDialogState::cancelCaption() { return QStringLiteral("Annu&ler"); }

QString RemovalDialogState::firstCaption() const
{
    switch (m_view) {
    case RemovalView::Playlist: return QStringLiteral("Effacer la sélection dans cette playlist uniquement");
    case RemovalView::NowPlaying: return QStringLiteral("Effacer la sélection dans l'En cours");
    case RemovalView::JukeBox: return QStringLiteral("Effacer la sélection dans la lecture aléatoire (Juke box)");
    case RemovalView::Display: break;
    }
    return QStringLiteral("Effacer la sélection dans l'affichage uniquement");
}

bool RemovalDialogState::firstEnabled() const
{
    // Only the now-playing view can disable the first option, and only when SafeDelInProgress is
    // off.
    return m_view != RemovalView::NowPlaying || m_rights.safeDelInProgress;
}

QString RemovalDialogState::secondCaption() const
{
    return secondIsOption() ? QStringLiteral("Effacer la sélection de toutes les Playlists")
                            : QStringLiteral("Effacer la sélection dans toutes les playlists");
}

QString RemovalDialogState::deleteCaption()
{
    return QStringLiteral("Supprimer aussi le fichier physique de la mémoire de masse");
}

void RemovalDialogState::setFirst(bool on)
{
    // The first option is an option button: it is only ever chosen, and in a playlist view choosing it
    // releases its neighbour.
    if (!on || !firstEnabled())
        return;
    m_first = true;
    if (secondIsOption())
        m_second = false;
}

void RemovalDialogState::setSecond(bool on)
{
    // Without SafePlaylist the second option never changes. In a playlist view it acts as an
    // option button: unchecking is ignored and checking it unchecks the first. In the other views
    // it is a check box, independent of the first.
    if (!secondEnabled())
        return;
    if (secondIsOption()) {
        if (!on)
            return;
        m_second = true;
        m_first = false;
        return;
    }
    m_second = on;
}

void RemovalDialogState::setDelete(bool on)
{
    if (deleteEnabled())
        m_delete = on;
}

void setRemovalAsker(RemovalAsker a) { asker() = std::move(a); }

// With no asker installed, the command counts as cancelled.
bool askRemoval(RemovalDialogState &state) { return asker() ? asker()(state) : false; }

// ---- The command ----

bool removeSelection(NowPlaying &nowPlaying, MediaList &list, const RemovalRequest &request)
{
    const RemovalRights rights = RemovalRights::current();
    const RemovalView view = removalViewOf(list.listMode());
    // In the now-playing view with neither right, nothing is changed; the deletion right alone is
    // enough to go on.
    if (view == RemovalView::NowPlaying && !rights.safeDelInProgress && !rights.safeFileFM) {
        showBox(QStringLiteral("La fonction demandée est désactivée : \nCommande annulée."), Box::Information,
                product::title());
        return false;
    }
    // The shown playlist only matters in a playlist view; elsewhere it is dropped and only the
    // selector's playlist is checked.
    const QString shown = view == RemovalView::Playlist ? request.shownPlaylist : QString();
    // The playlist that would be rewritten must be changeable, and a shown playlist must not be protected.
    for (const QString &playlist : {request.selectedPlaylist, shown}) {
        if (playlist.isEmpty())
            continue;
        if (!playlistMayChange(playlist)) {
            permissionBox(kProcedure, QString(), Box::Information, QStringLiteral("Opération annulée"));
            return false;
        }
    }
    if (!shown.isEmpty() && !playlistNotProtected(shown)) {
        permissionBox(kProcedure, QStringLiteral("Playlist protégée"), Box::Information, QStringLiteral("Opération annulée"));
        return false;
    }

    if (!nowPlaying.collectSelection())
        return false;
    const QStringList paths = nowPlaying.GlobSelect();
    QList<int> rows;
    for (const QModelIndex &i : list.selection()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    // Rows are sorted and cut to the number of collected paths: five selected rows and three paths
    // keep the three lowest rows.
    rows = rows.mid(0, paths.size());

    RemovalDialogState state(view, int(paths.size()), rights);
    if (!(request.ask ? request.ask(state) : askRemoval(state)))
        return false;

    // The playlists first: when one of them cannot be rewritten (reported), the files and the view stay.
    bool written = true;
    // In a playlist view, the first option rewrites only the shown playlist; otherwise the second
    // option rewrites every playlist of the playlist directory. A negative count marks a failed
    // rewrite.
    if (view == RemovalView::Playlist && state.firstChecked()) {
        // A playlist no longer there holds nothing to remove.
        written = shown.isEmpty() || removeFromPlaylist(shown, paths, kProcedure) >= 0;
    } else if (state.secondChecked()) {
        written = removeFromAllPlaylists(playlistDirectory(), paths, kProcedure) >= 0;
    }
    // A failed rewrite still returns true, since the dialog was confirmed, but no file is deleted
    // and the view keeps its rows.
    if (!written)
        return true;
    // afterDeletion runs only when the box was checked and deleteFiles reported success.
    if (state.deleteChecked() && request.deleteFiles && request.deleteFiles(paths) && request.afterDeletion)
        request.afterDeletion(paths);
    // The view loses the rows only when the first option stayed checked, even when the files were
    // deleted.
    if (state.firstChecked())
        nowPlaying.removeViewRows(rows);
    return true;
}

} // namespace au

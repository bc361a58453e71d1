/*
 * Runs the hierarchical selector's commands on a QItemSelectionModel built over the session's
 * selector model, so the tree view and these commands see one selection. A double click that
 * arrives while a listing runs is kept as a persistent index and replayed from
 * Princip::commandsChanged once the listing has ended, unless the current node moved or the
 * listing was stopped. Every rebuild (refresh, index toggle, batch rename, display mode change)
 * first records the selected node's text, parent text and key, then rebuilds, then calls reselect.
 * Menu entries are computed by menuFor from node facts and carried out by run on the selected
 * node.
 */
#include "app/selectorcommands.h"
#include "app/fileinfo.h"

#include "app/listcoordinator.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/volumes.h"
#include "playback/nowplaying.h"
#include "playback/playlist.h"

#include <QStandardItem>
#include <QTimer>

namespace au {

namespace {
// What the list's status panel says when the user stopped a listing.
const QString listingStopped = QStringLiteral("Chargement interrompu");
} // namespace

// m_selection is constructed on the session's selector model, so every index it holds belongs to
// that tree.
SelectorCommands::SelectorCommands(MainSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_selection(&session.selector())
{
    // The end of a listing makes the window's commands change; its stop is told right after.
    connect(&session.princip(), &Princip::commandsChanged, this, [this] {
        // commandsChanged fires for many changes; only one with a waiting click and no listing
        // running matters. The zero-delay timer defers the replay until after the listing's stop
        // has been reported, so runPendingDoubleClick can read it in panel 4.
        if (m_pendingDoubleClick.isValid() && !m_session.lists().listingRuns())
            QTimer::singleShot(0, this, &SelectorCommands::runPendingDoubleClick);
    });
    connect(&m_selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // Any move of the current node away from the waiting one drops the click; a currentChanged
        // that lands on the same node keeps it.
        if (current != m_pendingDoubleClick)
            m_pendingDoubleClick = QPersistentModelIndex();
    });
    // The signal's flag tells whether all directories (true) or the current one (false) were
    // listed.
    connect(&session.lists(), &ListCoordinator::directoriesListed, this, &SelectorCommands::selectListedDirectories);
    // The artists, albums, genres and years come from file names or from tags as the lines do. The tree
    // follows once the change is over (a command that rebuilds it itself then leaves nothing to do).
    connect(&session.mediaList(), &MediaList::displayModeChanged, this,
            [this] { QTimer::singleShot(0, this, &SelectorCommands::followDisplayMode); });
}

// When refresh runs here, the tree is rebuilt under the new mode and the selected node is looked
// up again by key, then by text.
void SelectorCommands::followDisplayMode()
{
    const SelectorModel &tree = m_session.selector();
    // A tree not built yet is built by start-up in the mode of that moment.
    if (tree.rowCount() == 0 || tree.options().mode == int(config().number(u"Media_View_File")))
        return;
    refresh();
}

// Finds the node that matches what the list now shows, selects it or clears the selection, and
// reports the node's kind to Princip.
void SelectorCommands::selectListedDirectories(bool all)
{
    SelectorModel &tree = m_session.selector();
    QModelIndex node;
    if (all) {
        // With no directories part in the tree, node stays invalid; the loop stops at the first
        // child whose text is the all-directories text.
        if (const QStandardItem *part = tree.part(seltext::directories()))
            for (int i = 0; i < part->rowCount() && !node.isValid(); ++i)
                if (part->child(i)->text() == seltext::allDirectories())
                    node = part->child(i)->index();
    } else if (!currentMediaDirectory().isEmpty()) {
        // The key is the MediaPath prefix, '|', and the directory with a trailing slash; for
        // example, "/music" is looked up as the prefix followed by "|/music/". An empty current
        // directory leaves node invalid.
        node = tree.findKey(QString::fromUtf16(selkey::MediaPath) + u'|' + withSlash(currentMediaDirectory()));
    }
    // An invalid node clears the selection, so the tree shows nothing selected rather than a node
    // the list does not match.
    select(node);
    const QStandardItem *item = tree.itemFromIndex(node);
    const bool directory = selectorNodeKind(item) == SelectorNodeKind::MediaDirectory;
    // Directory for a media directory node, Other for any other found node, None when nothing
    // matched; the last argument says whether the list holds any line.
    m_session.princip().setSelectorNode(directory ? SelectorNode::Directory : node.isValid() ? SelectorNode::Other : SelectorNode::None,
                                        directory, m_session.mediaList().count() > 0);
}

SelectorCommands::~SelectorCommands() = default;

// Starts from the configured options, then adds the facts that only the running session knows.
SelectorOptions SelectorCommands::options() const
{
    SelectorOptions o = SelectorOptions::current();
    o.cdMenu = m_session.princip().state().cdAudioVisible;
    // Drives are queried only while the CD audio menu is shown and a volumes service exists;
    // otherwise cdDrives keeps its default.
    if (o.cdMenu && services().volumes)
        o.cdDrives = services().volumes->cdDrives();
    // The lambda captures nothing, so the build can call it for each playlist path at any time. A
    // playlist that may not change is NotAllowed; one that may change is MayChange when
    // unprotected, otherwise Protected.
    o.playlistRight = [](const QString &path) {
        using Right = SelectorOptions::PlaylistRight;
        if (!playlistMayChange(path))
            return Right::NotAllowed;
        return playlistNotProtected(path) ? Right::MayChange : Right::Protected;
    };
    return o;
}

// ---- The selected node ----

QModelIndex SelectorCommands::selectedNode() const
{
    // The current index wins only while it is also selected; a current node that was deselected
    // falls through to the first selected index.
    const QModelIndex current = m_selection.currentIndex();
    if (current.isValid() && m_selection.isSelected(current))
        return current;
    const QModelIndexList rows = m_selection.selectedIndexes();
    // An empty selection yields an invalid index, which callers treat as "no node".
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void SelectorCommands::select(const QModelIndex &node)
{
    // ClearAndSelect leaves exactly this node selected and current. clear() also resets the
    // current index, which drops any waiting double click through the currentChanged handler.
    if (node.isValid())
        m_selection.setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    else
        m_selection.clear();
}

std::pair<QString, QString> SelectorCommands::selectedTexts() const
{
    const QModelIndex node = selectedNode();
    if (!node.isValid())
        return {seltext::root(), QString()};
    // A top-level node's parent index is invalid, so its parent text comes out empty.
    return {node.data().toString(), node.parent().data().toString()};
}

bool SelectorCommands::reselect(const QString &text, const QString &parentText, const QString &key)
{
    const SelectorModel &tree = m_session.selector();
    // The key is tried first because it survives regrouping under index letters; an empty key goes
    // straight to the text lookup.
    QModelIndex node = key.isEmpty() ? QModelIndex() : tree.findKey(key);
    if (!node.isValid())
        node = tree.findNode(text, parentText);
    // When neither lookup matches, select clears the selection.
    select(node);
    return node.isValid();
}

// ---- Double click ----

void SelectorCommands::runPendingDoubleClick()
{
    // This call is queued, so the state is checked again: a listing may have started, or the click
    // may have been dropped, in the meantime.
    if (!m_pendingDoubleClick.isValid() || m_session.lists().listingRuns())
        return;
    const QModelIndex node = m_pendingDoubleClick;
    // The waiting click is cleared before doubleClicked runs, which may store a new one if another
    // listing has started.
    m_pendingDoubleClick = QPersistentModelIndex();
    // The stopped-listing text in panel 4 means the user interrupted the listing, so the list is
    // partial and the click is dropped.
    if (m_session.mediaList().panel(4) != listingStopped)
        doubleClicked(node);
}

void SelectorCommands::doubleClicked(const QModelIndex &index)
{
    // The list is still being filled: the files it will hold are played once it is whole.
    if (m_session.lists().listingRuns()) {
        // A persistent index follows row moves and becomes invalid if its node is removed.
        m_pendingDoubleClick = index;
        return;
    }
    const QStandardItem *node = m_session.selector().itemFromIndex(index);
    const SelectorNodeKind kind = selectorNodeKind(node);
    // Nothing happens for a kind that does not play on double click or when the list is empty.
    if (!doubleClickPlays(kind) || m_session.mediaList().count() == 0)
        return;
    // The list shows the selected node's files, so a playlist that is double clicked without being
    // the selected node would play the wrong lines.
    if (kind == SelectorNodeKind::Playlist && selectedNode() != index) {
        showBox(QStringLiteral("Veuillez sélectionner une playlist dans le sélecteur hiérarchique (à gauche)."),
                Box::OkOnly | Box::Exclamation, product::title(QStringLiteral("Opération impossible")));
        return;
    }
    // A false result means the replacement did not happen, and the playlist is then not recorded.
    if (!m_session.nowPlaying().replaceFromView())
        return;
    if (kind == SelectorNodeKind::Playlist) {
        // Only the file name of the playlist's path is kept as the last played playlist and shown
        // in panel 4.
        m_lastPlayed = fileNameOf(node->data(SelectorModel::PathRole).toString());
        m_session.mediaList().setPanel(4, m_lastPlayed);
    }
}

// ---- Pop-up menu ----

std::vector<SelectorMenuEntry> SelectorCommands::menuFor(const QModelIndex &index) const
{
    const QStandardItem *node = m_session.selector().itemFromIndex(index);
    const SelectorNodeKind kind = selectorNodeKind(node);
    // The facts start from the per-kind defaults; line count, the album flag and the playlist
    // rights are then filled in from the session.
    SelectorMenuFacts facts = SelectorMenuFacts::current(kind);
    facts.lineCount = m_session.mediaList().count();
    if (kind == SelectorNodeKind::MediaDirectory || kind == SelectorNodeKind::SubDirectory)
        facts.albumDirectory = isAlbumDirectory(keyValue(SelectorModel::keyOf(node)));
    if (kind == SelectorNodeKind::Playlist) {
        const QString path = node->data(SelectorModel::PathRole).toString();
        facts.playlistMayChange = playlistMayChange(path);
        facts.playlistNotProtected = playlistNotProtected(path);
    }
    return selectorMenu(facts);
}

void SelectorCommands::run(SelectorMenuItem item)
{
    using I = SelectorMenuItem;
    // Separator entries carry no action.
    switch (item) {
    case I::RemoveDirectory:
        removeDirectory();
        break;
    case I::ArtistIndex:
    case I::AlbumIndex:
        toggleIndex(item == I::ArtistIndex);
        break;
    case I::RenameArtist:
    case I::RenameAlbum:
        rename(item == I::RenameArtist);
        break;
    case I::Collapse:
    case I::Expand:
        Q_EMIT m_session.selectorExpandAll(item == I::Expand);
        break;
    case I::Refresh:
        refresh();
        break;
    case I::PlaySeparator:
    case I::AlbumInfoSeparator:
    case I::TreeSeparator:
        break;
    case I::PlaylistEdit:
        m_session.editSelectedPlaylist();
        break;
    case I::PlaylistRename:
        m_session.renameSelectedPlaylist();
        break;
    case I::PlaylistDelete:
        m_session.deleteSelectedPlaylist();
        break;
    case I::Play: {
        // An album directory is listed once selected: its files become the now-playing list.
        const QStandardItem *node = m_session.selector().itemFromIndex(selectedNode());
        const SelectorNodeKind kind = selectorNodeKind(node);
        // Play acts only on a media or sub directory that is an album directory and whose files
        // are already in the list.
        if ((kind == SelectorNodeKind::MediaDirectory || kind == SelectorNodeKind::SubDirectory)
            && isAlbumDirectory(keyValue(SelectorModel::keyOf(node))) && m_session.mediaList().count() > 0)
            m_session.nowPlaying().replaceFromView();
        break;
    }
    case I::AlbumInfo:
        m_session.showListedAlbumInfo();
        break;
    case I::CreateAlbumDirectory:
        m_session.createAlbumFromList();
        break;
    case I::PlaylistInfo: {
        const QStandardItem *node = m_session.selector().itemFromIndex(selectedNode());
        // PlaylistInfo opens the file information only when the selected node is a playlist.
        if (selectorNodeKind(node) == SelectorNodeKind::Playlist)
            openFileInfo({node->data(SelectorModel::PathRole).toString()});
        break;
    }
    }
}

void SelectorCommands::toggleIndex(bool artists)
{
    const QStringView name = artists ? u"TV_FM_FirstTrie_Artist" : u"TV_FM_FirstTrie_Album";
    // The new value is the opposite of the stored flag; when it cannot be saved, the tree is left
    // untouched.
    const bool grouped = !config().flag(name);
    if (!config().set(name, grouped))
        return;
    const QModelIndex node = selectedNode();
    const bool hadSelection = node.isValid();
    // Text, parent text and key are read before setGrouping, because regrouping the branch
    // invalidates the node's index.
    const QString text = node.data().toString(), parentText = node.parent().data().toString();
    const QString key = node.data(SelectorModel::KeyRole).toString();
    m_session.selector().setGrouping(artists, grouped);
    // A value keeps its key whether it stands under a letter or not; a letter that is gone leaves its part
    // selected.
    if (hadSelection && !reselect(text, parentText, key))
        reselect(artists ? seltext::artists() : seltext::albums(), seltext::root());
}

void SelectorCommands::refresh()
{
    const QModelIndex node = selectedNode();
    const auto [text, parentText] = selectedTexts();
    const QString key = node.data(SelectorModel::KeyRole).toString();
    // Options are read again, so CD drives and playlist rights are current after the rebuild.
    m_session.selector().build(options(), false, true);
    // The key recorded before the build is empty when nothing was selected, and the text lookup
    // then falls back to the root's text.
    reselect(text, parentText, key);
}

void SelectorCommands::removeDirectory()
{
    SelectorModel &tree = m_session.selector();
    const QStandardItem *node = tree.itemFromIndex(selectedNode());
    if (selectorNodeKind(node) != SelectorNodeKind::MediaDirectory)
        return;
    // The returned index is the node to select after the removal; an invalid one ends the command
    // with only the tree changed.
    const QModelIndex current = tree.removeMediaDirectory(node);
    if (!current.isValid())
        return;
    Princip &p = m_session.princip();
    // Princip gets the new directory count and the current media directory after the removal.
    p.setMediaDirectories(int(mediaDirectories().size()), currentMediaDirectory());
    select(current);
    MediaList &list = m_session.mediaList();
    // Any running listing is cancelled before the new node's directory is listed, so two listings
    // never fill the same list.
    m_session.lists().cancelListing();
    p.setListMode(QStringLiteral("/0"));
    // The directory path comes from the key of the node that is now selected, and the files are
    // filtered by Media_File_Filter.
    MediaLister(list).listDirectory(keyValue(SelectorModel::keyOf(tree.itemFromIndex(current))),
                                    config().text(u"Media_File_Filter"), false, false, true);
    // The newly selected node is reported as a media directory, with whether the listing found any
    // line.
    p.setSelectorNode(SelectorNode::Directory, true, list.count() > 0);
}

void SelectorCommands::rename(bool artist)
{
    // A batch rename works on the listed files, so an empty list ends it at once.
    if (m_session.mediaList().count() == 0)
        return;
    const QStandardItem *node = m_session.selector().itemFromIndex(selectedNode());
    if (selectorNodeKind(node) != (artist ? SelectorNodeKind::Artist : SelectorNodeKind::Album))
        return;
    // The unknown artist or album stands for many unrelated files and is refused with a message.
    if (node->text() == (artist ? unknownArtistText() : unknownAlbumText())) {
        showBox((artist ? QStringLiteral("Procédure : Renommer l'Artiste\n L'artiste '")
                        : QStringLiteral("Procédure : Renommer l'Album\n L'album '"))
                    + node->text() + QStringLiteral("' ne peut pas être renommé par lot."),
                Box::OkOnly | Box::Information, product::title(QStringLiteral("Opération annuler")));
        return;
    }
    // A top-level item has no parent item, so its parent text is empty.
    const QString oldText = node->text(), parentText = node->parent() ? node->parent()->text() : QString();
    MediaList &list = m_session.mediaList();
    BatchRename dialog(artist, oldText);
    dialog.setFiles(list.selectedPaths(), m_session.albumHost().parts,
                    [&list, saved = list.panel(4)](const QString &t) { list.setPanel(4, t.isEmpty() ? saved : t); });
    const bool done = askBatchRename(dialog);
    // Counts are reported even when the dialog was cancelled, because files may already have been
    // renamed.
    m_session.princip().setListCounts(list.count(), list.selectedCount());
    if (!done)
        return;
    // The node takes the new name: the tree is read again, the node selected and listed again.
    refresh();
    const QString newText = trimBlanks(dialog.newName());
    // For example, a new artist name "  Foo " becomes "Foo" and the key becomes the Artist prefix
    // followed by "|Foo".
    const QString newKey = QString::fromUtf16(artist ? selkey::Artist : selkey::Album) + u'|' + newText;
    // The click on the renamed node lists its files again; when no node matched, nothing is
    // listed.
    if (reselect(newText, parentText, newKey))
        m_session.selectorClicked(selectedNode());
}

} // namespace au

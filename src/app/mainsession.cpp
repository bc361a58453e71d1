/*
 * Builds and wires one run of the program around the main media list. The constructor creates the
 * list, Princip, the player with its now-playing queue, the external windows, the selector and the
 * command objects in an order where each later object takes references to earlier ones. It then
 * registers each menu command on Princip as a named action, mostly lambdas that capture `this` or
 * a member. It also fills the global config, tag-save, listing and file follow-up hooks so that
 * code elsewhere calls back into this session. Selector clicks, playlists, album directories and
 * stored screens all end in the same list, and the screen memory records each listing with its
 * list mode and shown playlist. The destructor clears the actions and hooks that point at members
 * before it resets those members, in the order the comments there give.
 */
#include "app/mainsession.h"
#include "app/configcommand.h"
#include "app/fileinfo.h"
#include "app/wizard.h"

#include "app/consolehost.h"
#include "app/diskcommands.h"
#include "app/filecommands.h"
#include "app/hotkeys.h"
#include "app/playerremote.h"
#include "app/listcoordinator.h"
#include "app/playercommands.h"
#include "app/searchcommands.h"
#include "app/selectorcommands.h"
#include "app/princip.h"
#include "base/paths.h"
#include "config/configexport.h"
#include "config/confighooks.h"
#include "config/report.h"
#include "app/commands.h"
#include "fileops/numbering.h"
#include "fileops/picturefollowup.h"
#include "fileops/fileops.h"
#include "fileops/references.h"
#include "app/listmenu.h"
#include "app/picturecommands.h"
#include "fileops/albumfile.h"
#include "fileops/albuminfo.h"
#include "fileops/replacereference.h"
#include "fileops/renamebytag.h"
#include "fileops/renamesingle.h"
#include "library/disksearch.h"
#include "library/medialine.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/worktable.h"
#include "library/screenmemory.h"
#include "library/listcommands.h"
#include "config/appdirs.h"
#include "base/err.h"
#include "platform/mediaengine.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "playback/playlist.h"
#include "playback/playlistview.h"
#include "playback/playlistchoice.h"
#include "playback/playlistmanage.h"
#include "playback/removal.h"
#include "playback/bookmarks.h"
#include "playback/extwindows.h"
#include "playback/cdaudio.h"
#include "playback/playlistsearch.h"
#include "playback/resume.h"
#include "playback/playerprobe.h"
#include "config/filetypes.h"
#include "playback/reducedplayer.h"
#include "selector/selectormenu.h"
#include "selector/savedbranches.h"
#include "selector/selectormodel.h"
#include "tags/tagsave.h"
#include "base/product.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"
#include "config/profiles.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/volumes.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace au {

namespace {

// The first MainSession constructed; instance() returns it, and only that session's destructor
// clears it and removes the global hooks.
MainSession *g_session = nullptr;

// The engine of a machine where none could be built: every file fails to open, as the player reports.
class UnavailableEngine final : public MediaEngine {
public:
    // Opening any path fails with NotAvailable, so the player reports the file as unplayable
    // instead of the session lacking an engine.
    MediaStatus open(const QString &) override { return MediaStatus::failure(MediaError::NotAvailable); }
    MediaStatus run() override { return unusable(); }
    MediaStatus pause() override { return unusable(); }
    MediaStatus stop() override { return unusable(); }
    // The comma operator zeroes the out-parameter before the failure is returned, so a caller that
    // ignores the status still reads 0 seconds.
    MediaStatus duration(double &seconds) override { return seconds = 0, unusable(); }
    MediaStatus position(double &seconds) override { return seconds = 0, unusable(); }
    MediaStatus setPosition(double) override { return unusable(); }
    MediaStatus setRate(double) override { return unusable(); }
    // A normal rate of 1.0 and, below, a volume of 0 and empty sizes are the neutral answers of
    // the calls that return values rather than statuses.
    double rate() override { return 1.0; }
    MediaStatus setVolume(int) override { return unusable(); }
    int volume() override { return 0; }
    MediaStatus setBalance(int) override { return unusable(); }
    // The one status-returning call that succeeds: attaching the engine to a window is accepted,
    // and only the playback calls report NotAvailable.
    MediaStatus setOwner(quintptr) override { return MediaStatus::success(); }
    MediaStatus setVideoGeometry(int, int, int, int) override { return unusable(); }
    QSize videoWindowSize() override { return QSize(); }
    MediaStatus setFullScreen(bool) override { return unusable(); }
    QSize nativeVideoSize() override { return QSize(); }
    void release() override {}

private:
    // The single failure status that every playback call of this engine returns.
    static MediaStatus unusable() { return MediaStatus::failure(MediaError::NotAvailable); }
};

class UnavailableEngineFactory final : public MediaEngineFactory {
public:
    // Each call hands out a fresh engine of this kind; the constructor uses this factory when it
    // is given no factory.
    std::unique_ptr<MediaEngine> create() override { return std::make_unique<UnavailableEngine>(); }
};

} // namespace

// The members built here depend on each other: later constructor steps pass references to objects
// built earlier, so the order of the steps below matters.
MainSession::MainSession(MediaEngineFactory *engines, QObject *parent) : QObject(parent)
{
    // Without a factory the session owns a fallback one in m_noEngines, and the player and
    // external windows take their engine reference from it.
    if (!engines) {
        m_noEngines = std::make_unique<UnavailableEngineFactory>();
        engines = m_noEngines.get();
    }
    m_list = std::make_unique<MediaList>();
    m_princip = std::make_unique<Princip>();
    // The screen memory lives in the session directory (startScreenMemory()); without one it stays off.
    m_screens = std::make_unique<ScreenMemory>(appDirs().sessionTempFile(3));
    // The new screen memory starts empty, with no current screen.
    m_screens->reset();

    // The information line reads the played file's artist and title from the file, whatever the list shows.
    PlayerHooks hooks;
    // A video starts where the resume file says it was left.
    hooks.resumePosition = [](const QString &path) { return RSM_Position(path); };
    // The played file's associated picture goes to the window's picture area.
    hooks.showPicture = [this](const QString &path) {
        // m_pictures is only built further down the constructor, so a picture the player reports
        // before then is dropped here.
        if (m_pictures)
            m_pictures->showPlayed(path);
    };
    // The hooks are moved into the player; the local `hooks` is not read after this line.
    m_player = std::make_unique<PlayerController>(*engines, nullptr, std::move(hooks));
    // The now-playing list needs both the player and the list; the player then takes it as its
    // queue, a link the destructor breaks before either goes.
    m_nowPlaying = std::make_unique<NowPlaying>(*m_player, *m_list);
    m_player->setQueue(m_nowPlaying.get());
    m_playerCommands = std::make_unique<PlayerCommands>(*m_princip, *m_player, *m_list);
    m_extWindows = std::make_unique<ExternalWindows>(*engines, *m_player);
    m_playerKeys = std::make_unique<PlayerKeys>(*m_princip, *m_player, *m_extWindows);
    // The remote is built from the player, the now-playing list and the key handler, so it comes
    // after all three.
    m_remote = std::make_unique<PlayerRemote>(*m_princip, *m_player, *m_nowPlaying, *m_playerKeys);
    // The remote's links start at once; the destructor resets m_remote first, before anything it
    // reads from.
    m_remote->startLinks();
    m_princip->setAction(QStringLiteral("MNAideRaccourcis"), [] { showShortcutSummary(); });

    // The coordinator drives listings into m_list and is what most commands below cancel before
    // refilling the list.
    m_lists = std::make_unique<ListCoordinator>(*m_princip, *m_list);
    // "&Ouvrir...": a playlist fills the list with its entries; an audio or video file becomes the only line.
    const auto showPlaylistFile = [this](const QString &path) {
        // The listing in progress is stopped before the playlist's lines are written, so its lines
        // are not added into them.
        m_lists->cancelListing();
        // The screen shown keeps the lines it had before they go.
        if (listingHooks().updateShownScreen)
            listingHooks().updateShownScreen();
        // m_shownPlaylist is set before the list is filled; storeScreen() records it with the
        // lines, and the removal and save commands compare the list mode with its file name.
        m_shownPlaylist = path;
        // The work table's capacity bounds how many lines the playlist gives; the list mode it
        // chooses goes to Princip through the callback.
        showPlaylist(*m_list, path, workTable().capacity(), [this](const QString &mode) { m_princip->setListMode(mode); });
        // The last playlist is remembered even when the path is not a file; the second argument
        // tells Princip whether it is.
        m_princip->setLastPlaylistShown(path, QFileInfo(path).isFile());
        // Princip's counts are refreshed after each filling of the list, as the other list
        // commands of this file also do.
        m_princip->setListCounts(m_list->count(), m_list->selectedCount());
    };
    // Kept in m_showPlaylist so that selectorClicked, restoreLastList, showSavedPlaylist,
    // listInAlbumOrder and the file commands all show a playlist the same way.
    m_showPlaylist = showPlaylistFile;
    m_selector = std::make_unique<SelectorModel>();
    // The first opener shows a playlist file as above; the second hands a path to the coordinator
    // to show it on its own.
    m_princip->setOpeners(showPlaylistFile, [this](const QString &path) { m_lists->showOnly(path); });
    m_consoleHost = std::make_unique<SessionConsoleHost>(*m_princip, *m_lists);
    m_console = std::make_unique<Console>(m_consoleHost.get());
    // The console is registered globally; the destructor unregisters it only when the registered
    // console is still this one.
    setRunConsole(m_console.get());
    m_princip->setAction(QStringLiteral("MNAffichageCommandes"), [this] { openConsoleWindow(*m_console, false); });
    m_princip->setAction(QStringLiteral("MNAffichageProgrammes"), [this] { openConsoleWindow(*m_console, true); });
    // The last playlist is read from Princip's state when the command runs, not when it is
    // installed.
    m_princip->setAction(QStringLiteral("MNListeAfficherDerniere"),
                         [this, showPlaylistFile] { showPlaylistFile(m_princip->state().lastPlaylistShown); });
    m_princip->setAction(QStringLiteral("MNListeAfficherAleatoire"),
                         [this] {
                             // The shuffle takes its random numbers in [0, 1) from Qt's global
                             // generator through the callback.
                             showShuffled(*m_list, [] { return QRandomGenerator::global()->generateDouble(); });
                             m_princip->setListCounts(m_list->count(), m_list->selectedCount());
                         });
    // Only the selected lines go into the new playlist; an empty returned path means nothing was
    // saved, and a saved one is selected and shown.
    m_princip->setAction(QStringLiteral("MNLectureEnrNouvPlaylist"), [this] {
        const QString saved = saveAsNewPlaylist(m_list->selectedPaths(), true);
        if (!saved.isEmpty())
            showSavedPlaylist(saved);
    });
    // A file given on the command line goes through playFile(), which keeps the now-playing
    // position.
    m_lists->setCommandLinePlayer([this](const QString &path) { playFile(path); });
    // A second session neither replaces the global instance nor removes its hooks on destruction.
    if (!g_session)
        g_session = this;
    m_selectorCommands = std::make_unique<SelectorCommands>(*this);
    // The list menu, the picture commands and the search commands each take the session or its
    // parts, so they come after the coordinator and selector commands they use.
    m_listMenu = std::make_unique<ListMenu>(*this);
    m_pictures = std::make_unique<PictureCommands>(*m_princip, *m_list, *m_player, *m_lists);
    // The picture actions are registered on Princip here and removed by removePictureCommands() in
    // the destructor before m_pictures is reset.
    installPictureCommands(*m_princip, *m_pictures);
    m_searches = std::make_unique<SearchCommands>(*this);
    // The now-playing file keeps the selected node, and start-up selects it again.
    m_nowPlaying->selectedNode = [this] { return m_selectorCommands->selectedTexts(); };
    m_nowPlaying->selectNode = [this](const QString &node, const QString &parent) {
        m_selectorCommands->reselect(node, parent);
    };
    // The hooks are installed before the actions: the actions of later install steps run code that
    // calls through these hooks.
    installHooks();
    // The refresh action installed here reads m_diskCommands only when it runs, after the last
    // lines of this constructor have built it.
    installActions();
    installNowPlayingActions();
    installPlaylistActions();
    installExternalWindowActions();
    installScreenActions();
    installConfigurationCommand(*this);
    installFileInfoCommands(*this);
    // The file commands take a copy of the playlist opener, which works through m_lists and
    // m_princip, still owned here.
    m_fileCommands = std::make_unique<FileCommands>(*this, m_showPlaylist);
    m_diskCommands = std::make_unique<DiskCommands>(*this);
    m_diskCommands->installActions();
}

MainSession::~MainSession()
{
    m_remote.reset(); // the desktop lets go of the player first
    // The profile change sink installed by installActions captures `this`; it is emptied first so
    // no profile change reaches a session being destroyed.
    setProfileChangeSink({});
    // These two actions capture m_console; they are emptied before the console member goes.
    for (const char *name : {"MNAffichageCommandes", "MNAffichageProgrammes"})
        m_princip->setAction(QString::fromLatin1(name), {});
    // The global console is cleared only when it is still this session's console.
    if (runConsole() == m_console.get())
        setRunConsole(nullptr);
    // Only the session that is the global instance removes the global hooks and clears the
    // instance.
    if (g_session == this) {
        removeHooks();
        g_session = nullptr;
    }
    // The external windows let their players go before the main player they pause and resume.
    for (const char *name : {"MNLectureJouerExterne", "MNListeAfficherExterne"})
        m_princip->setAction(QString::fromLatin1(name), {});
    // The global external-window pointer is cleared only when it still points at this session's
    // windows.
    if (externalWindows() == m_extWindows.get())
        setExternalWindows(nullptr);
    m_extWindows.reset();
    // The player lets its file go before the list it reads its labels from; its commands go first.
    m_playerCommands.reset();
    // The picture actions are removed before the picture commands they call are destroyed.
    removePictureCommands(*m_princip);
    m_pictures.reset();
    // Every now-playing action captures the raw pointer `n`; all of them are emptied before
    // m_nowPlaying is reset two steps below.
    for (const char *name : {"MNLectureJouerSelection", "MNLectureAdditionnerEnCours", "MNLectureJouerRapide",
                             "MNLectureForcerProgExterne", "MNLectureAfficherEnCours", "MNLectureViderAffichage",
                             "MNOptionLectureBoucle", "MNOptionJukeBoxAfficher", "MNOptionJukeBoxDemarrer",
                             "MNOptionJukeBoxStopper", "MNOptionSommeilProgrammer", "MNOptionSommeilDesactive"})
        m_princip->setAction(QString::fromLatin1(name), {});
    // The player lets go of its queue before the now-playing list is destroyed, then the player
    // goes, then the coordinator.
    m_player->setQueue(nullptr);
    m_nowPlaying.reset();
    m_player.reset();
    m_lists.reset();
}

// Null until a session has been constructed, and again after that session's destructor.
MainSession *MainSession::instance() { return g_session; }

QString MainSession::lineField(const QString &path, int column) const
{
    // The column's position in the list; a negative one means the list does not show that column,
    // and the answer is empty.
    const int col = m_list->columnOf(ListColumn(column));
    if (col < 0)
        return QString();
    // The first row whose path equals `path` exactly gives the text; a path on no row gives an
    // empty string.
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->pathAt(row) == path)
            return m_list->data(m_list->index(row, col)).toString();
    return QString();
}

// The selector is rebuilt with the selector commands' options; forceSearch is passed on as given.
void MainSession::buildSelector(bool forceSearch) { m_selector->build(m_selectorCommands->options(), false, forceSearch); }

void MainSession::selectorClicked(const QModelIndex &index)
{
    SelectorModel &tree = *m_selector;
    const QStandardItem *node = tree.itemFromIndex(index);
    // Clicks on nothing, on the root or on a node without a parent item do nothing.
    if (!node || node == tree.root() || !node->parent())
        return;
    const QStandardItem *parent = node->parent();
    // partChild: the node sits directly under one of the root's parts, which is how the playlists,
    // directories, CD drives, genres and years entries are told apart by their part's text.
    const bool partChild = parent->parent() == tree.root();
    const QString key = SelectorModel::keyOf(node);
    // A node's kind is the prefix of its key before '|'; kindIs(word) tests that prefix.
    const auto kindIs = [&](const char16_t *word) { return key.startsWith(QString::fromUtf16(word) + u'|'); };
    const auto hasLines = [this] { return m_list->count() > 0; };

    if (partChild && parent->text() == seltext::playlists()) {
        // The playlist's path is kept as the selected playlist even when empty, and only a
        // non-empty one is shown.
        const QString path = node->data(SelectorModel::PathRole).toString();
        m_selectedPlaylist = path;
        if (!path.isEmpty())
            m_showPlaylist(path);
        // The last argument tells Princip whether the playlist is protected, which is the negation
        // of playlistNotProtected(path).
        m_princip->setSelectorNode(SelectorNode::Playlist, false, hasLines(), !playlistNotProtected(path));
        return;
    }
    if (kindIs(selkey::MediaPath)) {
        // A media directory with its album directories; an album directory alone.
        const bool top = partChild && parent->text() == seltext::directories();
        m_lists->cancelListing();
        // The list mode "/0" is set before the directory listing fills the list.
        m_princip->setListMode(QStringLiteral("/0"));
        // The directory named by the key's value is listed with the configured file filter; `top`
        // chooses whether its album directories come too.
        MediaLister(*m_list).listDirectory(keyValue(key), config().text(u"Media_File_Filter"), top, false, true);
        // An album directory listed alone is then put in its album's order by listInAlbumOrder().
        if (!top)
            listInAlbumOrder(keyValue(key));
        m_princip->setSelectorNode(top ? SelectorNode::Directory : SelectorNode::Other, top, hasLines());
        return;
    }
    // The "all directories" child of the directories part lists every media directory through the
    // coordinator.
    if (partChild && parent->text() == seltext::directories() && node->text() == seltext::allDirectories()) {
        m_lists->listAllDirectories();
        m_princip->setSelectorNode(SelectorNode::Other, false, hasLines());
        return;
    }
    // A child of the CD drives part lists the drive named by the node's text.
    if (partChild && parent->text() == seltext::cdDrives()) {
        listCdDriveNode(node->text());
        return;
    }
    // Children of the genres and years parts are tag values; the other value nodes are told by the
    // kinds of their keys.
    const bool tagValue = partChild && (parent->text() == seltext::genres() || parent->text() == seltext::years());
    const bool value = tagValue || kindIs(selkey::Artist) || kindIs(selkey::Album) || kindIs(selkey::AudioExt)
                       || kindIs(selkey::AudioAll) || kindIs(selkey::VideoExt) || kindIs(selkey::VideoAll)
                       || kindIs(selkey::OtherExt) || kindIs(selkey::OtherAll);
    if (!value)
        return; // part and letter nodes only open
    // Tag values cannot be listed while the list shows file names: the box names the procedure and
    // nothing is listed.
    if (tagValue && config().number(u"Media_View_File") == ModeFileName) {
        if (services().prompter)
            services().prompter->message(QStringLiteral("Procédure : TrieChansonChamp1\nTag impossible en mode Nom de fichier!"),
                                         Box::OkOnly | Box::Exclamation, product::title(QStringLiteral("Opération impossible")));
        return;
    }
    // The node's files, as the selector model holds them, are shown through the coordinator.
    m_lists->showSelection(tree.filesOf(node));
    SelectorNode kind = SelectorNode::Other;
    if (kindIs(selkey::Artist))
        kind = SelectorNode::Artist;
    else if (kindIs(selkey::Album))
        kind = node->text() == unknownAlbumText() ? SelectorNode::UnknownAlbum : SelectorNode::Album;
    m_princip->setSelectorNode(kind, false, hasLines());
}

bool MainSession::playFile(const QString &path)
{
    // The file itself, not the now-playing list's current entry: the list goes on after it at its end.
    const int current = m_nowPlaying->current();
    // The current entry is 0 only for the length of the call; a saved current of, say, 5 is put
    // back whatever JouePlayer returns.
    m_nowPlaying->setCurrent(0);
    const bool played = m_player->JouePlayer(path, true, false, false, true);
    m_nowPlaying->setCurrent(current);
    return played;
}

void MainSession::profileCommand()
{
    ProfileSession &profiles = profileSession();
    const ProfileDialogAsker &ask = profileDialogAsker();
    // Without a dialog asker the command does nothing, not even the menu refresh at its end.
    if (!ask)
        return;
    // A borrowed profile's rights change the second entry from borrowing to giving back.
    const bool borrowed = !profiles.borrowedProfile().isEmpty();
    const QString picked = askChoice(
        QStringLiteral("Profil de configuration"),
        {ChoiceEntry{QStringLiteral("Changer de profil de configuration..."), QStringLiteral("change")},
         ChoiceEntry{borrowed ? QStringLiteral("Restituer les pouvoirs de la session actuelle")
                              : QStringLiteral("Ouvrir les pouvoirs d'un autre profil dans la session actuelle..."),
                     QStringLiteral("rights")}});
    // An unknown key, including that of a cancelled choice, maps to -1 and only the menu refresh
    // runs.
    const int choice = picked == u"change" ? 0 : picked == u"rights" ? 1 : -1;
    if (choice == 0) {
        ProfileDialogRequest request = profileDialogRequest(ProfileDialogRequest::Kind::Switch);
        // The keep box starts as it was last left, and an accepted answer stores its state again.
        request.keepTicked = m_profileKeepTicked;
        // The dialog checks each name and password with checkProfileDialog() before it closes.
        const auto answer = ask(request, [&request](const QString &n, const QString &pw) {
            return checkProfileDialog(n, pw, request.listPresentation);
        });
        if (answer) {
            m_profileKeepTicked = answer->keep;
            changeProfile(answer->name, answer->keep, answer->saveFirst, answer->noAutoSearch, answer->fileNameMode);
        }
    } else if (choice == 1 && borrowed) {
        // With rights already borrowed, the second entry gives them back without a dialog.
        profiles.giveBack();
    } else if (choice == 1) {
        const ProfileDialogRequest request = profileDialogRequest(ProfileDialogRequest::Kind::Borrow);
        // The dialog closes on a known name and password; the rights are taken once it has.
        QString name, password;
        // The name and password are captured only on an Accepted check, so they hold the last
        // accepted pair when the dialog returns.
        const auto answer = ask(request, [&](const QString &n, const QString &pw) {
            const ProfileCheck c = checkProfileDialog(n, pw, request.listPresentation);
            if (c == ProfileCheck::Accepted) {
                name = n;
                password = pw;
            }
            return c;
        });
        if (answer)
            borrowFromDialog(name, password);
    }
    // The profile menu's visibility is refreshed after every outcome, cancellations included.
    m_princip->setProfileMenuVisible(profiles.commandVisible());
}

void MainSession::changeProfile(const QString &name, bool keep, bool saveFirst, bool noAutoSearch, bool fileNameMode)
{
    ProfileSession &profiles = profileSession();
    // An unknown profile name changes nothing.
    if (profiles.table().indexOf(name) < 0)
        return;
    // Saving first only applies when the configuration is replaced: the external windows close,
    // then the current configuration is written.
    if (saveFirst && !keep) {
        m_extWindows->closeAll();
        SaveFichierInit(); // failures are reported inside
    }
    // The profile opens in both cases; the steps below only differ when the configuration is not
    // kept.
    profiles.open(name);
    if (!keep) {
        // The new profile's configuration file is read when it exists; otherwise the automatic
        // configuration builds one.
        if (QFileInfo(NomFichierCfg()).isFile())
            OpenFichierInit();
        else
            ConfigurationAutomatique();
        // The two dialog choices are applied after the load, so they override whatever the file
        // just read holds.
        if (noAutoSearch)
            config().set(u"Start_User_SearchPathFMAuto", false);
        if (fileNameMode)
            config().set(u"Media_View_File", 0);
    }
    // Kept or not, the configuration runs with the new profile's level: opening it applied the level to the
    // kept configuration (keeping aside the authorisations it lowered, which come back with a profile of
    // level 1); a configuration just read holds the new profile's own authorisations.
    if (!keep) {
        // The new profile's rights are applied, then the window, selector and lists are rebuilt
        // for it.
        profiles.applyOpenRights();
        showOpenedProfile();
    }
    // Princip's commands are refreshed in every case, so the enabled entries follow the new
    // profile's level.
    m_princip->refreshCommands();
}

// The window, the selector, the now-playing list and the screen memory of the profile just opened.
void MainSession::showOpenedProfile()
{
    // No file stays selected across profiles.
    m_princip->setSelectedFile(QString(), false);
    // Without a window only the lists and the selector are rebuilt.
    if (m_window) {
        m_window->applyLayout();
        m_window->refresh();
    }
    buildSelector(false);
    m_lists->cancelListing();
    // The list is emptied before the profile's last list is restored into it, with no media file
    // to show.
    m_list->clear();
    restoreLastList(QString());
    syncPlaylistDirectory();
    syncResumeFile();
    refreshScreenStates();
}

void MainSession::restoreLastList(const QString &mediaFile, const QString &playlistFile)
{
    m_lists->applyProfileLayout();
    // The list mode names the playlist shown last when it is a file name of the playlist directory.
    const QString mode = m_list->listMode();
    // A mode of at least five characters without a '/' is a playlist's file name, e.g. "rock.m3u"
    // gives playlistDirectory() + "rock.m3u"; a mode like "/3" gives nothing.
    const QString lastPlaylist = mode.size() >= 5 && !mode.contains(u'/') ? playlistDirectory() + mode : QString();
    // The playlist view is only taken when that path is an existing file.
    const bool playlistView = !lastPlaylist.isEmpty() && QFileInfo(lastPlaylist).isFile();
    const bool emptyList = m_list->count() == 0;
    // The list is read in every case, so that the exit writes back the list it read and not an empty one.
    m_nowPlaying->load(!playlistView && emptyList);
    if (playlistView) {
        m_showPlaylist(lastPlaylist);
        // The status panel names the playlist shown, and the selector's node for it is selected
        // again.
        m_list->setPanel(4, baseNameOf(lastPlaylist));
        // Its node, when the tree lists the playlists.
        m_selectorCommands->reselect(baseNameOf(lastPlaylist), seltext::playlists());
    }
    // The coordinator restores the rest of the profile's list, with `mediaFile` passed as given.
    m_lists->restoreLastList(mediaFile);
    // The list shown is the first screen of a screen memory that starts again.
    m_screens->reset();
    // An empty restored list is not stored as a first screen.
    if (m_list->count() > 0)
        storeScreen();
    // A playlist file given to play must exist; a missing one gets the box and is not played.
    if (!playlistFile.isEmpty()) {
        if (!QFileInfo(playlistFile).isFile())
            showBox(QStringLiteral("Fichier '") + playlistFile + QStringLiteral("' inexistant !"), Box::Exclamation,
                    product::title(QStringLiteral("Opération impossible")));
        else
            playPlaylist(*m_nowPlaying, *m_list, playlistFile);
    }
}

void MainSession::setWindowShown()
{
    // From here on the hooks read the window's live geometry and column widths instead of the
    // profile file's.
    m_windowShown = true;
    m_nowPlaying->setViewShown();
}

void MainSession::installActions()
{
    Princip &p = *m_princip;
    p.setAction(QStringLiteral("MNSessionUtilisateur"), [this] { profileCommand(); });
    // A profile change updates the caption suffix and the profile menu's visibility.
    setProfileChangeSink([this](const QString &suffix) {
        Q_EMIT profileCaptionChanged(suffix);
        m_princip->setProfileMenuVisible(profileSession().commandVisible());
    });
    p.setAction(QStringLiteral("MNAffichageDevelopperArbo"), [this] { Q_EMIT selectorExpandAll(true); });
    p.setAction(QStringLiteral("MNAffichageReduireArbo"), [this] { Q_EMIT selectorExpandAll(false); });
    p.setAction(QStringLiteral("MNConfig_SaveNow"), [this] {
        // Without a window there is no dialog, and the command does nothing.
        if (!m_window)
            return;
        const std::optional<SaveNowChoice> choice = m_window->askSaveNow();
        // A cancelled dialog returns no choice and nothing is saved.
        if (!choice)
            return;
        // Failures are reported inside; a save that went through says so in the status bar.
        if (!choice->playing && !choice->view && !choice->profile)
            m_lists->notify(QStringLiteral("Aucun fichier de configuration coché : rien n'a été enregistré"));
        else if (saveConfigurationNow(*choice))
            m_lists->notify(QStringLiteral("Fichiers de configuration enregistrés"));
    });
    // The selector actions capture the raw pointer, so they keep working with m_selectorCommands
    // as long as it lives.
    SelectorCommands *selector = m_selectorCommands.get();
    p.setAction(QStringLiteral("MNFichierSupprimerRepertoire"), [selector] { selector->removeDirectory(); });
    p.setAction(QStringLiteral("MNFichierRenArtiste"), [selector] { selector->rename(true); });
    p.setAction(QStringLiteral("MNFichierRenAlbum"), [selector] { selector->rename(false); });
    // "Actualis&er" refreshes the tree on the left: the directory selector when it shows, else the
    // hierarchical selector.
    p.setAction(QStringLiteral("MNAffichageActualiser"), [this, selector] {
        // The value 1 of TV_Mode selects the directory tree's refresh; any other value refreshes
        // the selector.
        if (config().number(u"TV_Mode") == 1)
            m_diskCommands->refreshDirTree();
        else
            selector->refresh();
    });
    p.setAction(QStringLiteral("MNExportCfg"), [] { MNExportCfg(); });
    // The rename, resume and search actions are installed by their own methods, in this order,
    // after the actions above.
    installRenameActions();
    p.setAction(QStringLiteral("MNImportCfg"), [] { MNImportCfg(); });
    installResumeActions();
    installSearchAndCdActions();
}

namespace {
// The messages of a screen memory operation that did not go through.
void reportScreenResult(ScreenMemory &m, ScreenMemory::Result r, const QString &procedure, const QString &context)
{
    // Only the three failing results have messages; any other result passes silently.
    switch (r) {
    case ScreenMemory::Result::Vanished:
        // The vanished-memory box shows only when takeWarning() grants it.
        if (m.takeWarning())
            standardMessage(QStringLiteral("Sauvegarde écrans"), QStringLiteral("Sauvegarde introuvable : Fonctions annulées"),
                            QString(), Box::Information, QStringLiteral("Opération impossible"));
        break;
    // A damaged memory only beeps, and only when a prompter exists.
    case ScreenMemory::Result::Damaged:
        if (services().prompter)
            services().prompter->beep();
        break;
    case ScreenMemory::Result::Failed:
        // The memory's error is raised first so that reportError() reports it with the procedure
        // and context given.
        raiseError(m.error());
        reportError(procedure, context);
        break;
    default:
        break;
    }
}
} // namespace

void MainSession::startScreenMemory()
{
    // A new screen memory replaces the old one on the same session file, starts empty, and the
    // menu states follow it.
    m_screens = std::make_unique<ScreenMemory>(appDirs().sessionTempFile(3));
    m_screens->reset();
    refreshScreenStates();
}

void MainSession::storeScreen()
{
    QStringList paths = m_list->paths();
    const int maximum = workTable().capacity();
    // Lines past the work table's capacity are not stored: with a capacity of 100 and 120 lines
    // the first 100 are kept and the warning shown.
    if (paths.size() > maximum) {
        paths = paths.mid(0, maximum);
        warnTooManyFiles(maximum);
    }
    // A screen holds the list mode, the playlist shown and the paths, so showScreen() can set all
    // three back.
    const ScreenMemory::Result r = m_screens->store(StoredScreen{m_list->listMode(), m_shownPlaylist, paths});
    // A failure's context names the file and the memory's current index and count.
    reportScreenResult(*m_screens, r, QStringLiteral("SauveEcran_Fichier"),
                       QStringLiteral("Fichier '") + m_screens->file() + QStringLiteral("'\nSauveEcran.Index = ") +
                           QString::number(m_screens->current()) + QStringLiteral("\nSauveEcran.Count = ") +
                           QString::number(m_screens->count()));
    refreshScreenStates();
}

// Before the list is emptied for a new content: the shown screen takes the lines it still has.
void MainSession::updateShownScreen()
{
    const QString mode = m_list->listMode();
    // Only modes for which updatesBeforeRestore() holds, and only when a screen is shown (numbered
    // from 1), have their screen rewritten.
    if (!ScreenMemory::updatesBeforeRestore(mode) || m_screens->shown() < 1)
        return;
    // The shown screen's paths are replaced by the list's current lines; the empty string is
    // passed in place of a playlist.
    const ScreenMemory::Result r = m_screens->update(m_screens->shown(), QString(), m_list->paths());
    reportScreenResult(*m_screens, r, QStringLiteral("SauveEcran_Fichier"), QStringLiteral("Fichier '") + m_screens->file() + u'\'');
}

void MainSession::showScreen(int number, bool update)
{
    StoredScreen screen;
    const ScreenMemory::Result r = m_screens->read(number, screen);
    // A screen that cannot be read leaves the list as it is; the failure is reported and the menu
    // states refreshed.
    if (r != ScreenMemory::Result::Done) {
        reportScreenResult(*m_screens, r, QStringLiteral("SauveEcran_Restore"), QStringLiteral("Fichier '") + m_screens->file() + u'\'');
        refreshScreenStates();
        return;
    }
    if (services().prompter)
        services().prompter->setWaitCursor(true);
    m_lists->cancelListing();
    // With `update`, the screen shown so far takes the lines it still has before the list is
    // emptied.
    if (update)
        updateShownScreen();
    m_list->clear();
    // The mode goes to both the list and Princip, so the commands' rules see the restored mode.
    m_list->setListMode(screen.mode);
    m_princip->setListMode(screen.mode);
    m_shownPlaylist = screen.playlist;
    // The lines are added in one batch, stopping at the work table's capacity.
    m_list->beginBatch();
    const int maximum = workTable().capacity();
    for (const QString &path : screen.paths) {
        if (m_list->count() >= maximum)
            break;
        m_list->addLine(path);
    }
    m_list->endBatch();
    // After the lines, the widths, the selection count and the counts are refreshed and the status
    // panel is emptied.
    m_list->boundColumnWidths();
    m_list->showSelectionCount();
    m_list->setPanel(4, QString());
    m_princip->setListCounts(m_list->count(), m_list->selectedCount());
    Q_EMIT m_list->toolbarRefreshRequested();
    refreshScreenStates();
    if (services().prompter)
        services().prompter->setWaitCursor(false);
}

void MainSession::refreshMoveButtons()
{
    // A flag per row marks the selected rows, e.g. rows 1 and 3 of four give [false, true, false,
    // true]; rows outside the list are skipped.
    QVector<bool> selected(m_list->count(), false);
    for (const QModelIndex &i : m_list->selection()->selectedRows())
        if (i.row() >= 0 && i.row() < selected.size())
            selected[i.row()] = true;
    const QString mode = m_list->listMode();
    // The second argument is true when the mode is a playlist's file name, i.e. non-empty and not
    // starting with '/'.
    const MoveStates st = moveStates(mode, !mode.isEmpty() && !mode.startsWith(u'/'), selected);
    m_princip->setMoveButtons(st.up, st.down);
}

void MainSession::refreshScreenStates()
{
    const QString mode = m_list->listMode();
    const ScreenStates st = m_screens->states(mode);
    // Each button's tooltip depends on the current list mode, and the enabled states are set
    // together at the end.
    m_princip->setToolTip(QStringLiteral("SauveEcran.Precedent"), m_screens->previousTip(mode));
    m_princip->setToolTip(QStringLiteral("SauveEcran.Efface"), m_screens->eraseTip(mode));
    m_princip->setToolTip(QStringLiteral("SauveEcran.Suivant"), m_screens->nextTip(mode));
    m_princip->setScreenMemory(m_screens->menuEnabled(), st.previous, st.erase, st.next);
}

void MainSession::installScreenActions()
{
    Princip &p = *m_princip;
    // Going back rewrites the shown screen first only in modes where updatesBeforeRestore() holds;
    // the other moves always rewrite it.
    const auto previous = [this] {
        const QString mode = m_list->listMode();
        // A move returning 0 has no screen to go to; the states are still refreshed.
        if (const int n = m_screens->goPrevious(mode))
            showScreen(n, ScreenMemory::updatesBeforeRestore(mode));
        refreshScreenStates();
    };
    const auto next = [this] {
        if (const int n = m_screens->goNext())
            showScreen(n, true);
        refreshScreenStates();
    };
    const auto first = [this] {
        if (const int n = m_screens->goFirst())
            showScreen(n, true);
        refreshScreenStates();
    };
    const auto last = [this] {
        if (const int n = m_screens->goLast())
            showScreen(n, true);
        refreshScreenStates();
    };
    const auto erase = [this] {
        ScreenMemory::Result r;
        // A non-zero number is the screen now shown after the erase; zero means the erase did not
        // go through and `r` tells why.
        if (const int n = m_screens->eraseCurrent(&r))
            showScreen(n, true);
        else
            reportScreenResult(*m_screens, r, QStringLiteral("SauveEcran_Fichier"),
                               QStringLiteral("Fichier '") + m_screens->file() + u'\'');
        refreshScreenStates();
    };
    // Selection and moving of the list's lines.
    p.setAction(QStringLiteral("MNEditionSelectionnerTout"), [this] {
        if (m_list->count() == 0)
            return;
        // Every row from the first to the last is added to the selection; an empty list is left
        // alone.
        m_list->selection()->select(QItemSelection(m_list->index(0, 0), m_list->index(m_list->count() - 1, 0)),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_list->showSelectionCount();
    });
    p.setAction(QStringLiteral("MNEditionInverserSelection"), [this] {
        if (m_list->count() == 0)
            return;
        // Toggle inverts each row's selection state over the whole list.
        m_list->selection()->select(QItemSelection(m_list->index(0, 0), m_list->index(m_list->count() - 1, 0)),
                                    QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        m_list->showSelectionCount();
    });
    const auto move = [this](bool up) {
        QVector<bool> selected(m_list->count(), false);
        for (const QModelIndex &i : m_list->selection()->selectedRows())
            if (i.row() >= 0 && i.row() < selected.size())
                selected[i.row()] = true;
        QVector<int> order;
        // moveSelection() writes the new row order; false means there is no move, e.g. the
        // selection already at the edge, and the list is untouched.
        if (!moveSelection(selected, up, order))
            return;
        m_list->applyOrder(order); // the lines keep their texts, icons and colours
        refreshMoveButtons();
        // The lines of a playlist change their order on screen only: the panel says the file keeps its own.
        noteOrderNotSaved(*m_list, m_list->listMode());
    };
    p.setAction(QStringLiteral("MNListeMonter"), [move] { move(true); });
    p.setAction(QStringLiteral("MNListeDescendre"), [move] { move(false); });
    // The move buttons follow each selection change and each model reset.
    connect(m_list->selection(), &QItemSelectionModel::selectionChanged, this, [this] { refreshMoveButtons(); });
    connect(m_list.get(), &QAbstractItemModel::modelReset, this, [this] { refreshMoveButtons(); });

    p.setAction(QStringLiteral("SauveEcran.Precedent"), previous);
    p.setAction(QStringLiteral("SauveEcran.Suivant"), next);
    p.setAction(QStringLiteral("SauveEcran.Efface"), erase);
    p.setAction(QStringLiteral("MNAffichageMemoireEcran"), [this, first, previous, erase, next, last] {
        const ScreenStates st = m_screens->states(m_list->listMode());
        // All five moves are offered; each entry carries the negation of its state from states().
        const std::vector<ChoiceEntry> entries{
            {QStringLiteral("Début"), QStringLiteral("first"), !st.first},
            {QStringLiteral("Précédent"), QStringLiteral("previous"), !st.previous},
            {QStringLiteral("Effacer l'actuel"), QStringLiteral("erase"), !st.erase},
            {QStringLiteral("Suivant"), QStringLiteral("next"), !st.next},
            {QStringLiteral("Fin"), QStringLiteral("last"), !st.last},
        };
        // A key that matches none of the five, such as that of a cancelled choice, does nothing.
        const QString key = askChoice(QStringLiteral("Mémoire écran"), entries);
        if (key == QLatin1String("first"))
            first();
        else if (key == QLatin1String("previous"))
            previous();
        else if (key == QLatin1String("erase"))
            erase();
        else if (key == QLatin1String("next"))
            next();
        else if (key == QLatin1String("last"))
            last();
    });
    refreshScreenStates();
}

void MainSession::searchSelectedInPlaylists() { searchInPlaylists(m_list->selectedPaths()); }

void MainSession::listCdDriveNode(const QString &drive)
{
    // Only a drive the machine lists is asked for its disc.
    Volumes *volumes = services().volumes;
    // A drive the machine does not list, or no volume service, gives an empty table of contents.
    const QByteArray toc = volumes && volumes->cdDrives().contains(drive) ? volumes->cdTableOfContents(drive) : QByteArray();
    m_lists->cancelListing();
    // The list mode becomes "/5" only when the drive listed at least one line.
    if (listCdDrive(*m_list, drive, toc) > 0)
        m_princip->setListMode(QStringLiteral("/5"));
    m_princip->setSelectorNode(SelectorNode::Other, false, m_list->count() > 0);
    m_princip->setListCounts(m_list->count(), m_list->selectedCount());
}

void MainSession::installSearchAndCdActions()
{
    Princip &p = *m_princip;
    // No console command shows "CD &Audio": on a machine with an optical drive the menu is there from the
    // start, and with it the selector's part "CD Rom ".
    if (services().volumes && !services().volumes->cdDrives().isEmpty())
        p.setCdAudioVisible(true);
    p.setAction(QStringLiteral("MNEditionRechercherPlaylists"), [this] { searchSelectedInPlaylists(); });
    p.setAction(QStringLiteral("MNOptionSupplementComparerPlaylists"), [this] {
        // The comparison's lines go to the list; clearing goes through the now-playing list, and
        // storing a screen through the listing hook when one is set.
        comparePlaylists([this](const QStringList &lines) {
            const auto clear = [this] {
                m_nowPlaying->ViderAffichage(true);
                return m_list->count() == 0; // a refused juke-box question keeps the lines
            };
            const auto store = [] {
                if (listingHooks().storeScreen)
                    listingHooks().storeScreen();
            };
            showLinesInList(lines, *m_list, clear, store);
            m_princip->setListCounts(m_list->count(), m_list->selectedCount());
        });
    });
    // The CD audio menu only tells the list mode; it has no work of its own.
    p.setAction(QStringLiteral("MNOptionCDAudio"), [] {});
    p.setAction(QStringLiteral("MNOptionBonusCdPlayerIni"), [this] {
        m_lists->cancelListing();
        // The CD database file named by MediaFile_CDA_DataBase fills the list, after any listing
        // in progress has been cancelled.
        listCdDatabase(*m_list, config().text(u"MediaFile_CDA_DataBase"), true, true, true);
        m_princip->setListCounts(m_list->count(), m_list->selectedCount());
    });
}

void MainSession::installResumeActions()
{
    Princip &p = *m_princip;
    p.setAction(QStringLiteral("MNLectureEnrReprise"), [this] {
        CtlPlayer_CLS &player = m_player->MonPlayer();
        const QString path = player.Filename();
        const double position = player.CurrentPosition();
        // Failures are reported inside; a record written says so in the status bar.
        const bool kept = !path.isEmpty() && config().flag(u"Play_RSM_SaveFilePosition") && EstVideo(extensionOf(path));
        // saveResumePosition() runs before `kept` is tested, so the record is written whatever
        // kept says; a kept save that fails stays silent here because its failure is reported
        // inside.
        if (saveResumePosition() && kept)
            m_lists->notify(QStringLiteral("Reprise lecture enregistrée : ") + fileNameOf(path) + QStringLiteral(" à ")
                            + timeText(position));
        else if (!kept)
            m_lists->notify(config().flag(u"Play_RSM_SaveFilePosition")
                                ? QStringLiteral("Reprise lecture non enregistrée : aucune vidéo en lecture")
                                : QStringLiteral("Reprise lecture non enregistrée : désactivée dans la configuration"));
    });
    p.setAction(QStringLiteral("MNFichierRepriseLecture"), [this] {
        // "&Jouer" plays the record's file in an external window, which starts it at its position.
        openResumeDialog([this](const QString &path) { m_extWindows->open({path}, QString(), true); },
                         [](const QStringList &paths) { openFileInfo(paths); });
        // The dialog may have removed or written the resume file, so the menu's state is read
        // again.
        syncResumeFile();
    });
    p.setAction(QStringLiteral("MNEditionSignets"), [this] {
        CtlPlayer_CLS &player = m_player->MonPlayer();
        BookmarkEditor::Player access;
        // The bookmark editor reads and sets the main player's position through these callbacks,
        // each time it needs them.
        access.position = [this] { return m_player->MonPlayer().CurrentPosition(); };
        access.seek = [this](double seconds) { m_player->MonPlayer().setCurrentPosition(seconds); };
        // A file counts as a video for the editor only when one is playing.
        openBookmarkEditor(player.Filename(), !player.Filename().isEmpty() && player.isVideo(), std::move(access));
    });
    // The menu entry follows the file: looked at again as the player moves on (a stat a second at most).
    connect(m_player.get(), &PlayerController::changed, this, &MainSession::syncResumeFile);
}

bool MainSession::saveResumePosition()
{
    CtlPlayer_CLS &player = m_player->MonPlayer();
    const QString path = player.Filename();
    // With no file playing there is nothing to save, and that counts as success.
    if (path.isEmpty())
        return true;
    // The record takes the file's current position and duration; the menu then follows the resume
    // file's existence.
    const bool saved = RSM_EnrPos(path, player.CurrentPosition(), player.Duration());
    syncResumeFile();
    return saved;
}

void MainSession::syncResumeFile()
{
    const QString file = resumeFilePath();
    // A resume path without a directory part counts as no file.
    const bool exists = !directoryOf(file).isEmpty() && QFileInfo(file).isFile();
    // Princip is only told when the state changes.
    if (m_princip->state().resumeFileExists != exists)
        m_princip->setResumeFileExists(exists);
}

namespace {

// Artist, album and title as the file-name display mode reads them; the unknown texts count as empty.
NameParts namePartsOf(const QString &path)
{
    const ListSettings s = ListSettings::current();
    const LineFields f = fieldsFromFileName(path, s);
    // A name part equal to the settings' unknown-artist or unknown-album text becomes empty; the
    // title is kept as read.
    return NameParts{f.artist == s.unknownArtist ? QString() : f.artist, f.album == s.unknownAlbum ? QString() : f.album,
                     f.title};
}

} // namespace

void MainSession::installRenameActions()
{
    Princip &p = *m_princip;
    // Each album command takes albumHost(), built fresh at each call, so it sees the current list
    // and media directories.
    p.setAction(QStringLiteral("MNFichierCreerRepAlbum"), [this] { createAlbumFromList(); });
    p.setAction(QStringLiteral("MNListeInfosAlbum"), [this] { showListedAlbumInfo(); });
    p.setAction(QStringLiteral("MNOptionBonusDeplacerRepAlbum"), [this] {
        moveOutOfAlbum(m_list->selectedPaths(), albumHost());
        m_princip->setListCounts(m_list->count(), m_list->selectedCount());
    });
    p.setAction(QStringLiteral("MNFichierRenTAG"), [this] {
        renameByTag(m_list->selectedPaths(), [] {
            // The chosen key is "1" or "2"; a cancelled choice gives an empty key, and toInt()
            // turns it into 0.
            const QString key = askChoice(QStringLiteral("Renommer fichier(s) suivant Tag"),
                                          {ChoiceEntry{QStringLiteral("Tag MP3 v1"), QStringLiteral("1")},
                                           ChoiceEntry{QStringLiteral("Tag MP3 v2"), QStringLiteral("2")}});
            return key.toInt();
        });
        m_princip->setListCounts(m_list->count(), m_list->selectedCount());
    });
    p.setAction(QStringLiteral("MNFichierRenFichier"), [this] { renameSelectedFileOf(*m_list); });
    p.setAction(QStringLiteral("MNOptionSupplementNumeroter"), [this] {
        // Each line showing `from` is passed to addLine with `to` and position row + 1, the form
        // the follow-ups below use for lines that already exist.
        numberFiles(m_list->selectedPaths(), [this](const QString &from, const QString &to) {
            for (int row = 0; row < m_list->count(); ++row)
                if (m_list->pathAt(row) == from)
                    m_list->addLine(to, row + 1);
        });
        m_princip->setListCounts(m_list->count(), m_list->selectedCount());
    });
}

void MainSession::renameSelectedFileOf(MediaList &list)
{
    const QStringList selected = list.selectedPaths();
    // Only a selection of exactly one line is renamed.
    if (selected.size() != 1)
        return;
    // A result of 0 refreshes the counts, which are always those of the main list, whichever list
    // was passed.
    if (renameOneFile(selected.first(), namePartsOf) == 0)
        m_princip->setListCounts(m_list->count(), m_list->selectedCount());
}

void MainSession::installNowPlayingActions()
{
    Princip &p = *m_princip;
    NowPlaying *n = m_nowPlaying.get();
    p.setAction(QStringLiteral("MNLectureJouerSelection"), [n] { n->playSelection(); });
    p.setAction(QStringLiteral("MNLectureAdditionnerEnCours"), [n] { n->appendSelection(); });
    p.setAction(QStringLiteral("MNLectureJouerRapide"), [n] { n->quickPlay(); });
    p.setAction(QStringLiteral("MNLectureForcerProgExterne"), [n] { n->forceExternal(); });
    p.setAction(QStringLiteral("MNLectureAfficherEnCours"), [n] { n->AffichePlayListEnCour(); });
    // Clearing keeps the screen memory in step: a listing's screen takes its lines before they go and the
    // emptied list becomes a new screen; the now-playing list and the juke box show the stored screen again.
    p.setAction(QStringLiteral("MNLectureViderAffichage"), [this, n] {
        const QString mode = m_list->listMode();
        // playing: the mode is one for which updatesBeforeRestore() does not hold; the shown
        // screen is then restored after clearing instead of a new one being stored.
        const bool playing = !ScreenMemory::updatesBeforeRestore(mode);
        const int before = m_list->count();
        if (!playing) {
            // For a listing, the shown screen takes its lines before they are cleared.
            m_screens->rememberShown(false);
            updateShownScreen();
        }
        n->ViderAffichage();
        // The list still has lines, or it was already empty and the now-playing list still has
        // entries after the call, e.g. 0 lines shown before and 3 entries after: the command
        // returns.
        if (m_list->count() != 0 || (playing && before == 0 && n->count() != 0))
            return; // refused or not confirmed
        if (!playing) {
            // A listing's emptied list becomes a new screen; in the other modes the previous
            // screen of that mode is shown again without rewriting the current one.
            storeScreen();
        } else if (const int screen = m_screens->goPrevious(mode)) {
            showScreen(screen, false);
        }
        refreshScreenStates();
    });
    p.setAction(QStringLiteral("MNOptionLectureBoucle"), [this, n] {
        n->toggleLoop();
        // The loop state changes the commands' rules, so Princip refreshes them.
        m_princip->refreshCommands();
    });
    p.setAction(QStringLiteral("MNOptionJukeBoxAfficher"), [n] { n->jukeBoxShow(); });
    p.setAction(QStringLiteral("MNOptionJukeBoxDemarrer"), [n] { n->jukeBoxStart(); });
    p.setAction(QStringLiteral("MNOptionJukeBoxStopper"), [n] { n->jukeBoxStop(); });
    p.setAction(QStringLiteral("MNOptionSommeilProgrammer"), [n] { n->sleepProgram(); });
    p.setAction(QStringLiteral("MNOptionSommeilDesactive"), [n] { n->sleepDisable(); });
    // Next and previous walk the now-playing list; in the reduced window they walk the media file list,
    // and the list then has no current entry.
    p.setAction(QStringLiteral("Precedent"), [this, n] {
        if (m_playerCommands->reduced().active()) {
            // In the reduced window the current entry is set to 0 before the reduced player moves
            // through the media list.
            n->setCurrent(0);
            m_playerCommands->reduced().previous();
        } else {
            n->previous();
        }
    });
    p.setAction(QStringLiteral("Suivant"), [this, n] {
        if (m_playerCommands->reduced().active()) {
            n->setCurrent(0);
            m_playerCommands->reduced().next();
        } else {
            n->next();
        }
    });
    // Each change of the now-playing list is passed to Princip through syncNowPlaying(), which
    // also runs once now.
    connect(n, &NowPlaying::changed, this, &MainSession::syncNowPlaying);
    syncNowPlaying();
}

void MainSession::installPlaylistActions()
{
    Princip &p = *m_princip;
    // The physical deletion: the files go to the trash while `SafeWinCorbeil` is on, else for good, after
    // the question of the file operations. The right to change media files is the dialog's condition and
    // is asked again here, where the files go.
    m_deleteFiles = [](const QStringList &paths) {
        // Without SafeFileFM the deletion is refused with a box and reports false.
        if (!config().flag(u"SafeFileFM")) {
            permissionBox(QStringLiteral("Effacer/Supprimer fichiers sélectionnés"), QString(), Box::Information,
                          QStringLiteral("Opération annulée"));
            return false;
        }
        QList<int> errors;
        // The trash is used while SafeWinCorbeil is on; the returned flag is the deletion's
        // result.
        return deleteFiles(paths, &errors, true, config().flag(u"SafeWinCorbeil"));
    };
    // The playlist commands follow the directory's playlists: looked at again whenever the selection,
    // which they act on, changes.
    connect(m_list->selection(), &QItemSelectionModel::selectionChanged, this, &MainSession::syncPlaylistDirectory);
    // The directory's state is read once at installation, then on each selection change.
    syncPlaylistDirectory();
    p.setAction(QStringLiteral("MNLectureEnrExistPlaylist"), [this] {
        QStringList selection = m_list->selectedPaths();
        // A selection larger than the now-playing list's capacity is cut to that capacity after
        // the warning.
        if (selection.size() > NowPlaying::capacity()) {
            warnTooManyFiles(NowPlaying::capacity());
            selection = selection.mid(0, NowPlaying::capacity());
        }
        QStringList added;
        const QString path = addSelectionToExistingPlaylist(selection, askPlaylistChoice, &added);
        // An empty path means no playlist was chosen and nothing changes.
        if (path.isEmpty())
            return;
        // The playlist on show takes the new lines at once.
        if (!added.isEmpty() && path == m_shownPlaylist && m_list->listMode() == fileNameOf(path)) {
            m_list->beginBatch();
            for (const QString &a : std::as_const(added))
                m_list->addLine(a);
            m_list->endBatch();
            m_list->showCount();
        }
        // The playlist written becomes the last playlist shown.
        m_princip->setLastPlaylistShown(path, QFileInfo(path).isFile());
        m_princip->setListCounts(m_list->count(), m_list->selectedCount());
    });
    p.setAction(QStringLiteral("MNLectureEnrEnCoursNouvPlaylist"), [this] {
        // Every line of the list is saved, not just the selection, with a third argument the
        // selection's save does not pass.
        const QString saved = saveAsNewPlaylist(m_list->paths(), true, true);
        if (!saved.isEmpty())
            showSavedPlaylist(saved);
    });
    p.setAction(QStringLiteral("MNListeJouer"), [this] {
        // Playing needs a playlist node in the selector and a remembered path.
        if (m_princip->state().node == SelectorNode::Playlist && !m_selectedPlaylist.isEmpty())
            playPlaylist(*m_nowPlaying, *m_list, m_selectedPlaylist);
    });
    // Each pair of menu names runs the same method.
    for (const char *name : {"MNFichierRenPlaylist", "MNListeRenommer"})
        p.setAction(QString::fromLatin1(name), [this] { renameSelectedPlaylist(); });
    for (const char *name : {"MNFichierSupprimerPlaylist", "MNListeSupprimer"})
        p.setAction(QString::fromLatin1(name), [this] { deleteSelectedPlaylist(); });
    p.setAction(QStringLiteral("MNListeEditer"), [this] { editSelectedPlaylist(); });
    // "&Supprimer > Les fichiers &sélectionnés..." opens the same removal dialog as "E&ffacer sélection...".
    p.setAction(QStringLiteral("MNFichierSupprimerFichiers"), [this] { m_princip->run(u"MNEditionEffacerSelection"); });
    p.setAction(QStringLiteral("MNEditionEffacerSelection"), [this] {
        RemovalRequest r;
        // The shown playlist is passed only while the list mode is still its file name.
        if (!m_shownPlaylist.isEmpty() && m_list->listMode() == fileNameOf(m_shownPlaylist))
            r.shownPlaylist = m_shownPlaylist;
        if (m_princip->state().node == SelectorNode::Playlist)
            r.selectedPlaylist = m_selectedPlaylist;
        // The request's deletion goes through m_deleteFiles and reports false when none is set.
        r.deleteFiles = [this](const QStringList &paths) { return m_deleteFiles && m_deleteFiles(paths); };
        r.afterDeletion = [this](const QStringList &paths) {
            // A deleted file's artist leaves the selector when no other file bears it.
            QStringList artists;
            // An artist is collected once, and only for a file that no longer exists: two deleted
            // files by one artist drop it once.
            for (const QString &path : paths) {
                const QString artist = lineField(path, int(ListColumn::Artist));
                if (!artist.isEmpty() && !artists.contains(artist) && !QFileInfo::exists(path))
                    artists << artist;
            }
            for (const QString &artist : std::as_const(artists))
                m_selector->dropArtist(artist);
        };
        removeSelection(*m_nowPlaying, *m_list, r);
        m_princip->setListCounts(m_list->count(), m_list->selectedCount());
    });
}

void MainSession::installExternalWindowActions()
{
    ExternalWindows &w = *m_extWindows;
    // This session's windows become the global ones only when none are set.
    if (!externalWindows())
        setExternalWindows(&w);
    // The external windows read the main list's mode and display mode through these callbacks when
    // they need them.
    w.mainListMode = [this] { return m_princip->state().listMode; };
    w.mainDisplayMode = [this] { return m_list->displayMode(); };
    Princip &p = *m_princip;
    p.setAction(QStringLiteral("MNLectureJouerExterne"), [this] {
        // The selected lines open in a new external window; the empty string is passed as its
        // playlist.
        m_extWindows->open(m_list->selectedPaths(), QString(), true);
    });
    // Every line of the list, as many as the now-playing list takes; the window shows the playlist.
    p.setAction(QStringLiteral("MNListeAfficherExterne"), [this] {
        QStringList lines = m_list->paths();
        if (lines.size() > NowPlaying::capacity()) {
            warnTooManyFiles(NowPlaying::capacity());
            lines = lines.mid(0, NowPlaying::capacity());
        }
        // The window's playlist is the playlist directory joined with the current list mode.
        m_extWindows->open(lines, playlistDirectory() + m_princip->state().listMode, true);
    });
}

QString MainSession::selectedPlaylistPath() const
{
    // Only a selected node of playlist kind has a path; any other node gives an empty string.
    const QStandardItem *node = m_selector->itemFromIndex(m_selectorCommands->selectedNode());
    if (selectorNodeKind(node) != SelectorNodeKind::Playlist)
        return QString();
    return node->data(SelectorModel::PathRole).toString();
}

void MainSession::showSavedPlaylist(const QString &path)
{
    // The new playlist's node is selected before the playlist is shown.
    m_selectorCommands->select(m_selector->playlistNode(path));
    m_showPlaylist(path);
}

void MainSession::renameSelectedPlaylist()
{
    const QString oldPath = selectedPlaylistPath();
    if (oldPath.isEmpty())
        return;
    // The node's index is kept as a persistent index because the rename dialog runs between here
    // and its use.
    const QPersistentModelIndex at = m_selectorCommands->selectedNode();
    const QString newPath = renamePlaylist(oldPath);
    // An empty path means the rename did not happen and nothing else changes.
    if (newPath.isEmpty())
        return;
    // The node takes the new name and path when it still exists.
    if (QStandardItem *node = m_selector->itemFromIndex(at)) {
        node->setText(playlistName(newPath));
        node->setData(newPath, SelectorModel::PathRole);
    }
    // Every place that holds the old path takes the new one: the selected and shown playlists, the
    // external windows, a list mode equal to the file name (e.g. "a.m3u" becoming "b.m3u") and the
    // last playlist shown.
    if (m_selectedPlaylist == oldPath)
        m_selectedPlaylist = newPath;
    if (m_shownPlaylist == oldPath)
        m_shownPlaylist = newPath;
    m_extWindows->playlistRenamed(oldPath, newPath);
    if (m_princip->state().listMode == fileNameOf(oldPath))
        m_princip->setListMode(fileNameOf(newPath));
    if (m_princip->state().lastPlaylistShown == oldPath)
        m_princip->setLastPlaylistShown(newPath, QFileInfo(newPath).isFile());
    syncPlaylistDirectory();
}

void MainSession::deleteSelectedPlaylist()
{
    const QString path = selectedPlaylistPath();
    // Nothing changes unless a playlist node is selected and its file was deleted.
    if (path.isEmpty() || !deletePlaylist(path))
        return;
    const QModelIndex gone = m_selectorCommands->selectedNode();
    const QModelIndex part = gone.parent();
    const int row = gone.row();
    m_selector->removeRow(row, part);
    if (m_shownPlaylist == path)
        m_shownPlaylist.clear();
    if (m_selectedPlaylist == path)
        m_selectedPlaylist.clear();
    if (m_princip->state().lastPlaylistShown == path)
        m_princip->setLastPlaylistShown(path, false);
    // The playlist that took its place (or the one before it) is shown; without one the playlists node
    // is selected and the view emptied.
    const int rows = m_selector->rowCount(part);
    // With three rows and row 2 deleted, rows is 2 and min(2, 1) selects row 1; with row 0
    // deleted, row 0 is the playlist that took its place.
    const QModelIndex next = rows == 0 ? part : m_selector->index(std::min(row, rows - 1), 0, part);
    m_selectorCommands->select(next);
    if (next != part) {
        // The next playlist is shown as if it had been clicked.
        selectorClicked(next);
    } else {
        m_lists->cancelListing();
        m_list->clear();
        // With no playlist left, the list is emptied, the mode set to "/1" and the counts zeroed.
        m_princip->setListMode(QStringLiteral("/1"));
        m_list->showCount();
        m_princip->setSelectorNode(SelectorNode::Other, false, false);
        m_princip->setListCounts(0, 0);
    }
    syncPlaylistDirectory();
}

void MainSession::editSelectedPlaylist()
{
    const QString path = selectedPlaylistPath();
    if (!path.isEmpty())
        editPlaylist(path);
}

void MainSession::replaceReferenceOfCurrentLine(MediaList &list)
{
    // The current row is used, else the first selected row; with neither the command does nothing.
    int row = list.selection()->currentIndex().row();
    if (row < 0 || row >= list.count()) {
        const QModelIndexList rows = list.selection()->selectedRows();
        row = rows.isEmpty() ? -1 : rows.first().row();
    }
    if (row < 0 || row >= list.count())
        return;
    // The dialog gets the line's path, the SafePlaylist setting and the member
    // m_replaceReferenceDir, which lasts from one use to the next.
    ReplaceReferenceDialogState state(list.pathAt(row), config().flag(u"SafePlaylist"), &m_replaceReferenceDir);
    // After a replacement the list passed here has its column widths bounded again.
    state.afterReplace = [&list] { list.boundColumnWidths(); };
    askReplaceReference(state);
}

void MainSession::syncPlaylistDirectory()
{
    const bool hasM3u = !playlistFilesOf(playlistDirectory()).isEmpty();
    const bool fixed = playlistDirectoryOnFixedDisk();
    const PrincipState &s = m_princip->state();
    // Princip is only told when one of the two states changes.
    if (s.playlistDirHasM3u != hasM3u || s.playlistDirLocalFixed != fixed)
        m_princip->setPlaylistDirectory(hasM3u, fixed);
}

void MainSession::filesDropped(const QStringList &paths)
{
    // Dropped files are handled entirely by the file commands.
    m_fileCommands->dropFiles(paths);
}

void MainSession::syncNowPlaying()
{
    const NowPlaying &n = *m_nowPlaying;
    const PrincipState &s = m_princip->state();
    // Each state is passed to Princip only when it differs from what Princip holds.
    if (s.nowPlayingCount != n.count())
        m_princip->setNowPlayingCount(n.count());
    if (s.jukeBoxRunning != n.jukeBoxRunning() || s.jukeBoxFileExists != n.jukeBoxFileExists())
        m_princip->setJukeBox(n.jukeBoxRunning(), n.jukeBoxFileExists());
    if (s.sleepTimerOn != n.sleepTimerOn())
        m_princip->setSleepTimer(n.sleepTimerOn());
}

void MainSession::installHooks()
{
    ConfigHooks &h = configHooks();
    // Status texts go to panel 4, the panel the other commands of this file also write their
    // notices to.
    h.statusText = [this](const QString &text) { m_list->setPanel(4, text); };
    // Rights and borrowed rights belong to profiles; the rules read the settings again after a load.
    h.applyRights = [this] {
        m_princip->refreshCommands();
        syncResumeFile(); // the loaded profile's resume file
    };
    // An empty action, so the hook is set and not listed by emptyHooks().
    h.settlePresentation = [] {};
    // The configuration wizard (app/wizard.h); without a window to show it the automatic configuration
    // stands alone and the status bar says so.
    h.runWizard = [this] {
        if (!runConfigWizard())
            m_list->setPanel(4, QStringLiteral("Configuration automatique appliquée"));
    };
    // The wizard is installed after the hook that runs it.
    installWizard(*this);
    // The configuration asks for media directories under a folder through mediaDirectories Under's
    // free function.
    h.mediaDirectoriesUnder = [](const QString &folder) { return mediaDirectoriesUnder(folder); };
    h.refreshWindow = [this] {
        // The list mode just read is the window's (its rules would otherwise write their old one back).
        if (m_princip->state().listMode != m_list->listMode())
            m_princip->setListMode(m_list->listMode());
        m_princip->refreshCommands();
        if (m_window)
            m_window->refresh();
    };
    h.afterImport = [this] {
        // An import reapplies the window's layout when there is a window.
        if (m_window)
            m_window->applyLayout();
    };
    // Until the window has shown the profile's geometry and columns, they stay as the profile file holds them.
    h.liveWindowState = [this] { return m_window && m_windowShown ? m_window->liveWindowState() : std::nullopt; };
    h.liveSelectorWidth = [this] { return m_window && m_windowShown ? m_window->liveSelectorWidth() : std::nullopt; };
    // Before the window has shown, nothing is captured, so a save keeps the profile file's
    // geometry and widths.
    h.captureWindowForSave = [this] {
        if (!m_windowShown)
            return;
        if (m_window)
            m_window->captureGeometry();
        m_list->readBackWidths();
    };
    // Without a window these hooks answer nullopt, and the state and width setters do nothing.
    h.playerPanelColour = [this] { return m_window ? m_window->playerPanelColour() : std::nullopt; };
    h.windowListColours = [this] { return m_window ? m_window->listColours() : std::nullopt; };
    h.applyWindowState = [this](int state) {
        if (m_window)
            m_window->applyWindowState(state);
    };
    h.applySelectorWidth = [this](double twips) {
        if (m_window)
            m_window->applySelectorWidth(twips);
    };
    // Saving the now-playing list passes both flags to it and returns its result.
    h.saveNowPlaying = [this](bool playing, bool view) { return m_nowPlaying->save(playing, view); };

    // Tag saves ask the player whether it holds the file, and refresh the file's row when it shows the mode saved.
    TagSaveHooks &t = tagSaveHooks();
    t.openInPlayers = [this](const QString &path) {
        // A file playing in an external window counts first.
        if (m_extWindows->playing(path))
            return true;
        const QString playing = m_player->MonPlayer().Filename();
        if (playing.isEmpty())
            return false;
        // Canonical paths are empty for files that do not exist, so such paths only match as
        // identical strings; "dir/../a.mp3" and "a.mp3" match when they name the same existing
        // file.
        const QString a = QFileInfo(playing).canonicalFilePath(), b = QFileInfo(path).canonicalFilePath();
        return playing == path || (!a.isEmpty() && a == b);
    };
    t.displayMode = [this] { return m_list->displayMode(); };
    t.refreshRow = [this](const QString &path) {
        // Each row showing the saved file is passed to addLine again at row + 1, so its texts are
        // read anew.
        for (int row = 0; row < m_list->count(); ++row)
            if (m_list->pathAt(row) == path)
                m_list->addLine(path, row + 1);
    };

    ListingHooks &l = listingHooks();
    // Both listing hooks call back into the screen memory of this session.
    l.storeScreen = [this] { storeScreen(); };
    // A listing empties the list: the screen it shows takes its lines first.
    l.updateShownScreen = [this] {
        // The shown screen is marked as not remembered before it takes the lines it still has.
        m_screens->rememberShown(false);
        updateShownScreen();
    };

    // The file follow-ups are installed last, after the hooks they sit beside.
    installFileFollowUps();
}

void MainSession::installFileFollowUps()
{
    // A renamed or moved media file: each object of the run that names it takes the new path. Paths are
    // compared exactly: two names that differ by case are two files here. The album files and the screen
    // memory join when their parts exist.
    NowPlaying *n = m_nowPlaying.get();
    // The album file updater installs its own follow-up slot.
    installAlbumFileUpdater();
    setReferenceUpdater(ReferenceSlot::NowPlaying, [n](const ReferenceChange &c) {
        // Entries equal to the old path take the new one; the list is rewritten, with its current
        // index, only when one matched.
        QStringList entries = n->GlobList();
        bool any = false;
        for (QString &p : entries)
            if (p == c.oldPath) {
                p = c.newPath;
                any = true;
            }
        if (any)
            n->setEntries(entries, n->current());
    });
    setReferenceUpdater(ReferenceSlot::MediaLists, [this](const ReferenceChange &c) {
        // Each main-list line showing the old path is given the new path at its position, and the
        // external windows do the same.
        for (int row = 0; row < m_list->count(); ++row)
            if (m_list->pathAt(row) == c.oldPath)
                m_list->addLine(c.newPath, row + 1);
        m_extWindows->replaceReferences(c.oldPath, c.newPath);
    });
    setReferenceUpdater(ReferenceSlot::ScreenMemory, [this](const ReferenceChange &c) {
        // Only a failed replacement is reported; the other results pass silently.
        const ScreenMemory::Result r = m_screens->replacePath(c.oldPath, c.newPath);
        if (r == ScreenMemory::Result::Failed) {
            raiseError(m_screens->error());
            reportError(QStringLiteral("SauveEcran_ModifNomChanson"), QStringLiteral("Fichier '") + m_screens->file() + u'\'');
        }
    });
    setReferenceUpdater(ReferenceSlot::InternalLists, [n](const ReferenceChange &c) {
        // The empty directory and the juke-box file are passed with the old and new paths, and the
        // list clipboard is rewritten when one of its lines matches.
        replacePlaylistReferences(QString(), QStringLiteral("m3u"), c.oldPath, c.newPath, n->jukeBoxFile());
        replaceListClipboardReferences(c.oldPath, c.newPath);
    });
    // A batch of renames rewrites each playlist once; one that could not be rewritten is named back.
    setReferenceUpdater(
        ReferenceSlot::Playlists,
        [](const ReferenceChange &c) {
            ReferenceOutcome outcome;
            // All pairs of the batch are passed at once, and the playlists that could not be
            // rewritten are collected in the outcome.
            replacePlaylistReferences(config().text(u"Playlist_Path"), QStringLiteral("m3u"), c.pairs(), QString(), nullptr,
                                      &outcome.stale);
            return outcome;
        },
        true);
    // The resume record names the new path; the bookmark files take the new name (and the new directory).
    setReferenceUpdater(ReferenceSlot::ResumeFile, [this](const ReferenceChange &c) {
        replaceResumeReferences(c.oldPath, c.newPath);
        // After the resume record changes, the menu follows the resume file's existence.
        syncResumeFile();
    });
    setReferenceUpdater(ReferenceSlot::Bookmarks, followBookmarkFiles);
    // The pictures named after the file are offered under its new name (not during a silent follow-up).
    setReferenceUpdater(ReferenceSlot::Pictures, [](const ReferenceChange &c) {
        // Pictures are only offered when the change carries messages.
        if (c.messages)
            offerPictureRenames(c.oldPath, c.newPath, namePartsOf);
    });
    // A file operation marks the saved selector branches as stale.
    fileOpsHooks().branchesStale = [] { SavedBranches().markStale(); };
}

void MainSession::removeHooks()
{
    // The config, tag-save and file-operation hooks are reset whole; of the listing hooks only the
    // two set by this session are cleared, so running and progress stay as they are.
    configHooks() = ConfigHooks{};
    tagSaveHooks() = TagSaveHooks{};
    fileOpsHooks() = FileOpsHooks{};
    listingHooks().storeScreen = nullptr;
    listingHooks().updateShownScreen = nullptr;
}

QStringList MainSession::emptyHooks()
{
    // Names of hooks with no action set, e.g. "statusText" or "listing.running"; an empty result
    // means every listed hook is filled.
    QStringList empty;
    const ConfigHooks &h = configHooks();
    const std::pair<const char *, bool> config[] = {
        {"statusText", bool(h.statusText)},
        {"applyRights", bool(h.applyRights)},
        {"settlePresentation", bool(h.settlePresentation)},
        {"runWizard", bool(h.runWizard)},
        {"refreshWindow", bool(h.refreshWindow)},
        {"afterImport", bool(h.afterImport)},
        {"liveWindowState", bool(h.liveWindowState)},
        {"liveSelectorWidth", bool(h.liveSelectorWidth)},
        {"captureWindowForSave", bool(h.captureWindowForSave)},
        {"playerPanelColour", bool(h.playerPanelColour)},
        {"windowListColours", bool(h.windowListColours)},
        {"applyWindowState", bool(h.applyWindowState)},
        {"applySelectorWidth", bool(h.applySelectorWidth)},
        {"saveNowPlaying", bool(h.saveNowPlaying)},
    };
    // Each empty config hook adds its bare name.
    for (const auto &[name, filled] : config)
        if (!filled)
            empty << QString::fromLatin1(name);
    const ListingHooks &l = listingHooks();
    const std::pair<const char *, bool> listing[] = {
        {"listing.updateShownScreen", bool(l.updateShownScreen)},
        {"listing.storeScreen", bool(l.storeScreen)},
        {"listing.running", bool(l.running)},
        {"listing.progress", bool(l.progress)},
        {"selector.running", bool(selectorHooks().running)},
        {"selector.status", bool(selectorHooks().status)},
        {"selector.progress", bool(selectorHooks().progress)},
        {"tags.openInPlayers", bool(tagSaveHooks().openInPlayers)},
        {"tags.displayMode", bool(tagSaveHooks().displayMode)},
        {"tags.refreshRow", bool(tagSaveHooks().refreshRow)},
    };
    // The listing, selector and tag hooks add their prefixed names.
    for (const auto &[name, filled] : listing)
        if (!filled)
            empty << QString::fromLatin1(name);
    // The follow-up slots whose parts are not built yet stay empty on purpose.
    const QStringList waiting{QStringLiteral("fileops.albumFile")};
    // The follow-up slots with no updater are added, except the names in `waiting`.
    for (const QString &name : missingReferenceUpdaters())
        if (!waiting.contains(name))
            empty << name;
    return empty;
}

AlbumCommandHost MainSession::albumHost()
{
    // A host of callbacks for the album commands, each reading the session's list, selector and
    // Princip when it is called.
    AlbumCommandHost h;
    h.parts = namePartsOf;
    h.listFiles = [this] { return m_list->paths(); };
    h.firstMediaDirectory = [] {
        const QStringList dirs = mediaDirectories();
        return dirs.isEmpty() ? QString() : dirs.first();
    };
    // The media directories are copied when the host is built, while firstMediaDirectory reads
    // them again when called.
    h.mediaDirectories = mediaDirectories();
    h.setBusy = [this](bool busy) { m_princip->setBusy(busy); };
    // The panel's text at build time is kept; an empty status puts it back, any other text
    // replaces it.
    h.setStatus = [this, saved = m_list->panel(4)](const QString &text) {
        m_list->setPanel(4, text.isEmpty() ? saved : text);
    };
    h.listDirectory = [this](const QString &dir) {
        // Listing a directory cancels any listing, sets mode "/0", lists the directory alone and
        // tells Princip whether it is an album directory.
        m_lists->cancelListing();
        m_princip->setListMode(QStringLiteral("/0"));
        MediaLister(*m_list).listDirectory(dir, config().text(u"Media_File_Filter"), false, false, true);
        m_princip->setAlbumDirectoryShown(isAlbumDirectory(dir));
        return m_list->paths();
    };
    h.showFiles = [this](const QStringList &paths) {
        // The files given replace the list's lines in one batch.
        m_list->clear();
        m_list->beginBatch();
        for (const QString &path : paths)
            m_list->addLine(path);
        m_list->endBatch();
        m_list->showCount();
    };
    h.albumInfo = [this](const QString &dir) { showAlbumInfo(dir, config().flag(u"SafeFileFM"), m_list->paths()); };
    h.rebuildSelector = [this] { m_selectorCommands->refresh(); };
    return h;
}

void MainSession::createAlbumFromList()
{
    const QModelIndex node = m_selectorCommands->selectedNode();
    AlbumNodeChoice choice;
    // The choice tells the album command whether a node is selected, whether it has a parent,
    // whether it sits under the albums part, and its text.
    choice.selected = node.isValid();
    choice.hasParent = node.parent().isValid();
    choice.underAlbumPart = node.parent().data().toString() == seltext::albums();
    choice.text = node.data().toString();
    createAlbumDirectory(choice, albumHost());
    m_princip->setListCounts(m_list->count(), m_list->selectedCount());
}

void MainSession::showListedAlbumInfo()
{
    // The album directory of the selected node, else the one the first line lies in.
    const QString key = m_selectorCommands->selectedNode().data(SelectorModel::KeyRole).toString();
    QString dir = key.startsWith(QString::fromUtf16(selkey::MediaPath) + u'|') ? keyValue(key) : QString();
    // A selected node that is not an album directory falls back to the directory of the list's
    // first line, e.g. "/music/x/01.mp3" gives "/music/x".
    if (dir.isEmpty() || !isAlbumDirectory(withSuffix(dir, QStringLiteral("/"))))
        dir = m_list->count() > 0 ? directoryOf(m_list->pathAt(0)) : QString();
    // The directory gets a trailing '/' before it is checked.
    dir = withSuffix(dir, QStringLiteral("/"));
    // An empty list with no node gives "/" and shows nothing, as does a directory that is not an
    // album.
    if (dir == u'/' || !isAlbumDirectory(dir))
        return;
    showAlbumInfo(dir, config().flag(u"SafeFileFM"), m_list->paths());
}

void MainSession::listInAlbumOrder(const QString &directory)
{
    const QString dir = withSuffix(directory, QStringLiteral("/"));
    // A directory that is not an album is left as listed and the album flag is not set.
    if (!isAlbumDirectory(dir))
        return;
    const AlbumIni ini = readAlbumIni(albumIniPath(dir));
    const QString m3u = albumPlaylistPath(dir);
    // An album with no lines in its ini file but with a playlist file is shown from that playlist.
    if (ini.lines.isEmpty() && QFileInfo(m3u).isFile() && m_showPlaylist) {
        m_showPlaylist(m3u);
    } else {
        const QStringList listed = m_list->paths();
        // Otherwise the listed paths are put in the ini file's order, and the list is refilled
        // only when that order differs.
        const QStringList ordered = albumOrder(ini, listed);
        if (ordered != listed) {
            m_list->clear();
            m_list->beginBatch();
            for (const QString &path : ordered)
                m_list->addLine(path);
            m_list->endBatch();
            m_list->showCount();
        }
    }
    // Both branches mark the shown directory as an album directory.
    m_princip->setAlbumDirectoryShown(true);
}

} // namespace au

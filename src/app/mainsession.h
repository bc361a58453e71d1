// The objects of one run of the program and the way they are put together: the main window's
// controller, its media file list and the player, created here and owned here, with their command
// actions and every hook that lower folders offer filled in. Windows attach to a session and draw it;
// the terminal program and tests use the same assembly without a window.
#pragma once
#include "config/fichierinit.h"
#include "fileops/albumcommands.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QModelIndex>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace au {

class Console;
class DiskCommands;
class ExternalWindows;
class FileCommands;
class SessionConsoleHost;
class ListCoordinator;
class ListMenu;
class PictureCommands;
class MediaEngineFactory;
class MediaList;
class NowPlaying;
class PlayerCommands;
class PlayerController;
class PlayerKeys;
class PlayerRemote;
class Princip;
class SelectorCommands;
class SelectorModel;
class ScreenMemory;
class SearchCommands;

// What the session asks of the main window when one is attached. Without a window every answer is
// "unknown" and every request does nothing.
class SessionWindow {
public:
    virtual ~SessionWindow() = default;
    virtual std::optional<int> liveWindowState() const = 0;      // 0 normal, 1 minimised, 2 maximised
    virtual std::optional<double> liveSelectorWidth() const = 0; // twips
    virtual void captureGeometry() = 0;                        // normal geometry and column widths
    virtual std::optional<qint32> playerPanelColour() const = 0;
    virtual std::optional<std::array<qint32, 4>> listColours() const = 0;
    virtual void applyWindowState(int state) = 0;
    virtual void applySelectorWidth(double twips) = 0;
    virtual void applyLayout() = 0;                            // size, position and widths from the settings
    virtual void refresh() = 0;                                // colours and marks from the settings
    // "Sauver une configuration maintenant": what to save, or nothing when cancelled.
    virtual std::optional<SaveNowChoice> askSaveNow() = 0;
};

class MainSession : public QObject {
    Q_OBJECT
public:
    // Without engines (a machine without GStreamer, tests of start-up) every play reports that no engine
    // can open the file.
    explicit MainSession(MediaEngineFactory *engines, QObject *parent = nullptr);
    ~MainSession() override;

    // The session of the running program (nullptr before it exists).
    static MainSession *instance();

    Princip &princip() { return *m_princip; }
    MediaList &mediaList() { return *m_list; }
    PlayerController &player() { return *m_player; }
    // The player's command actions and the reduced window's player; the window attaches its view.
    PlayerCommands &playerCommands() { return *m_playerCommands; }
    ListCoordinator &lists() { return *m_lists; }
    // The system command console's interpreter (the console and programs windows, the program file).
    Console &console() { return *m_console; }
    // The now-playing list, the player's queue, with its juke box and sleep timer.
    NowPlaying &nowPlaying() { return *m_nowPlaying; }
    // The external windows' slots, each window with its own player and list.
    ExternalWindows &extWindows() { return *m_extWindows; }
    // The player's key combinations (acting on the active player window) and the desktop's hold on the
    // main window's player (MPRIS, the keys registered with the display server).
    PlayerKeys &playerKeys() { return *m_playerKeys; }
    PlayerRemote &remote() { return *m_remote; }

    // The hierarchical selector. buildSelector(): the whole tree ("RacineTreeView"); with `forceSearch`
    // false the artists and albums may come from the saved branches file. A click on a node fills the
    // media file list with the node's files.
    SelectorModel &selector() { return *m_selector; }
    void buildSelector(bool forceSearch);
    void selectorClicked(const QModelIndex &node);
    // The selected node, the double click, the pop-up menu and its commands.
    SelectorCommands &selectorCommands() { return *m_selectorCommands; }
    // The disk search, the discovery of media directories and the directory selector.
    DiskCommands &diskCommands() { return *m_diskCommands; }

Q_SIGNALS:
    // "Dé&velopper l'arborescence" / "Réduire l'ar&borescence": every node of the tree opened or closed.
    void selectorExpandAll(bool expand);
    // The profile or borrowed rights changed: the main window's caption takes this suffix.
    void profileCaptionChanged(const QString &suffix);

public:
    // "Profil de config&uration...": change of profile, borrowing or giving back rights.
    void profileCommand();
    // Opens another profile from the profile dialog's answer.
    void changeProfile(const QString &name, bool keep, bool saveFirst, bool noAutoSearch, bool fileNameMode);
    // After another profile's configuration was read: the window laid out again, the selector rebuilt, the
    // profile's now-playing list and last list shown, the screen memory started again with that list.
    void showOpenedProfile();
    // The last list of start-up, each file read once: the now-playing list from its file; then the view,
    // the playlist the list mode names when it exists, else (an empty list) the file's last view, else the
    // current media directory; `mediaFile` (an audio or video file of the command line) appended, selected
    // and played; `playlistFile` (a playlist of the command line) played as the now-playing list.
    void restoreLastList(const QString &mediaFile, const QString &playlistFile = QString());
    // The main window shows its first view: until then the exit keeps the window's geometry, state and
    // column widths and the now-playing file's view as the profile's files hold them.
    void setWindowShown();
    bool windowShown() const { return m_windowShown; }

    void attachWindow(SessionWindow *window) { m_window = window; }
    SessionWindow *window() const { return m_window; }

    // The start-up's media file of the command line, and "&Ouvrir...": played as the only file.
    bool playFile(const QString &path);
    // Text of a column of the line that shows `path` (empty when no line does).
    QString lineField(const QString &path, int column) const;
    // Local files dropped on the media file list: appended to the now-playing list it shows, or the first
    // playlist among them shown.
    void filesDropped(const QStringList &paths);
    // Deletes media files for "E&ffacer sélection..." (to the trash when `SafeWinCorbeil` is on); true
    // when it did. The session installs the file operations' deletion; tests may put their own.
    void setFileDeleter(std::function<bool(const QStringList &paths)> deleter) { m_deleteFiles = std::move(deleter); }

    // A playlist just saved as new: its node (added when missing) is selected and the playlist shown.
    void showSavedPlaylist(const QString &path);
    // The selected playlist node's file commands ("Reno&mmer playlist", "&Supprimer playlist",
    // "&Editer..." and their main-menu twins). A rename renames the node and makes the shown playlist, the
    // last shown one and the list mode follow; a deletion removes the node, then shows the node selected
    // in its place (a playlist) or empties the view (the playlists node).
    void renameSelectedPlaylist();
    void deleteSelectedPlaylist();
    void editSelectedPlaylist();

    // "&Remplacer la référence du fichier..." of a media file list's pop-up menu: the dialog
    // "Remplacer la référence d'un fichier média" over the list's current line (else its first selected
    // one); nothing without a line. The browse dialog starts where it was used last in this run.
    void replaceReferenceOfCurrentLine(MediaList &list);
    // "Reno&mmer fichier ..." of a media file list's pop-up menu and "Le fichier &sélectionné..." of the
    // main menu: the one selected line's file renamed from three fields.
    void renameSelectedFileOf(MediaList &list);
    // The media file list's pop-up menu (main window and external windows).
    ListMenu &listMenu() { return *m_listMenu; }
    // The album picture of the window and the picture commands.
    PictureCommands &pictureCommands() { return *m_pictures; }
    // The searches of the collection ("Rec&hercher fichiers...", similar and new files, "A&tteindre...").
    SearchCommands &searches() { return *m_searches; }
    // The playlist the list shows (its full path, empty for none), as the screen memory keeps it.
    QString shownPlaylist() const { return m_shownPlaylist; }
    void setShownPlaylist(const QString &path) { m_shownPlaylist = path; }
    // "Rechercher fichiers sélectionnés dans &playlists..." over the list's selection (main menu and the
    // list's pop-up menu).
    void searchSelectedInPlaylists();
    // A click on a drive of the selector's CD part: its audio tracks, or nothing without a disc.
    void listCdDriveNode(const QString &drive);

    // "Enregistrer la Re&prise lecture" and the save at exit: the resume record of the player's file
    // (a video, while `Play_RSM_SaveFilePosition` is on). False when a due save failed (reported).
    bool saveResumePosition();
    // The "Re&prise lecture..." entry follows whether the profile's resume file exists.
    void syncResumeFile();

    // Album directories: what their commands need of the run (the list, the status bar, the selector),
    // "&Créer un Répertoire-Album (sous-répertoire de niveau 1)..." over the listed files and the
    // selected node, "&Infos album..." of the album directory listed in list mode "/0", and the album
    // order of a listed album directory (its album file's entries first; without entries, its album
    // playlist).
    AlbumCommandHost albumHost();
    void createAlbumFromList();
    void showListedAlbumInfo();
    void listInAlbumOrder(const QString &dir);

    // Names of the hooks of the lower folders that nothing has filled (empty when the assembly is whole).
    static QStringList emptyHooks();

public:
    // The screen memory: the list's contents stored as numbered screens, and going back to one.
    ScreenMemory &screens() { return *m_screens; }
    // Once the session directory exists: the memory starts empty with its file there.
    void startScreenMemory();
    void storeScreen();
    void updateShownScreen();
    void showScreen(int number, bool update);
    void refreshScreenStates();
    // The two move keys of the list, from its selection and list mode.
    void refreshMoveButtons();

private:
    void installHooks();
    void installActions();
    void removeHooks();
    void installFileFollowUps();
    void installNowPlayingActions();
    void installPlaylistActions();
    void installRenameActions();
    void installResumeActions();
    void installExternalWindowActions();
    void installSearchAndCdActions();
    void installScreenActions();
    QString selectedPlaylistPath() const;
    void syncPlaylistDirectory();
    void syncNowPlaying();

    std::unique_ptr<MediaEngineFactory> m_noEngines;
    std::unique_ptr<MediaList> m_list;
    std::unique_ptr<Princip> m_princip;
    std::unique_ptr<ListCoordinator> m_lists;
    std::unique_ptr<PlayerController> m_player;
    std::unique_ptr<NowPlaying> m_nowPlaying;
    std::unique_ptr<PlayerCommands> m_playerCommands;
    std::unique_ptr<ExternalWindows> m_extWindows;
    bool m_profileKeepTicked = false; // "Garder la configuration actuelle..." of this run's last dialog
    std::unique_ptr<SelectorModel> m_selector;
    std::unique_ptr<SelectorCommands> m_selectorCommands;
    std::unique_ptr<DiskCommands> m_diskCommands;
    std::unique_ptr<ListMenu> m_listMenu;
    std::unique_ptr<PictureCommands> m_pictures;
    std::unique_ptr<ScreenMemory> m_screens;
    std::unique_ptr<SessionConsoleHost> m_consoleHost;
    std::unique_ptr<Console> m_console;
    std::unique_ptr<SearchCommands> m_searches;
    std::unique_ptr<FileCommands> m_fileCommands; // copy, move, drop, exports, statistics
    std::function<void(const QString &)> m_showPlaylist;
    QString m_shownPlaylist;    // full path of the playlist last shown in the list
    QString m_selectedPlaylist; // full path of the selector's playlist node last clicked
    std::function<bool(const QStringList &)> m_deleteFiles;
    QString m_replaceReferenceDir; // the directory the replace-reference browse dialog used last
    SessionWindow *m_window = nullptr;
    bool m_windowShown = false;
    std::unique_ptr<PlayerKeys> m_playerKeys;
    std::unique_ptr<PlayerRemote> m_remote;
};

} // namespace au

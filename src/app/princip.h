// The main window `Princip` without its widgets: the state its command rules read (list, selection,
// player, selector node, rights), the dispatch of menu entries and tool-bar keys, the tool bar's layout
// and button states, the external-program button, the rolled-up window, opening one file, and the
// window-size check of start-up. The view in ui/ draws it; other features set its state (the media file
// list through `ListCoordinator`).
#pragma once
#include "app/commands.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

// ---- Window geometry (twips) ----

constexpr int twipsPerPixel = 15;
constexpr int minWindowHeight = 3630;
constexpr int minWindowWidth = 5100;
constexpr int minSelectorWidth = 2500;     // selector and album picture after the start-up check
constexpr int minDraggedSelectorWidth = 1200;

struct WindowGeometry {
    int left = 0;
    int top = 0;
    int width = 9090;
    int height = 6340;
    int treeWidth = 70;
    int pictureWidth = 70;
};

// The start-up check: minimum size, a window that would leave the screen is brought back to the
// minimum size and centred, selector and picture at least 2,500 twips wide.
WindowGeometry checkWindowSize(WindowGeometry g, int screenWidth, int screenHeight);

// ---- State read by the rules ----

enum class SelectorNode {
    None,
    Directory,      // a media directory node under the part node "Répertoire"
    UnknownAlbum,   // the node of the unknown album
    Playlist,       // a playlist under "PlayList "
    Artist,
    Album,
    Other,
};

struct PrincipState {
    // Media file list
    QString listMode = QStringLiteral("/0");
    int lineCount = 0;
    int selectedCount = 0;
    QString selectedPath;            // file of the clicked line when exactly one line is selected
    bool selectedFileExists = false; // that file exists
    int listView = 1;                // 0 list, 1 details, 2 small icons, 3 large icons
    bool albumDirectoryShown = false; // list mode "/0" showing an album directory
    bool canMoveUp = false;
    bool canMoveDown = false;
    // Player
    bool playerHoldsFile = false;
    bool playerIsVideo = false;
    bool playerAtEnd = false;        // a play has just ended
    bool externalPlayerInUse = false;
    bool externalPlayerExists = false;
    int nowPlayingCount = 0;
    bool jukeBoxRunning = false;
    bool jukeBoxFileExists = false;
    bool sleepTimerOn = false;
    bool cdMode = false;
    // Hierarchical selector
    SelectorNode node = SelectorNode::None;
    bool nodeUnderDirectoryPart = false; // the node lies under "Répertoire"
    bool nodeHasLines = false;
    bool playlistProtected = false;
    // Files and directories
    int mediaDirCount = 0;
    QString currentMediaDir;
    bool playlistDirHasM3u = false;
    bool playlistDirLocalFixed = true;
    QString lastPlaylistShown;       // path of the last playlist shown
    bool lastPlaylistExists = false;
    bool resumeFileExists = false;
    bool readMeExists = false;
    bool tipOfDayExists = false;
    // Screen memory
    bool screenMemoryMenu = false;
    bool screenPrevious = false;
    bool screenErase = false;
    bool screenNext = false;
    // Window
    bool rolled = false;
    bool reduced = false;
    bool busy = false;               // a long loop runs: commands wait
    // Entries hidden until their condition holds
    bool profileMenuVisible = false;
    bool reducedSizeVisible = false;
    bool cdAudioVisible = false;
    bool supplementsVisible = false;
    bool systemCommandsVisible = false;
    // Tool-bar buttons disabled at this moment (by key), mirrored for the rules that read them
    QSet<QString> disabledTools;
    bool toolDisabled(const QString &key) const { return disabledTools.contains(key); }
};

// ---- What the controller asks of its window ----

class PrincipView {
public:
    virtual ~PrincipView() = default;
    virtual int heightTwips() const = 0;
    // Height of the caption and menu bar: what is left of the window when rolled up.
    virtual int frameHeightTwips() const = 0;
    virtual void setRolledHeight(int twips, bool rolled) = 0;
    virtual void customizeToolBar() = 0;
};

// ---- The tool bar's state ----

class Princip;

// The tool bar of the main window without its widgets: the layout (keys, restored from and saved to
// toolbar.ini when customisation is allowed), the enabling of each button by the window's state, tool
// tips, and the external-program button that follows the clicked line.
class ToolBarState {
public:
    explicit ToolBarState(Princip &owner);

    QStringList keys() const { return m_keys; }
    void setToolBarKeys(const QStringList &keys);
    bool customizable() const { return m_customizable; }
    void setToolBarCustomizable(bool on);
    // Layout restored from toolbar.ini when customisation is allowed, else the default.
    void restoreToolBar();
    // Saves the layout when customisation is allowed (the shut-down sequence calls it).
    bool saveToolBarLayout() const;
    // By key; keys not on the tool bar do nothing (enable) or answer false / empty.
    void enableTool(const QString &key, bool enabled);
    bool toolEnabled(const QString &key) const;
    void setToolTip(const QString &key, const QString &text);
    QString toolTip(const QString &key) const;
    // The current key of the external-program button ("ProgramExternal|" and the program, or bare).
    QString externalButtonKey() const { return m_externalKey; }
    // Runs the enabling of the buttons for the current state; a run inside a run is skipped.
    void refreshToolBar();
    // A click on a tool-bar button.
    void runToolKey(const QString &key);
    // The external-program button for the clicked line: the associated program (empty: none found).
    void setExternalProgram(const QString &program);
    void runExternalProgram();

private:
    void applyToolEnabled(const QString &key, bool enabled);
    QString buttonKey(const QString &key) const;

    Princip &m_p;
    QStringList m_keys;
    QHash<QString, bool> m_toolEnabled; // by command key; absent means enabled
    QHash<QString, QString> m_toolTips; // overrides of the image table's tool tips
    QString m_externalKey;
    bool m_customizable = true;
    bool m_refreshing = false;
};

// ---- The controller ----

class Princip : public QObject {
    Q_OBJECT
public:
    explicit Princip(QObject *parent = nullptr);
    ~Princip() override;

    // The running main window's controller (nullptr before it exists).
    static Princip *instance();

    void setView(PrincipView *view) { m_view = view; }
    PrincipView *view() const { return m_view; }

    const PrincipState &state() const { return m_state; }
    // Replaces the whole state (tests, restoring); refreshes commands and tool bar.
    void setState(const PrincipState &state);
    // The settings the rules read have changed: menus and tool bar are evaluated again.
    void refreshCommands() { changed(); }

    // Setters for the features that own each piece of state. Each one refreshes the commands.
    void setListMode(const QString &mode);
    void setListCounts(int lines, int selected);
    void setSelectedFile(const QString &path, bool exists);
    // Counts and the one selected file together, as the list reports them after each change.
    void setListSelection(int lines, int selected, const QString &path, bool exists);
    void setListView(int view);
    void setAlbumDirectoryShown(bool shown);
    void setMoveButtons(bool up, bool down);
    void setPlayer(bool holdsFile, bool isVideo, bool atEnd = false);
    void setExternalPlayer(bool exists, bool inUse);
    void setNowPlayingCount(int count);
    void setJukeBox(bool running, bool fileExists);
    void setSleepTimer(bool on);
    void setCdMode(bool on);
    void setSelectorNode(SelectorNode node, bool underDirectoryPart, bool hasLines = false,
                         bool playlistProtected = false);
    void setMediaDirectories(int count, const QString &current);
    void setPlaylistDirectory(bool hasM3u, bool localFixed);
    void setLastPlaylistShown(const QString &path, bool exists);
    void setResumeFileExists(bool exists);
    void setHelpFiles(bool readMe, bool tipOfDay);
    void setScreenMemory(bool menu, bool previous, bool erase, bool next);
    void setBusy(bool busy);
    void setProfileMenuVisible(bool visible);
    void setReducedSizeVisible(bool visible);
    void setCdAudioVisible(bool visible);
    void setSupplementsVisible(bool visible);
    void setSystemCommandsVisible(bool visible);

    // ---- Commands ----
    // The rule's verdict, with entries whose feature is not there yet disabled.
    CommandState evaluate(QStringView name) const;
    // States of every entry under a menu (all levels), as the menu refreshes them when it opens.
    std::vector<std::pair<QString, CommandState>> menuOpening(QStringView menu) const;
    // True when the command has an action (its own or one installed by a feature).
    bool isAvailable(QStringView name) const;
    // Runs the command when it is enabled now; false when unknown, disabled or not available.
    bool run(QStringView name);
    // Lets a feature provide or replace the action of a command.
    void setAction(const QString &name, std::function<void()> action);

    // ---- Tool bar (see ToolBarState) ----
    QStringList toolBarKeys() const { return m_tools.keys(); }
    void setToolBarKeys(const QStringList &keys) { m_tools.setToolBarKeys(keys); }
    bool toolBarCustomizable() const { return m_tools.customizable(); }
    void setToolBarCustomizable(bool on) { m_tools.setToolBarCustomizable(on); }
    void restoreToolBar() { m_tools.restoreToolBar(); }
    bool saveToolBarLayout() const { return m_tools.saveToolBarLayout(); }
    void enableTool(const QString &key, bool enabled) { m_tools.enableTool(key, enabled); }
    bool toolEnabled(const QString &key) const { return m_tools.toolEnabled(key); }
    void setToolTip(const QString &key, const QString &text) { m_tools.setToolTip(key, text); }
    QString toolTip(const QString &key) const { return m_tools.toolTip(key); }
    QString externalButtonKey() const { return m_tools.externalButtonKey(); }
    void refreshToolBar() { m_tools.refreshToolBar(); }
    void runToolKey(const QString &key) { m_tools.runToolKey(key); }
    void setExternalProgram(const QString &program) { m_tools.setExternalProgram(program); }
    void runExternalProgram() { m_tools.runExternalProgram(); }

    // ---- Commands built here ----
    void quit(bool withoutSaving);
    void toggleRolled();
    // "&Ouvrir...": asks for a file, checks its extension, then opens it as a playlist or a media file.
    void openFile();
    // The features that show an opened file install these.
    void setOpeners(std::function<void(const QString &)> playlist, std::function<void(const QString &)> media);
    static QStringList openFileFilters();
    QString lastOpenedFile() const { return m_lastOpened; }

    // Double click on a status panel (1..5) that shows `text`.
    void statusPanelDoubleClicked(int index, const QString &text);

Q_SIGNALS:
    // The rules may give other answers: the window refreshes its actions.
    void commandsChanged();
    // Layout, enabling, tool tips or the external button of the tool bar changed.
    void toolBarChanged();

private:
    friend class ToolBarState; // mirrors the disabled keys into the state its rules read
    void changed();

    PrincipState m_state;
    PrincipView *m_view = nullptr;
    QHash<QString, std::function<void()>> m_actions;
    ToolBarState m_tools;
    int m_heightBeforeRoll = 0;
    QString m_lastOpened;
    std::function<void(const QString &)> m_openPlaylist;
    std::function<void(const QString &)> m_openMedia;
};

} // namespace au

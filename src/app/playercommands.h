// The player's commands in the main window's command table: the tool-bar keys and menu entries of the
// player get their actions here, the keys' enabling follows the player's panel, and the reduced window's
// mini player, pop-up menu and directory box are decided here. What only a window can do (its rate
// window, its reduced form) goes through `PlayerView`, which the window implements.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace au {

class MediaList;
class PlayerController;
class Princip;
class ReducedPlayer;

class PlayerView {
public:
    virtual ~PlayerView() = default;
    virtual void showRateWindow() = 0;                 // "Contrôles du lecteur"
    virtual void enterReducedMode() = 0;               // "Taille &réduite"
    virtual void leaveReducedMode() = 0;               // "Taille &Normale"
    virtual void setColumnHeadersVisible(bool on) = 0; // the list's column titles in the reduced window
};

// One entry of the reduced window's pop-up menu. Entries of the main table run their command and take
// its caption when the menu gives none; the reduced window's own entries are named by `own`.
struct ReducedMenuEntry {
    QString caption;
    QString command;
    QString own;       // "Normal", "Headers"
    bool separator = false;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    std::vector<ReducedMenuEntry> entries; // a sub-menu when not empty
};

class PlayerCommands : public QObject {
    Q_OBJECT
public:
    // Installs the actions of the player's commands into `princip` and keeps its player keys in step.
    PlayerCommands(Princip &princip, PlayerController &player, MediaList &list, QObject *parent = nullptr);
    ~PlayerCommands() override;

    void attachView(PlayerView *view) { m_view = view; }
    PlayerView *view() const { return m_view; }
    ReducedPlayer &reduced() { return *m_reduced; }

    // ---- The mini player: "Previous", "Play", "Pause", "Stop", "Next", "Mute", "Normal" ----
    // The command of the table a button runs (empty for "Normal", the window's own).
    static QString miniButtonCommand(const QString &button);
    // Its command's rule, and never while the external player is in use.
    bool miniButtonEnabled(const QString &button) const;
    void miniButtonClicked(const QString &button);

    // ---- The reduced window's pop-up menu ----
    std::vector<ReducedMenuEntry> reducedMenu() const;
    void runReducedMenuEntry(const ReducedMenuEntry &entry);
    bool columnHeadersHidden() const { return m_headersHidden; }

    // ---- The media-directory box of the reduced window ----
    // The media directories in list order, then "Tous" and a no-break space.
    QStringList directoryChoices() const;
    // The current media directory's place (-1 when it is none of them).
    int currentDirectoryChoice() const;
    // A directory is listed as "Répertoire" does; the last entry lists them all as "Répertoires" does.
    void chooseDirectory(int index);

private:
    void installActions();
    void syncKeys();

    Princip &m_princip;
    PlayerController &m_player;
    MediaList &m_list;
    std::unique_ptr<ReducedPlayer> m_reduced;
    PlayerView *m_view = nullptr;
    bool m_headersHidden = true;
    bool m_syncing = false;
};

} // namespace au

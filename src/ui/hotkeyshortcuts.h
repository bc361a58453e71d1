// The player's key combinations inside the program's own windows, and the shortcut summary's window.
// Where the display server gives the combinations to the program wherever the focus is (X11), these
// shortcuts never see them; elsewhere (Wayland) they answer while a window of the program has the focus:
// Ctrl+Alt+P, Ctrl+Alt+S and Ctrl+Alt+I in every window, Alt+Entrée in each external window (the main
// window's player area has its own). All of them go to the session's `PlayerKeys`, which picks the window.
#pragma once
#include "app/hotkeys.h"

#include <QDialog>
#include <QObject>

#include <vector>

class QTreeWidget;
class QWidget;

namespace au {

class MainSession;

class PlayerKeyShortcuts : public QObject {
    Q_OBJECT
public:
    // Lives as long as `mainWindow`; installs the summary's window for "&Raccourcis clavier...".
    PlayerKeyShortcuts(QWidget *mainWindow, MainSession &session);
    ~PlayerKeyShortcuts() override;

private:
    void coverExternalWindows();

    MainSession &m_session;
};

// "Raccourcis clavier": the two columns "Raccourcis" and "Description".
class ShortcutSummaryDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShortcutSummaryDialog(const std::vector<ShortcutRow> &rows, QWidget *parent = nullptr);
    QTreeWidget *table() const { return m_table; }

private:
    QTreeWidget *m_table;
};

} // namespace au

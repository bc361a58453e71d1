// "&Configuration..." of the main window: the dialog's controller over the running session (the list
// redrawn, the window laid out, the selector's branches rebuilt while the dialog is open), the dialog
// shown through the asker the windows install, and the work after it closes.
#pragma once
#include "app/configcontroller.h"

#include <functional>

namespace au {

class MainSession;

// What the dialog changes at once, done on the session's list, window and selector.
class SessionConfigHost : public ConfigHost {
public:
    explicit SessionConfigHost(MainSession &session) : m_session(session) {}
    void redrawList() override;
    void setDisplayMode(int mode) override;
    void layoutWindow() override;
    void fitColumns() override;
    void boundColumns() override;
    void captureColumnWidths() override;
    std::array<int, 3> firstColumnWidths() const override;
    void rebuildIndexBranch(bool artists, bool grouped) override;
    void refreshCommands() override;
    void playlistDirectoryChanged() override;
    void profilesChanged() override;
    bool savedBranchesExist() const override;
    void deleteSavedBranches() override;
    void saveBranchesNow() override;
    QHash<QString, QString> runVariables() const override;

private:
    MainSession &m_session;
};

// Shows the dialog over an opened controller; true when it closed with "O&K" (the controller has
// accepted), false when cancelled (the controller has cancelled).
using ConfigDialogAsker = std::function<bool(ConfigController &)>;
void setConfigDialogAsker(ConfigDialogAsker asker);

// The command: nothing without an asker (no window).
void runConfigurationCommand(MainSession &session);
// The work after the dialog: menus, the selector checked and rebuilt when needed, the journal record.
void afterConfigurationDialog(MainSession &session, const ConfigController::Outcome &outcome);
// Gives "MNOptionConfiguration" its action.
void installConfigurationCommand(MainSession &session);

} // namespace au

// The program's entry and exit as the windows see them: closing the main window, "&Quitter" and
// "Quitter sans sauver confi&g" all end here, in the one shut-down sequence.
#pragma once

namespace au {

class AppShell {
public:
    virtual ~AppShell() = default;
    // Runs the shut-down sequence (skipping the saves when withoutSaving) and ends the program.
    virtual void quit(bool withoutSaving) = 0;
    // An end asked from outside (a logout, a closed terminal): the shut-down sequence with nobody left
    // to answer its boxes.
    virtual void terminate() { quit(false); }
    // True from the profile step of start-up to its very end.
    virtual bool loading() const = 0;
};

// The running program's shell; nullptr in tests that do not install one.
AppShell *appShell();
void setAppShell(AppShell *shell);

} // namespace au

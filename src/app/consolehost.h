// The console's view of the running main window: the hidden menu entries it shows, the list its routines
// fill, the quick play of the selected line.
#pragma once
#include "app/console.h"

namespace au {

class ListCoordinator;
class Princip;

class SessionConsoleHost final : public ConsoleHost {
public:
    SessionConsoleHost(Princip &princip, ListCoordinator &lists) : m_princip(princip), m_lists(lists) {}

    bool systemCommandsVisible() const override;
    void setSystemCommandsVisible(bool on) override;
    bool supplementsVisible() const override;
    void setSupplementsVisible(bool on) override;
    void commandsChanged() override;
    QString showFiles(const QStringList &paths, const QString &counter, bool asSelection) override;
    QString quickPlaySelected() override;
    QString moveSelectedTo(const QString &directory) override;
    // The main window's own list, tool bar, playlist and profile.
    bool hotTracking() const override;
    void setHotTracking(bool on) override;
    bool gridLines() const override;
    void setGridLines(bool on) override;
    bool toolBarCustomizable() const override;
    void setToolBarCustomizable(bool on) override;
    QString currentPlaylist() const override;

private:
    Princip &m_princip;
    ListCoordinator &m_lists;
};

} // namespace au

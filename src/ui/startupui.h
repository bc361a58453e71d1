// The windows of start-up and shut-down: the splash `Demarre` and the main window `Princip`.
#pragma once
#include "app/program.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace au {

class Demarre;
class PlayerArea;
class PrincipWindow;
class ReducedMode;

class DesktopStartupUi final : public StartupUi {
public:
    DesktopStartupUi();
    ~DesktopStartupUi() override;
    void createMainWindow(MainSession &session) override;
    void destroyWindows() override;
    void showSplash() override;
    void setSplashStatus(const QString &text) override;
    void setCaption(const QString &caption) override;
    void applyLayout() override;
    void showMainWindow() override;
    void stopTimers() override;
    void closeWindows() override;
    void endProgram(int exitCode) override;
    void leaveReducedMode() override;
    void releasePlayer() override;
    void showTipOfDay() override;

    // The way to tell the engines where full screen goes; set before the main window is created.
    using FullScreenInstaller = std::function<void(std::function<bool(bool on)>)>;
    void setFullScreenInstaller(FullScreenInstaller installer) { m_fullScreenInstaller = std::move(installer); }
    PlayerArea *playerArea() const;
    ReducedMode *reducedMode() const;

    PrincipWindow *mainWindow() const { return m_main.get(); }

private:
    void installPlayer(MainSession &session);

    std::unique_ptr<PrincipWindow> m_main;
    QPointer<Demarre> m_splash;
    FullScreenInstaller m_fullScreenInstaller;
    QPointer<PlayerArea> m_player;
    QPointer<ReducedMode> m_reduced;
};

} // namespace au

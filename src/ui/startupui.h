// The windows of start-up and shut-down: the splash `Demarre` and the main window `Princip`.
#pragma once
#include "app/program.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace au {

class Demarre;
class MediaEngineFactory;
class PlayerArea;
class PrincipWindow;
class ReducedMode;

class DesktopStartupUi final : public StartupUi {
public:
    DesktopStartupUi();
    ~DesktopStartupUi() override;
    void createMainWindow() override;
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

    // The engines of the main window's player, and the way to tell them where full screen goes; set
    // before the main window is created.
    using FullScreenInstaller = std::function<void(std::function<bool(bool on)>)>;
    void setMediaEngines(MediaEngineFactory *engines, FullScreenInstaller installer);
    PlayerArea *playerArea() const;
    ReducedMode *reducedMode() const;

    PrincipWindow *mainWindow() const { return m_main.get(); }

private:
    void installPlayer();

    std::unique_ptr<PrincipWindow> m_main;
    QPointer<Demarre> m_splash;
    MediaEngineFactory *m_engines = nullptr;
    FullScreenInstaller m_fullScreenInstaller;
    QPointer<PlayerArea> m_player;
    QPointer<ReducedMode> m_reduced;
};

} // namespace au

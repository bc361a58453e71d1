// The windows of start-up and shut-down: the splash `Demarre` and the main window `Princip`.
#pragma once
#include "app/program.h"

#include <QPointer>
#include <memory>

namespace au {

class Demarre;
class PrincipWindow;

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

    PrincipWindow *mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<PrincipWindow> m_main;
    QPointer<Demarre> m_splash;
};

} // namespace au

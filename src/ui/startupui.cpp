#include "ui/startupui.h"
#include "ui/fileinfodialog.h"
#include "app/picturecommands.h"
#include "ui/picturepanel.h"
#include "ui/peripherydialogs.h"

#include "ui/demarre.h"
#include "ui/nowplayingtimers.h"
#include "ui/playerarea.h"
#include "ui/princip.h"
#include "ui/profiledialog.h"
#include "ui/selectorview.h"
#include "ui/dirselectorview.h"
#include "ui/reducedmode.h"
#include "ui/wizarddialog.h"

#include <QApplication>
#include <QThread>

namespace au {

// The configuration wizard can open from the first step of a start on, before any window exists.
DesktopStartupUi::DesktopStartupUi()
{
    installWizardDialog();
    installFileInfoDialog(nullptr); // the file-information mode shows it without a main window
    installProfileDialogs(nullptr); // and asks for its profile first
}
DesktopStartupUi::~DesktopStartupUi()
{
    uninstallWizardDialog();
    uninstallFileInfoDialog(nullptr);
    // Engines made after the window is gone have no full screen to go to.
    if (m_fullScreenInstaller)
        m_fullScreenInstaller({});
}

PlayerArea *DesktopStartupUi::playerArea() const { return m_player; }
ReducedMode *DesktopStartupUi::reducedMode() const { return m_reduced; }

void DesktopStartupUi::installPlayer(MainSession &session)
{
    // Start-up step 1: the player on the main window's player area, with the reduced window over it.
    m_player = PlayerArea::install(m_main.get(), session.player());
    m_reduced = new ReducedMode(m_main.get(), m_player);
    if (m_fullScreenInstaller)
        m_fullScreenInstaller([player = m_player](bool on) { return player && player->setVideoFullScreen(on); });
}

void DesktopStartupUi::createMainWindow(MainSession &session)
{
    m_main = std::make_unique<PrincipWindow>(session);
    new NowPlayingTimers(session.nowPlaying(), m_main.get());
    SelectorView::install(m_main->selectorArea(), session);
    DirSelectorView::install(m_main->selectorArea(), session, m_main.get());
    PicturePanel::install(m_main->pictureArea(), session.pictureCommands());
    installPlayer(session);
    installPeripheryActions(session.princip(), m_main.get());
}

void DesktopStartupUi::showTipOfDay() { au::showTipOfDay(m_main.get()); }

void DesktopStartupUi::destroyWindows()
{
    if (m_fullScreenInstaller)
        m_fullScreenInstaller({});
    if (m_splash)
        delete m_splash;
    m_main.reset();
}

void DesktopStartupUi::showSplash()
{
    m_splash = new Demarre;
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    m_splash->show();
    QCoreApplication::processEvents();
}

void DesktopStartupUi::setSplashStatus(const QString &text)
{
    if (m_splash)
        m_splash->setStatus(text);
}

void DesktopStartupUi::setCaption(const QString &caption)
{
    if (m_main)
        m_main->setWindowTitle(caption);
}

void DesktopStartupUi::applyLayout()
{
    if (m_main)
        m_main->applyLayout();
}

void DesktopStartupUi::showMainWindow()
{
    if (m_splash)
        m_splash->close();
    if (m_main)
        m_main->show();
}

void DesktopStartupUi::stopTimers()
{
    if (m_main)
        if (auto *timers = m_main->findChild<NowPlayingTimers *>())
            timers->stop();
    if (m_player)
        m_player->stopTimer();
    if (m_reduced)
        m_reduced->stopTimer();
}

void DesktopStartupUi::leaveReducedMode()
{
    if (m_reduced)
        m_reduced->leave();
}

void DesktopStartupUi::releasePlayer()
{
    if (m_player)
        m_player->release();
}

void DesktopStartupUi::closeWindows()
{
    if (m_splash)
        m_splash->close();
    if (m_main)
        m_main->hide();
}

void DesktopStartupUi::endProgram(int exitCode)
{
    // Ends the event loops that run (the program's, a box's during start-up). With none running there is
    // nothing to end, and the request would stop at once every loop opened later in this process (the
    // dialogs of a program driven without its main loop, as the tests do).
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(exitCode);
}

} // namespace au

#include "ui/startupui.h"

#include "ui/demarre.h"
#include "ui/princip.h"
#include "ui/savenowdialog.h"

#include <QApplication>

namespace au {

DesktopStartupUi::DesktopStartupUi() = default;
DesktopStartupUi::~DesktopStartupUi() = default;

void DesktopStartupUi::createMainWindow()
{
    m_main = std::make_unique<PrincipWindow>();
    installConfigCommands(m_main.get());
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

void DesktopStartupUi::stopTimers() {}

void DesktopStartupUi::closeWindows()
{
    if (m_splash)
        m_splash->close();
    if (m_main)
        m_main->hide();
}

void DesktopStartupUi::endProgram(int exitCode) { QCoreApplication::exit(exitCode); }

} // namespace au

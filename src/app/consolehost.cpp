#include "app/consolehost.h"

#include "app/filecommands.h"
#include "app/listcoordinator.h"
#include "app/princip.h"

namespace au {

bool SessionConsoleHost::systemCommandsVisible() const { return m_princip.state().systemCommandsVisible; }
void SessionConsoleHost::setSystemCommandsVisible(bool on) { m_princip.setSystemCommandsVisible(on); }
bool SessionConsoleHost::supplementsVisible() const { return m_princip.state().supplementsVisible; }
void SessionConsoleHost::setSupplementsVisible(bool on) { m_princip.setSupplementsVisible(on); }
void SessionConsoleHost::commandsChanged() { m_princip.refreshCommands(); }

QString SessionConsoleHost::showFiles(const QStringList &paths, const QString &counter, bool asSelection)
{
    m_lists.showFiles(paths, counter, asSelection);
    return QString();
}

QString SessionConsoleHost::quickPlaySelected()
{
    return m_princip.run(u"MNLectureJouerRapide") ? QString() : QStringLiteral("Commande indisponible");
}

QString SessionConsoleHost::moveSelectedTo(const QString &directory)
{
    FileCommands *commands = FileCommands::instance();
    return commands ? commands->moveSelectedTo(directory) : QStringLiteral("Commande encore non activée.");
}

} // namespace au

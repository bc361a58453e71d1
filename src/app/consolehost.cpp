/*
 * Passes the console's questions and settings on to the main window. Menu visibility, commands and
 * the tool bar go through Princip, the list's look through the coordinator's list, and the quiet
 * move through the run's FileCommands. Each QString result is empty when the step went through and
 * otherwise holds the message to show.
 */
#include "app/consolehost.h"

#include "app/filecommands.h"
#include "app/listcoordinator.h"
#include "app/princip.h"
#include "library/medialist.h"

namespace au {

bool SessionConsoleHost::systemCommandsVisible() const { return m_princip.state().systemCommandsVisible; }
void SessionConsoleHost::setSystemCommandsVisible(bool on) { m_princip.setSystemCommandsVisible(on); }
bool SessionConsoleHost::supplementsVisible() const { return m_princip.state().supplementsVisible; }
void SessionConsoleHost::setSupplementsVisible(bool on) { m_princip.setSupplementsVisible(on); }
void SessionConsoleHost::commandsChanged() { m_princip.refreshCommands(); }
bool SessionConsoleHost::hotTracking() const { return m_lists.list().hotTracking(); }
// setViewOptions takes both flags, so the current grid-line flag is read back and passed on
// unchanged; setGridLines does the same the other way round.
void SessionConsoleHost::setHotTracking(bool on) { m_lists.list().setViewOptions(m_lists.list().gridLines(), on); }
bool SessionConsoleHost::gridLines() const { return m_lists.list().gridLines(); }
void SessionConsoleHost::setGridLines(bool on) { m_lists.list().setViewOptions(on, m_lists.list().hotTracking()); }
bool SessionConsoleHost::toolBarCustomizable() const { return m_princip.toolBarCustomizable(); }
void SessionConsoleHost::setToolBarCustomizable(bool on) { m_princip.setToolBarCustomizable(on); }
// The last playlist shown, added to or saved, by its file name.
QString SessionConsoleHost::currentPlaylist() const
{
    const QString path = m_princip.state().lastPlaylistShown;
    // With no slash, lastIndexOf gives -1 and mid(0) keeps the whole text; "/music/best.m3u" gives
    // "best.m3u".
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString SessionConsoleHost::showFiles(const QStringList &paths, const QString &counter, bool asSelection)
{
    m_lists.showFiles(paths, counter, asSelection);
    return QString();
}

QString SessionConsoleHost::quickPlaySelected()
{
    // A false answer from run becomes the message text; a run that went through gives an empty
    // text.
    return m_princip.run(u"MNLectureJouerRapide") ? QString() : QStringLiteral("Commande indisponible");
}

QString SessionConsoleHost::moveSelectedTo(const QString &directory)
{
    FileCommands *commands = FileCommands::instance();
    // When no session has made the file commands, the console gets the "not yet active" message
    // instead of a move.
    return commands ? commands->moveSelectedTo(directory) : QStringLiteral("Commande encore non activée.");
}

} // namespace au

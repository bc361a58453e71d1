/*
 * Connects the configuration dialog to the running session. SessionConfigHost answers each request
 * of the ConfigController by passing it to the MainSession's media list, selector, window, screen
 * memory or Princip. runConfigurationCommand builds a host and controller on the stack, opens the
 * controller and hands it to the installed asker. Once the asker returns, afterConfigurationDialog
 * applies the outcome: it rebuilds the selector when album settings changed or the directory nodes
 * no longer match, selects a node again, and refreshes commands and tool bar. Without an installed
 * asker the command does nothing.
 */
#include "app/configcommand.h"

#include "app/mainsession.h"
#include "app/princip.h"
#include "app/selectorcommands.h"
#include "app/listcoordinator.h"
#include "base/paths.h"
#include "config/configuration.h"
#include "config/journal.h"
#include "config/profiles.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/screenmemory.h"
#include "selector/savedbranches.h"
#include "selector/selectormenu.h"
#include "selector/selectormodel.h"

namespace au {

namespace {
// The asker lives in a function-local static, created on first use; setConfigDialogAsker replaces
// it and runConfigurationCommand reads it.
ConfigDialogAsker &askerSlot()
{
    static ConfigDialogAsker a;
    return a;
}

// The node of the current media directory under "Répertoire".
QModelIndex currentDirectoryNode(SelectorModel &tree)
{
    QStandardItem *part = tree.part(seltext::directories());
    // The current directory and each node's key both go through withSlash, so they are compared in
    // the same form.
    const QString current = withSlash(currentMediaDirectory());
    // With no "Répertoire" part or no current directory, an invalid index comes back; the caller
    // checks isValid before selecting.
    if (!part || current.isEmpty())
        return {};
    // Only the direct children of the part are searched, and the first matching media-directory
    // node wins.
    for (int i = 0; i < part->rowCount(); ++i) {
        QStandardItem *child = part->child(i);
        if (selectorNodeKind(child) == SelectorNodeKind::MediaDirectory
            && withSlash(keyValue(SelectorModel::keyOf(child))) == current)
            return child->index();
    }
    return {};
}
} // namespace

void SessionConfigHost::redrawList()
{
    MediaList &list = m_session.mediaList();
    list.snapshot();
    list.rebuild();
}

void SessionConfigHost::setDisplayMode(int mode)
{
    // When the list refuses the mode (false), the mode is still stored under Media_View_File.
    if (!m_session.mediaList().setDisplayMode(mode))
        config().set(u"Media_View_File", mode);
}

void SessionConfigHost::layoutWindow()
{
    if (SessionWindow *w = m_session.window())
        w->applyLayout();
    // Column widths are bounded even when the session has no window.
    m_session.mediaList().boundColumnWidths();
}

// The true argument is what sets fitting apart from the plain bounding done by boundColumns.
void SessionConfigHost::fitColumns() { m_session.mediaList().boundColumnWidths(true); }

void SessionConfigHost::boundColumns() { m_session.mediaList().boundColumnWidths(); }

void SessionConfigHost::captureColumnWidths()
{
    if (SessionWindow *w = m_session.window())
        w->captureGeometry();
    m_session.mediaList().readBackWidths();
}

std::array<int, 3> SessionConfigHost::firstColumnWidths() const
{
    const MediaList &list = m_session.mediaList();
    std::array<int, 3> out{0, 0, 0};
    // Output order is Title, Artist, Album; a column the list lacks (columnOf below 0) keeps width
    // 0.
    const ListColumn ids[] = {ListColumn::Title, ListColumn::Artist, ListColumn::Album};
    for (int i = 0; i < 3; ++i) {
        const int c = list.columnOf(ids[i]);
        if (c >= 0)
            out[size_t(i)] = list.columns()[c].width;
    }
    return out;
}

void SessionConfigHost::rebuildIndexBranch(bool artists, bool grouped)
{
    SelectorCommands &sc = m_session.selectorCommands();
    // Texts and key of the selection are taken before setGrouping rebuilds the branch, so reselect
    // can find the same entry afterwards.
    const auto [text, parentText] = sc.selectedTexts();
    const QString key = sc.selectedNode().data(SelectorModel::KeyRole).toString();
    m_session.selector().setGrouping(artists, grouped);
    sc.reselect(text, parentText, key);
}

void SessionConfigHost::refreshCommands() { m_session.princip().refreshCommands(); }

void SessionConfigHost::playlistDirectoryChanged() { m_session.selectorCommands().refresh(); }

void SessionConfigHost::profilesChanged()
{
    m_session.princip().setProfileMenuVisible(profileSession().commandVisible());
    Q_EMIT m_session.profileCaptionChanged(profileSession().captionSuffix());
}

bool SessionConfigHost::savedBranchesExist() const { return SavedBranches().exists(); }

void SessionConfigHost::deleteSavedBranches() { SavedBranches().remove(); }

void SessionConfigHost::saveBranchesNow() { m_session.selector().saveBranches(false); }

QHash<QString, QString> SessionConfigHost::runVariables() const
{
    QHash<QString, QString> v;
    ScreenMemory &screens = m_session.screens();
    // Flags go out as "Vrai" or "Faux" text and counts as decimal text.
    v.insert(QStringLiteral("SauveEcran_Enabled"), screens.enabled() ? QStringLiteral("Vrai") : QStringLiteral("Faux"));
    // Whether the screen shown is brought up to date before another one is shown from this list.
    v.insert(QStringLiteral("SauveEcran_MAJEnabled"),
             screens.enabled() && ScreenMemory::updatesBeforeRestore(m_session.mediaList().listMode()) ? QStringLiteral("Vrai")
                                                                                                         : QStringLiteral("Faux"));
    v.insert(QStringLiteral("SauveEcran_Index"), QString::number(screens.current()));
    v.insert(QStringLiteral("SauveEcran_Count"), QString::number(screens.count()));
    return v;
}

void setConfigDialogAsker(ConfigDialogAsker asker) { askerSlot() = std::move(asker); }

void afterConfigurationDialog(MainSession &session, const ConfigController::Outcome &outcome)
{
    Princip &p = session.princip();
    if (!outcome.cancelled) {
        SelectorModel &tree = session.selector();
        SelectorCommands &sc = session.selectorCommands();
        // The match is tested before setMediaDirectories hands Princip the new count and current
        // directory.
        const bool matches = tree.directoriesMatch(mediaDirectories());
        p.setMediaDirectories(int(mediaDirectories().size()), currentMediaDirectory());
        if (outcome.albumSettingsChanged || !matches) {
            // The selection is read before buildSelector replaces the tree, since the old node
            // does not survive the rebuild.
            const QStandardItem *selected = tree.itemFromIndex(sc.selectedNode());
            const bool wasDirectory = selectorNodeKind(selected) == SelectorNodeKind::MediaDirectory;
            const auto [text, parentText] = sc.selectedTexts();
            session.buildSelector(false);
            // A selected media directory is replaced by the node of the current one, and that
            // directory is listed afresh: any running listing is cancelled first, then list mode
            // "/0" is set.
            if (wasDirectory) {
                const QModelIndex node = currentDirectoryNode(tree);
                if (node.isValid()) {
                    sc.select(node);
                    session.lists().cancelListing();
                    p.setListMode(QStringLiteral("/0"));
                    MediaLister(session.mediaList())
                        .listDirectory(currentMediaDirectory(), config().text(u"Media_File_Filter"),
                                       config().number(u"Media_View_Path") == 1, false, true);
                }
            } else {
                // Any other selection is found again by its text and its parent's text.
                sc.reselect(text, parentText);
            }
        }
        if (outcome.journalChanged)
            setConfigWriteJournalCmd(config().flag(u"ConfigWriteJournalCmd"), true);
    }
    // These refreshes also run after a cancelled dialog.
    p.refreshCommands();
    p.refreshToolBar();
}

void runConfigurationCommand(MainSession &session)
{
    const ConfigDialogAsker &ask = askerSlot();
    // With no asker installed, nothing is opened and no refresh happens.
    if (!ask)
        return;
    SessionConfigHost host(session);
    ConfigController controller(&host);
    controller.open();
    // The asker runs the dialog on the controller; the outcome is read only after it returns,
    // while host and controller are still alive.
    ask(controller);
    afterConfigurationDialog(session, controller.outcome());
}

void installConfigurationCommand(MainSession &session)
{
    // The session is captured by reference, so it must outlive the action installed on Princip.
    session.princip().setAction(QStringLiteral("MNOptionConfiguration"), [&session] { runConfigurationCommand(session); });
}

} // namespace au

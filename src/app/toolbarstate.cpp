/*
 * Holds the tool bar's state on behalf of Princip: the button keys, an enabled flag and tool tip
 * per button, and the external program key. Changes are written into Princip's state
 * (disabledTools) and announced with its toolBarChanged signal. Every key passes through buttonKey
 * first, so an external program key carrying a path shares one entry with the plain external
 * program key. refreshToolBar derives the flags from PrincipState, toolEnabled combines them with
 * the busy state and command availability, and runToolKey dispatches a click.
 */
#include "app/princip.h"

#include "base/paths.h"
#include "base/text.h"
#include "config/configuration.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/shell.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace au {

ToolBarState::ToolBarState(Princip &owner) : m_p(owner), m_keys(defaultToolBar()), m_externalKey(tool::externalProgram)
{
    // The external program button starts disabled, with the not-found image's tool tip, until
    // setExternalProgram finds a program.
    applyToolEnabled(tool::externalProgram, false);
    m_toolTips.insert(tool::externalProgram, findToolImage(tool::externalNotFound)->toolTip);
}

QString ToolBarState::buttonKey(const QString &key) const
{
    // For example, the external program prefix followed by a program path maps to the bare prefix.
    if (key.startsWith(tool::externalProgram))
        return tool::externalProgram;
    return tool::commandKey(key);
}

void ToolBarState::setToolBarKeys(const QStringList &keys)
{
    // Keys are sanitized before they are kept, then the enabled flags are recomputed for the new
    // layout.
    m_keys = sanitizeToolBar(keys);
    refreshToolBar();
    Q_EMIT m_p.toolBarChanged();
}

void ToolBarState::setToolBarCustomizable(bool on)
{
    m_customizable = on;
    Q_EMIT m_p.toolBarChanged();
}

void ToolBarState::restoreToolBar()
{
    // A layout is loaded only while the tool bar is customizable; otherwise the defaults come
    // back.
    setToolBarKeys(m_customizable ? loadToolBar() : defaultToolBar());
}

bool ToolBarState::saveToolBarLayout() const
{
    // A fixed tool bar has nothing to save and counts as saved.
    if (!m_customizable)
        return true;
    return saveToolBar(m_keys);
}

void ToolBarState::applyToolEnabled(const QString &key, bool enabled)
{
    const QString k = buttonKey(key);
    // The local flag and Princip's disabledTools set are updated together, so they always agree.
    m_toolEnabled.insert(k, enabled);
    if (enabled)
        m_p.m_state.disabledTools.remove(k);
    else
        m_p.m_state.disabledTools.insert(k);
}

void ToolBarState::enableTool(const QString &key, bool enabled)
{
    const QString k = buttonKey(key);
    // Empty and separator keys carry no state and are ignored.
    if (k.isEmpty() || tool::isSeparator(k))
        return;
    applyToolEnabled(k, enabled);
    Q_EMIT m_p.toolBarChanged();
}

bool ToolBarState::toolEnabled(const QString &key) const
{
    const QString k = buttonKey(key);
    // Spaces, separators and empty keys are never enabled.
    if (tool::isSpace(k) || tool::isSeparator(k) || k.isEmpty())
        return false;
    // The buttons wait with the menus while a long loop runs.
    if (m_p.m_state.busy)
        return false;
    // The volume placeholder and the external program have no command; every other button also
    // needs a known command that Princip reports as available.
    if (k != tool::volumePlaceholder && k != tool::externalProgram) {
        const CommandDef *d = findCommandByToolKey(k);
        if (!d || !m_p.isAvailable(d->name))
            return false;
    }
    // A button never set explicitly counts as enabled.
    return m_toolEnabled.value(k, true);
}

void ToolBarState::setToolTip(const QString &key, const QString &text)
{
    const QString k = buttonKey(key);
    if (k.isEmpty())
        return;
    m_toolTips.insert(k, text);
    Q_EMIT m_p.toolBarChanged();
}

QString ToolBarState::toolTip(const QString &key) const
{
    const QString k = buttonKey(key);
    // An explicitly set tip wins over the tool's description.
    if (auto it = m_toolTips.constFind(k); it != m_toolTips.constEnd())
        return *it;
    return tool::description(k);
}

void ToolBarState::refreshToolBar()
{
    // A nested call returns at once, so one refresh runs at a time.
    if (m_refreshing)
        return;
    m_refreshing = true;
    const PrincipState &s = m_p.m_state;
    const bool selection = s.selectedCount > 0;
    applyToolEnabled(QStringLiteral("ViderAffichage"), s.lineCount > 0);
    applyToolEnabled(QStringLiteral("NoFileMPL"), s.playerHoldsFile);
    applyToolEnabled(QStringLiteral("ChansonRepertoires"), s.mediaDirCount != 1);
    applyToolEnabled(QStringLiteral("EnrExistPlaylist"), s.playlistDirHasM3u && selection);
    applyToolEnabled(QStringLiteral("JoueSelectionCours"), selection);
    applyToolEnabled(QStringLiteral("InfoChanson"), selection);
    applyToolEnabled(QStringLiteral("EnrNouvPlaylist"), selection && s.playlistDirLocalFixed);
    applyToolEnabled(QStringLiteral("AffichePlayListEnCour"), s.listMode != u"/3" && s.nowPlayingCount > 0);
    applyToolEnabled(QStringLiteral("SauveEcran.Precedent"), s.screenPrevious);
    applyToolEnabled(QStringLiteral("SauveEcran.Efface"), s.screenErase);
    applyToolEnabled(QStringLiteral("SauveEcran.Suivant"), s.screenNext);
    // A missing SafeDelInProgress setting counts as true. When it is false and the now-playing
    // list has entries, the flags set above are overridden to disabled.
    const bool safeDel = config().has(u"SafeDelInProgress") ? config().flag(u"SafeDelInProgress") : true;
    if (!safeDel && s.nowPlayingCount > 0) {
        applyToolEnabled(QStringLiteral("JoueSelectionCours"), false);
        if (s.listMode == u"/3" || s.listMode == u"/4")
            applyToolEnabled(QStringLiteral("ViderAffichage"), false);
    }
    applyToolEnabled(QStringLiteral("MonteSelection1"), s.canMoveUp);
    applyToolEnabled(QStringLiteral("DescendSelection1"), s.canMoveDown);
    m_refreshing = false;
    Q_EMIT m_p.toolBarChanged();
}

void ToolBarState::runToolKey(const QString &key)
{
    // External program keys bypass the command table.
    if (key.startsWith(tool::externalProgram)) {
        runExternalProgram();
        return;
    }
    const CommandDef *d = findCommandByToolKey(tool::commandKey(key));
    if (!d || !toolEnabled(key))
        return;
    // When Princip does not run the command, only this button falls back to calling its action
    // directly.
    if (m_p.run(d->name))
        return;
    // A button whose own rule is wider than its menu entry's acts whenever it shows enabled: showing the
    // now-playing list needs no selection, though its menu entry does.
    if (buttonKey(key) == u"AffichePlayListEnCour")
        if (auto it = m_p.m_actions.constFind(d->name); it != m_p.m_actions.constEnd() && *it)
            (*it)();
}

void ToolBarState::setExternalProgram(const QString &program)
{
    // The button is enabled only with a non-empty program and exactly one selected line; the key
    // then carries the program path after the prefix.
    const bool found = !program.isEmpty() && m_p.m_state.selectedCount == 1;
    m_externalKey = found ? tool::externalProgram + program : tool::externalProgram;
    applyToolEnabled(tool::externalProgram, found);
    m_toolTips.insert(tool::externalProgram,
                      findToolImage(found ? tool::externalProgram : tool::externalNotFound)->toolTip);
    Q_EMIT m_p.toolBarChanged();
}

void ToolBarState::runExternalProgram()
{
    // The key must carry a program path of some length besides its prefix.
    if (m_externalKey.size() < tool::externalProgram.size() + 6 || !toolEnabled(m_externalKey))
        return;
    const QString program = m_externalKey.mid(tool::externalProgram.size());
    Prompter *prompter = services().prompter;
    const QFileInfo info(program);
    const QString self = QCoreApplication::applicationFilePath();
    // The program counts as this application when its base name matches ignoring case, or when
    // both resolve to the same canonical file.
    const bool isSelf = sameNoCase(baseNameOf(program), baseNameOf(self))
        || (info.exists() && info.canonicalFilePath() == QFileInfo(self).canonicalFilePath());
    // A missing program, a start of itself, no selected file or no shell service ends the call
    // with a beep.
    if (!info.isFile() || isSelf || m_p.m_state.selectedPath.isEmpty() || !services().shell) {
        if (prompter)
            prompter->beep();
        return;
    }
    Shell *shell = services().shell;
    const QString file = m_p.m_state.selectedPath;
    // The desktop's program for the file's type starts through its desktop entry, with the entry's own
    // arguments: never as a bare executable handed the file.
    if (shell->defaultApplicationPath(file) == program) {
        if (const QString entry = shell->defaultApplicationId(file); !entry.isEmpty()) {
            if (!shell->openWithApplication(entry, file) && prompter)
                prompter->beep();
            return;
        }
    }
    // Any other program is launched with the selected file as its only argument.
    shell->launch(program, {file});
}

} // namespace au

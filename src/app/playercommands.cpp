/*
 * Gives the player's commands their actions in the main window's table and keeps that table's
 * player keys, player state and mute tooltip in step with the player controller. The constructor
 * installs the actions. It then hooks `syncKeys` to the controller's two signals and to the
 * reduced player's change. That change also copies the reduced player's activity into the window
 * state and the "Reduit_Actif" setting. The mini buttons, pop-up menu and directory box of the
 * reduced window are answered from the same table. Buttons and entries name commands that
 * `Princip` evaluates and runs, and window-only steps go through the attached `PlayerView`, which
 * may be null.
 */
#include "app/playercommands.h"

#include "app/commands.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "playback/playercontroller.h"
#include "playback/reducedplayer.h"

namespace au {

namespace {

// The keys the player's panel decides.
const char *const panelKeys[] = {"Play", "Pause", "Stop", "Recule", "Avance"};

// Pairs a mini-player button name with the table command it runs; an empty command marks the
// window's own button.
struct MiniButton {
    const char *button;
    const char *command;
};
// Searched in order by `miniButtonCommand`; "Normal" maps to an empty command, and both
// `miniButtonEnabled` and `miniButtonClicked` handle it before any lookup.
const MiniButton miniButtons[] = {
    {"Previous", "Precedent"}, {"Play", "Play"}, {"Pause", "Pause"}, {"Stop", "Stop"},
    {"Next", "Suivant"},       {"Mute", "VolOff"}, {"Normal", ""},
};

// Entry for a table command; when `caption` is left empty, `reducedMenu` fills it from the
// command's evaluated state or definition.
ReducedMenuEntry command(const char16_t *name, const QString &caption = QString())
{
    ReducedMenuEntry e;
    e.command = QString::fromUtf16(name);
    e.caption = caption;
    return e;
}

// Entry for one of the reduced window's own steps, which `runReducedMenuEntry` recognises by
// `own`.
ReducedMenuEntry own(const char *name, const QString &caption, bool checkable = false)
{
    ReducedMenuEntry e;
    e.own = QString::fromLatin1(name);
    e.caption = caption;
    e.checkable = checkable;
    return e;
}

ReducedMenuEntry separator()
{
    ReducedMenuEntry e;
    e.separator = true;
    return e;
}

// A sub-menu has neither command nor `own`, so `runReducedMenuEntry` does nothing when given one.
ReducedMenuEntry subMenu(const QString &caption, std::vector<ReducedMenuEntry> entries)
{
    ReducedMenuEntry e;
    e.caption = caption;
    e.entries = std::move(entries);
    return e;
}

} // namespace

PlayerCommands::PlayerCommands(Princip &princip, PlayerController &player, MediaList &list, QObject *parent)
    : QObject(parent), m_princip(princip), m_player(player), m_list(list),
      m_reduced(std::make_unique<ReducedPlayer>(player, list))
{
    installActions();
    connect(&m_player, &PlayerController::changed, this, &PlayerCommands::syncKeys);
    connect(&m_player, &PlayerController::commandStatesChanged, this, &PlayerCommands::syncKeys);
    // Only a change in the reduced window's activity rewrites the state and the setting.
    // `syncKeys` still runs on every change, because previous and next stay enabled while the
    // reduced window is active.
    connect(m_reduced.get(), &ReducedPlayer::changed, this, [this] {
        if (m_princip.state().reduced != m_reduced->active()) {
            PrincipState s = m_princip.state();
            s.reduced = m_reduced->active();
            m_princip.setState(s);
            config().set(u"Reduit_Actif", s.reduced);
            // Every time the reduced window opens its column titles are hidden.
            if (s.reduced)
                m_headersHidden = true;
        }
        syncKeys();
    });
    // Brings the keys in line with the player once, before any signal has fired.
    syncKeys();
}

PlayerCommands::~PlayerCommands()
{
    // Clears every action `installActions` set, so the table keeps no lambda capturing this object
    // or its controller after destruction.
    for (const char *name : {"Play", "Pause", "Stop", "Recule", "Avance", "VolOff", "VolOn", "Rate", "Precedent",
                             "Suivant", "MNLectureControles", "MNFichierLibererControle", "MNAffichageVideoPleinEcran",
                             "MNAffichageTailleReduite"})
        m_princip.setAction(QString::fromLatin1(name), {});
}

void PlayerCommands::installActions()
{
    Princip &p = m_princip;
    PlayerController *c = &m_player;
    // The reduced player plays when active. Otherwise the first selected path goes to `PlayNorm`,
    // empty when nothing is selected since `value(0)` then gives an empty string, with a flag that
    // the list is empty.
    p.setAction(QStringLiteral("Play"), [this] {
        if (m_reduced->active())
            m_reduced->play();
        else
            m_player.PlayNorm(m_list.selectedPaths().value(0), m_list.count() == 0);
    });
    p.setAction(QStringLiteral("Pause"), [c] { c->PauseNorm(); });
    p.setAction(QStringLiteral("Stop"), [c] { c->StopNorm(); });
    p.setAction(QStringLiteral("Recule"), [c] { c->ReculeNorm(); });
    p.setAction(QStringLiteral("Avance"), [c] { c->AvanceNorm(); });
    p.setAction(QStringLiteral("VolOff"), [c] { c->toggleMute(); });
    // Only unmutes: it toggles while muted and does nothing otherwise.
    p.setAction(QStringLiteral("VolOn"), [c] {
        if (c->MonPlayer().Mute())
            c->toggleMute();
    });
    // Next and previous belong to the now-playing list; in the reduced window they walk the media file
    // list itself.
    p.setAction(QStringLiteral("Precedent"), [this] {
        if (m_reduced->active())
            m_reduced->previous();
    });
    p.setAction(QStringLiteral("Suivant"), [this] {
        if (m_reduced->active())
            m_reduced->next();
    });
    // "Rate" and "MNLectureControles" share this action; without an attached view it does nothing.
    const auto rateWindow = [this] {
        if (m_view)
            m_view->showRateWindow();
    };
    p.setAction(QStringLiteral("Rate"), rateWindow);
    p.setAction(QStringLiteral("MNLectureControles"), rateWindow);
    p.setAction(QStringLiteral("MNFichierLibererControle"), [c] { c->NoFileMPL(); });
    p.setAction(QStringLiteral("MNAffichageVideoPleinEcran"), [c] { c->toggleFullScreen(); });
    // Skipped while the reduced window is already active.
    p.setAction(QStringLiteral("MNAffichageTailleReduite"), [this] {
        if (m_view && !m_reduced->active())
            m_view->enterReducedMode();
    });
}

void PlayerCommands::syncKeys()
{
    // A call made while a sync is under way returns at once.
    if (m_syncing)
        return;
    m_syncing = true;
    Princip &p = m_princip;
    const PlayerPanel &panel = m_player.panel();
    for (const char *name : panelKeys) {
        const QString key = QString::fromLatin1(name);
        // `toolDisabled` equal to the panel's value means the key disagrees with the panel, so
        // `enableTool` runs only on a real change. For example, panel "Play" true with "Play"
        // disabled gives `enableTool("Play", true)`; panel true with it enabled gives no call.
        if (p.state().toolDisabled(key) == panel.key(key))
            p.enableTool(key, panel.key(key));
    }
    for (const char *name : {"Precedent", "Suivant"}) {
        const QString key = QString::fromLatin1(name);
        // Previous and next are also on whenever the reduced window is active, whatever the panel
        // says.
        const bool on = panel.key(key) || m_reduced->active();
        if (p.state().toolDisabled(key) == on)
            p.enableTool(key, on);
    }
    const CtlPlayer_CLS &player = m_player.MonPlayer();
    const bool holds = !player.Filename().isEmpty();
    const bool video = holds && player.isVideo();
    const PrincipState &s = p.state();
    // `setPlayer` runs only when one of the three values differs from the state.
    if (s.playerHoldsFile != holds || s.playerIsVideo != video || s.playerAtEnd != panel.ended)
        p.setPlayer(holds, video, panel.ended);
    // The mute key tells what a click will do.
    const ToolImage *tip = findToolImage(panel.volOffPressed ? QStringLiteral("VolOn") : QStringLiteral("VolOff"));
    if (tip && p.toolTip(QStringLiteral("VolOff")) != tip->toolTip)
        p.setToolTip(QStringLiteral("VolOff"), tip->toolTip);
    m_syncing = false;
}

QString PlayerCommands::miniButtonCommand(const QString &button)
{
    for (const MiniButton &b : miniButtons)
        if (button == QLatin1String(b.button))
            return QString::fromLatin1(b.command);
    return QString();
}

bool PlayerCommands::miniButtonEnabled(const QString &button) const
{
    // "Normal" is always enabled, even while the external player is in use.
    if (button == u"Normal")
        return true;
    const QString name = miniButtonCommand(button);
    // A name with no table command, such as an unknown button, is disabled.
    return !name.isEmpty() && !m_princip.state().externalPlayerInUse && m_princip.evaluate(name).enabled;
}

void PlayerCommands::miniButtonClicked(const QString &button)
{
    if (button == u"Normal") {
        if (m_view)
            m_view->leaveReducedMode();
        return;
    }
    // A disabled button does nothing.
    if (miniButtonEnabled(button))
        m_princip.run(miniButtonCommand(button));
}

std::vector<ReducedMenuEntry> PlayerCommands::reducedMenu() const
{
    std::vector<ReducedMenuEntry> menu = {
        subMenu(QStringLiteral("Affic&hage"),
                {own("Normal", QStringLiteral("Taille &Normale")),
                 own("Headers", QStringLiteral("Cacher t&itre des colonnes"), true), separator(),
                 command(u"MNAffichageModeNomFichier"), command(u"MNAffichageModeTagV1"), command(u"MNAffichageModeTagV2"),
                 separator(), command(u"MNAffichageListe"), command(u"MNAffichageDetails")}),
        subMenu(QStringLiteral("Fi&chier"), {command(u"MNLectureJouerSelection")}),
        subMenu(QStringLiteral("&?"), {command(u"MNAideSommaire"), command(u"MNAideAPropos")}),
        subMenu(QStringLiteral("Play&back"),
                {command(u"Precedent", QStringLiteral("P&revious")), command(u"Play", QStringLiteral("&Play")),
                 command(u"Pause", QStringLiteral("P&ause")), command(u"Stop", QStringLiteral("&Stop")),
                 command(u"Suivant", QStringLiteral("&Next")), command(u"VolOff", QStringLiteral("&Mute"))}),
    };
    // States and captions as the menu opens.
    const std::function<void(ReducedMenuEntry &)> settle = [&](ReducedMenuEntry &e) {
        for (ReducedMenuEntry &inner : e.entries)
            settle(inner);
        if (!e.command.isEmpty()) {
            const CommandState state = m_princip.evaluate(e.command);
            const CommandDef *def = findCommand(e.command);
            // A command whose definition has an empty menu is also disabled while the external
            // player is in use, on top of its evaluated rule.
            e.enabled = state.enabled && !(def && def->menu.isEmpty() && m_princip.state().externalPlayerInUse);
            e.checkable = def && def->checkable;
            e.checked = state.checked;
            if (e.caption.isEmpty())
                e.caption = !state.caption.isEmpty() ? state.caption : def ? def->caption : e.command;
        } else if (e.own == u"Headers") {
            e.checked = m_headersHidden;
        }
    };
    for (ReducedMenuEntry &e : menu)
        settle(e);
    return menu;
}

void PlayerCommands::runReducedMenuEntry(const ReducedMenuEntry &entry)
{
    if (!entry.command.isEmpty()) {
        m_princip.run(entry.command);
    } else if (entry.own == u"Normal") {
        if (m_view)
            m_view->leaveReducedMode();
    } else if (entry.own == u"Headers") {
        // The flag flips even without a view, so the next menu's check mark follows it.
        m_headersHidden = !m_headersHidden;
        if (m_view)
            m_view->setColumnHeadersVisible(!m_headersHidden);
    }
}

QStringList PlayerCommands::directoryChoices() const
{
    QStringList choices = mediaDirectories();
    // This last choice sits at index `dirs.size()`, which `chooseDirectory` takes as "all
    // directories".
    choices << QStringLiteral("Tous") + QChar(0x00A0);
    return choices;
}

int PlayerCommands::currentDirectoryChoice() const
{
    // `indexOf` gives -1 when the current directory is not in the list.
    return int(mediaDirectories().indexOf(currentMediaDirectory()));
}

void PlayerCommands::chooseDirectory(int index)
{
    const QStringList dirs = mediaDirectories();
    // With three directories, indexes 0–2 list one directory and 3 lists all; a negative index or
    // one above 3 does nothing.
    if (index >= 0 && index < dirs.size()) {
        setCurrentMediaDirectory(dirs.at(index));
        m_princip.run(u"MNLectureAfficherRepertoire");
    } else if (index == dirs.size()) {
        m_princip.run(u"MNLectureAfficherRepertoires");
    }
}

} // namespace au

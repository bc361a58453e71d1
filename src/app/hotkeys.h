// The player's key combinations that work wherever the focus is: Alt+Entrée (full screen), Ctrl+Alt+I (the
// bookmark editor), Ctrl+Alt+S (stop) and Ctrl+Alt+P (play or pause). A combination is turned into its key
// text (the texts of the keys held, in the order of their keyboard scan codes) and the text is looked up in
// the fixed table; the command acts on the active player window: the external window the user activated
// last while it is open, else the main window. After a command the same or another combination is ignored
// for a short while, so that a held combination does not repeat at once; nothing waits meanwhile.
// Also here: the summary of the shortcuts shown to the user.
#pragma once
#include "platform/desktopcontrol.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace au {

class ExternalWindow;
class ExternalWindows;
class PlayerController;
class Princip;

enum class PlayerKey { FullScreen, BookmarkEditor, Stop, PlayPause };

// Keyboard scan codes of the keys of interest, with their texts: 23 "i", 25 "p", 28 "Entrée", 29 "Ctrl"
// (left), 31 "s", 56 "Alt" (left), 157 "Ctrl" (right), 184 "Alt" (right). Others add nothing.
QString playerKeyText(std::vector<int> scanCodesDown);
// The command of a key text (exact): "AltEntrée"/"EntréeAlt", "iCtrlAlt"/"iAltCtrl"/"CtrliAlt", and the
// same three orders for "s" and "p".
std::optional<PlayerKey> playerKeyOf(const QString &keyText);
// The scan codes a chord stands for (the left Control and Alt).
std::vector<int> scanCodesOf(const KeyChord &chord);

// One row of the shortcut summary.
struct ShortcutRow {
    QString keys;
    QString description;
    bool operator==(const ShortcutRow &) const = default;
};
// The rows sorted by their first column, without regard to case.
std::vector<ShortcutRow> shortcutSummary();
// A menu caption as the summary shows it: without its "&" marks ("&&" stays one "&") and without the text
// after a tab.
QString plainCaption(const QString &caption);
// "&Raccourcis clavier...": the summary in the viewer the main window installs (nothing without one).
void setShortcutSummaryViewer(std::function<void(const std::vector<ShortcutRow> &rows)> viewer);
void showShortcutSummary();

class PlayerKeys {
public:
    // The pause after a command: 0.00002 day.
    static constexpr qint64 repeatPauseMs = 1728;
    using MonotonicClock = std::function<qint64()>; // milliseconds

    PlayerKeys(Princip &princip, PlayerController &main, ExternalWindows &windows, MonotonicClock clock = {});

    // The four combinations, with Control and Alt, as they are registered.
    static QList<KeyChord> chords();

    // A combination arrived: its key text is looked up and the command runs on the active window unless
    // the pause after the previous command is not over or a command is still running. True when a
    // command ran.
    bool keyPressed(const KeyChord &chord);
    bool keyTextPressed(const QString &keyText);

    // The slot of the window the commands act on: 0 for the main window.
    int targetSlot() const;
    // The command on the active window, without the pause.
    void run(PlayerKey key);

    // Full screen for an external window showing a video: its drawn window goes full screen or back (the
    // engines' own full screen belongs to the main window's player area). Installed by the windows.
    void setExternalFullScreen(std::function<void(ExternalWindow &window)> toggle) { m_externalFullScreen = std::move(toggle); }

private:
    void playPause();
    void stop();
    void fullScreen();
    void bookmarkEditor();

    Princip &m_princip;
    PlayerController &m_main;
    ExternalWindows &m_windows;
    MonotonicClock m_clock;
    bool m_running = false;
    bool m_playPauseRunning = false;
    bool m_stopRunning = false;
    std::optional<qint64> m_lastEnd;
    std::function<void(ExternalWindow &)> m_externalFullScreen;
};

} // namespace au

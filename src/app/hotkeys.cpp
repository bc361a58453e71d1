/*
 * Turns held keys into player commands and builds the list of shortcuts shown to the user.
 * playerKeyText sorts and dedups scan codes and joins their texts from kKeys, and playerKeyOf
 * looks that text up in kCombinations; scanCodesOf goes the other way, from a registered chord to
 * its codes. PlayerKeys::keyTextPressed blocks a command while another runs and until
 * repeatPauseMs after the last one ended, measured on the injected clock. It then lets run
 * dispatch to one of four handlers, which act on the external window chosen by targetSlot or on
 * the main player. Summary rows take their descriptions from menu captions through plainCaption,
 * are sorted by key text and go to the installed viewer.
 */
#include "app/hotkeys.h"

#include "app/commands.h"
#include "app/princip.h"
#include "playback/bookmarks.h"
#include "playback/extwindows.h"
#include "playback/playercontroller.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace au {

namespace {

struct KeyOfInterest {
    int scanCode;
    const char16_t *text;
};

// Left and right modifiers share a text (29 and 157 are both "Ctrl", 56 and 184 both "Alt"), so
// the key text does not say which side was held.
constexpr KeyOfInterest kKeys[] = {{23, u"i"},  {25, u"p"},    {28, u"Entrée"}, {29, u"Ctrl"},
                                   {31, u"s"},  {56, u"Alt"},  {157, u"Ctrl"},  {184, u"Alt"}};

struct Combination {
    const char16_t *text;
    PlayerKey key;
};

constexpr Combination kCombinations[] = {
    {u"AltEntrée", PlayerKey::FullScreen},     {u"EntréeAlt", PlayerKey::FullScreen},
    {u"iCtrlAlt", PlayerKey::BookmarkEditor},  {u"iAltCtrl", PlayerKey::BookmarkEditor},
    {u"CtrliAlt", PlayerKey::BookmarkEditor},  {u"sCtrlAlt", PlayerKey::Stop},
    {u"sAltCtrl", PlayerKey::Stop},            {u"CtrlsAlt", PlayerKey::Stop},
    {u"pCtrlAlt", PlayerKey::PlayPause},       {u"pAltCtrl", PlayerKey::PlayPause},
    {u"CtrlpAlt", PlayerKey::PlayPause},
};

// A steady clock is used so that a change of the wall clock cannot shorten or stretch the pause
// after a command.
qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sets a flag for the life of a command, so that a combination arriving inside it (a box's own event
// loop) is not run a second time.
class Running {
public:
    explicit Running(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Running() { m_flag = false; }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    bool &m_flag;
};

} // namespace

QString playerKeyText(std::vector<int> scanCodesDown)
{
    std::sort(scanCodesDown.begin(), scanCodesDown.end());
    // A code reported twice would otherwise add its text twice and match no combination.
    scanCodesDown.erase(std::unique(scanCodesDown.begin(), scanCodesDown.end()), scanCodesDown.end());
    QString text;
    // Codes missing from kKeys add nothing; no code of interest gives an empty text, which matches
    // no combination.
    for (const int code : scanCodesDown)
        for (const KeyOfInterest &k : kKeys)
            if (k.scanCode == code)
                text += QStringView(k.text);
    return text;
}

std::optional<PlayerKey> playerKeyOf(const QString &keyText)
{
    for (const Combination &c : kCombinations)
        if (keyText == QStringView(c.text))
            return c.key;
    return std::nullopt;
}

std::vector<int> scanCodesOf(const KeyChord &chord)
{
    // Indexed by chord.key, so the order of this array must follow the values of the KeyChord key
    // enumeration. For example, {I, ctrl, alt} gives {23, 29, 56}, which is "iCtrlAlt".
    static constexpr int letter[] = {23, 25, 31, 28}; // I, P, S, Enter
    std::vector<int> codes{letter[chord.key]};
    if (chord.ctrl)
        codes.push_back(29);
    if (chord.alt)
        codes.push_back(56);
    return codes;
}

QString plainCaption(const QString &caption)
{
    const QString shown = caption.section(u'\t', 0, 0);
    QString out;
    // Example: "Co&py\tCtrl+C" becomes "Copy" and "A&&B" becomes "A&B"; a lone "&", including one
    // at the end, is dropped.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] != u'&')
            out += shown[i];
        else if (i + 1 < shown.size() && shown[i + 1] == u'&')
            out += shown[++i];
    }
    return out;
}

std::vector<ShortcutRow> shortcutSummary()
{
    struct Row {
        const char *keys;
        const char16_t *command; // nullptr: the description is the text itself
        const char16_t *text;
    };
    static constexpr Row rows[] = {
        {"Ctrl+O", u"MNFichierOuvrir", nullptr},
        {"Ctrl+U", u"MNSessionUtilisateur", nullptr},
        {"Ctrl+F", u"MNEditionRechercher", nullptr},
        {"Alt+Ctrl+I", u"MNEditionSignets", nullptr},
        {"F3", u"MNEditionInfoFichiers", nullptr},
        {"Ctrl+A", u"MNEditionSelectionnerTout", nullptr},
        {"Ctrl+I", u"MNAffichageImageAssociee", nullptr},
        {"Ctrl+N", u"MNAffichageModeNomFichier", nullptr},
        {"Alt+Entrée", u"MNAffichageVideoPleinEcran", nullptr},
        {"Ctrl+T", u"MNAffichageModeTagV1", nullptr},
        {"Ctrl+M", u"MNAffichageMemoireEcran", nullptr},
        {"F5", u"MNAffichageActualiser", nullptr},
        {"F6", u"MNLectureJouerRapide", nullptr},
        {"F7", u"MNLectureJouerSelection", nullptr},
        {"F8", u"MNLectureAdditionnerEnCours", nullptr},
        {"Ctrl+D", u"MNLectureViderAffichage", nullptr},
        {"Alt+Ctrl+P", nullptr, u"Player : Lecture/Pause"},
        {"Alt+Ctrl+S", nullptr, u"Player : Stop"},
        {"F1", u"MNAideSommaire", nullptr},
    };
    std::vector<ShortcutRow> out;
    for (const Row &r : rows) {
        QString description;
        if (r.command) {
            const CommandDef *d = findCommand(r.command);
            // A command name that is not found leaves the description empty instead of dropping
            // the row.
            description = d ? plainCaption(d->caption) : QString();
        } else {
            description = QString::fromUtf16(r.text);
        }
        out.push_back({QString::fromUtf8(r.keys), description});
    }
    // Stable sort, so rows with equal keys keep their table order; the comparison is textual, so
    // "F1" < "F3" < "F5" and "Alt+..." sorts before "Ctrl+...".
    std::stable_sort(out.begin(), out.end(), [](const ShortcutRow &a, const ShortcutRow &b) {
        return a.keys.compare(b.keys, Qt::CaseInsensitive) < 0;
    });
    return out;
}

namespace {
std::function<void(const std::vector<ShortcutRow> &)> &summaryViewer()
{
    // Empty until setShortcutSummaryViewer installs a viewer; showShortcutSummary then does
    // nothing.
    static std::function<void(const std::vector<ShortcutRow> &)> viewer;
    return viewer;
}
} // namespace

void setShortcutSummaryViewer(std::function<void(const std::vector<ShortcutRow> &rows)> viewer)
{
    summaryViewer() = std::move(viewer);
}

void showShortcutSummary()
{
    if (summaryViewer())
        summaryViewer()(shortcutSummary());
}

// ---------------------------------------------------------------------------------------------------

PlayerKeys::PlayerKeys(Princip &princip, PlayerController &main, ExternalWindows &windows, MonotonicClock clock)
    : m_princip(princip), m_main(main), m_windows(windows), m_clock(clock ? std::move(clock) : MonotonicClock(steadyMs))
{
}

QList<KeyChord> PlayerKeys::chords()
{
    return {{KeyChord::Enter, false, true},
            {KeyChord::I, true, true},
            {KeyChord::S, true, true},
            {KeyChord::P, true, true}};
}

bool PlayerKeys::keyPressed(const KeyChord &chord) { return keyTextPressed(playerKeyText(scanCodesOf(chord))); }

bool PlayerKeys::keyTextPressed(const QString &keyText)
{
    const std::optional<PlayerKey> key = playerKeyOf(keyText);
    // m_running rejects a combination that arrives while a command's box runs its own event loop.
    if (!key || m_running)
        return false;
    // The pause counts from the end of the previous command. If it ended at 10000 ms, a press at
    // 11000 (1000 < 1728) is refused and one at 11800 runs. A refused press does not move
    // m_lastEnd, so holding the keys does not extend the pause.
    if (m_lastEnd && m_clock() - *m_lastEnd < repeatPauseMs)
        return false;
    {
        // Scoped so the flag is cleared before m_lastEnd is read; a command that stays open for a
        // long time does not use up the pause.
        Running running(m_running);
        run(*key);
    }
    m_lastEnd = m_clock();
    return true;
}

int PlayerKeys::targetSlot() const
{
    const int slot = m_windows.activeSlot();
    // The main window (0) is used when no external window is active or the active one is not busy.
    return slot > 0 && m_windows.busy(slot) ? slot : 0;
}

void PlayerKeys::run(PlayerKey key)
{
    switch (key) {
    case PlayerKey::PlayPause: playPause(); break;
    case PlayerKey::Stop: stop(); break;
    case PlayerKey::FullScreen: fullScreen(); break;
    case PlayerKey::BookmarkEditor: bookmarkEditor(); break;
    }
}

void PlayerKeys::playPause()
{
    // A guard of its own because run can be called directly, bypassing the m_running check in
    // keyTextPressed.
    if (m_playPauseRunning)
        return;
    Running running(m_playPauseRunning);
    ExternalWindow *window = m_windows.window(targetSlot());
    PlayerController &player = window ? window->player() : m_main;
    const int state = player.MonPlayer().PlayState();
    // A file loaded and waiting to start (as after start-up) plays as a stopped one does.
    const bool play = state == StateStopped || state == StatePaused
                   || (state == StateWaiting && !player.MonPlayer().Filename().isEmpty());
    // Any other state (closed, or waiting with no file name) does nothing.
    if (state == StatePlaying) {
        if (window)
            window->Pause();
        else
            m_princip.run(u"Pause");
    } else if (play) {
        if (window)
            window->Play();
        else
            m_princip.run(u"Play");
    }
}

void PlayerKeys::stop()
{
    if (m_stopRunning)
        return;
    Running running(m_stopRunning);
    ExternalWindow *window = m_windows.window(targetSlot());
    PlayerController &player = window ? window->player() : m_main;
    const int state = player.MonPlayer().PlayState();
    // Nothing is playing there, so no stop command is sent.
    if (state == StateStopped || state == StateClosed)
        return;
    if (window)
        window->Stop();
    else
        m_princip.run(u"Stop");
}

void PlayerKeys::fullScreen()
{
    ExternalWindow *window = m_windows.window(targetSlot());
    PlayerController &player = window ? window->player() : m_main;
    CtlPlayer_CLS &p = player.MonPlayer();
    // With no file or no video the keys are ignored; an external window does nothing until
    // setExternalFullScreen installs a toggle.
    if (p.Filename().isEmpty() || !p.isVideo())
        return;
    if (window) {
        if (m_externalFullScreen)
            m_externalFullScreen(*window);
    } else
        m_princip.run(u"MNAffichageVideoPleinEcran");
}

void PlayerKeys::bookmarkEditor()
{
    ExternalWindow *window = m_windows.window(targetSlot());
    QPointer<PlayerController> player = window ? &window->player() : &m_main;
    CtlPlayer_CLS &p = player->MonPlayer();
    BookmarkEditor::Player access;
    // An external window may close while its editor stays open: the editor then reads position 0.
    access.position = [player] { return player ? player->MonPlayer().CurrentPosition() : 0.0; };
    access.seek = [player](double seconds) {
        if (player)
            player->MonPlayer().setCurrentPosition(seconds);
    };
    // The editor is told it is a video only when a file is loaded and it is a video; the file name
    // is passed even when empty.
    openBookmarkEditor(p.Filename(), !p.Filename().isEmpty() && p.isVideo(), std::move(access));
}

} // namespace au

/*
 * Runs the numbered external player windows that sit beside the main player. Each `ExternalWindow`
 * owns a `PlayerController` and a `MediaList` view, keeps a playlist with the SafeChild-hidden
 * entries dropped, tracks the current index and plays entries through the controller.
 * `ExternalWindows` holds the slots: it picks a free slot on open, places and saves each frame's
 * geometry per slot, and pauses or resumes the main player and the other windows when a window is
 * activated. A process-wide pointer set by `setExternalWindows` lets the `notify…` functions reach
 * the slots. A window is torn down in a fixed order: its frame is detached, then `release()` saves
 * the resume position, stops the player and destroys the controller, then the window itself goes.
 */
#include "playback/extwindows.h"

#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "library/medialist.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "playback/playerprobe.h"
#include "playback/playlist.h"
#include "playback/resume.h"

#include <QFileInfo>

#include <algorithm>

namespace au {

namespace {

// The instance read by `externalWindows()` and the notify functions; while it is null,
// notifications are dropped.
ExternalWindows *g_windows = nullptr;

// An empty path is rejected before any file-system call, and only a regular file counts, so a
// directory of that name fails.
bool fileExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

bool isVideoPath(const QString &path) { return EstVideo(extensionOf(path)); }

} // namespace

// ---------------------------------------------------------------------------------------------------
// One window

ExternalWindow::ExternalWindow(int slot, MediaEngineFactory &engines, QObject *parent)
    : QObject(parent), m_slot(slot), m_engines(engines)
{
    // Titles are base names, resume positions come from `RSM_Position`, and still pictures are
    // never shown in these windows.
    PlayerHooks hooks;
    hooks.titleOf = [](const QString &path) { return baseNameOf(path); };
    hooks.resumePosition = [](const QString &path) { return RSM_Position(path); };
    hooks.showPicture = [](const QString &) {};
    m_player = std::make_unique<PlayerController>(m_engines, this, std::move(hooks));
    m_view = std::make_unique<MediaList>();
    m_view->buildLayout();
    // Relays every controller change as this window's own `changed` signal.
    connect(m_player.get(), &PlayerController::changed, this, &ExternalWindow::changed);
}

ExternalWindow::~ExternalWindow()
{
    // `release()` resets `m_player`, so it may already be null here.
    if (m_player)
        m_player->setQueue(nullptr);
}

QString ExternalWindow::baseCaption(int slot) { return product::name + QStringLiteral(" - Player ") + QString::number(slot); }

QString ExternalWindow::caption() const
{
    QString text = baseCaption(m_slot) + QStringLiteral(": ");
    // Only a shown playlist whose name ends in "m3u" adds its base name, e.g. "… - Player 2:
    // mix/song.mp3" for "mix.m3u".
    if (m_playlistShown.endsWith(QStringLiteral("m3u"), Qt::CaseInsensitive))
        text += baseNameOf(m_playlistShown) + u'/';
    if (m_player)
        text += fileNameOf(m_player->MonPlayer().Filename());
    return text;
}

// SafeChild filter on the base name, case-insensitive: with text "kid" and position 1,
// "kidsong.mp3" is hidden; with any other position, "songkid.mp3" is hidden. When the option is
// off or the text is empty, nothing is hidden.
bool ExternalWindow::hidden(const QString &path) const
{
    const Configuration &c = config();
    const QString text = c.text(u"SafeChild_Text");
    if (!c.flag(u"SafeChild_Activated") || text.isEmpty())
        return false;
    const QString name = baseNameOf(path);
    return c.number(u"SafeChild_Pos") == 1 ? name.startsWith(text, Qt::CaseInsensitive)
                                           : name.endsWith(text, Qt::CaseInsensitive);
}

void ExternalWindow::makeLine(const QString &path) { m_view->addLine(path, 0, false, m_displayMode); }

void ExternalWindow::setPlayList(const QStringList &paths, int displayMode)
{
    m_displayMode = displayMode;
    m_playList.clear();
    for (const QString &p : paths)
        if (!hidden(p))
            m_playList << p;
    // The first kept entry becomes current, or -1 when the filter left nothing.
    m_current = m_playList.isEmpty() ? -1 : 0;
    refill();
}

void ExternalWindow::addPath(const QString &path)
{
    if (hidden(path))
        return;
    m_playList << path;
    // Appends one line without clearing the view, unlike `refill()`.
    m_view->beginBatch();
    makeLine(path);
    m_view->endBatch();
    m_view->showCount();
    updateKeys();
}

void ExternalWindow::refill()
{
    m_view->clear();
    m_view->beginBatch();
    for (const QString &p : std::as_const(m_playList))
        makeLine(p);
    m_view->endBatch();
    m_view->showCount();
    // The rebuilt view has no mark, so the next `markCurrent()` sees a change and signals it.
    m_markedRow = -1;
    updateKeys();
}

void ExternalWindow::setPlaylistShownAndCurrent(const QStringList &paths)
{
    // The playing path is looked up again in the new list, so the current entry follows its file
    // rather than its row.
    const QString playing = m_current >= 0 ? m_playList.value(m_current) : QString();
    m_playList.clear();
    for (const QString &p : paths)
        if (!hidden(p))
            m_playList << p;
    const int again = playing.isEmpty() ? -1 : int(m_playList.indexOf(playing));
    // Example: playing "b" in a,b,c, new list c,b gives current 1. If the path is gone, the old
    // index is clamped: 5 with three new entries gives 2, and -1 gives 0.
    m_current = again >= 0 ? again : (m_playList.isEmpty() ? -1 : std::min<int>(std::max(m_current, 0), int(m_playList.size()) - 1));
    refill();
}

void ExternalWindow::updateKeys()
{
    // The list keys are enabled only when there is more than one entry to move to.
    m_player->setListKeys(m_playList.size() > 1);
    Q_EMIT changed();
}

void ExternalWindow::markCurrent()
{
    // The row is -1 when the current index lies outside the view's rows; `changed` is emitted only
    // when the mark moves.
    const int row = m_current >= 0 && m_current < m_view->count() ? m_current : -1;
    if (row != m_markedRow) {
        m_markedRow = row;
        Q_EMIT changed();
    }
}

bool ExternalWindow::playEntry(int index, bool timer)
{
    if (index < 0 || index >= m_playList.size())
        return false;
    const QString path = m_playList.at(index);
    // Existence is checked on the trimmed path without its marker, but the raw entry goes to the
    // player. On failure `m_current` and the player stay untouched.
    if (!fileExists(pathWithoutMarker(trimBlanks(path))))
        return false; // the window keeps its state
    m_current = index;
    m_player->JouePlayer(path, timer, false, false, false);
    setViewAction(path);
    markCurrent();
    Q_EMIT changed();
    return true;
}

void ExternalWindow::loadFirst()
{
    // AutoStart is cleared before `setFilename`, so the first file is only opened, not played.
    if (m_playList.isEmpty() || !fileExists(m_playList.first()))
        return;
    CtlPlayer_CLS &p = m_player->MonPlayer();
    p.setAutoStart(false);
    p.setFilename(m_playList.first());
    Q_EMIT changed();
}

void ExternalWindow::setViewAction(const QString &path)
{
    // Video files switch the window to the image view and refit the frame; any other file shows
    // the list.
    if (isVideoPath(path)) {
        m_action = QStringLiteral("Aff_Image");
        fitToVideo();
    } else {
        m_action = QStringLiteral("Aff_Liste");
    }
    Q_EMIT changed();
}

void ExternalWindow::fitToVideo()
{
    CtlPlayer_CLS &p = m_player->MonPlayer();
    // Acts only with FrmMedia_RedimAuto and a video file. The original ratio is set first so that
    // the size read back is the video's own; the frame is resized only when both dimensions are
    // known.
    if (!config().flag(u"FrmMedia_RedimAuto") || !isVideoPath(p.Filename()))
        return;
    p.Vid_Taille_Ori();
    if (m_frame && p.VidWidth() > 0 && p.VidHeight() > 0)
        m_frame->fitToVideo(QSize(p.VidWidth(), p.VidHeight()));
}

// At the end of a file: the next entry, else entry 0 when Play_Autoreverse is set (three entries,
// current 2 → 0), else stop.
void ExternalWindow::advanceAtEnd()
{
    if (m_playList.isEmpty())
        return;
    if (m_current + 1 < m_playList.size()) {
        playEntry(m_current + 1, true);
    } else if (config().flag(u"Play_Autoreverse")) {
        playEntry(0, true);
    } else {
        Stop();
    }
}

void ExternalWindow::tick()
{
    // With no current entry there is nothing to advance, so only the mark is refreshed and a
    // running timer is stopped.
    if (!m_playList.isEmpty() && m_current >= 0) {
        m_player->tick(); // the mark, the progress, and the end of the file through advanceAtEnd()
    } else {
        markCurrent();
        if (m_player->panel().timerOn)
            Stop();
    }
}

// ---- Tool bar ----

void ExternalWindow::Play()
{
    CtlPlayer_CLS &p = m_player->MonPlayer();
    const int state = p.PlayState();
    // A closed player, or one waiting with no file, starts the list from its first entry; any
    // other state resumes the loaded file.
    if (state == StateClosed || (state == StateWaiting && p.Filename().isEmpty())) {
        if (m_playList.isEmpty() || !fileExists(m_playList.first()))
            return;
        m_current = 0;
        playEntry(0, false);
        return;
    }
    m_player->PlayNorm();
    Q_EMIT changed();
}

void ExternalWindow::Pause() { m_player->PauseNorm(); }

void ExternalWindow::Stop() { m_player->StopNorm(); }

void ExternalWindow::Precedent()
{
    if (m_playList.isEmpty())
        return;
    // Wraps backwards: from entry 0, or from no current entry, to the last entry.
    playEntry(m_current <= 0 ? int(m_playList.size()) - 1 : m_current - 1, true);
}

void ExternalWindow::Suivant()
{
    if (m_current < 0 || m_playList.isEmpty())
        return;
    // Wraps from the last entry to 0; does nothing while no entry is current.
    playEntry(m_current + 1 >= m_playList.size() ? 0 : m_current + 1, true);
}

void ExternalWindow::Recule()
{
    CtlPlayer_CLS &p = m_player->MonPlayer();
    const double pos = p.CurrentPosition();
    // Within the first second, neither seek button acts.
    if (pos < 1)
        return;
    // The fine step is 1/26 s, otherwise the configured interval; the result never goes below 0
    // (position 5, interval 10 → 0).
    const double step = m_fineStep ? 1.0 / 26 : config().real(u"Play_Interval");
    p.setCurrentPosition(pos - step > 0 ? pos - step : 0);
    Q_EMIT changed();
}

void ExternalWindow::Avance()
{
    CtlPlayer_CLS &p = m_player->MonPlayer();
    const double pos = p.CurrentPosition();
    if (pos < 1)
        return;
    double step = m_fineStep ? 1.0 / 26 : config().real(u"Play_Interval");
    // A zero, negative or NaN interval falls back to 10 s, and the target is capped at the
    // duration: position 95, step 10, duration 100 → 100.
    if (!(step > 0))
        step = 10;
    const double d = p.Duration();
    p.setCurrentPosition(pos + step < d ? pos + step : d);
    Q_EMIT changed();
}

void ExternalWindow::toggleMute() { m_player->toggleMute(); }

void ExternalWindow::ratio(const QString &key)
{
    CtlPlayer_CLS &p = m_player->MonPlayer();
    // Only video files take ratio keys; an unknown key returns before `m_pressedRatio` is set and
    // emits nothing. Only the original ratio refits the frame.
    if (!isVideoPath(p.Filename()))
        return;
    if (key == u"Vid_Taille_Defaut")
        p.Vid_Taille_Defaut();
    else if (key == u"Vid_Taille_Ori")
        p.Vid_Taille_Ori();
    else if (key == u"Vid_Taille_16_9")
        p.Vid_Taille_16_9();
    else if (key == u"Vid_Taille_4_3")
        p.Vid_Taille_4_3();
    else
        return;
    m_pressedRatio = key;
    if (key == u"Vid_Taille_Ori")
        fitToVideo();
    Q_EMIT changed();
}

bool ExternalWindow::saveResume()
{
    // True whenever there is nothing to save (option off or no file), so false means only that the
    // save itself failed.
    if (!config().flag(u"Play_RSM_SaveFilePosition"))
        return true;
    CtlPlayer_CLS &p = m_player->MonPlayer();
    if (p.Filename().isEmpty())
        return true;
    return RSM_EnrPos(p.Filename(), p.CurrentPosition(), p.Duration());
}

void ExternalWindow::setVolume(int value)
{
    // While muted, the slider changes nothing.
    if (m_player->MonPlayer().Mute())
        return;
    m_player->setVolumeFromSlider(value);
}

void ExternalWindow::headerClicked()
{
    // Column sorting is refused: the list mirrors an 'En cours' list whose order is fixed.
    showBox(QStringLiteral("Procédure : Trie de colonne dans cette liste de fichiers média\n"
                           "Cette liste de fichiers média est associée à une liste 'En cours', donc sans "
                           "modification possible dans l'ordre des fichiers."),
            Box::Information, product::title(QStringLiteral("Opération impossible")));
}

QSize ExternalWindow::fittedSize(QSize videoPixels, int barsHeightTwips, QSize frameTwips)
{
    // Pixels times 15 gives twips. Example: 640×360 video, bars 600, frame (120, 480) → width 9720
    // (or the minimum if larger), height 6480.
    const int width = std::max(videoPixels.width() * 15 + frameTwips.width(), minimumWidthTwips);
    const int height = videoPixels.height() * 15 + barsHeightTwips + frameTwips.height();
    return {width, height};
}

QRect ExternalWindow::savedGeometry(const QRect &normal)
{
    // Keeps the position and raises each dimension to its saved minimum.
    return QRect(normal.left(), normal.top(), std::max(normal.width(), savedMinimumWidth),
                 std::max(normal.height(), savedMinimumHeight));
}

void ExternalWindow::release()
{
    CtlPlayer_CLS &p = m_player->MonPlayer();
    // The resume position is saved unless the panel's Pause key is on. After `reset()`, `m_player`
    // is null, so the window's controller cannot be used again.
    if (!m_player->panel().key(QStringLiteral("Pause")) && !p.Filename().isEmpty())
        saveResume();
    m_listMode.clear();
    m_playlistShown.clear();
    m_action.clear();
    m_player->setListKeys(false);
    m_player->StopNorm();
    p.Cancel(); // stopped, and the engine let go
    m_player->setQueue(nullptr);
    m_player.reset();
}

// ---------------------------------------------------------------------------------------------------
// The slots

ExternalWindows::ExternalWindows(MediaEngineFactory &engines, PlayerController &main, QObject *parent)
    : QObject(parent), m_engines(engines), m_main(main)
{
}

ExternalWindows::~ExternalWindows()
{
    // Each frame is disposed before the window is detached from it and released.
    for (auto &w : m_slots)
        if (w) {
            if (ExtWindowFrame *f = w->frame())
                f->dispose();
            w->setFrame(nullptr);
            w->release();
            w.reset();
        }
    if (g_windows == this)
        g_windows = nullptr;
}

ExternalWindow *ExternalWindows::window(int slot) const
{
    // Slots are numbered from 1; out of range gives null.
    return slot >= 1 && slot <= slotCount ? m_slots[size_t(slot - 1)].get() : nullptr;
}

int ExternalWindows::openCount() const
{
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](const auto &w) { return w != nullptr; }));
}

int ExternalWindows::open(const QStringList &paths, const QString &title, bool autoStart)
{
    if (paths.isEmpty())
        return -1;
    const Configuration &c = config();
    int slot = 1;
    if (c.flag(u"FrmMedia_Multiple_Enabled")) {
        // The configured count is clamped to 1..slotCount (9 with four slots gives 4), and the
        // first slot that is not busy is taken. Without the option, slot 1 is always used, reusing
        // any window already there.
        const int usable = int(std::clamp<qint64>(c.number(u"FrmMedia_Multiple_Count"), 1, slotCount));
        slot = -1;
        for (int s = 1; s <= usable && slot < 0; ++s)
            if (!busy(s))
                slot = s;
        if (slot < 0) {
            showBox(QStringLiteral("Toutes les fenêtres externes sont occupées.\nVeuillez fermer une fenêtre externe."),
                    Box::Information, product::title(QStringLiteral("Commande annulée")));
            return -1;
        }
    }
    ExternalWindow *w = window(slot);
    const bool fresh = w == nullptr;
    if (fresh) {
        // A new window gets the list mode, the shown title and a frame placed at the geometry
        // stored for its slot; an existing one is only brought to front.
        m_slots[size_t(slot - 1)] = std::make_unique<ExternalWindow>(slot, m_engines);
        w = window(slot);
        w->setListMode(mainListMode ? mainListMode() : QString());
        if (!title.isEmpty())
            w->setPlaylistShown(title);
        if (m_frames) {
            w->setFrame(m_frames(*w));
            const int i = settingsIndex(slot);
            const QRect placement(int(c.slotValue(u"FrmMedia_Locate_Left", i)), int(c.slotValue(u"FrmMedia_Locate_Top", i)),
                                  int(c.slotValue(u"FrmMedia_Locate_Width", i)),
                                  int(c.slotValue(u"FrmMedia_Locate_Height", i)));
            if (w->frame())
                w->frame()->showAt(placement);
        }
    } else if (w->frame()) {
        w->frame()->bringToFront();
    }
    m_lastOpened = slot;
    // -2 is passed when no display-mode provider is set.
    w->setPlayList(paths, mainDisplayMode ? mainDisplayMode() : -2);
    // Every path was hidden: the slot is returned with nothing loaded.
    if (w->playList().isEmpty()) {
        Q_EMIT windowsChanged();
        return slot;
    }
    // With autoStart, `playEntry` plays entry 0 when the file exists; otherwise the first file is
    // only opened.
    if (autoStart)
        w->playEntry(0, true);
    else
        w->loadFirst();
    w->updateKeys();
    Q_EMIT windowsChanged();
    return slot;
}

void ExternalWindows::close(int slot)
{
    ExternalWindow *w = window(slot);
    if (!w)
        return;
    // The window leaves its slot first, so `window(slot)` and `openCount()` no longer see it
    // during teardown; geometry is saved only when the frame reports a normal geometry.
    std::unique_ptr<ExternalWindow> gone = std::move(m_slots[size_t(slot - 1)]);
    if (ExtWindowFrame *f = gone->frame()) {
        if (const std::optional<QRect> normal = f->normalGeometry()) {
            const QRect g = ExternalWindow::savedGeometry(*normal);
            const int i = settingsIndex(slot);
            Configuration &c = config();
            c.setSlotValue(u"FrmMedia_Locate_Left", i, g.left());
            c.setSlotValue(u"FrmMedia_Locate_Top", i, g.top());
            c.setSlotValue(u"FrmMedia_Locate_Width", i, g.width());
            c.setSlotValue(u"FrmMedia_Locate_Height", i, g.height());
        }
        gone->setFrame(nullptr);
        f->dispose();
    }
    gone->release();
    // The active slot is cleared before the resume decision below reads it.
    const bool wasActive = m_active == slot;
    if (wasActive)
        m_active = 0;
    gone.reset();
    // The main window paused for this window plays again once the window is gone: it is the active
    // window again, or no window is left to keep it paused.
    if (m_mainAutoPaused && (wasActive || openCount() == 0))
        resumeMain();
    Q_EMIT windowsChanged();
}

void ExternalWindows::resumeMain()
{
    // Resumes only a main player paused by this class and still paused; the flag is cleared either
    // way.
    if (!m_mainAutoPaused)
        return;
    m_mainAutoPaused = false;
    if (m_main.MonPlayer().PlayState() == StatePaused)
        m_main.PlayNorm();
}

void ExternalWindows::closeAll()
{
    for (int slot = 1; slot <= slotCount; ++slot)
        close(slot);
}

void ExternalWindows::activated(int slot)
{
    // A slot that is not busy counts as 0, the main window.
    m_active = busy(slot) ? slot : 0;
    // The main window paused automatically comes back with its activation, even after the last window
    // closed.
    if (m_active == 0 && openCount() == 0) {
        resumeMain();
        return;
    }
    // Pausing happens only with FenVideo_ForceLecturePause and at least one window open.
    if (!config().flag(u"FenVideo_ForceLecturePause") || openCount() == 0)
        return;
    const auto pauseIfPlaying = [](PlayerController &p) {
        if (p.MonPlayer().PlayState() != StatePlaying)
            return false;
        p.PauseNorm();
        return true;
    };
    // Main window activated: every playing window is paused and flagged, and the main player comes
    // back if it was auto-paused.
    if (m_active == 0) {
        for (auto &w : m_slots)
            if (w && pauseIfPlaying(w->player()))
                w->setAutoPaused(true);
        resumeMain();
        return;
    }
    // A window activated: the main player is paused and flagged, the active window resumes if
    // paused, and every other playing window is paused.
    if (pauseIfPlaying(m_main))
        m_mainAutoPaused = true;
    ExternalWindow *active = window(m_active);
    if (active->player().MonPlayer().PlayState() == StatePaused)
        active->Play();
    active->setAutoPaused(false);
    for (auto &w : m_slots)
        if (w && w.get() != active && pauseIfPlaying(w->player()))
            w->setAutoPaused(true);
}

// An empty path never matches any window.
QList<int> ExternalWindows::showingPlaylist(const QString &path) const
{
    QList<int> slots;
    for (int s = 1; s <= slotCount; ++s)
        if (const ExternalWindow *w = window(s); w && !path.isEmpty() && w->playlistShown() == path)
            slots << s;
    return slots;
}

void ExternalWindows::playlistChanged(const QString &path)
{
    const QList<int> slots = showingPlaylist(path);
    if (slots.isEmpty())
        return;
    QStringList entries;
    // On a read failure the windows keep their lists.
    if (!readPlaylist(path, entries))
        return; // reported by the reader; the windows keep what they show
    for (int s : slots) {
        ExternalWindow *w = window(s);
        const QStringList old = w->playList();
        // Lines only added at the end: the view takes the new lines, as a playlist grows.
        if (entries.size() >= old.size() && entries.mid(0, old.size()) == old) {
            for (qsizetype i = old.size(); i < entries.size(); ++i)
                w->addPath(entries.at(i));
        } else {
            w->setPlaylistShownAndCurrent(entries);
        }
    }
}

void ExternalWindows::playlistRenamed(const QString &oldPath, const QString &newPath)
{
    for (int s : showingPlaylist(oldPath)) {
        window(s)->setPlaylistShown(newPath);
        Q_EMIT window(s)->changed();
    }
}

void ExternalWindows::replaceReferences(const QString &oldPath, const QString &newPath)
{
    // Every occurrence is replaced. The old path is no longer found, so the current index is kept
    // by the clamp, the length being unchanged.
    for (auto &w : m_slots) {
        if (!w)
            continue;
        QStringList entries = w->playList();
        if (!entries.contains(oldPath))
            continue;
        for (QString &p : entries)
            if (p == oldPath)
                p = newPath;
        w->setPlaylistShownAndCurrent(entries);
    }
}

bool ExternalWindows::playing(const QString &path) const
{
    for (const auto &w : m_slots) {
        if (!w)
            continue;
        const QString held = w->player().MonPlayer().Filename();
        if (held.isEmpty())
            continue;
        // Matches by exact string or by equal canonical paths; a missing file has an empty
        // canonical path, which never counts as a match.
        const QString a = QFileInfo(held).canonicalFilePath(), b = QFileInfo(path).canonicalFilePath();
        if (held == path || (!a.isEmpty() && a == b))
            return true;
    }
    return false;
}

ExternalWindows *externalWindows() { return g_windows; }
void setExternalWindows(ExternalWindows *windows) { g_windows = windows; }

// Dropped while no instance is registered.
void notifyPlaylistChanged(const QString &path)
{
    if (g_windows)
        g_windows->playlistChanged(path);
}

void notifyPlaylistRenamed(const QString &oldPath, const QString &newPath)
{
    if (g_windows)
        g_windows->playlistRenamed(oldPath, newPath);
}

} // namespace au

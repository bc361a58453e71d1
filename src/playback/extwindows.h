// External windows ("Auralith - Player n"): up to ten player windows apart from the main window, each in
// a numbered slot 1..10 with its own player (a `PlayerController` over its own engine), its own play list
// of paths with a current entry, and its own media file list as view. `ExternalWindows` keeps the slots,
// opens a window on a list of paths, closes it (its place and size go to the slot's settings, its player
// is released), runs the automatic pause and resume when a window is activated, and keeps the windows
// that show a playlist in step with its file. Free of widgets: a drawn window is an `ExtWindowFrame`,
// made by the factory the program installs; its one-second timer calls `ExternalWindow::tick()`.
#pragma once
#include "playback/playercontroller.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace au {

class MediaEngineFactory;
class MediaList;
class ExternalWindow;

// The window that draws one slot. Positions and sizes are in twips.
class ExtWindowFrame {
public:
    virtual ~ExtWindowFrame() = default;
    // The first show: each value above 0 of `placement` is applied, the others keep the window's own.
    virtual void showAt(const QRect &placement) = 0;
    // Fits the window to a picture of `videoPixels` (only in the normal state: the frame knows it).
    virtual void fitToVideo(QSize videoPixels) = 0;
    // The window's geometry when it is in its normal state (not minimised, maximised or full screen).
    virtual std::optional<QRect> normalGeometry() const = 0;
    // Brings the window to the front (a reused slot).
    virtual void bringToFront() = 0;
    // The window goes: hidden now, destroyed once its events are over. The core forgets it.
    virtual void dispose() = 0;
};

// One open window (`ViewVid1`) without its widgets.
class ExternalWindow : public QObject, public PlayQueue {
    Q_OBJECT
public:
    static constexpr int timerInterval = 1000; // milliseconds
    static constexpr int minimumWidthTwips = 5060;
    static constexpr int layoutMinimumTwips = 800; // below the tool bar and the progress bar
    static constexpr int savedMinimumWidth = 500;
    static constexpr int savedMinimumHeight = 100;

    ExternalWindow(int slot, MediaEngineFactory &engines, QObject *parent = nullptr);
    ~ExternalWindow() override;

    int slot() const { return m_slot; }
    PlayerController &player() { return *m_player; }
    const PlayerController &player() const { return *m_player; }
    MediaList &view() { return *m_view; }
    ExtWindowFrame *frame() const { return m_frame; }
    void setFrame(ExtWindowFrame *frame) { m_frame = frame; }

    // ---- PlayQueue (1-based for the player) ----
    int count() const override { return int(m_playList.size()); }
    int current() const override { return m_current + 1; }
    QString entry(int number) const override { return m_playList.value(number - 1); }
    void next() override { Suivant(); }
    // The end of a file: the entry after it plays; after the last one the first with `Play_Autoreverse`,
    // else the window stops.
    void advanceAtEnd() override;
    void stopped() override {}
    void markCurrent() override;

    // ---- State ----
    const QStringList &playList() const { return m_playList; }
    int currentEntry() const { return m_current; } // 0-based, -1 none
    int markedRow() const { return m_markedRow; }  // the line marked as playing, -1 none
    QString listMode() const { return m_listMode; }            // `ModeListeViewVid`
    QString playlistShown() const { return m_playlistShown; }  // `PlaylistSelectViewVid`
    QString action() const { return m_action; }                // "Aff_Image", "Aff_Liste" or empty
    bool showsPicture() const { return m_action == u"Aff_Image"; }
    bool fineStep() const { return m_fineStep; }
    bool autoPaused() const { return m_autoPaused; }
    void setAutoPaused(bool on) { m_autoPaused = on; }
    QString pressedRatio() const { return m_pressedRatio; } // the ratio key shown pressed, or empty
    // "Auralith - Player n", then ": ", the playlist's name and "/" when it shows an ".m3u", then the
    // name of the player's file.
    QString caption() const;
    static QString baseCaption(int slot);

    // ---- Filling ----
    // Hidden entries (child safety) are neither shown nor played.
    void setPlayList(const QStringList &paths, int displayMode);
    // "Add a path": a line and an entry, then the keys.
    void addPath(const QString &path);
    // The view made again from the play list, then the keys.
    void refill();
    // "Precedent" and "Suivant" follow the number of entries (more than one).
    void updateKeys();
    void setListMode(const QString &mode) { m_listMode = mode; }
    void setPlaylistShown(const QString &path) { m_playlistShown = path; }
    void setPlaylistShownAndCurrent(const QStringList &paths);

    // ---- Playing ----
    // `JouePlayerViewVid`: the entry `index` becomes current and plays; nothing when its file is missing.
    bool playEntry(int index, bool timer);
    // Opening without auto start: the first file waits in the player, not playing.
    void loadFirst();
    // Picture for a video, the view for any other file; a video fits the window.
    void setViewAction(const QString &path);
    void fitToVideo();

    // ---- Tool bar ----
    void Play();
    void Pause();
    void Stop();
    void Precedent();
    void Suivant();
    void Recule();
    void Avance();
    void toggleMute();
    // "Vid_Taille_Defaut", "Vid_Taille_Ori", "Vid_Taille_16_9", "Vid_Taille_4_3": a video only.
    void ratio(const QString &key);
    // "RSM_SavePlay": the resume record of the file when `Play_RSM_SaveFilePosition` is on.
    bool saveResume();
    void setVolume(int value);
    // A double click on the tool bar.
    void toggleFineStep() { m_fineStep = !m_fineStep; }
    // A click on a column header of the view: its order belongs to the play list.
    void headerClicked();

    // The one-second timer: the mark, the progress, the end of a file.
    void tick();
    bool timerOn() const { return m_player->panel().timerOn; }

    // ---- Size rules (twips) ----
    // The fitted size: the picture converted to twips (15 a pixel), plus the bars and the frame;
    // at least `minimumWidthTwips` wide.
    static QSize fittedSize(QSize videoPixels, int barsHeightTwips, QSize frameTwips);
    // The geometry stored at closing: at least 500 by 100.
    static QRect savedGeometry(const QRect &normal);

    // Closing, steps 3 and 4: the resume record, the player cancelled and released.
    void release();

Q_SIGNALS:
    void changed();

private:
    bool hidden(const QString &path) const;
    void makeLine(const QString &path);

    int m_slot;
    MediaEngineFactory &m_engines;
    std::unique_ptr<PlayerController> m_player;
    std::unique_ptr<MediaList> m_view;
    ExtWindowFrame *m_frame = nullptr;
    QStringList m_playList;
    int m_current = -1;
    int m_markedRow = -1;
    int m_displayMode = -2;
    QString m_listMode;
    QString m_playlistShown;
    QString m_action;
    QString m_pressedRatio;
    bool m_fineStep = false;
    bool m_autoPaused = false;
};

// The slots and what acts on all of them.
class ExternalWindows : public QObject {
    Q_OBJECT
public:
    static constexpr int slotCount = 10;

    // `main`: the main window's player, paused and resumed with the windows.
    ExternalWindows(MediaEngineFactory &engines, PlayerController &main, QObject *parent = nullptr);
    ~ExternalWindows() override;

    // The settings of a slot (`FrmMedia_Locate_*`) are indexed 0..9: slot 1 is index 0, slot 10 index 9.
    static int settingsIndex(int slot) { return slot - 1; }

    // The drawn window of a slot; without a factory (tests, the terminal) windows have no frame.
    using FrameFactory = std::function<ExtWindowFrame *(ExternalWindow &)>;
    void setFrameFactory(FrameFactory factory) { m_frames = std::move(factory); }
    // The main window's list mode and display mode, taken by a window when it opens.
    std::function<QString()> mainListMode;
    std::function<int()> mainDisplayMode;

    // `FenVideoOuvreTabList`: the slot opened, or -1 when nothing was (no path, or no free slot: the
    // message "Toutes les fenêtres externes sont occupées.").
    int open(const QStringList &paths, const QString &title, bool autoStart);
    // Closes the window of a slot (by the user or by `closeAll`).
    void close(int slot);
    void closeAll();

    ExternalWindow *window(int slot) const;
    bool busy(int slot) const { return window(slot) != nullptr; }
    // The open windows, counted on the busy slots.
    int openCount() const;
    int lastOpened() const { return m_lastOpened; }

    // Automatic pause and resume: slot 0 is the main window. Also makes it the active window.
    void activated(int slot);
    int activeSlot() const { return m_active; }
    bool mainAutoPaused() const { return m_mainAutoPaused; }

    // The busy slots whose shown playlist is `path` (paths compared exactly: two names that differ by case
    // are two files).
    QList<int> showingPlaylist(const QString &path) const;
    // A playlist file was written: each window showing it takes its entries (the current entry stays on
    // its file when the file is still there). A renamed playlist: the windows show the new name.
    void playlistChanged(const QString &path);
    void playlistRenamed(const QString &oldPath, const QString &newPath);
    // A renamed or moved media file: the entries and lines naming it exactly take the new path.
    void replaceReferences(const QString &oldPath, const QString &newPath);
    // Whether a window's player holds `path`.
    bool playing(const QString &path) const;

Q_SIGNALS:
    void windowsChanged(); // a window opened or closed

private:
    // The main player paused automatically plays again (when it is still paused) and loses its mark.
    void resumeMain();

    MediaEngineFactory &m_engines;
    PlayerController &m_main;
    FrameFactory m_frames;
    std::array<std::unique_ptr<ExternalWindow>, slotCount> m_slots;
    int m_lastOpened = 0;
    int m_active = 0;
    bool m_mainAutoPaused = false;
};

// The session's windows, reached by the playlist code and the quick play (nullptr when none exists).
ExternalWindows *externalWindows();
void setExternalWindows(ExternalWindows *windows);
// Forwarded to the session's windows when there are some.
void notifyPlaylistChanged(const QString &path);
void notifyPlaylistRenamed(const QString &oldPath, const QString &newPath);

} // namespace au

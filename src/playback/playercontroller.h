// `PlayerController`: the playback operations of a window built on its player object (`JouePlayer`,
// play, pause, stop, steps, seeking, volume, mute, release, the one-second timer, the external player,
// the rate window and the state report). Free of widgets: the window reads `PlayerPanel` and forwards
// clicks.
#pragma once
#include "playback/ctlplayer.h"

#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace au {

// What the now-playing list offers the player's window (the list itself lives elsewhere).
class PlayQueue {
public:
    virtual ~PlayQueue() = default;
    virtual int count() const = 0;
    virtual int current() const = 0;              // 0: no current entry
    virtual QString entry(int number) const = 0;  // 1-based
    virtual void next() = 0;                      // the "Suivant" command: moves on and plays
    virtual void advanceAtEnd() = 0;              // the player reached the end of the file
    virtual void stopped() = 0;                   // "Stop": back to the first entry, or empty without one
    virtual void markCurrent() {}                 // the list view shows the now-playing list: mark it
};

// What the window shows of the player: labels, progress bar, information line, keys and timer.
struct PlayerPanel {
    QString totalText;
    QString elapsedText;
    int progressMax = 0;
    int progressValue = 0;
    int volume = 0;            // the volume slider, in hundredths of a decibel
    QString infoLine;          // LblInfoFM
    QString statusPanel4;      // fourth panel of the status bar
    bool timerOn = false;
    bool hostVisible = false;  // the video area
    bool pictureVisible = true;
    bool volOffPressed = false;
    bool ended = false;        // the last file played to its end with no list to go on
    // Tool-bar keys by name ("Play", "Pause", "Stop", "Recule", "Avance", "NoFileMPL", "Precedent",
    // "Suivant", "Vid_Taille_Defaut", "Vid_Taille_Ori", "Vid_Taille_16_9", "Vid_Taille_4_3").
    QHash<QString, bool> keys;
    bool key(const QString &name) const { return keys.value(name, false); }
};

// What the window fills in from other parts: the labels of a file and its resume position. Without
// `artistOf` and `titleOf`, the information line reads the file's own artist and title (fileLabels()).
struct PlayerHooks {
    std::function<QString(const QString &path)> artistOf;
    std::function<QString(const QString &path)> titleOf;
    std::function<double(const QString &path)> resumePosition;
    std::function<void(const QString &path)> showPicture;
};

class PlayerController : public QObject {
    Q_OBJECT
public:
    static constexpr int volumeSliderMin = -4000;
    static constexpr int volumeSliderMax = 0;
    static constexpr int reducedVolumeSliderMin = -3000; // the reduced window's slider, a tick every 500
    static constexpr int volumeSliderTick = 500;

    // A double click asks for the state report (or, in the list, for its special quick play) when the
    // button and the modifier keys of the press share a bit: button 1 left, 2 right, 4 middle; keys
    // 1 Shift, 2 Ctrl, 4 Alt.
    static bool buttonSharesModifier(int button, int modifiers) { return (button & modifiers) != 0; }

    PlayerController(MediaEngineFactory &factory, PlayQueue *queue = nullptr, PlayerHooks hooks = {},
                     QObject *parent = nullptr);
    ~PlayerController() override;

    // The artist and the title of a file as the media file list shows them in the current display mode
    // (file name, or the tag of that mode), read from the file itself; the title is the file's name when
    // it has none.
    struct Labels {
        QString artist;
        QString title;
    };
    static Labels fileLabels(const QString &path);

    CtlPlayer_CLS &MonPlayer() { return *m_player; }
    const PlayerPanel &panel() const { return m_panel; }
    void setQueue(PlayQueue *queue) { m_queue = queue; }
    void setHost(quintptr nativeWindow, QSize size);

    // The one entry that plays a file; false when nothing was started. `drawnPrefix` (the juke box's
    // "Al:n / count "): the argument itself plays and the information line is that text, the artist,
    // " - " and the title.
    bool JouePlayer(const QString &NomFichierEntier, bool Timer, bool UneChanson, bool ForceProgExt, bool Message,
                    const QString &drawnPrefix = QString());
    // The "Play" key. `selectedPath` is the first selected line of the media file list (may be empty).
    void PlayNorm(const QString &selectedPath = QString(), bool mediaListEmpty = false);
    void PauseNorm();
    void StopNorm();
    // The now-playing list's keys "Precedent" and "Suivant".
    void setListKeys(bool on)
    {
        setKeys({{"Precedent", on}, {"Suivant", on}});
        Q_EMIT changed();
    }
    // The list grew while a file of it plays: the information line tells the new count (a quick play's
    // line, "...", and the juke box's, "Al:", keep theirs).
    void refreshListLine()
    {
        const QString &line = m_panel.infoLine;
        const qsizetype slash = line.indexOf(QStringLiteral(" / "));
        if (!hasCurrentEntry() || slash < 0 || line.startsWith(QStringLiteral("...")) || line.startsWith(QStringLiteral("Al:")))
            return;
        m_panel.infoLine = QString::number(m_queue->current()) + u'-' + QString::number(m_queue->count()) + line.mid(slash);
        Q_EMIT changed();
    }
    void ReculeNorm();
    void AvanceNorm();
    void toggleMute();
    void setVolumeFromSlider(int value);
    // The progress bar under the mouse (`MyProgrB_MouseMove`).
    void MyProgrB_MouseMove(bool leftButton, int x, int barWidth);
    // "Vidéo &plein écran" and Alt+Entrée: a video only.
    void toggleFullScreen();
    void leaveFullScreen();
    // The global keys: Ctrl+Alt+P plays when stopped or paused and pauses when playing; Ctrl+Alt+S stops
    // when a file is loaded.
    void playPauseKey();
    void stopKey();
    void NoFileMPL();
    // The one-second playback timer (`TimerLecteur_Timer1`). A stream that broke in the middle is reported
    // here and its file ends as at its end.
    void tick();
    bool ProgPlayer(const QString &file);
    void showStateReport();
    // A double click on the information line after a press of `button` with `modifiers` (as in
    // `buttonSharesModifier`): the state report when they share a bit.
    void infoLineDoubleClicked(int button, int modifiers);

    // ---- "Contrôles du lecteur" ----
    static QStringList rateButtons();          // "0.5x" .. "2x"
    QString rateField();                       // the effective rate
    void rateButton(const QString &caption);
    // The check box caption; `delaySeconds` < 0 when the desktop does not tell it.
    static QString screenSaverCaption(int delaySeconds);
    void setScreenSaverActive(bool active);

Q_SIGNALS:
    void changed();               // the panel changed
    void commandStatesChanged();  // the menus and keys must be refreshed

private:
    void prepareControls(bool video);
    // `StopNorm`; `letListGoOn`: a quick play jumps to its end so the now-playing list goes on after it;
    // `tellQueue`: the list goes back to its first entry.
    void stopPlayback(bool letListGoOn, bool tellQueue);
    void reportDecodeFailure(const MediaStatus &failure);
    void applySettings();
    void updateTimes();
    QString lineFor(const QString &prefix, const QString &path) const;
    bool hasCurrentEntry() const { return m_queue && m_queue->count() > 0 && m_queue->current() > 0; }
    void setKeys(std::initializer_list<std::pair<const char *, bool>> keys);
    std::unique_ptr<CtlPlayer_CLS> newPlayer();

    MediaEngineFactory &m_factory;
    PlayQueue *m_queue;
    PlayerHooks m_hooks;
    std::unique_ptr<CtlPlayer_CLS> m_player;
    PlayerPanel m_panel;
    quintptr m_hostWindow = 0;
    QSize m_hostSize;
    bool m_ticking = false;  // a tick runs (a box it shows lets the events in, the timer's among them)
};

} // namespace au

// The player object `CtlPlayer_CLS`: one media engine instance, one host area of a window and the still
// image shown there when no video plays. Its window's playback operations are `PlayerController`
// (playercontroller.h).
#pragma once
#include "platform/mediaengine.h"
#include "playback/playerprobe.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace au {

enum PlayStateValue { StateStopped = 0, StatePaused = 1, StatePlaying = 2, StateWaiting = 3, StateClosed = 6 };

// Remembered by every player of the process, so a repeated failure is not shown twice.
struct PlayerErrorMemory {
    int lastRateError = 0;
    int lastDecodeError = 0;
    QString lastDecodeFile;
};

// The error report of an engine failure: the box (when `show`) gives the French description, the error
// log line also the engine's own words.
void reportMediaError(const QString &procedure, const MediaStatus &s, const QString &context, bool show);

class CtlPlayer_CLS {
public:
    explicit CtlPlayer_CLS(MediaEngineFactory &factory);
    ~CtlPlayer_CLS();
    CtlPlayer_CLS(const CtlPlayer_CLS &) = delete;
    CtlPlayer_CLS &operator=(const CtlPlayer_CLS &) = delete;

    static PlayerErrorMemory &errorMemory();
    static QString PlayStateStr(int state);

    // ---- File and state ----
    QString Filename() const { return m_filename; }
    // Opens the file (trimmed) and, with AutoStart, plays it. An empty name closes the player.
    void setFilename(const QString &path);
    int PlayState() const { return m_state; }
    QString PlayStateStr() const { return PlayStateStr(m_state); }
    bool AutoStart() const { return m_autoStart; }
    void setAutoStart(bool on) { m_autoStart = on; }
    bool hasEngine() const { return m_engine != nullptr; }

    void Play();
    void Pause();
    void Stop1();
    void Cancel();
    // True at the end of the file, and once its stream failed to decode. A playing file whose duration
    // the engine does not know yet is not at its end, whatever its position.
    bool isEndPlaying();
    // Changes each time a file is opened or the player closed, and differs between players: what was read
    // under another value belongs to a file that is no longer the player's.
    quint64 generation() const { return m_generation; }

    // A stream that broke after it started: every read failed since, so the file is over where it was.
    bool decodeFailed() const { return !m_failure.ok(); }
    // The failure, handed out once per file so that it is reported once.
    bool takeDecodeFailure(MediaStatus &failure);

    double Duration();
    double CurrentPosition();
    void setCurrentPosition(double seconds);

    // Empty in states 0 and 6.
    std::optional<int> Volume();
    void setVolume(int hundredthsDb);
    bool Mute() const { return m_mute; }
    void setMute(bool on);
    int savedVolume() const { return m_savedVolume; }

    double Rate();
    // `CtlPlayer_Rate`: |rate| kept within 0.5..2; returns the effective rate read back.
    double setRate(double rate);

    int DisplaySize() const { return m_displaySize; }
    void setDisplaySize(int size);

    // ---- Video ----
    int VidWidth() const { return m_vidWidth; }
    int VidHeight() const { return m_vidHeight; }
    QString codecText() const { return m_codec; }
    QString formatText() const;
    bool isVideo() const { return m_vidWidth >= 2; }
    int ratioMode() const { return m_ratioMode; }
    void Vid_Taille_Defaut();
    void Vid_Taille_Ori();
    void Vid_Taille_16_9();
    void Vid_Taille_4_3();
    bool AutoResize = false;
    bool GarderRapport = false;
    bool flgNotDedim = false;
    bool CurrentPositionAudioHomeForward_Enabled = false;
    double CurrentPositionAudioHomeForward_Step = 0;
    QString AliasToUse1;
    static constexpr int ProvenancePlayer = 3;
    quint32 Video_BackColor = 0;

    // ---- Host area (`NameCtlPlayer`) and still image (`Picture`), in pixels ----
    void setHost(quintptr nativeWindow, QSize size);
    quintptr hostWindow() const { return m_hostWindow; }
    QSize hostSize() const { return m_hostSize; }
    void setHostSize(QSize size); // Width1 / Height1: refits
    bool Visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }
    QSize stillImageSize() const { return m_hostSize; }
    int WidthVideo();
    int HeightVideo();
    // Fits the video window to the host area; false when the engine refused (the player is then closed).
    bool ResizePlayer();

    // The information box "Etat du player".
    QString stateReport();

private:
    bool OuvrirFichierDShow(const QString &path);
    void probe();
    void releaseEngine();
    void showDecodeMessage(const MediaStatus &s, bool notSupported);
    void showRateError(const MediaStatus &s);

    MediaEngineFactory &m_factory;
    std::unique_ptr<MediaEngine> m_engine;
    QString m_filename;
    int m_state = StateClosed;
    bool m_autoStart = false;
    int m_displaySize = 0;
    bool m_mute = false;
    int m_savedVolume = 0;
    int m_vidWidth = 0;
    int m_vidHeight = 0;
    QString m_codec;
    QString m_fourcc;
    int m_ratioMode = RatioDefault;
    double m_duration = -1;
    double m_lastPosition = 0;     // the last position the engine could tell
    MediaStatus m_failure;         // the stream's decode failure, once it broke
    bool m_failureSeen = false;
    quintptr m_hostWindow = 0;
    QSize m_hostSize;
    bool m_visible = false;
    quint64 m_generation = 0;
};

} // namespace au

// The media engine: decodes and renders one audio or video file for the player object. One engine
// instance serves one file; a factory makes a fresh instance for each file opened. Times are seconds
// (real), volume and balance hundredths of a decibel, video geometry pixels inside the owner window.
#pragma once
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace au {

// The failures the player tells apart. Each carries the old error number the messages show.
enum class MediaError {
    None = 0,
    NotAvailable,    // the engine cannot be built for this file (missing, not media, no decoder): ends the open
    NotSupported,    // position or duration cannot be read: the player reports a missing codec
    NotAutomatable,  // the video window refused its geometry: the player reports it and releases the engine
    InvalidCall,     // a rate change the engine refuses
    Failed,          // any other refused step
};

struct MediaStatus {
    MediaError kind = MediaError::None;
    int number = 0;
    QString description;   // French, for the boxes
    QString engineText;    // the engine's own words (often English), for the error log only

    bool ok() const { return kind == MediaError::None; }
    static MediaStatus success() { return {}; }
    // `detail` replaces the standard description of the kind when given.
    static MediaStatus failure(MediaError kind, const QString &detail = QString(), const QString &engineText = QString());
};

// The old error number of a kind (0 for None) and its French description.
int mediaErrorNumber(MediaError kind);
QString mediaErrorText(MediaError kind);

inline MediaStatus MediaStatus::failure(MediaError kind, const QString &detail, const QString &engineText)
{
    return {kind, mediaErrorNumber(kind), detail.isEmpty() ? mediaErrorText(kind) : detail, engineText};
}

inline int mediaErrorNumber(MediaError kind)
{
    switch (kind) {
    case MediaError::None: return 0;
    case MediaError::NotAvailable: return 429;
    case MediaError::NotSupported: return 438;
    case MediaError::NotAutomatable: return 440;
    case MediaError::InvalidCall: return 5;
    case MediaError::Failed: return 51;
    }
    return 51;
}

inline QString mediaErrorText(MediaError kind)
{
    switch (kind) {
    case MediaError::None: return QString();
    case MediaError::NotAvailable: return QStringLiteral("Le moteur multimédia ne peut pas ouvrir ce fichier");
    case MediaError::NotSupported: return QStringLiteral("Opération non prise en charge par le moteur multimédia");
    case MediaError::NotAutomatable: return QStringLiteral("La fenêtre vidéo refuse cette opération");
    case MediaError::InvalidCall: return QStringLiteral("Appel de procédure ou argument incorrect");
    case MediaError::Failed: return QStringLiteral("Erreur interne du moteur multimédia");
    }
    return QString();
}

class MediaEngine {
public:
    virtual ~MediaEngine() = default;

    // Builds the engine for the file and waits until it is ready to run, so the duration is known.
    // NotAvailable when the file cannot be played at all; the instance is then unusable.
    virtual MediaStatus open(const QString &path) = 0;

    virtual MediaStatus run() = 0;
    virtual MediaStatus pause() = 0;
    // Holds the file at its start, ready to run again.
    virtual MediaStatus stop() = 0;

    virtual MediaStatus duration(double &seconds) = 0;
    // Once the end is reached the position reads as the duration. A stream that fails to decode after
    // it started (damaged in the middle) makes every later read fail with NotSupported.
    virtual MediaStatus position(double &seconds) = 0;
    virtual MediaStatus setPosition(double seconds) = 0;

    virtual MediaStatus setRate(double rate) = 0;
    virtual double rate() = 0;

    // -10000 silence .. 0 full. The value read back is the last one set.
    virtual MediaStatus setVolume(int hundredthsDb) = 0;
    virtual int volume() = 0;
    // -10000 left only .. 0 centre .. 10000 right only.
    virtual MediaStatus setBalance(int hundredthsDb) = 0;

    // The video is drawn into this native window (0 detaches it) at this place inside it.
    virtual MediaStatus setOwner(quintptr window) = 0;
    virtual MediaStatus setVideoGeometry(int left, int top, int width, int height) = 0;
    virtual QSize videoWindowSize() = 0;
    virtual MediaStatus setFullScreen(bool on) = 0;

    // The picture's own size; invalid when the file has no picture or it cannot be known.
    virtual QSize nativeVideoSize() = 0;

    // Stops, detaches the window and drops the decoders. Releasing again does nothing.
    virtual void release() = 0;
};

class MediaEngineFactory {
public:
    virtual ~MediaEngineFactory() = default;
    virtual std::unique_ptr<MediaEngine> create() = 0;
};

} // namespace au

// The player on the session bus as the desktop's media players are: the object /org/mpris/MediaPlayer2
// with the interfaces org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player, under the name
// org.mpris.MediaPlayer2.auralith (or ".auralith.instance<pid>" when a second run holds the first). The
// media keys, the sound menu and the lock screen drive the main window's player through it. Commands run
// once the call has been answered, so a box they open never holds a caller.
#pragma once
#include "platform/desktopcontrol.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusContext>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace au {

class MprisLink : public QObject, public DesktopLink {
    Q_OBJECT
public:
    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString baseName = QStringLiteral("org.mpris.MediaPlayer2.auralith");

    // The link on the session bus, or nothing when there is no bus or no name could be had.
    static std::unique_ptr<DesktopLink> make(DesktopControl &control);
    MprisLink(DesktopControl &control, const QDBusConnection &bus);
    ~MprisLink() override;

    bool registered() const { return !m_service.isEmpty(); }
    QString serviceName() const { return m_service; }
    void stateChanged() override;

    DesktopControl &control() { return m_control; }
    // The metadata of a track (`a{sv}`): trackid, length, url, title, artist, album.
    static QVariantMap metadataOf(const RemoteTrack &track);
    static QString statusText(RemoteStatus status);
    // Runs a command of the desktop once the call is answered (dropped when the link goes first).
    void later(std::function<void(DesktopControl &)> command);

private:
    void emitChanged(const QString &interface, const QVariantMap &changed);

    DesktopControl &m_control;
    QDBusConnection m_bus;
    QString m_service;
    std::optional<RemoteState> m_last;
    qint64 m_lastPositionUs = 0;
    QElapsedTimer m_sinceLast;
};

// org.mpris.MediaPlayer2: the program itself.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisLink *link);
    bool canQuit() const { return true; }
    bool canRaise() const;
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Auralith"); }
    QString desktopEntry() const { return QStringLiteral("auralith"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    MprisLink *m_link;
};

// org.mpris.MediaPlayer2.Player: the main window's player.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MprisPlayerAdaptor(MprisLink *link);
    QString playbackStatus() const;
    double rate() const;
    void setRate(double) {} // the speed is chosen in the player's own window
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double linear);
    qlonglong position() const;
    double minimumRate() const { return 0.5; }
    double maximumRate() const { return 2.0; }
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    void OpenUri(const QString &) {} // no address is opened from outside

Q_SIGNALS:
    void Seeked(qlonglong Position);

private:
    RemoteState state() const;
    MprisLink *m_link;
};

} // namespace au

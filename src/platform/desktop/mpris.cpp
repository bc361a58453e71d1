/*
 * Publishes the player over MPRIS on the session bus. MprisLink owns the two adaptors as QObject
 * children and exports them under one object path. It takes the base bus name, or a pid-suffixed
 * one when that is taken. stateChanged compares the control's state with the last one sent and
 * emits PropertiesChanged for the differences, plus Seeked for a position jump. Property reads
 * query the control live. Incoming method calls are queued through later(), so they run after the
 * D-Bus call has returned.
 */
#include "platform/desktop/mpris.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QPointer>
#include <QMetaObject>
#include <QUrl>

#include <cstdlib>
#include <unistd.h>

namespace au {

namespace {
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString kTrackPrefix = QStringLiteral("/org/auralith/Auralith/Track/");
// A position further than this from where the playing would have brought it was a seek.
constexpr qint64 kSeekToleranceUs = 1'500'000;

// Finds the player adaptor created as a child in the constructor. Seeked has to be emitted on the
// adaptor for QtDBus to send it.
MprisPlayerAdaptor *playerAdaptorOf(QObject *link) { return link->findChild<MprisPlayerAdaptor *>(); }
} // namespace

// ---------------------------------------------------------------------------------------------------

std::unique_ptr<DesktopLink> MprisLink::make(DesktopControl &control)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    auto link = std::make_unique<MprisLink>(control, bus);
    // A link with no bus name is dropped here, so callers never hold an unregistered link.
    if (!link->registered())
        return nullptr;
    return link;
}

MprisLink::MprisLink(DesktopControl &control, const QDBusConnection &bus) : m_control(control), m_bus(bus)
{
    // Parented to the link, so the adaptors are deleted with it. ExportAdaptors puts their
    // interfaces on the object path.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    if (!m_bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return;
    // With the base name already held by another run, the second candidate is unique per process,
    // e.g. "org.mpris.MediaPlayer2.auralith.instance4242".
    for (const QString &name : {baseName, baseName + QStringLiteral(".instance") + QString::number(::getpid())}) {
        if (m_bus.registerService(name)) {
            m_service = name;
            break;
        }
    }
    // No name could be had, so the object is withdrawn again and registered() stays false.
    if (m_service.isEmpty()) {
        m_bus.unregisterObject(objectPath);
        return;
    }
    // This baseline means the first stateChanged reports only what changed since registration. It
    // also times the first seek check from here.
    m_last = m_control.state();
    m_lastPositionUs = m_control.positionUs();
    m_sinceLast.start();
}

MprisLink::~MprisLink()
{
    // An unregistered link has nothing on the bus to withdraw.
    if (m_service.isEmpty())
        return;
    m_bus.unregisterService(m_service);
    m_bus.unregisterObject(objectPath);
}

QString MprisLink::statusText(RemoteStatus status)
{
    switch (status) {
    case RemoteStatus::Playing: return QStringLiteral("Playing");
    case RemoteStatus::Paused: return QStringLiteral("Paused");
    case RemoteStatus::Stopped: break;
    }
    // Stopped and any value outside the enum both give "Stopped".
    return QStringLiteral("Stopped");
}

QVariantMap MprisLink::metadataOf(const RemoteTrack &track)
{
    QVariantMap m;
    // With no file, the metadata holds only the special NoTrack id, never an empty title or URL.
    if (track.serial == 0 || track.path.isEmpty()) {
        m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack)));
        return m;
    }
    m.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(kTrackPrefix + QString::number(track.serial))));
    // An unknown length (0) is left out rather than sent as zero.
    if (track.lengthUs > 0)
        m.insert(QStringLiteral("mpris:length"), qlonglong(track.lengthUs));
    m.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(track.path).toString(QUrl::FullyEncoded));
    m.insert(QStringLiteral("xesam:title"), track.title);
    if (!track.artist.isEmpty())
        m.insert(QStringLiteral("xesam:artist"), QStringList{track.artist});
    if (!track.album.isEmpty())
        m.insert(QStringLiteral("xesam:album"), track.album);
    return m;
}

void MprisLink::later(std::function<void(DesktopControl &)> command)
{
    // Posted to the application, not to the link: a command may end the run, and the link with it, while
    // it runs ("Quit"). A link gone before its turn drops the command.
    QPointer<MprisLink> alive(this);
    DesktopControl *control = &m_control;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive, control, command = std::move(command)] {
            if (alive)
                command(*control);
        },
        Qt::QueuedConnection);
}

void MprisLink::emitChanged(const QString &interface, const QVariantMap &changed)
{
    // Nothing is sent for an empty change set or an unregistered link.
    if (changed.isEmpty() || m_service.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments of PropertiesChanged: interface name, changed values, then an empty list of
    // invalidated properties.
    signal << interface << changed << QStringList();
    m_bus.send(signal);
}

void MprisLink::stateChanged()
{
    if (m_service.isEmpty())
        return;
    const RemoteState now = m_control.state();
    const qint64 position = m_control.positionUs();
    QVariantMap changed;
    // On the first call there is no previous state, so `first` forces every property into the
    // change set.
    const RemoteState before = m_last.value_or(RemoteState());
    const bool first = !m_last;
    if (first || now.status != before.status)
        changed.insert(QStringLiteral("PlaybackStatus"), statusText(now.status));
    const RemoteTrack &a = now.track, &b = before.track;
    const bool newTrack = a.serial != b.serial;
    if (first || newTrack || a.lengthUs != b.lengthUs || a.title != b.title || a.artist != b.artist || a.album != b.album)
        changed.insert(QStringLiteral("Metadata"), metadataOf(a));
    if (first || now.volume != before.volume)
        changed.insert(QStringLiteral("Volume"), now.volume);
    if (first || now.rate != before.rate)
        changed.insert(QStringLiteral("Rate"), now.rate);
    // Each flag's name is paired with whether it changed. `values` below must keep the same order,
    // because both arrays are read by one index.
    const std::pair<const char *, bool> flags[] = {
        {"CanGoNext", now.canGoNext != before.canGoNext}, {"CanGoPrevious", now.canGoPrevious != before.canGoPrevious},
        {"CanPlay", now.canPlay != before.canPlay},       {"CanPause", now.canPause != before.canPause},
        {"CanSeek", now.canSeek != before.canSeek}};
    const bool values[] = {now.canGoNext, now.canGoPrevious, now.canPlay, now.canPause, now.canSeek};
    for (size_t i = 0; i < std::size(flags); ++i)
        if (first || flags[i].second)
            changed.insert(QString::fromLatin1(flags[i].first), values[i]);
    emitChanged(kPlayerInterface, changed);

    // A jump of the position within the same file is told as a seek.
    if (!newTrack && a.serial != 0) {
        // While paused or stopped, no time counts, so any move of more than 1.5 s from the last
        // position counts as a seek.
        const qint64 elapsedUs = before.status == RemoteStatus::Playing ? m_sinceLast.elapsed() * 1000 : 0;
        const qint64 expected = m_lastPositionUs + qint64(double(elapsedUs) * before.rate);
        if (std::llabs(position - expected) > kSeekToleranceUs)
            if (MprisPlayerAdaptor *adaptor = playerAdaptorOf(this))
                Q_EMIT adaptor->Seeked(position);
    }
    // Stored after the comparison, so the next call measures from this state and moment.
    m_last = now;
    m_lastPositionUs = position;
    m_sinceLast.restart();
}

// ---------------------------------------------------------------------------------------------------

MprisRootAdaptor::MprisRootAdaptor(MprisLink *link) : QDBusAbstractAdaptor(link), m_link(link)
{
    // Signals of the link are not forwarded automatically; Seeked is emitted by hand only.
    setAutoRelaySignals(false);
}

// Read anew at each query, so CanRaise follows the window's state.
bool MprisRootAdaptor::canRaise() const { return m_link->control().canRaise(); }

void MprisRootAdaptor::Raise()
{
    m_link->later([](DesktopControl &c) { c.raise(); });
}

void MprisRootAdaptor::Quit()
{
    m_link->later([](DesktopControl &c) { c.quit(); });
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisLink *link) : QDBusAbstractAdaptor(link), m_link(link)
{
    setAutoRelaySignals(false);
}

// Every property read asks the control for the whole state again; nothing is cached here.
RemoteState MprisPlayerAdaptor::state() const { return m_link->control().state(); }
QString MprisPlayerAdaptor::playbackStatus() const { return MprisLink::statusText(state().status); }
double MprisPlayerAdaptor::rate() const { return state().rate; }
QVariantMap MprisPlayerAdaptor::metadata() const { return MprisLink::metadataOf(state().track); }
double MprisPlayerAdaptor::volume() const { return state().volume; }
// The position is read live, never from the state last sent.
qlonglong MprisPlayerAdaptor::position() const { return m_link->control().positionUs(); }
bool MprisPlayerAdaptor::canGoNext() const { return state().canGoNext; }
bool MprisPlayerAdaptor::canGoPrevious() const { return state().canGoPrevious; }
bool MprisPlayerAdaptor::canPlay() const { return state().canPlay; }
bool MprisPlayerAdaptor::canPause() const { return state().canPause; }
bool MprisPlayerAdaptor::canSeek() const { return state().canSeek; }

// A Volume property write from the bus, applied later like the method calls.
void MprisPlayerAdaptor::setVolume(double linear)
{
    m_link->later([linear](DesktopControl &c) { c.setVolume(linear); });
}

void MprisPlayerAdaptor::Next() { m_link->later([](DesktopControl &c) { c.next(); }); }
void MprisPlayerAdaptor::Previous() { m_link->later([](DesktopControl &c) { c.previous(); }); }
void MprisPlayerAdaptor::Pause() { m_link->later([](DesktopControl &c) { c.pause(); }); }
void MprisPlayerAdaptor::PlayPause() { m_link->later([](DesktopControl &c) { c.playPause(); }); }
void MprisPlayerAdaptor::Stop() { m_link->later([](DesktopControl &c) { c.stop(); }); }
void MprisPlayerAdaptor::Play() { m_link->later([](DesktopControl &c) { c.play(); }); }

void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    m_link->later([Offset](DesktopControl &c) { c.seekBy(Offset); });
}

// The track id must be one this link issued, e.g. ".../Track/7" gives serial 7. Other ids, NoTrack
// included, are ignored. The control then checks that serial 7 is still the current file.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    const QString path = TrackId.path();
    if (!path.startsWith(kTrackPrefix))
        return;
    bool ok = false;
    // toInt fails on any non-digit after the prefix. Zero or negative serials are also rejected,
    // since 0 means no file.
    const int serial = path.mid(kTrackPrefix.size()).toInt(&ok);
    if (!ok || serial <= 0)
        return;
    m_link->later([serial, Position](DesktopControl &c) { c.setPositionUs(serial, Position); });
}

} // namespace au

/*
 * Answers desktop remote-control links with the main player's state and turns their requests into
 * commands of the main window's table. The links, made by `makeDesktopLinks`, are told of each
 * controller change through `notify` and read back `state()` and `positionUs()`. `state()` caches
 * one track description per played path and gives it a new serial whenever the path changes.
 * `setPositionUs` acts only on the current serial. Volume crosses between the panel's hundredths
 * of a decibel and a linear 0–1 scale.
 */
#include "app/playerremote.h"

#include "app/hotkeys.h"
#include "app/princip.h"
#include "base/paths.h"
#include "library/medialine.h"
#include "playback/playercontroller.h"
#include "tags/taginfo.h"

#include <algorithm>
#include <cmath>

namespace au {

// Reads title, artist and album as the list's current display mode does: from the file name in
// file-name mode, otherwise from the tags. A blank title, including after a failed tag read, falls
// back to the base name, and the unknown-artist and unknown-album texts become empty.
RemoteTrack describeTrack(const QString &path)
{
    RemoteTrack t;
    t.path = path;
    const ListSettings s = ListSettings::current();
    LineFields f;
    if (s.displayMode == ModeFileName) {
        f = fieldsFromFileName(path, s);
    } else {
        TagInfo info;
        if (readListTags(path, s.displayMode, info)) {
            f.title = info.title;
            f.artist = info.artist;
            f.album = info.album;
        }
    }
    t.title = f.title.trimmed().isEmpty() ? baseNameOf(path) : f.title;
    t.artist = f.artist == s.unknownArtist ? QString() : f.artist;
    t.album = f.album == s.unknownAlbum ? QString() : f.album;
    return t;
}

PlayerRemote::PlayerRemote(Princip &princip, PlayerController &main, PlayQueue &queue, PlayerKeys &keys, QObject *parent)
    : QObject(parent), m_princip(princip), m_main(main), m_queue(queue), m_keys(keys)
{
    connect(&m_main, &PlayerController::changed, this, &PlayerRemote::notify);
    connect(&m_main, &PlayerController::commandStatesChanged, this, &PlayerRemote::notify);
}

PlayerRemote::~PlayerRemote() { stopLinks(); }

// Links are made once; a call while links exist keeps them.
void PlayerRemote::startLinks()
{
    if (m_links.empty())
        m_links = makeDesktopLinks(*this);
}

void PlayerRemote::stopLinks() { m_links.clear(); }

void PlayerRemote::notify()
{
    // A link that asks for the state inside its own notice must not be told again meanwhile.
    if (m_notifying)
        return;
    m_notifying = true;
    for (const auto &link : m_links)
        link->stateChanged();
    m_notifying = false;
}

bool PlayerRemote::holdsFile() { return !m_main.MonPlayer().Filename().isEmpty(); }

double PlayerRemote::linearVolume(int hundredthsDb)
{
    // At or below the slider minimum the volume is silent; otherwise the result is 10^(v/2000),
    // with v capped at 0. So -2000 gives 0.1, and 0 or above gives 1.0.
    if (hundredthsDb <= PlayerController::volumeSliderMin)
        return 0.0;
    return std::pow(10.0, std::min(hundredthsDb, 0) / 2000.0);
}

int PlayerRemote::sliderVolume(double linear)
{
    // Zero, negative or NaN input gives the slider minimum. Input above 1 counts as 1, so 0.1
    // gives -2000, and the result is clamped to the slider's range.
    if (!(linear > 0.0))
        return PlayerController::volumeSliderMin;
    const double db = 2000.0 * std::log10(std::min(linear, 1.0));
    return std::clamp(int(std::lround(db)), PlayerController::volumeSliderMin, PlayerController::volumeSliderMax);
}

RemoteState PlayerRemote::state()
{
    CtlPlayer_CLS &p = m_main.MonPlayer();
    RemoteState st;
    const int playState = p.PlayState();
    st.status = playState == StatePlaying ? RemoteStatus::Playing
              : playState == StatePaused  ? RemoteStatus::Paused
                                          : RemoteStatus::Stopped;
    const QString path = p.Filename();
    if (path.isEmpty()) {
        m_track = RemoteTrack();
    } else if (path != m_track.path || m_track.serial == 0) {
        m_track = describeTrack(path);
        m_track.serial = ++m_serial;
    }
    st.track = m_track;
    if (!path.isEmpty()) {
        const double seconds = p.Duration();
        // Seconds become microseconds; a non-positive duration gives 0, which also turns seeking
        // off.
        st.track.lengthUs = seconds > 0 ? qint64(std::llround(seconds * 1e6)) : 0;
    }
    // Play is possible with a file held or something queued.
    st.canPlay = !path.isEmpty() || m_queue.count() > 0;
    st.canPause = !path.isEmpty();
    st.canSeek = st.track.lengthUs > 0;
    st.canGoNext = m_main.panel().key(QStringLiteral("Suivant"));
    st.canGoPrevious = m_main.panel().key(QStringLiteral("Precedent"));
    // Muted reports 0 whatever the panel's volume.
    st.volume = p.Mute() ? 0.0 : linearVolume(m_main.panel().volume);
    const double rate = path.isEmpty() ? 1.0 : p.Rate();
    // With no file, or a non-positive rate, normal speed 1.0 is reported.
    st.rate = rate > 0 ? rate : 1.0;
    return st;
}

qint64 PlayerRemote::positionUs()
{
    if (!holdsFile())
        return 0;
    const double seconds = m_main.MonPlayer().CurrentPosition();
    return seconds > 0 ? qint64(std::llround(seconds * 1e6)) : 0;
}

void PlayerRemote::play()
{
    // Runs "Play" only when not playing, so repeated requests do not restart playback.
    if (m_main.MonPlayer().PlayState() != StatePlaying)
        m_princip.run(u"Play");
}

void PlayerRemote::pause()
{
    if (m_main.MonPlayer().PlayState() == StatePlaying)
        m_princip.run(u"Pause");
}

void PlayerRemote::playPause()
{
    if (m_main.MonPlayer().PlayState() == StatePlaying)
        pause();
    else
        play();
}

void PlayerRemote::stop()
{
    const int state = m_main.MonPlayer().PlayState();
    // "Stop" runs only with a file held that is neither stopped nor closed.
    if (holdsFile() && state != StateStopped && state != StateClosed)
        m_princip.run(u"Stop");
}

void PlayerRemote::next() { m_princip.run(u"Suivant"); }

void PlayerRemote::previous() { m_princip.run(u"Precedent"); }

void PlayerRemote::seekBy(qint64 offsetUs)
{
    CtlPlayer_CLS &p = m_main.MonPlayer();
    if (!holdsFile())
        return;
    const double length = p.Duration();
    if (!(length > 0))
        return;
    const double target = p.CurrentPosition() + double(offsetUs) / 1e6;
    // A target at or past the end moves to the next file instead; a target before the start is
    // clamped to 0.
    if (target >= length) {
        next();
        return;
    }
    p.setCurrentPosition(std::max(target, 0.0));
    notify();
}

void PlayerRemote::setPositionUs(int serial, qint64 us)
{
    CtlPlayer_CLS &p = m_main.MonPlayer();
    // Rejects a request for a stale track: the serial must be the non-zero current one and the
    // player must still hold the cached path. Negative positions are ignored.
    if (!holdsFile() || serial == 0 || serial != m_track.serial || p.Filename() != m_track.path || us < 0)
        return;
    const double length = p.Duration();
    const double target = double(us) / 1e6;
    // An unknown duration, or a position past the end, is ignored rather than clamped.
    if (!(length > 0) || target > length)
        return;
    p.setCurrentPosition(target);
    notify();
}

void PlayerRemote::setVolume(double linear)
{
    m_main.setVolumeFromSlider(sliderVolume(linear));
}

void PlayerRemote::quit() { m_princip.run(u"MNFichierQuitter"); }

void PlayerRemote::raise()
{
    // Without an installed raiser nothing happens.
    if (m_raiser)
        m_raiser();
}

QList<KeyChord> PlayerRemote::globalChords() const { return PlayerKeys::chords(); }

void PlayerRemote::keyPressed(const KeyChord &chord) { m_keys.keyPressed(chord); }

} // namespace au

/*
 * Implements a scripted media engine and the factory that makes it. Each engine adds itself to the
 * factory's live list when built and removes itself when destroyed, so the factory's advance
 * reaches only engines that still exist. open copies the script picked by scriptFor, and the
 * engine reads only that copy afterwards, so changing the factory's media does not affect an
 * engine that is already open. Calls follow a Closed, Paused or Playing state, plus a broken flag
 * that advance sets when playing reaches breaksAt.
 */
#include "support/fakeengine.h"

#include <QFileInfo>

#include <algorithm>

namespace au::test {

FakeMediaEngine::FakeMediaEngine(FakeEngineFactory &factory, int serialNumber) : serial(serialNumber), m_factory(factory)
{
    m_factory.m_live.push_back(this);
}

FakeMediaEngine::~FakeMediaEngine()
{
    auto &l = m_factory.m_live;
    // Erase-remove drops the pointer so the factory never walks over a destroyed engine.
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

MediaStatus FakeMediaEngine::open(const QString &p)
{
    calls << QStringLiteral("open");
    path = p;
    m_media = m_factory.scriptFor(p);
    // The scripted openError comes before the file check. A clean script still fails with
    // NotAvailable when the path is not an existing regular file. On failure the state is left as
    // it was, which is Closed for a new engine.
    if (m_media.openError != MediaError::None || !QFileInfo(p).isFile())
        return MediaStatus::failure(m_media.openError != MediaError::None ? m_media.openError : MediaError::NotAvailable);
    // A successful open resets the position and clears any earlier break.
    runState = Run::Paused;
    pos = 0;
    broken = false;
    return MediaStatus::success();
}

MediaStatus FakeMediaEngine::run()
{
    calls << QStringLiteral("run");
    if (runState == Run::Closed)
        return MediaStatus::failure(MediaError::Failed);
    if (broken)
        return readFailure();
    runState = Run::Playing;
    return MediaStatus::success();
}

MediaStatus FakeMediaEngine::pause()
{
    calls << QStringLiteral("pause");
    if (runState == Run::Closed)
        return MediaStatus::failure(MediaError::Failed);
    runState = Run::Paused;
    return MediaStatus::success();
}

MediaStatus FakeMediaEngine::stop()
{
    calls << QStringLiteral("stop");
    if (runState == Run::Closed)
        return MediaStatus::failure(MediaError::Failed);
    runState = Run::Paused;
    pos = 0;
    return MediaStatus::success();
}

// The checks run in this order. A closed engine gives NotSupported with no text. A broken stream
// gives its break texts even if a readError is scripted. Only after these does the scripted
// readError apply.
MediaStatus FakeMediaEngine::readFailure() const
{
    if (runState == Run::Closed)
        return MediaStatus::failure(MediaError::NotSupported);
    if (broken)
        return MediaStatus::failure(MediaError::NotSupported, m_media.breakText, m_media.breakEngineText);
    if (m_media.readError != MediaError::None)
        return MediaStatus::failure(m_media.readError);
    return MediaStatus::success();
}

MediaStatus FakeMediaEngine::duration(double &seconds)
{
    ++durationReads;
    // The output is zeroed first, so a failed read never leaves a stale value.
    seconds = 0;
    const MediaStatus s = readFailure();
    if (s.ok())
        seconds = m_media.duration;
    return s;
}

MediaStatus FakeMediaEngine::position(double &seconds)
{
    seconds = 0;
    const MediaStatus s = readFailure();
    if (s.ok())
        seconds = pos;
    return s;
}

MediaStatus FakeMediaEngine::setPosition(double seconds)
{
    calls << QStringLiteral("setPosition %1").arg(seconds);
    if (runState == Run::Closed)
        return MediaStatus::failure(MediaError::NotSupported);
    // With duration 180, setPosition(200) gives 180 and setPosition(-5) gives 0. Seeking does not
    // clear broken.
    pos = std::clamp(seconds, 0.0, m_media.duration);
    return MediaStatus::success();
}

MediaStatus FakeMediaEngine::setRate(double rate)
{
    calls << QStringLiteral("setRate %1").arg(rate);
    // A scripted rateError fails even a valid rate. `!(rate > 0)` rejects zero, negatives and NaN.
    if (m_media.rateError != MediaError::None)
        return MediaStatus::failure(m_media.rateError);
    if (!(rate > 0))
        return MediaStatus::failure(MediaError::InvalidCall);
    m_rate = rate;
    return MediaStatus::success();
}

MediaStatus FakeMediaEngine::setVolume(int v)
{
    calls << QStringLiteral("setVolume %1").arg(v);
    m_volume = v;
    return MediaStatus::success();
}

MediaStatus FakeMediaEngine::setBalance(int b)
{
    calls << QStringLiteral("setBalance %1").arg(b);
    return MediaStatus::success();
}

MediaStatus FakeMediaEngine::setOwner(quintptr window)
{
    owner = window;
    return MediaStatus::success();
}

MediaStatus FakeMediaEngine::setVideoGeometry(int left, int top, int width, int height)
{
    // The scripted geometry error applies only while open, so a released engine accepts any
    // geometry.
    if (m_media.geometryError != MediaError::None && runState != Run::Closed)
        return MediaStatus::failure(m_media.geometryError);
    m_geometry = QRect(left, top, width, height);
    return MediaStatus::success();
}

MediaStatus FakeMediaEngine::setFullScreen(bool on)
{
    calls << QStringLiteral("setFullScreen %1").arg(on);
    // The factory's handler is asked only when the script does not refuse. When it answers false,
    // the call fails and fullScreen keeps its old value.
    if (m_media.refuseFullScreen || (m_factory.fullScreenHandler && !m_factory.fullScreenHandler(on)))
        return MediaStatus::failure(MediaError::Failed);
    fullScreen = on;
    return MediaStatus::success();
}

void FakeMediaEngine::release()
{
    // Only a release from an open state is counted, so releasing twice counts once.
    if (runState != Run::Closed)
        ++releases;
    runState = Run::Closed;
    owner = 0;
}

void FakeMediaEngine::advance(double seconds)
{
    if (runState != Run::Playing || broken)
        return;
    // At rate 1.5, advance(10) from 20 gives 35, capped at the duration. With breaksAt 30, the
    // position stops at 30 and the engine becomes broken.
    pos = std::min(m_media.duration, pos + seconds * m_rate);
    if (m_media.breaksAt >= 0 && pos >= m_media.breaksAt) {
        pos = m_media.breaksAt;
        broken = true;
    }
}

std::unique_ptr<MediaEngine> FakeEngineFactory::create()
{
    // Serials start at 1 and count every engine ever created, not only the live ones.
    return std::make_unique<FakeMediaEngine>(*this, ++created);
}

void FakeEngineFactory::advance(double seconds)
{
    for (FakeMediaEngine *e : m_live)
        e->advance(seconds);
}

FakeMedia FakeEngineFactory::scriptFor(const QString &path) const
{
    // The full path is tried first, then the bare file name, then defaults. For example "/m/a.ogg"
    // finds an entry keyed "a.ogg" when no entry has the full path.
    if (media.contains(path))
        return media.value(path);
    const QString name = QFileInfo(path).fileName();
    return media.contains(name) ? media.value(name) : defaults;
}

} // namespace au::test

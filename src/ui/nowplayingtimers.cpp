/*
 * Runs two QTimers for a NowPlaying list: the juke-box timer at the list's fixed interval and the
 * sleep timer at the list's own interval, each calling back into the list on timeout. sync runs at
 * construction and on every changed signal of the list, starting or stopping each timer to match
 * the list. stop cuts that link and halts both timers.
 */
#include "ui/nowplayingtimers.h"

#include "playback/nowplaying.h"

namespace au {

NowPlayingTimers::NowPlayingTimers(NowPlaying &list, QObject *parent) : QObject(parent), m_list(list)
{
    // Children of this object (they go before it), so the window's timers can be found by name.
    m_jukeBox.setParent(this);
    m_sleep.setParent(this);
    m_jukeBox.setObjectName(QStringLiteral("TimerJukeBox"));
    m_jukeBox.setInterval(NowPlaying::jukeBoxInterval);
    m_sleep.setObjectName(QStringLiteral("TimerSommeil"));
    connect(&m_jukeBox, &QTimer::timeout, this, [this] { m_list.jukeBoxTick(); });
    connect(&m_sleep, &QTimer::timeout, this, [this] { m_list.sleepTick(); });
    connect(&m_list, &NowPlaying::changed, this, &NowPlayingTimers::sync);
    sync();
}

void NowPlayingTimers::sync()
{
    // The timer is started or stopped only when its state differs, so changed signals do not
    // restart a running juke-box countdown.
    if (m_list.jukeBoxRunning() != m_jukeBox.isActive())
        m_list.jukeBoxRunning() ? m_jukeBox.start() : m_jukeBox.stop();
    if (m_list.sleepTimerOn()) {
        // A running sleep timer restarts only when the list's sleep interval has changed.
        if (!m_sleep.isActive() || m_sleep.interval() != m_list.sleepInterval())
            m_sleep.start(m_list.sleepInterval());
    } else {
        m_sleep.stop();
    }
}

void NowPlayingTimers::stop()
{
    // After this, changes of the list no longer restart the timers.
    disconnect(&m_list, nullptr, this, nullptr);
    m_jukeBox.stop();
    m_sleep.stop();
}

} // namespace au

// The timers of the now-playing list that live in the main window: the juke box's half-second draw and
// the sleep timer's check. They run while the list says so and call its ticks.
#pragma once
#include <QObject>
#include <QTimer>

namespace au {

class NowPlaying;

class NowPlayingTimers : public QObject {
    Q_OBJECT
public:
    NowPlayingTimers(NowPlaying &list, QObject *parent);
    void stop();

private:
    void sync();

    NowPlaying &m_list;
    QTimer m_jukeBox;
    QTimer m_sleep;
};

} // namespace au

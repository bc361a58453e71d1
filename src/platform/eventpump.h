// Lets pending window events run during long loops, so the window repaints and a cancel button works.
#pragma once
#include <QElapsedTimer>

namespace au {

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processPending() = 0;
};

// Calls the pump about every 30 ms rather than at each item of a loop.
class PumpThrottle {
public:
    explicit PumpThrottle(EventPump &pump, int intervalMs = 30) : m_pump(pump), m_interval(intervalMs) { m_timer.start(); }
    void tick()
    {
        if (m_timer.elapsed() >= m_interval) {
            m_pump.processPending();
            m_timer.restart();
        }
    }

private:
    EventPump &m_pump;
    int m_interval;
    QElapsedTimer m_timer;
};

} // namespace au

// The program's only source of the current date and time, so tests can fix it.
#pragma once
#include <QDateTime>

namespace au {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// The clock in use; the system clock unless a test installs another (nullptr restores it).
Clock &clock();
void setClock(Clock *c);

} // namespace au

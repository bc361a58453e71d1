// A clock that tells the time a test sets.
#pragma once
#include "base/clock.h"

namespace au::test {

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime t) : time(std::move(t)) { setClock(this); }
    ~FixedClock() override { setClock(nullptr); }
    QDateTime now() const override { return time; }
    QDateTime time;
};

} // namespace au::test

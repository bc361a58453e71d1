/*
 * Returns the clock a test installed, else one shared static system clock.
 */
#include "base/clock.h"

namespace au {

namespace {
Clock *g_clock = nullptr;
}

Clock &clock()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void setClock(Clock *c) { g_clock = c; }

} // namespace au

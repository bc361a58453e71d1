/*
 * Holds the one process-wide set of hooks, created empty on first use.
 */
#include "config/confighooks.h"

namespace au {

ConfigHooks &configHooks()
{
    static ConfigHooks h;
    return h;
}

} // namespace au

// The wait cursor for the time of a scope: on when made, off when it ends, through the prompter of the
// services in force at each moment (nothing without one).
#pragma once
#include "platform/prompter.h"
#include "platform/services.h"

namespace au {

class WaitCursor {
public:
    WaitCursor()
    {
        if (services().prompter)
            services().prompter->setWaitCursor(true);
    }
    ~WaitCursor()
    {
        if (services().prompter)
            services().prompter->setWaitCursor(false);
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace au

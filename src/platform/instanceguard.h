// Tells whether another copy of the program already runs in this login session.
#pragma once

namespace au {

class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;
    // True when this copy is the only one and now holds the guard until it ends.
    virtual bool acquire() = 0;
    virtual void release() = 0;
};

} // namespace au

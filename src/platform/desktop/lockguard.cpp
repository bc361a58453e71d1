#include "platform/desktop/lockguard.h"

#include <QLockFile>

namespace au {

LockFileGuard::LockFileGuard(QString lockPath) : m_path(std::move(lockPath)) {}
LockFileGuard::~LockFileGuard() = default;

bool LockFileGuard::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // a lock whose process is gone is stale, however young
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

void LockFileGuard::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

} // namespace au

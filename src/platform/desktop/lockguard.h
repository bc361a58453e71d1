// One running copy per login session: a lock file in the per-user runtime directory.
#pragma once
#include "platform/instanceguard.h"

#include <QString>
#include <memory>

class QLockFile;

namespace au {

class LockFileGuard final : public InstanceGuard {
public:
    explicit LockFileGuard(QString lockPath);
    ~LockFileGuard() override;
    bool acquire() override;
    void release() override;

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace au

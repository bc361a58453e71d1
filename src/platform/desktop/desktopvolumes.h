// Drive kinds from the mounted file systems: network and optical by file-system type, removable from
// the kernel's flag of the disk that holds the file system.
#pragma once
#include "platform/volumes.h"

namespace au {

class DesktopVolumes final : public Volumes {
public:
    DriveKind kindOf(const QString &path) override;
    qint64 freeBytes(const QString &path) override;
    QStringList cdDrives() override;
    QByteArray cdTableOfContents(const QString &drive) override; // in cdrom.cpp
    // The optical drives' device nodes "sr<n>" of `devDir`, as paths, in the order of their numbers.
    static QStringList cdDrivesIn(const QString &devDir);
    // The kind of a file system from its type and its device ("/dev/sdb1"); pure, for tests.
    static DriveKind kindFor(const QByteArray &fsType, const QByteArray &device, const QString &sysBlock = QStringLiteral("/sys/block"));
};

} // namespace au

// What kind of drive holds a path, and its free space.
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace au {

enum class DriveKind { Unknown, LocalFixed, Removable, Network, Optical };

class Volumes {
public:
    virtual ~Volumes() = default;
    virtual DriveKind kindOf(const QString &path) = 0;
    virtual qint64 freeBytes(const QString &path) = 0; // -1 when unknown
    // The CD drives of the machine ("/dev/sr0"...), in order; none by default.
    virtual QStringList cdDrives() { return {}; }
    // The table of contents of the disc in a CD drive, as the bytes of a READ TOC answer (format 0,
    // addresses as LBA); empty when the drive holds no readable disc.
    virtual QByteArray cdTableOfContents(const QString &drive) { Q_UNUSED(drive); return {}; }
};

// The kind of drive that holds a path which may not exist yet: that of its nearest existing parent (the
// root when none); nothing without a volume service.
std::optional<DriveKind> driveKindOfNearest(const QString &path);

} // namespace au

/*
 * Sorts mounted file systems into drive kinds and finds the optical drives' device nodes. kindOf
 * climbs from a path to its nearest existing ancestor, asks QStorageInfo for that mount's
 * file-system type and device, and passes both to kindFor. kindFor decides in order: network type,
 * optical type, the kernel's removable flag under sysBlock, then the FAT family. cdDrivesIn lists
 * "sr<n>" nodes sorted by number.
 */
#include "platform/desktop/desktopvolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace au {

namespace {
bool removableDisk(QString dev, const QString &sysBlock)
{
    // "/dev/sdb1" -> "sdb", "/dev/nvme0n1p2" -> "nvme0n1", "/dev/mmcblk0p1" -> "mmcblk0"
    dev = dev.mid(dev.lastIndexOf(u'/') + 1);
    // Chops one character at a time until a sysBlock entry with a "removable" file opens: "sdb1"
    // tries "sdb1" and then "sdb"; "nvme0n1p2" tries "nvme0n1p2", "nvme0n1p" and then "nvme0n1".
    // The first entry found decides.
    for (QString name = dev; !name.isEmpty(); name.chop(1)) {
        QFile f(sysBlock + u'/' + name + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    // No prefix of the name has a removable flag, as for a device that is not under sysBlock.
    return false;
}
} // namespace

DriveKind DesktopVolumes::kindFor(const QByteArray &fsType, const QByteArray &device, const QString &sysBlock)
{
    static const char *const network[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs", "9p", "afs", "ncpfs"};
    static const char *const optical[] = {"iso9660", "udf"};
    for (const char *t : network)
        if (fsType == t)
            return DriveKind::Network;
    for (const char *t : optical)
        if (fsType == t)
            return DriveKind::Optical;
    if (device.startsWith("/dev/") && removableDisk(QString::fromLocal8Bit(device), sysBlock))
        return DriveKind::Removable;
    // A FAT or exFAT file system whose device is not a "/dev/" node counts as removable. One on a
    // disk with no removable flag counts as fixed.
    if (fsType == "vfat" || fsType == "exfat")
        return device.startsWith("/dev/") ? DriveKind::LocalFixed : DriveKind::Removable;
    return DriveKind::LocalFixed;
}

DriveKind DesktopVolumes::kindOf(const QString &path)
{
    QString p = path;
    // A path that does not exist yet is judged by its closest existing parent. At the root,
    // absolutePath() returns the path itself, so the loop ends with an empty path.
    while (!p.isEmpty() && !QFileInfo::exists(p))
        p = QFileInfo(p).absolutePath() == p ? QString() : QFileInfo(p).absolutePath();
    if (p.isEmpty())
        return DriveKind::Unknown;
    const QStorageInfo s(p);
    if (!s.isValid())
        return DriveKind::Unknown;
    return kindFor(s.fileSystemType(), s.device());
}

qint64 DesktopVolumes::freeBytes(const QString &path)
{
    const QStorageInfo s(path);
    // -1 marks a path whose storage cannot be read, which no real free size can be.
    return s.isValid() ? s.bytesAvailable() : -1;
}

QStringList DesktopVolumes::cdDrives() { return cdDrivesIn(QStringLiteral("/dev")); }

QStringList DesktopVolumes::cdDrivesIn(const QString &devDir)
{
    // The kernel names the SCSI optical drives sr0, sr1...; "sr" followed by anything else is no drive.
    QList<std::pair<int, QString>> found;
    const QDir dir(devDir);
    for (const QString &name : dir.entryList({QStringLiteral("sr*")}, QDir::Files | QDir::System)) {
        bool ok = false;
        const int n = name.mid(2).toInt(&ok);
        // The round trip rejects names like "sr01" or "sr1a": "01" parses to 1, but "1" is not
        // "01".
        if (ok && n >= 0 && name.mid(2) == QString::number(n))
            found.append({n, dir.absoluteFilePath(name)});
    }
    // Pairs sort by number first, so "sr2" comes before "sr10", unlike the directory's text order.
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto &f : std::as_const(found))
        out << f.second;
    return out;
}

} // namespace au

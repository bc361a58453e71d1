/*
 * Tests the desktop platform helpers: how a mounted volume is classed from its file system type,
 * its device and a sysfs-like tree of removable flags; how CD drives are listed from a dev-like
 * directory; how the screen-saver delay is read from gsettings and xset output; how the lock file
 * guard admits one holder; and how a failed trash is reported. Most tests build their own fake sys
 * or dev directories under a fresh directory, so the result does not depend on the machine's
 * disks. The trash test mounts a tmpfs and is skipped without root.
 */
#include "platform/desktop/desktopshell.h"
#include "platform/desktop/desktopvolumes.h"
#include "platform/desktop/lockguard.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <gio/gio.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace au;

TEST(DesktopVolumes, KindFromFileSystemTypeAndRemovableFlag)
{
    // Each disk has its own removable file; a partition such as /dev/sdb1 takes sdb's flag, so
    // even ext4 on sdb1 is Removable, while network types are Network whatever the device.
    const QString sys = test::freshDir(QStringLiteral("sys"));
    test::writeFile(sys + "/sdb/removable", "1\n");
    test::writeFile(sys + "/sda/removable", "0\n");
    test::writeFile(sys + "/nvme0n1/removable", "0\n");
    struct Case { const char *type; const char *device; DriveKind kind; } cases[] = {
        {"ext4", "/dev/sda2", DriveKind::LocalFixed},   {"btrfs", "/dev/nvme0n1p3", DriveKind::LocalFixed},
        {"vfat", "/dev/sdb1", DriveKind::Removable},    {"ext4", "/dev/sdb1", DriveKind::Removable},
        {"nfs4", "server:/export", DriveKind::Network}, {"cifs", "//nas/musique", DriveKind::Network},
        {"fuse.sshfs", "me@host:", DriveKind::Network}, {"iso9660", "/dev/sr0", DriveKind::Optical},
        {"udf", "/dev/sr0", DriveKind::Optical},        {"tmpfs", "tmpfs", DriveKind::LocalFixed},
        {"overlay", "overlay", DriveKind::LocalFixed},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopVolumes::kindFor(c.type, c.device, sys), c.kind) << c.type << ' ' << c.device;
}

TEST(DesktopVolumes, CdDrivesAreTheSrDevicesInNumberOrder)
{
    const QString dev = test::freshDir(QStringLiteral("dev"));
    for (const char *name : {"sr10", "sr1", "sda", "sr0", "srx", "sr", "sr01", "sg0"})
        test::writeFile(dev + u'/' + QString::fromLatin1(name), {});
    // Only sr followed by digits counts, and sr01, srx and bare sr do not; the order is numeric,
    // so sr10 follows sr1 where a text sort would put it first.
    EXPECT_EQ(DesktopVolumes::cdDrivesIn(dev),
              (QStringList{dev + QStringLiteral("/sr0"), dev + QStringLiteral("/sr1"), dev + QStringLiteral("/sr10")}));
    EXPECT_TRUE(DesktopVolumes::cdDrivesIn(dev + QStringLiteral("/absent")).isEmpty());
}

TEST(DesktopShell, ScreenSaverDelayFromTheDesktopsAnswers)
{
    // A plain number and one after the uint32 prefix are both read; empty or error output gives
    // -1.
    const std::pair<const char *, int> gsettings[] = {{"uint32 300\n", 300}, {"uint32 0\n", 0}, {"600", 600},
                                                      {"", -1}, {"No such schema “org.gnome.desktop.session”\n", -1}};
    for (const auto &[answer, delay] : gsettings)
        EXPECT_EQ(DesktopShell::delayFromGsettings(QString::fromUtf8(answer)), delay) << answer;
    const QString xset = QStringLiteral("Screen Saver:\n  prefer blanking:  yes    allow exposures:  yes\n"
                                        "  timeout:  600    cycle:  600\n");
    // The delay comes from the timeout field of xset's screen saver block.
    EXPECT_EQ(DesktopShell::delayFromXset(xset), 600);
    EXPECT_EQ(DesktopShell::delayFromXset(QStringLiteral("Keyboard Control:\n")), -1);
}

TEST(LockFileGuard, OneHolderAtATimeAndAStaleLockIsTakenOver)
{
    const QString lock = test::freshDir(QStringLiteral("lock")) + "/auralith.lock";
    LockFileGuard first(lock), second(lock);
    ASSERT_TRUE(first.acquire());
    EXPECT_FALSE(second.acquire());
    first.release();
    EXPECT_TRUE(second.acquire());
    second.release();

    // A lock left by a process that is gone (a crash) does not keep the program from starting.
    pid_t gone = 30000;
    // Walks down from 30000 until kill reports ESRCH, so the pid belongs to no process; a pid that
    // exists or refuses the signal is passed over.
    while (::kill(gone, 0) == 0 || errno != ESRCH)
        --gone;
    // Pid, program name and this host, one per line, so the lock looks left behind here by a dead
    // process.
    test::writeFile(lock, QByteArray::number(gone) + "\nauralith\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    LockFileGuard third(lock);
    EXPECT_TRUE(third.acquire());
    third.release();
}

// A trash that fails keeps the file and says why in our words, never GIO's English.
TEST(DesktopShell, AFailedTrashKeepsTheFileAndSaysWhyInFrench)
{
    DesktopShell shell;
    QString error;
    const QString dir = QFileInfo(test::freshDir(QStringLiteral("trash"))).canonicalFilePath();
    EXPECT_FALSE(shell.trash(dir + QStringLiteral("/absent.mp3"), &error));
    EXPECT_EQ(error, QStringLiteral("Fichier introuvable."));

    // A read-only file system (root only): no trash can be made there, the file stays.
    const QByteArray point = QFile::encodeName(dir);
    if (::geteuid() != 0 || ::mount("tmpfs", point.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    struct Unmount {
        QByteArray point;
        // Detaches the tmpfs when the test leaves, even after a failed assertion.
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{point};
    const QString file = test::writeFile(dir + QStringLiteral("/a.mp3"), "AAAA");
    // Read-only only after the file is written, so the trash cannot move it away.
    ASSERT_EQ(::mount("tmpfs", point.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    error.clear();
    EXPECT_FALSE(shell.trash(file, &error));
    EXPECT_EQ(test::readFile(file), "AAAA");
    QStringList ours;
    // The exact GIO code is not fixed, so the message only has to be one of the program's own
    // texts.
    for (int code : {-1, int(G_IO_ERROR_NOT_FOUND), int(G_IO_ERROR_PERMISSION_DENIED), int(G_IO_ERROR_NOT_SUPPORTED),
                     int(G_IO_ERROR_NO_SPACE), int(G_IO_ERROR_READ_ONLY), int(G_IO_ERROR_BUSY)})
        ours << DesktopShell::trashErrorText(code);
    EXPECT_TRUE(ours.contains(error)) << error.toStdString();
}

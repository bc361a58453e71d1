/*
 * Reads an audio CD's table of contents through the Linux CD-ROM ioctls and packs it as a READ TOC
 * answer, format 0 with LBA addresses. `DesktopVolumes::cdTableOfContents` lets only listed drives
 * reach `readCdTableOfContents`, which checks the device, disc and header before reading each
 * track and the lead-out.
 */
#include "platform/desktop/cdrom.h"

#include "platform/desktop/desktopvolumes.h"

#include <QFile>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {

// Closes the descriptor when it goes out of scope, so every early return releases it; a failed
// open's negative value is left alone.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Appends the low `n` bytes of `v`, most significant first: v = 0x1234, n = 2 gives 0x12 0x34.
void putBigEndian(QByteArray &out, quint32 v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Appends one 8-byte descriptor: a zero byte, ADR in the high nibble with control in the low one,
// the track number, a zero byte, then the 4-byte LBA.
bool readEntry(int fd, int track, QByteArray &out)
{
    cdrom_tocentry e{};
    e.cdte_track = quint8(track);
    e.cdte_format = CDROM_LBA;
    if (::ioctl(fd, CDROMREADTOCENTRY, &e) != 0)
        return false;
    out.append(char(0));
    out.append(char(((e.cdte_adr & 0x0F) << 4) | (e.cdte_ctrl & 0x0F)));
    out.append(char(e.cdte_track));
    out.append(char(0));
    putBigEndian(out, quint32(e.cdte_addr.lba), 4);
    return true;
}

} // namespace

QByteArray readCdTableOfContents(const QString &device)
{
    const QByteArray path = QFile::encodeName(device);
    // O_NONBLOCK: an empty drive answers at once instead of closing its tray or waiting for a disc.
    Fd fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return {};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISBLK(st.st_mode))
        return {};
    if (::ioctl(fd.get(), CDROM_DRIVE_STATUS, CDSL_CURRENT) != CDS_DISC_OK)
        return {};
    cdrom_tochdr header{};
    if (::ioctl(fd.get(), CDROMREADTOCHDR, &header) != 0 || header.cdth_trk0 < 1 || header.cdth_trk1 < header.cdth_trk0
        || header.cdth_trk1 > 99)
        return {};
    QByteArray descriptors;
    for (int t = header.cdth_trk0; t <= header.cdth_trk1; ++t)
        if (!readEntry(fd.get(), t, descriptors))
            return {};
    if (!readEntry(fd.get(), CDROM_LEADOUT, descriptors))
        return {};
    QByteArray out;
    // The length counts the bytes after itself: 3 tracks plus lead-out give 32 descriptor bytes,
    // so 34.
    putBigEndian(out, quint32(descriptors.size() + 2), 2);
    out.append(char(header.cdth_trk0));
    out.append(char(header.cdth_trk1));
    out.append(descriptors);
    return out;
}

QByteArray DesktopVolumes::cdTableOfContents(const QString &drive)
{
    // Only the drives the machine lists are opened: a path from elsewhere never reaches an ioctl.
    if (!cdDrives().contains(drive))
        return {};
    return readCdTableOfContents(drive);
}

} // namespace au

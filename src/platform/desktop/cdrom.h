// The table of contents of an audio CD through the kernel's CD-ROM ioctls.
#pragma once
#include <QByteArray>
#include <QString>

namespace au {

// Opens the drive without waiting for a disc, asks its status, then its table of contents header and one
// entry per track and the lead-out, and gives them back as the bytes of a READ TOC answer (format 0,
// LBA addresses) for `parseCdToc`. Empty when the path is no CD drive, the tray is open or empty, or any
// ioctl fails.
QByteArray readCdTableOfContents(const QString &device);

} // namespace au

// The byte layouts of an ID3v2 tag around its frames: the 10-byte tag header, the extended header, plain
// and syncsafe sizes, the unsynchronisation scheme and the 10-byte frame header. Each layout is read and,
// where the tag writer needs it, built here.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <algorithm>

namespace au {

// Removes the unsynchronisation scheme (FF 00 -> FF).
QByteArray id3v2Resync(QByteArrayView bytes);

namespace id3v2 {

constexpr qint64 kHeaderLength = 10;      // the tag header, and the 2.4 footer
constexpr qint64 kFrameHeaderLength = 10; // versions 2.3 and 2.4

// Tag header flags.
enum : quint8 { TagUnsync = 0x80, TagExtended = 0x40, TagExperimental = 0x20, TagFooter = 0x10 };
// Second flag byte of a 2.4 frame (format flags).
enum : quint8 { FrameCompressed = 0x08, FrameEncrypted = 0x04, FrameUnsync = 0x02, FrameLengthIndicator = 0x01 };

// Big-endian 32-bit value of 4 bytes, and its bytes.
quint32 be32(const char *p);
QByteArray be32Bytes(quint32 v);
// True when none of the 4 bytes has its top bit set (a syncsafe integer).
bool syncsafeOk(const char *p);
// The 28-bit value of a syncsafe integer (top bits ignored), and the 4 bytes of one (v below 2^28).
quint32 syncsafe(const char *p);
QByteArray syncsafeBytes(quint32 v);

struct TagHeader {
    QString identifier; // 3 characters as read
    int major = 0;
    int minor = 0;
    int flags = 0;
    qint64 size = 0; // bytes after the header
    bool valid = false;

    // Reads the 10 bytes at p. Valid: "ID3", major version 2 to 4, a syncsafe size.
    static TagHeader parse(const char *p);
    bool unsynchronised() const { return flags & TagUnsync; }
    bool extended() const { return flags & TagExtended; }
    bool footer() const { return major == 4 && (flags & TagFooter); }
    // Bytes the whole tag occupies at the start of the file (header, size, footer); 0 when not valid.
    qint64 totalLength() const;
};

// The 10 header bytes of a tag: "ID3", the version, revision 0, the flags, the syncsafe size of what follows.
QByteArray buildTagHeader(int major, quint8 flags, quint32 size);

// Bytes taken by an extended header, counted from the end of the tag header, given its first 4 bytes
// (2.3: a plain size that does not count itself; 2.4: a syncsafe size that does); -1 when unreadable.
qint64 extendedHeaderLength(int major, const char *p);

// The loose identifier test of the frame loop: the first character 'A' or later, the last '0' or later.
bool frameIdAccepted(const char *p);
// A well-formed identifier: four upper-case letters or digits.
bool frameIdStrict(const char *p);

// A 2.3/2.4 frame header as stored; which of the two sizes holds is for the reader to decide.
struct FrameHeader {
    QString id;
    quint32 plainSize = 0;
    bool safeOk = false; // the size bytes form a syncsafe integer
    quint32 safeSize = 0;
    QByteArray flags; // 2 bytes

    static FrameHeader parse(const char *p); // 10 bytes
    quint8 format() const { return quint8(flags[1]); }
};

// Whether a frame of `size` data bytes whose header starts at `at` ends well: on the end of the tag, on
// padding, or on another frame header. Tells a 2.4 syncsafe size from a plain one that a writer stored.
// `need(offset, n)` gives the n bytes of the tag at an offset, null when they cannot be read.
template <class Need>
bool frameLandsWell(qint64 at, qint64 size, qint64 tagEnd, Need &&need)
{
    const qint64 end = at + kFrameHeaderLength + size;
    if (end == tagEnd)
        return true;
    if (end > tagEnd)
        return false;
    const qint64 avail = std::min<qint64>(4, tagEnd - end);
    const char *p = need(end, avail);
    if (!p)
        return false;
    if (p[0] == 0)
        return true;
    return avail == 4 && frameIdStrict(p);
}

// A frame as the tag writer stores it: identifier, plain big-endian data size, the 2 flag bytes (two NULs
// unless exactly 2 are given), the data.
QByteArray buildFrame(QStringView id, const QByteArray &flags, QByteArrayView data);

} // namespace id3v2
} // namespace au

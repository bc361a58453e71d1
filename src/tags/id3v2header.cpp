/*
 * Reads and builds the fixed byte layouts of an ID3v2 tag: plain and syncsafe 32-bit sizes, the
 * 10-byte tag header, the extended header length and the 10-byte frame header, and undoes
 * unsynchronisation. The parsers take raw pointers and read their fixed byte counts unchecked, so
 * callers must supply enough bytes; the builders return bytes the tag writer concatenates.
 */
#include "tags/id3v2header.h"

#include <cstring>

namespace au {

QByteArray id3v2Resync(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        // Only a NUL right after an 0xFF is skipped: FF 00 00 becomes FF 00, and a trailing FF is
        // kept.
        if (quint8(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0)
            ++i;
    }
    return out;
}

namespace id3v2 {

quint32 be32(const char *p)
{
    return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) | (quint32(quint8(p[2])) << 8)
        | quint32(quint8(p[3]));
}

QByteArray be32Bytes(quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

bool syncsafeOk(const char *p)
{
    return !((p[0] | p[1] | p[2] | p[3]) & 0x80);
}

quint32 syncsafe(const char *p)
{
    // Each byte gives 7 bits: 00 00 02 01 gives 2*128 + 1 = 257.
    return (quint32(quint8(p[0]) & 0x7F) << 21) | (quint32(quint8(p[1]) & 0x7F) << 14)
        | (quint32(quint8(p[2]) & 0x7F) << 7) | quint32(quint8(p[3]) & 0x7F);
}

QByteArray syncsafeBytes(quint32 v)
{
    const char b[4] = {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
    return QByteArray(b, 4);
}

TagHeader TagHeader::parse(const char *p)
{
    TagHeader h;
    h.identifier = QString::fromLatin1(p, 3);
    h.major = quint8(p[3]);
    h.minor = quint8(p[4]);
    h.flags = quint8(p[5]);
    const bool sizeOk = syncsafeOk(p + 6);
    // A size that is not syncsafe is still computed with the same 7-bit weights on full bytes, so
    // it can be reported, but the header is then not valid.
    h.size = sizeOk ? qint64(syncsafe(p + 6))
                    : qint64(quint8(p[6])) * 128 * 128 * 128 + quint8(p[7]) * 128 * 128 + quint8(p[8]) * 128
            + quint8(p[9]);
    h.valid = std::memcmp(p, "ID3", 3) == 0 && h.major >= 2 && h.major <= 4 && sizeOk;
    return h;
}

qint64 TagHeader::totalLength() const
{
    if (!valid)
        return 0;
    // Size 1000 with a 2.4 footer gives 10 + 1000 + 10 = 1020 bytes.
    return kHeaderLength + size + (footer() ? kHeaderLength : 0);
}

QByteArray buildTagHeader(int major, quint8 flags, quint32 size)
{
    QByteArray h("ID3", 3);
    h += char(major);
    h += char(0);
    h += char(flags);
    return h + syncsafeBytes(size);
}

qint64 extendedHeaderLength(int major, const char *p)
{
    if (major == 3)
        return 4 + qint64(be32(p));
    if (major == 4 && syncsafeOk(p))
        return syncsafe(p);
    return -1;
}

bool frameIdAccepted(const char *p)
{
    return quint8(p[0]) > 64 && quint8(p[3]) > 47;
}

bool frameIdStrict(const char *p)
{
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

FrameHeader FrameHeader::parse(const char *p)
{
    FrameHeader f;
    f.id = QString::fromLatin1(p, 4);
    f.plainSize = be32(p + 4);
    f.safeOk = syncsafeOk(p + 4);
    f.safeSize = syncsafe(p + 4);
    f.flags = QByteArray(p + 8, 2);
    return f;
}

QByteArray buildFrame(QStringView id, const QByteArray &flags, QByteArrayView data)
{
    // The identifier is cut to 4 characters and padded with spaces; the size is always plain
    // big-endian, whatever the version.
    QByteArray out = id.left(4).toLatin1().leftJustified(4, ' ');
    out += be32Bytes(quint32(data.size()));
    out += flags.size() == 2 ? flags : QByteArray(2, '\0');
    out.append(data.data(), data.size());
    return out;
}

} // namespace id3v2
} // namespace au

/*
 * Reads the comment header of the first Vorbis stream in an Ogg file or byte buffer into an
 * OggComments record. Both entry points wrap their source in a Reader whose read callback returns
 * at most the bytes asked for. readFrom walks the pages from the first "OggS" and follows the
 * stream whose beginning page starts with "\x01vorbis". It gathers that stream's second packet by
 * its lacing values; parseCommentPacket then walks the packet's length-prefixed fields, and Store
 * routes each name=value to a field or to the extras list. The diagnostic is chosen only after the
 * walk, from the read state, the stream found and the comments stored.
 */
#include "tags/oggcomments.h"

#include "base/cp1252.h"
#include "base/errors.h"
#include "base/text.h"
#include "tags/taginfo.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace au {

namespace {

const QString kNotFound = QStringLiteral("ERR:Vorbis header not found?!");
const QString kNotClosed = QStringLiteral("ERR:Vorbis header not closed!");
const QString kNoTags = QStringLiteral("ERR:I found a vorbis header, but no tag information seems to exist..");
const QString kOpenError = QStringLiteral("ERR:Error opening file! Not found? Already in use, perhaps?");
const QString kReadError = QStringLiteral("ERR:Error processing file. Ouchage.");

// A comment header bigger than this is not read; no real tag comes near it.
constexpr qint64 kMaxCommentPacket = 64 * 1024 * 1024;
constexpr qint64 kScanBlock = 64 * 1024;

struct Reader {
    qint64 size = 0;
    std::function<QByteArray(qint64, qint64)> read; // fewer bytes at the end; empty on error
    bool failed = false;
};

quint32 littleEndian32(QByteArrayView b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
           | quint32(quint8(b[at + 3])) << 24;
}

// Next "OggS" at or after `from`; -1 when none.
qint64 findCapture(Reader &r, qint64 from)
{
    while (from + 4 <= r.size) {
        const QByteArray block = r.read(from, std::min(kScanBlock + 3, r.size - from));
        // Fewer than 4 bytes cannot hold the pattern, so the scan ends here.
        if (block.size() < 4) {
            r.failed = block.isEmpty() && from < r.size;
            return -1;
        }
        const qsizetype i = block.indexOf("OggS");
        if (i >= 0)
            return from + i;
        // The next block starts 3 bytes before this one ended, so an "OggS" split across two
        // blocks is still found: a 65539-byte block read at 0 is followed by a read at 65536.
        from += block.size() - 3;
    }
    return -1;
}

QString decodeValue(QByteArrayView bytes)
{
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : decodeCp1252(bytes);
}

// The track and disc numbers are 16-bit integers. "3/12" counts as 3, the usual way to give the total;
// anything else that is not a number is a type error (13) and a number out of range an overflow (6).
bool toNumber16(const QString &text, qint16 &out, int &error)
{
    // "3/12" and "3/" both match, and only the number before the slash is used.
    static const QRegularExpression withTotal(QStringLiteral("^\\s*(\\d+)\\s*/\\s*\\d*\\s*$"));
    static const QRegularExpression plain(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    double v;
    if (const auto m = withTotal.match(text); m.hasMatch())
        v = m.captured(1).toDouble();
    else if (plain.match(text).hasMatch())
        v = text.toDouble(); // surrounding blanks are ignored
    else {
        error = 13;
        return false;
    }
    const qint64 n = roundHalfEven(v);
    // The qint16 range: "40000" gives error 6, and `out` is left as it was.
    if (n < -32768 || n > 32767) {
        error = 6;
        return false;
    }
    out = qint16(n);
    return true;
}

struct Store {
    OggComments &rec;
    int count = 0;
    QString error;

    void add(QByteArrayView comment)
    {
        const qsizetype eq = comment.indexOf('=');
        // No '=' at all, or an empty name: the comment is dropped and not counted.
        if (eq <= 0)
            return;
        // Names are matched in upper case, so "title" and "Title" both fill the title; extras also
        // keep the upper-cased name.
        const QString name = QString::fromLatin1(comment.first(eq)).toUpper();
        const QString value = decodeValue(comment.sliced(eq + 1));
        ++count;
        if (name == u"TITLE")
            rec.title = value;
        else if (name == u"ARTIST")
            rec.artist = value;
        else if (name == u"ALBUM")
            rec.album = value;
        else if (name == u"GENRE")
            rec.genre = value;
        else if (name == u"DATE")
            rec.date = value;
        else if (name == u"COMMENT")
            rec.comment = value;
        else if (name == u"ENCODED_USING")
            rec.encodedBy = value;
        else if (name == u"TRACKNUMBER" || name == u"DISCNUMBER") {
            // On a failed conversion the field keeps its earlier value, 0 unless an earlier
            // comment set it.
            qint16 &field = name == u"TRACKNUMBER" ? rec.track : rec.disc;
            int err = 0;
            // Only the first conversion error is kept.
            if (!toNumber16(value, field, err) && error.isEmpty())
                error = QStringLiteral("ERR N°%1 : %2").arg(err).arg(errorDescription(err));
        } else
            rec.extras << name + QLatin1Char('|') + value;
    }
};

// Reads the comments of a complete or truncated comment packet. False when the packet ends early.
bool parseCommentPacket(QByteArrayView p, Store &store)
{
    // The caller has already checked that the packet begins with the type byte and "vorbis".
    qsizetype pos = 7; // "\x03vorbis"
    auto take32 = [&](quint32 &v) {
        if (p.size() - pos < 4)
            return false;
        v = littleEndian32(p, pos);
        pos += 4;
        return true;
    };
    quint32 vendor = 0, count = 0;
    // Each length is checked against the bytes left before it is used; the comparison is done in
    // 64 bits.
    if (!take32(vendor) || vendor > quint64(p.size() - pos))
        return false;
    pos += vendor;
    if (!take32(count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        quint32 len = 0;
        // The count is not trusted: a truncated packet stops at the first length that runs past
        // its end, and the comments stored before it stay in the record.
        if (!take32(len) || len > quint64(p.size() - pos))
            return false;
        store.add(p.sliced(pos, len));
        pos += len;
    }
    return true;
}

OggComments readFrom(Reader &r)
{
    OggComments rec;
    Store store{rec, 0, {}};

    // Walk the pages from the first capture pattern, following the first stream whose first packet is
    // a Vorbis identification header; its second packet is the comment header.
    qint64 pos = findCapture(r, 0);
    // The serial stays -1 until the Vorbis stream is found; packetNo counts that stream's packets,
    // 0 being the identification header and 1 the comment header.
    qint64 serial = -1;
    int packetNo = 0;
    QByteArray packet;
    bool complete = false;
    bool tooBig = false;
    while (pos >= 0 && !complete && !tooBig) {
        const QByteArray head = r.read(pos, 27);
        if (head.size() < 27)
            break;
        const int segments = quint8(head[26]);
        const QByteArray lacing = r.read(pos + 27, segments);
        // A page with a nonzero version byte, or whose lacing table is cut off, is skipped by
        // searching again from the next byte.
        if (head[4] != 0 || lacing.size() < segments) {
            pos = findCapture(r, pos + 1);
            continue;
        }
        qint64 bodySize = 0;
        for (char c : lacing)
            bodySize += quint8(c);
        const qint64 bodyPos = pos + 27 + segments;
        const qint64 pageSerial = littleEndian32(head, 14);
        // Header flag 0x02 marks a beginning-of-stream page.
        const bool bos = (quint8(head[5]) & 0x02) != 0;

        if (serial < 0 && bos) {
            const QByteArray first = r.read(bodyPos, 7);
            if (first == QByteArrayView("\x01vorbis", 7)) {
                serial = pageSerial;
                rec.vorbis = true;
            }
        }
        if (serial >= 0 && pageSerial == serial) {
            const QByteArray body = r.read(bodyPos, bodySize);
            qint64 off = 0;
            for (char c : lacing) {
                const int n = quint8(c);
                // packetNo persists across pages, so a comment packet continued on later pages
                // keeps growing here.
                if (packetNo == 1) {
                    packet += body.mid(off, n);
                    if (packet.size() > kMaxCommentPacket) {
                        tooBig = true;
                        break;
                    }
                }
                off += n;
                if (off > body.size())
                    break; // the file ends inside this segment
                // A lacing value below 255 ends a packet: a 600-byte packet is laced 255, 255, 90
                // and closes at the third segment.
                if (n < 255) {
                    if (packetNo == 1) {
                        complete = true;
                        break;
                    }
                    ++packetNo;
                }
            }
            if (body.size() < bodySize)
                break;
        } else if (serial < 0 && !bos) {
            break; // past the stream headers without a Vorbis stream
        }
        pos = bodyPos + bodySize;
        if (pos + 4 > r.size)
            break;
        // The next page should start right after this body; otherwise the capture pattern is
        // searched for from there.
        if (r.read(pos, 4) != "OggS")
            pos = findCapture(r, pos);
    }

    if (r.failed) {
        rec.diagnostic = kReadError;
        return rec;
    }
    if (!rec.vorbis) {
        rec.diagnostic = kNotFound;
        return rec;
    }
    // A packet that does not start with "\x03vorbis" is not parsed and ends up as not closed.
    const bool headerOk = packet.startsWith(QByteArrayView("\x03vorbis", 7));
    const bool whole = headerOk && parseCommentPacket(packet, store);
    // A number error takes precedence over an unclosed header, and that takes precedence over an
    // empty comment list.
    if (!store.error.isEmpty())
        rec.diagnostic = store.error;
    else if (!complete || !whole)
        rec.diagnostic = kNotClosed;
    else if (store.count == 0)
        rec.diagnostic = kNoTags;
    return rec;
}

} // namespace

OggComments readOggComments(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        OggComments rec;
        rec.diagnostic = kOpenError;
        return rec;
    }
    Reader r;
    r.size = file.size();
    // The callback refers to `file` and `r`, which live only in this function; it serves only the
    // readFrom call below. Reads are clamped to the file's end, and any shorter read marks the
    // reader as failed.
    r.read = [&file, &r](qint64 pos, qint64 n) -> QByteArray {
        if (n <= 0 || pos >= r.size)
            return {};
        if (!file.seek(pos)) {
            r.failed = true;
            return {};
        }
        QByteArray b = file.read(std::min(n, r.size - pos));
        if (b.size() < std::min(n, r.size - pos))
            r.failed = true;
        return b;
    };
    return readFrom(r);
}

OggComments readOggCommentsBytes(QByteArrayView bytes)
{
    Reader r;
    r.size = bytes.size();
    // The view is captured and each read returns a copy of its slice; readFrom runs while `bytes`
    // is still valid.
    r.read = [bytes](qint64 pos, qint64 n) -> QByteArray {
        if (n <= 0 || pos >= bytes.size())
            return {};
        return bytes.sliced(pos, std::min<qint64>(n, bytes.size() - pos)).toByteArray();
    };
    return readFrom(r);
}

void oggToTagInfo(const OggComments &ogg, TagInfo &info)
{
    info.title = ogg.title;
    info.artist = ogg.artist;
    info.album = ogg.album;
    info.year = ogg.date;
    info.genre = ogg.genre;
    info.comment = ogg.comment;
    info.encodedBy = ogg.encodedBy;
    // A missing number, held as 0, becomes the text "0".
    info.track = QString::number(ogg.track);
    info.disc = QString::number(ogg.disc);
    info.composer.clear();
    info.originalArtist.clear();
    info.copyright.clear();
    info.url.clear();
    info.extras = ogg.extras;
}

} // namespace au

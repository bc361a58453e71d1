#include "tags/fastscan.h"

#include "tags/id3v2frames.h"
#include "tags/id3v2header.h"

#include <algorithm>
#include <cstring>

namespace au {

namespace {

// The size of a read: the head of most files holds their whole tag.
constexpr qint64 kBlock = 4096;
// A buffer grown past this for one large frame is not kept for the next files.
constexpr qint64 kKeep = 256 * 1024;

constexpr quint32 packId(const char (&id)[5])
{
    return (quint32(quint8(id[0])) << 24) | (quint32(quint8(id[1])) << 16) | (quint32(quint8(id[2])) << 8)
        | quint32(quint8(id[3]));
}

// The frames a fast read keeps the text of. It counts the first six kinds, duplicates included, and
// stops after six; the recording time is kept but not counted (a 2.4 tag has no "TYER").
enum class Kind { Artist, Album, Title, Track, Year, Genre, RecordingTime, Other };

Kind kindOf(const char *id)
{
    switch (id3v2::be32(id)) {
    case packId("TPE1"): return Kind::Artist;
    case packId("TALB"): return Kind::Album;
    case packId("TIT2"): return Kind::Title;
    case packId("TRCK"): return Kind::Track;
    case packId("TYER"): return Kind::Year;
    case packId("TCON"): return Kind::Genre;
    case packId("TDRC"): return Kind::RecordingTime;
    default: return Kind::Other;
    }
}

constexpr int kCountedFrames = 6;

} // namespace

void ScanValues::clear()
{
    artist.clear();
    album.clear();
    genre.clear();
    year.clear();
}

Id3v2ValueReader::Id3v2ValueReader(const Id3v2Settings &settings) : m_settings(settings) {}

Id3v2ValueReader::~Id3v2ValueReader() = default;

// n bytes at offset, or nullptr when the file does not hold them all or a read failed (m_failed set).
// The pointer stays good until the next call.
const char *Id3v2ValueReader::need(qint64 offset, qint64 n)
{
    if (offset < 0 || n < 0 || offset > m_fileLen || n > m_fileLen - offset)
        return nullptr;
    if (m_fromTag)
        return m_tag.constData() + offset;
    if (offset >= m_start && offset + n <= m_start + m_have)
        return m_buf.get() + (offset - m_start);
    const qint64 want = std::min(std::max(n, kBlock), m_fileLen - offset);
    if (want > m_cap) {
        m_buf.reset(new char[size_t(want)]);
        m_cap = want;
    }
    m_have = 0;
    const qint64 got = m_source->readAt(offset, m_buf.get(), want);
    if (got < 0) {
        m_failed = true;
        return nullptr;
    }
    m_start = offset;
    m_have = got;
    return got >= n ? m_buf.get() : nullptr;
}

bool Id3v2ValueReader::landsWell(qint64 at, qint64 size, qint64 tagEnd)
{
    return id3v2::frameLandsWell(at, size, tagEnd, [this](qint64 offset, qint64 n) { return need(offset, n); });
}

namespace {

// The same file for another reading: its reads go to the source, and its error is its own, so the
// failure of an earlier read is not taken for a file that could not be opened.
class Relay : public TagSource {
public:
    explicit Relay(TagSource &source) : m_source(source) {}
    qint64 size() const override { return m_source.size(); }
    qint64 readAt(qint64 offset, char *dst, qint64 n) override
    {
        const qint64 got = m_source.readAt(offset, dst, n);
        if (got < 0)
            err_ = m_source.error() ? m_source.error() : 57;
        return got;
    }

private:
    TagSource &m_source;
};

} // namespace

bool Id3v2ValueReader::fullRead(TagSource &source, const QString &path, ScanValues &out)
{
    if (!m_full)
        m_full = std::make_unique<ID3v2_CLS>();
    m_full->setSettings(m_settings);
    m_full->setSpeedRead(true);
    if (source.error() && m_source == &source) {
        Relay again(source);
        m_full->load(again, path);
    } else {
        m_full->load(source, path);
    }
    out.artist = m_full->Artiste();
    out.album = m_full->Album();
    out.genre = m_full->Genre();
    out.year = m_full->Annee();
    return m_full->Header_Valide();
}

bool Id3v2ValueReader::read(TagSource &source, const QString &path, ScanValues &out)
{
    const bool valid = readValues(source, path, out);
    m_source = nullptr;
    m_tag.clear();
    if (m_cap > kKeep) {
        m_buf.reset();
        m_cap = 0;
    }
    return valid;
}

bool Id3v2ValueReader::readValues(TagSource &source, const QString &path, ScanValues &out)
{
    out.clear();
    m_source = nullptr;
    if (source.error())
        return fullRead(source, path, out); // not opened: said as the list says it
    m_source = &source;
    m_fileLen = source.size();
    m_start = m_have = 0;
    m_failed = false;
    m_fromTag = false;
    m_tag.clear();

    const char *first = need(0, id3v2::kHeaderLength);
    if (!first)
        return m_failed ? fullRead(source, path, out) : false;
    char header[id3v2::kHeaderLength];
    std::memcpy(header, first, sizeof header);
    const int major = quint8(header[3]);
    const quint8 flags = quint8(header[5]);
    if (std::memcmp(header, "ID3", 3) != 0 || major < 2 || major > 4 || !id3v2::syncsafeOk(header + 6))
        return false;
    qint64 tagEnd = std::min<qint64>(id3v2::kHeaderLength + id3v2::syncsafe(header + 6), m_fileLen);
    if (major == 2)
        return true; // 6-byte frames: no values

    if (major == 3 && (flags & id3v2::TagUnsync)) {
        // The whole 2.3 tag is unsynchronised: undo the scheme once and read the frames from memory.
        const qint64 bodyLen = tagEnd - id3v2::kHeaderLength;
        const char *body = need(id3v2::kHeaderLength, bodyLen);
        if (!body)
            return m_failed ? fullRead(source, path, out) : true;
        m_tag = QByteArray(header, sizeof header) + id3v2Resync(QByteArrayView(body, bodyLen));
        m_fromTag = true;
        m_fileLen = tagEnd = m_tag.size();
    }

    qint64 pos = id3v2::kHeaderLength;
    if (flags & id3v2::TagExtended) {
        if (const char *e = need(pos, 4)) {
            const qint64 skip = id3v2::extendedHeaderLength(major, e);
            if (skip >= 6 && pos + skip <= tagEnd)
                pos += skip;
        }
    }

    QString artist, album, year, genre, recordingTime;
    QByteArray resynced;
    int counted = 0;
    while (pos < tagEnd && counted < kCountedFrames && !m_failed) {
        if (tagEnd - pos < id3v2::kFrameHeaderLength)
            break;
        const char *block = need(pos, id3v2::kFrameHeaderLength);
        if (!block)
            break;
        // A copy: looking where a frame ends moves the buffer.
        char p[id3v2::kFrameHeaderLength];
        std::memcpy(p, block, sizeof p);
        if (!id3v2::frameIdAccepted(p)) {
            if (p[0] == 0)
                break; // padding to the end of the tag
            ++pos;
            continue;
        }
        const quint32 plainSize = id3v2::be32(p + 4);
        qint64 size = plainSize;
        if (major == 4 && id3v2::syncsafeOk(p + 4)) {
            const quint32 safeSize = id3v2::syncsafe(p + 4);
            if (safeSize != plainSize && !landsWell(pos, safeSize, tagEnd) && landsWell(pos, plainSize, tagEnd))
                size = plainSize;
            else
                size = safeSize;
        }
        const qint64 dataStart = pos + id3v2::kFrameHeaderLength;
        if (size > tagEnd - dataStart)
            break; // a frame that would run past the tag: the rest is not frames
        pos = dataStart + size;
        const Kind kind = kindOf(p);
        if (kind == Kind::Other)
            continue;
        if (kind == Kind::Title || kind == Kind::Track) {
            ++counted; // counted, its text not wanted
            continue;
        }
        QString value;
        if (size > 0) {
            const char *d = need(dataStart, size);
            if (!d)
                break;
            QByteArrayView data(d, size);
            if (major == 4) {
                // Compressed or encrypted data is taken as stored.
                const quint8 format = quint8(p[9]);
                const bool opaque = format & (id3v2::FrameCompressed | id3v2::FrameEncrypted);
                if (!opaque && ((format & id3v2::FrameUnsync) || (flags & id3v2::TagUnsync))) {
                    resynced = id3v2Resync(data);
                    data = resynced;
                }
                if (!opaque && (format & id3v2::FrameLengthIndicator))
                    data = data.sliced(std::min<qsizetype>(4, data.size()));
            }
            decodeId3v2TextData(data, value);
        }
        switch (kind) {
        case Kind::RecordingTime: recordingTime = value; continue; // not counted
        case Kind::Artist: artist = value; break;
        case Kind::Album: album = value; break;
        case Kind::Year: year = value; break;
        case Kind::Genre: genre = value; break;
        default: break;
        }
        ++counted;
    }
    if (m_failed)
        return fullRead(source, path, out);
    out.artist = artist;
    out.album = album;
    out.genre = id3v2GenreText(genre, m_settings.tconValueNumericRead);
    out.year = id3v2YearText(year, recordingTime);
    return true;
}

} // namespace au

#include "tags/mp3mpeg.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace au {

namespace {

// ISO/IEC 11172-3 and 13818-3 bit rates in kbit/s; index 0 (free format) and 15 give 0.
constexpr int kBitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // MPEG-1 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},    // MPEG-1 Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},     // MPEG-1 Layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},    // MPEG-2/2.5 Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},         // MPEG-2/2.5 Layers II, III
};

// By the version bits: 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1.
constexpr qint64 kRates[4][4] = {
    {11025, 12000, 8000, 0},
    {0, 0, 0, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
};

constexpr qint64 kBlock = 64 * 1024;
constexpr int kMaxBitRate = 32767; // the property is a 16-bit integer: more is an arithmetic error

const QString &reserved()
{
    static const QString s = QStringLiteral("Réservé");
    return s;
}

QString versionText(int v)
{
    switch (v) {
    case 0: return QStringLiteral("2.5");
    case 2: return QStringLiteral("2.0");
    case 3: return QStringLiteral("1.0");
    default: return reserved();
    }
}

QString layerText(int l)
{
    switch (l) {
    case 1: return QStringLiteral("III");
    case 2: return QStringLiteral("II");
    case 3: return QStringLiteral("I");
    default: return reserved();
    }
}

quint32 bigEndian32(const QByteArray &b, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | (at + i < b.size() ? static_cast<unsigned char>(b[at + i]) : 0u);
    return v;
}

quint32 bigEndian16(const QByteArray &b, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 2; ++i)
        v = (v << 8) | (at + i < b.size() ? static_cast<unsigned char>(b[at + i]) : 0u);
    return v;
}

QString flagWord(bool b)
{
    return b ? QStringLiteral("Vrai") : QStringLiteral("Faux");
}

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

constexpr qint64 kId3v1Length = 128;

} // namespace

// Random access over the file (or bytes in memory) through one read-ahead block, so the byte-by-byte
// sync search costs one system call per block and the file is opened once for every candidate.
class Mp3_Mpeg_CLS::Source {
public:
    explicit Source(QFile *file) : m_file(file), m_size(file->size()) {}
    explicit Source(QByteArrayView mem) : m_mem(mem), m_size(mem.size()) {}

    qint64 size() const { return m_size; }
    bool failed() const { return m_failed; }

    // Up to n bytes at pos; fewer at the end of the file.
    QByteArray read(qint64 pos, qint64 n)
    {
        QByteArray out;
        if (pos < 0 || pos >= m_size || n <= 0)
            return out;
        n = std::min(n, m_size - pos);
        out.reserve(n);
        while (n > 0) {
            if (!load(pos))
                break;
            const qint64 off = pos - m_bufPos;
            const qint64 take = std::min<qint64>(n, m_buf.size() - off);
            out.append(m_buf.constData() + off, take);
            pos += take;
            n -= take;
        }
        return out;
    }

    // First 0-based position p >= from with byte p 0xFF and byte p+1 not 0; -1 when none.
    qint64 findSync(qint64 from)
    {
        qint64 p = std::max<qint64>(from, 0);
        while (p + 1 < m_size) {
            if (!load(p))
                return -1;
            const qint64 off = p - m_bufPos;
            const char *base = m_buf.constData();
            const void *hit = std::memchr(base + off, 0xFF, size_t(m_buf.size() - off));
            if (!hit) {
                p = m_bufPos + m_buf.size();
                continue;
            }
            p = m_bufPos + (static_cast<const char *>(hit) - base);
            if (p + 1 >= m_size)
                return -1;
            const QByteArray next = read(p + 1, 1);
            if (next.isEmpty())
                return -1;
            if (next[0] != 0)
                return p;
            ++p;
        }
        return -1;
    }

private:
    bool load(qint64 pos)
    {
        if (m_bufPos >= 0 && pos >= m_bufPos && pos < m_bufPos + m_buf.size())
            return true;
        if (m_failed)
            return false;
        if (!m_file) {
            m_buf = QByteArray::fromRawData(m_mem.data(), m_mem.size());
            m_bufPos = 0;
            return pos < m_buf.size();
        }
        const qint64 want = std::min(kBlock, m_size - pos);
        if (want <= 0 || !m_file->seek(pos)) {
            m_failed = want > 0;
            return false;
        }
        m_buf = m_file->read(want);
        if (m_buf.size() != want) {
            m_failed = true;
            m_bufPos = -1;
            return false;
        }
        m_bufPos = pos;
        return true;
    }

    QFile *m_file = nullptr;
    QByteArrayView m_mem;
    qint64 m_size = 0;
    QByteArray m_buf;
    qint64 m_bufPos = -1;
    bool m_failed = false;
};

Mp3_Mpeg_CLS Mp3_Mpeg_CLS::Analyse(const QString &path, bool rejectLayerI, qint64 &start)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Source src(&file);
    return analyse(src, rejectLayerI, start);
}

Mp3_Mpeg_CLS Mp3_Mpeg_CLS::Analyse(const QString &path, bool rejectLayerI)
{
    qint64 start = 1;
    return Analyse(path, rejectLayerI, start);
}

Mp3_Mpeg_CLS Mp3_Mpeg_CLS::AnalyseBytes(QByteArrayView bytes, bool rejectLayerI, qint64 &start)
{
    Source src(bytes);
    return analyse(src, rejectLayerI, start);
}

Mp3_Mpeg_CLS Mp3_Mpeg_CLS::analyse(Source &src, bool rejectLayerI, qint64 &start)
{
    if (start < 1)
        start = 1;
    const qint64 len = src.size();
    if (len < start + 25)
        return {};

    qint64 from = start - 1; // 0-based
    for (;;) {
        if (src.read(from, 4) == "RIFF") {
            // Chunk walk. Sizes are unsigned and odd chunks carry a pad byte; a chunk that would end
            // past the file ends the walk there, so no size can send the walk backwards or loop it.
            qint64 p = from + 12;
            qint64 audio = len;
            while (p + 4 <= len) {
                const QByteArray id = src.read(p, 4);
                if (id.size() < 4)
                    break;
                if (id.toLower() == "data") {
                    audio = std::min(p + 8, len);
                    break;
                }
                const QByteArray sz = src.read(p + 4, 4);
                if (sz.size() < 4)
                    break;
                const qint64 size = qint64(quint8(sz[0])) | qint64(quint8(sz[1])) << 8 | qint64(quint8(sz[2])) << 16
                                    | qint64(quint8(sz[3])) << 24;
                const qint64 next = p + 8 + size + (size & 1);
                if (next <= p || next > len)
                    break;
                p = next;
            }
            from = audio;
            start = from + 1;
        }
        if (src.failed())
            return {};

        const qint64 p = src.findSync(from);
        if (p < 0 || src.failed())
            return {};
        Mp3_Mpeg_CLS r;
        if (r.decodeCandidate(src, p, rejectLayerI))
            return r;
        if (src.failed() || p >= len)
            return {};
        from = p + 1;
    }
}

namespace {
// 128 when the file ends with an ID3v1 block that lies wholly after the frame header at pos, else 0.
qint64 trailingId3v1(Mp3_Mpeg_CLS::Source &src, qint64 pos)
{
    const qint64 at = src.size() - kId3v1Length;
    return at > pos + 3 && src.read(at, 3) == "TAG" ? kId3v1Length : 0;
}
} // namespace

bool Mp3_Mpeg_CLS::decodeCandidate(Source &src, qint64 pos, bool rejectLayerI)
{
    const qint64 len = src.size();
    const QByteArray head = src.read(pos, 4);
    auto at = [&](int i) { return i < head.size() ? int(static_cast<unsigned char>(head[i])) : 0; };
    const int b1 = at(1), b2 = at(2), b3 = at(3);

    m_taille = len;
    m_entetePos = pos;
    const int version = (b1 >> 3) & 3;
    const int layer = (b1 >> 1) & 3;
    m_mpeg = versionText(version);
    m_layer = layerText(layer);
    m_valide = version != 1 && layer != 0;
    if (rejectLayerI && layer != 1 && layer != 2)
        return false;

    m_crc = (b1 & 1) == 0;
    const int rateIndex = b2 >> 4;
    const bool mpeg1Table = (b1 & 0x08) != 0;
    int row = -1;
    if (layer == 3)
        row = mpeg1Table ? 0 : 3;
    else if (layer == 2)
        row = mpeg1Table ? 1 : 4;
    else if (layer == 1)
        row = mpeg1Table ? 2 : 4;
    m_bitRate = row < 0 ? 0 : kBitRates[row][rateIndex];
    m_frequence = kRates[version][(b2 >> 2) & 3];
    m_padded = ((b2 >> 1) & 1) != 0;

    // Frame count estimate. 144 serves every version, as the program always counted (not 72 for
    // MPEG-2); exact integer arithmetic gives the truncation of the real quotient.
    if (m_frequence == 0)
        return false;
    const qint64 frameLen = qint64(m_bitRate) * (layer == 3 ? 12 : 144) * 1000 / m_frequence;
    if (frameLen == 0)
        return false;
    m_frames = len / frameLen + (m_padded ? 1 : 0);

    m_privateBit = (b2 & 1) != 0;
    const int mode = b3 >> 6;
    static const char *const modes[4] = {"Stereo", "Joint Stereo", "Double Cha", "Mono"};
    m_mode = QString::fromLatin1(modes[mode]);
    const int ext = (b3 >> 4) & 3;
    if (mode == 1) {
        if (layer == 1) {
            static const char *const ms[4] = {
                "Stereo : OFF - MS Stereo : OFF", "Stereo : ON - MS Stereo : OFF",
                "Stereo : OFF - MS Stereo : ON", "Stereo : ON - MS Stereo : ON"};
            m_modeExt = QString::fromLatin1(ms[ext]);
        } else {
            m_modeExt = QStringLiteral("Bands %1 to 31").arg(4 * (ext + 1));
        }
    }
    m_copyright = ((b3 >> 3) & 1) != 0;
    m_original = ((b3 >> 2) & 1) != 0;
    static const char *const emph[4] = {"Aucun", "50/15 ms", nullptr, "CCIT J.17"};
    m_emphasis = (b3 & 3) == 2 ? reserved() : QString::fromLatin1(emph[b3 & 3]);

    // The whole rest of the file counts, a trailing ID3v1 tag included.
    m_duree = (len - pos) * 8 / (1000 * qint64(m_bitRate));

    const bool mono = b3 >= 192;
    const qint64 gap = version == 3 ? (mono ? 21 : 36) : (mono ? 13 : 21);
    // Both VBR headers count 38 frames a second whatever the sampling rate. The average is taken over
    // the stream's own bytes, never over a position in the file: a tag in front of the stream, however
    // large, changes nothing. A divisor or a bit rate that is not positive (fewer than 76 frames, a
    // stream of no bytes) abandons the candidate.
    auto vbrRates = [&](qint64 bytes) {
        const qint64 perSecond = qint64(m_frames) / 38 - 1;
        if (perSecond <= 0 || bytes <= 0)
            return false;
        const qint64 rate = bytes * 8 / (1000 * perSecond);
        if (rate <= 0 || rate > kMaxBitRate)
            return false;
        m_bitRate = int(rate);
        m_duree = bytes * 8 / (1000 * rate);
        return true;
    };

    const QByteArray xing = src.read(pos + gap, 16);
    if (xing.left(4).toUpper() == "XING") {
        m_vbr = QStringLiteral("VBR Xing");
        m_vbrGap = gap;
        const int flags = xing.size() > 7 ? static_cast<unsigned char>(xing[7]) : 0;
        int field = 8;
        if (flags & 1) {
            m_frames = bigEndian32(xing, field);
            field += 4;
        } else {
            m_valide = false;
        }
        // The byte count follows the frame count only when that one is present. Without it the stream
        // is what the file holds from this frame on, less a trailing ID3v1 block.
        const qint64 n = (flags & 2) ? qint64(bigEndian32(xing, field)) : len;
        m_vbrLen = n;
        const qint64 streamBytes = (flags & 2) ? n : len - pos - trailingId3v1(src, pos);
        if (m_valide && !vbrRates(streamBytes))
            return false;
    } else {
        const QByteArray vbri = src.read(pos + 36, 18);
        if (vbri.left(4) == "VBRI") {
            m_vbr = QStringLiteral("VBRI");
            m_vbrGap = gap;
            const qint64 delay = bigEndian16(vbri, 6);
            const qint64 n = bigEndian32(vbri, 10);
            m_vbrLen = n;
            m_frames = bigEndian32(vbri, 14);
            if (m_valide && !vbrRates(n - delay))
                return false;
        }
    }
    return !src.failed();
}

QList<QPair<QString, QString>> Mp3_Mpeg_CLS::propertyList() const
{
    auto sizeRow = [](qint64 n) {
        return mpegSizeText(n) + QStringLiteral(" (") + groupedByteCount(n) + QStringLiteral(" octets)");
    };
    const qint64 s = m_duree;
    QString clock = twoDigits((s / 60) % 60) + QLatin1Char(':') + twoDigits(s % 60);
    if (s >= 3600)
        clock = twoDigits(s / 3600) + QLatin1Char(':') + clock;

    QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Valide"), flagWord(m_valide)},
        {QStringLiteral("Taille"), sizeRow(m_taille)},
        {QStringLiteral("Début entête MPeg"), QString::number(m_entetePos)},
        {QStringLiteral("Durée"), QString::number(s) + QStringLiteral(" secondes (") + clock + QLatin1Char(')')},
        {QStringLiteral("Mpeg"), m_mpeg},
        {QStringLiteral("Layer"), m_layer},
        {QStringLiteral("Débit"), QString::number(m_bitRate) + QStringLiteral(" kbit")},
        {QStringLiteral("Trames"), QString::number(m_frames)},
        {QStringLiteral("Fréquence"), QString::number(m_frequence) + QStringLiteral(" Hz")},
        {QStringLiteral("Mode"), m_mode},
        {QStringLiteral("CRC"), flagWord(m_crc)},
        {QStringLiteral("Copyright"), flagWord(m_copyright)},
        {QStringLiteral("Original"), flagWord(m_original)},
        {QStringLiteral("Accentuation"), m_emphasis},
        {QStringLiteral("Extension de mode"), m_modeExt},
        {QStringLiteral("Remplissage"), flagWord(m_padded)},
        {QStringLiteral("Bit privé"), flagWord(m_privateBit)},
        {QStringLiteral("Vbr"), m_vbr},
    };
    if (!m_vbr.isEmpty()) {
        rows.append({QStringLiteral("Vbr décalage"), QString::number(m_vbrGap)});
        rows.append({QStringLiteral("Taille Vbr"), sizeRow(m_vbrLen)});
    }
    return rows;
}

qint64 mpegHeaderOffset(const QString &path, qint64 &start, QString *vbrKind, bool *found)
{
    const Mp3_Mpeg_CLS r = Mp3_Mpeg_CLS::Analyse(path, true, start);
    if (vbrKind)
        *vbrKind = r.Vbr();
    if (found)
        *found = r.Valide();
    return r.EntetePos();
}

bool isMpegVbr(const QString &path)
{
    return !Mp3_Mpeg_CLS::Analyse(path, true).Vbr().isEmpty();
}

QString mpegSizeText(qint64 bytes)
{
    static const char *const units[4] = {" Oct", " Ko", " Mo", " Go"};
    for (int n = 3; n >= 0; --n) {
        const double unit = double(qint64(1) << (10 * n));
        if (double(bytes) - unit > 0) {
            QString v = QString::number(double(bytes) / unit, 'f', 2);
            v.replace(QLatin1Char('.'), QLatin1Char(','));
            return v + QString::fromLatin1(units[n]);
        }
    }
    return QString();
}

QString groupedByteCount(qint64 bytes)
{
    const QString digits = QString::number(bytes < 0 ? -bytes : bytes);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QChar(0x00A0);
        out += digits[i];
    }
    return bytes < 0 ? QLatin1Char('-') + out : out;
}

} // namespace au

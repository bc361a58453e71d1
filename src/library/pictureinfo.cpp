#include "library/pictureinfo.h"

#include "base/paths.h"
#include "config/report.h"

#include <QFile>

namespace au {

namespace {

// The bytes of a picture, from memory or from a file read in small windows. at() gives -1 past the end
// and after a read error (then failed() is true).
class HeaderBytes {
public:
    explicit HeaderBytes(QByteArrayView memory) : m_memory(memory), m_size(memory.size()) {}
    explicit HeaderBytes(QFile *file) : m_file(file), m_size(file->size()) {}

    qint64 size() const { return m_size; }
    bool failed() const { return m_failed; }

    int at(qint64 pos)
    {
        if (pos < 0 || pos >= m_size || m_failed)
            return -1;
        if (!m_file)
            return quint8(m_memory[pos]);
        if (pos < m_windowStart || pos >= m_windowStart + m_window.size()) {
            // Headers are read forwards: the window starts at the byte asked for.
            if (!m_file->seek(pos)) {
                m_failed = true;
                return -1;
            }
            m_window = m_file->read(kWindow);
            m_windowStart = pos;
            if (m_window.isEmpty()) {
                m_failed = true;
                return -1;
            }
        }
        return quint8(m_window[pos - m_windowStart]);
    }

    // Unsigned big- and little-endian numbers; -1 when a byte is missing.
    qint64 be(qint64 pos, int bytes)
    {
        qint64 v = 0;
        for (int i = 0; i < bytes; ++i) {
            const int b = at(pos + i);
            if (b < 0)
                return -1;
            v = v << 8 | b;
        }
        return v;
    }
    qint64 le(qint64 pos, int bytes)
    {
        qint64 v = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            const int b = at(pos + i);
            if (b < 0)
                return -1;
            v = v << 8 | b;
        }
        return v;
    }

private:
    static constexpr qint64 kWindow = 16 * 1024;
    QByteArrayView m_memory;
    QFile *m_file = nullptr;
    qint64 m_size = 0;
    QByteArray m_window;
    qint64 m_windowStart = 0;
    bool m_failed = false;
};

PictureInfo sized(const char *type, qint64 width, qint64 height)
{
    if (width < 0 || height < 0)
        return {}; // the header stops before its sizes
    return PictureInfo{QString::fromLatin1(type), width, height};
}

// A start-of-frame marker: C0..CF except DHT (C4), JPG (C8) and DAC (CC).
bool startOfFrame(int code) { return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC; }
// Markers without a length field: TEM, RST0..RST7, SOI.
bool standalone(int code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD8); }

PictureInfo readJpeg(HeaderBytes &b)
{
    const qint64 n = b.size();
    // The start of image may follow other bytes; the scan goes through the file once.
    qint64 i = 0;
    for (;; ++i) {
        const int c0 = b.at(i);
        if (c0 < 0 || i + 2 >= n)
            return {};
        if (c0 == 0xFF && b.at(i + 1) == 0xD8 && b.at(i + 2) == 0xFF)
            break;
    }
    qint64 j = i + 2;
    for (;;) {
        const int c = b.at(j);
        const int code = b.at(j + 1);
        if (c < 0 || code < 0)
            return {};
        if (c != 0xFF || code == 0xFF || code == 0x00) {
            ++j; // fill bytes and anything between segments
            continue;
        }
        if (startOfFrame(code))
            return sized("JPG", b.be(j + 7, 2), b.be(j + 5, 2));
        if (code == 0xD9 || code == 0xDA)
            return {}; // end of image, or the scan data, before any frame header
        if (standalone(code)) {
            j += 2;
            continue;
        }
        const qint64 length = b.be(j + 2, 2);
        if (length < 0)
            return {};
        if (length < 2)
            return PictureInfo{QStringLiteral("JPG"), 0, 0}; // a segment length that cannot be
        j += 2 + length;
    }
}

PictureInfo readHeader(HeaderBytes &b)
{
    const int b0 = b.at(0), b1 = b.at(1), b2 = b.at(2);
    if (b0 == 137 && b1 == 'P' && b2 == 'N')
        return sized("PNG", b.be(16, 4), b.be(20, 4)); // IHDR width and height
    if (b0 == 'G' && b1 == 'I' && b2 == 'F')
        return sized("GIF", b.le(6, 2), b.le(8, 2));
    if (b0 == 'B' && b1 == 'M') {
        const qint64 header = b.le(14, 4);
        if (header == 12) // OS/2 core header: 16-bit sizes
            return sized("BMP", b.le(18, 2), b.le(20, 2));
        const qint64 width = b.le(18, 4), height = b.le(22, 4);
        if (header < 0 || width < 0 || height < 0)
            return {};
        // Signed 32-bit values; a negative height marks rows stored from the top.
        const qint64 w = qint32(quint32(width)), h = qint32(quint32(height));
        return sized("BMP", w < 0 ? -w : w, h < 0 ? -h : h);
    }
    return readJpeg(b);
}

} // namespace

QString PictureInfo::sizeText() const
{
    return (type.isEmpty() ? QStringLiteral("UNKNOWN") : type) + u':' + QString::number(width) + u'x'
           + QString::number(height);
}

PictureInfo pictureInfoFromBytes(QByteArrayView bytes)
{
    HeaderBytes b(bytes);
    return readHeader(b);
}

PictureInfo readPictureInfo(const QString &path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    HeaderBytes b(&f);
    const PictureInfo info = readHeader(b);
    return b.failed() ? PictureInfo{} : info;
}

bool isPictureFile(const QString &path)
{
    const QString ext = extensionOf(path).toLower();
    return ext == u"bmp" || ext == u"gif" || ext == u"jpg" || ext == u"wmf";
}

namespace {

QString signedNumber(qint64 n) { return n >= 0 ? u' ' + QString::number(n) : QString::number(n); }

} // namespace

bool checkPictureForTag(const QString &path, PictureInfo *out)
{
    const PictureInfo info = path.right(3).compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
                                 ? readPictureInfo(path) : PictureInfo{};
    if (out)
        *out = info;
    const QString operation = QStringLiteral("Importation d'une image");
    const QString detail = QStringLiteral("Fichier : '") + path + u'\'';
    if (info.type != u"JPG") {
        standardMessage(operation, QStringLiteral("Seule une image de type 'JPG' peut être importée."), detail,
                        Box::Information, QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
        return false;
    }
    if (info.width < 32 || info.height < 32) {
        standardMessage(operation,
                        QStringLiteral("L'image à importer ne correspond pas aux critères. (") + signedNumber(info.width)
                            + QStringLiteral(" * ") + signedNumber(info.height) + u')',
                        detail, Box::Information, QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
        return false;
    }
    return true;
}

} // namespace au

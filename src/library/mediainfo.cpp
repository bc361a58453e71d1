/*
 * Reads the first bytes of a media file and turns them into a container kind, a codec text and a
 * frame size, and names an AVI's FourCC. containerKindOf decides from signatures and only then
 * from the extension. mediaInfoOf builds the record on that kind over a head it is given.
 * readMediaInfo feeds it the file's first 192 bytes and may then replace a video's size with what
 * a probe reports. readFourcc reads the same head but needs all of it.
 */
#include "library/mediainfo.h"

#include "base/paths.h"
#include "base/text.h"
#include "config/filetypes.h"
#include "platform/services.h"
#include "platform/videoprobe.h"

#include <QFile>

#include <algorithm>

namespace au {

namespace {

// The main AVI header's width and height, and the first stream format's compression code.
constexpr int kAviWidthAt = 64;
constexpr int kAviHeightAt = 68;
constexpr int kFourccAt = 188;
// 192 bytes reach the FourCC at offset 188, the furthest field read, so one read serves every
// reader here.
constexpr int kHeadBytes = kFourccAt + 4;
// How long the media layer may take to tell a video's size.
constexpr int kProbeTimeoutMs = 5000;

// A head too short gives false instead of reading out of range, so a truncated file fails every
// signature test.
bool headIs(QByteArrayView head, int at, const char *four)
{
    return head.size() >= at + 4 && head.sliced(at, 4) == QByteArrayView(four, 4);
}

// Unsigned little-endian read, with -1 for a head too short. Example: bytes 80 02 00 00 give 640.
qint64 le32(QByteArrayView b, int at)
{
    if (b.size() < at + 4)
        return -1;
    return qint64(quint8(b[at])) | qint64(quint8(b[at + 1])) << 8 | qint64(quint8(b[at + 2])) << 16
           | qint64(quint8(b[at + 3])) << 24;
}

QString cutAtNul(const QString &s)
{
    const int nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

// A short file still returns what it gave, so containerKind can decide on fewer than 12 bytes.
// `ok` is true only when the file opened and gave every byte asked for.
QByteArray readHead(const QString &path, int bytes, bool *ok = nullptr)
{
    QFile f(path);
    QByteArray head;
    const bool opened = f.open(QIODevice::ReadOnly);
    if (opened)
        head = f.read(bytes);
    if (ok)
        *ok = opened && head.size() == bytes;
    return head;
}

// A header size that fits the record (larger values are kept at the largest a 16-bit size holds).
int headerSize(qint64 v) { return int(std::min<qint64>(v, 32767)); }

} // namespace

QString containerKindOf(QByteArrayView head, const QString &path)
{
    // A RIFF file is told by its form type at offset 8; an unknown form is "dat" whatever the
    // extension says.
    if (headIs(head, 0, "RIFF")) {
        if (headIs(head, 8, "CDXA"))
            return QStringLiteral("mpg");
        if (headIs(head, 8, "AVI "))
            return QStringLiteral("avi");
        if (headIs(head, 8, "WAVE"))
            return QStringLiteral("wav");
        return QStringLiteral("dat");
    }
    if (headIs(head, 0, "\x00\x00\x01\xBA"))
        return QStringLiteral("mpg");
    if (headIs(head, 0, ".RMF"))
        return QStringLiteral("ram");
    if (headIs(head, 0, "MThd"))
        return QStringLiteral("mid");
    if (headIs(head, 0, "\x30\x26\xB2\x75"))
        return QStringLiteral("wmv");
    // With no signature matched, the extension decides, but names that promise a signed container
    // are not believed. Example: "clip.AVI" without a RIFF head gives "dat", while "song.Ogg"
    // gives "ogg".
    const QString ext = extensionOf(trimBlanks(path)).toLower();
    static const QStringList claimed = {QStringLiteral("ram"), QStringLiteral("avi"), QStringLiteral("mpg"),
                                        QStringLiteral("mpe"), QStringLiteral("mpeg"), QStringLiteral("asf"),
                                        QStringLiteral("wmv")};
    return claimed.contains(ext) ? QStringLiteral("dat") : ext;
}

QString containerKind(const QString &path) { return containerKindOf(readHead(path, 12), path); }

MediaInfo mediaInfoOf(QByteArrayView head, const QString &path)
{
    MediaInfo m;
    if (trimBlanks(path).isEmpty())
        return m;
    m.kind = containerKindOf(head, path);
    static const QStringList audio = {QStringLiteral("mp3"), QStringLiteral("mp2"), QStringLiteral("mp1"),
                                      QStringLiteral("wav"), QStringLiteral("mid"), QStringLiteral("xmi"),
                                      QStringLiteral("rmi"), QStringLiteral("au"),  QStringLiteral("voc"),
                                      QStringLiteral("wma"), QStringLiteral("cda")};
    const QString &k = m.kind;
    if (k == u"avi") {
        // A field past the end of a short head reads as -1 and becomes 0 here; the check below
        // then turns it into the unknown 2x2.
        const qint64 w = le32(head, kAviWidthAt), h = le32(head, kAviHeightAt);
        m.width = w < 0 ? 0 : headerSize(w);
        m.height = h < 0 ? 0 : headerSize(h);
        // Without the full 192 bytes the codec text stays empty.
        if (head.size() >= kHeadBytes)
            m.codec = QString::fromLatin1(head.sliced(kFourccAt, 4));
        // A header too short or holding no size does not make the file a sound: its size is unknown.
        if (m.width < 2 || m.height < 2)
            m.width = m.height = 2;
    } else if (k == u"mpg" || k == u"mpe" || k == u"mpeg") {
        m.codec = QStringLiteral("MPEG");
        m.width = m.height = 2;
    } else if (k == u"asf" || k == u"wmv" || k == u"ram") {
        m.width = m.height = 2;
    } else if (k == u"mov") {
        m.codec = QStringLiteral("QTMOV");
        m.width = m.height = 2;
    } else if (audio.contains(k)) {
        m.codec = QStringLiteral("AUDIO");
        m.width = m.height = 1;
    } else {
        // For any other kind the codec is the padded unknown text, and EstVideo decides between a
        // video of unknown size (2x2) and a sound (1x1).
        m.codec = QStringLiteral("?    ");
        m.width = m.height = EstVideo(k) ? 2 : 1;
    }
    // Four raw bytes may hold NULs, so the text ends at the first one; a code whose first byte is
    // NUL leaves an empty codec.
    m.codec = cutAtNul(m.codec);
    m.dimensions = QString::number(m.width) + u'x' + QString::number(m.height);
    return m;
}

MediaInfo readMediaInfo(const QString &path, VideoSizeProbe *probe)
{
    if (trimBlanks(path).isEmpty())
        return {};
    MediaInfo m = mediaInfoOf(readHead(path, kHeadBytes), path);
    // Only pictures, with both sides above 1, are probed, so sounds never wait for the probe's
    // timeout of up to 5 seconds.
    if (probe && m.width > 1 && m.height > 1) {
        const std::optional<QSize> native = probe->nativeSize(path, kProbeTimeoutMs);
        // A zero or negative answer keeps the size from the header, or the unknown 2x2.
        if (native && native->width() > 0 && native->height() > 0) {
            m.width = headerSize(native->width());
            m.height = headerSize(native->height());
            m.dimensions = QString::number(m.width) + u'x' + QString::number(m.height);
        }
    }
    return m;
}

QString fourccDisplayName(const QString &code)
{
    static const std::pair<const char *, const char *> names[] = {
        {"divx", "DivX 4"},
        {"div3", "DivX 3 (Low Motion)"},
        {"div4", "DivX 3 (Fast Motion)"},
        {"div5", "DivX 5"},
        {"cvid", "Cinepak Codec By radius"},
        {"dx50", "DivX 5.0"},
        {"iv50", "Intel Indeo r5.0"},
        {"wmv2", "Windows Media Video 8"},
        {"yvu9", "Indeo Video Raw 1.1"},
        {"xvid", "Xvid"},
        {"mrle", "Microsoft RLE"},
        {"vdom", "VDOnet VDOWave"},
        {"mpv4", "MS MPEG-4 Video Codec V1"},
        {"mp42", "MS MPEG-4 Video Codec V2"},
        {"i263", "Intel I.263 Video Driver 2.55.012"},
        {"iv41", "Intel Indeo Video Interactive"},
    };
    // Lower-casing lets "XVID" and "xvid" find the same row; a code not in the table gives the
    // unknown-codec text.
    const QString key = code.toLower();
    for (const auto &[c, name] : names)
        if (key == QLatin1String(c))
            return QString::fromLatin1(name);
    return QStringLiteral("Codec inconnu");
}

FourccName readFourcc(const QString &path)
{
    bool ok = false;
    const QByteArray head = readHead(path, kHeadBytes, &ok);
    // Anything shorter than the full head counts as a read error, which also keeps the slice at
    // offset 188 below in range.
    if (!ok) {
        if (Prompter *p = services().prompter)
            p->beep();
        return {QString(), QStringLiteral("Erreur lecture")};
    }
    const QString code = QString::fromLatin1(head.sliced(kFourccAt, 4));
    return {code, fourccDisplayName(code)};
}

} // namespace au

/*
 * Implements the pure player rules declared in playerprobe.h: time text, duration plausibility,
 * FourCC naming, the picture probe by extension, video-window fitting and list-line cleanup. Only
 * the FourCC namer holds state: a single process-wide function that setFourccNamer replaces and
 * fourccName calls. probeByExtension reads the file only for AVI, and then only its first 192
 * bytes. fitVideoWindow uses fitRatio for every ratio-preserving size.
 */
#include "playback/playerprobe.h"

#include "base/paths.h"
#include "base/text.h"
#include "config/filetypes.h"

#include <QFile>
#include <QStringList>

#include <cmath>

namespace au {

namespace {

// A function-local static, so it is built on first use. It stays empty until setFourccNamer
// installs a function, and until then fourccName gives "Codec inconnu".
std::function<QString(const QString &)> &fourccNamer()
{
    static std::function<QString(const QString &)> namer;
    return namer;
}

QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Little-endian 16-bit read. The caller must make sure that at + 1 is inside b, which probeAvi
// checks first. Example: bytes 0x80 0x02 give 640.
quint16 le16(const QByteArray &b, int at)
{
    return quint16(quint8(b[at])) | quint16(quint8(b[at + 1])) << 8;
}

// "DIV" followed by a NUL becomes "DIV"; a string without a NUL comes back whole.
QString cutAtNul(const QString &s)
{
    const int nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

// Offsets of the AVI main header (width, height) and of the first stream format's compression code.
constexpr int kAviWidthAt = 64;
constexpr int kAviHeightAt = 68;
constexpr int kAviCodecAt = 188;

// A file that cannot be opened leaves head empty. Both size checks then fail and the result is 2×2
// with no codec, a video of unknown size.
VideoProbe probeAvi(const QString &path)
{
    VideoProbe p;
    QFile f(path);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(kAviCodecAt + 4);
    // Both 16-bit fields need at least 70 bytes. A shorter head keeps 0×0, which the rule below
    // turns into 2×2.
    if (head.size() >= kAviHeightAt + 2) {
        p.width = le16(head, kAviWidthAt);
        p.height = le16(head, kAviHeightAt);
    }
    // The four-byte code needs the whole 192-byte head. fourcc keeps any NUL, and codec is cut at
    // it.
    if (head.size() >= kAviCodecAt + 4) {
        p.fourcc = QString::fromLatin1(head.mid(kAviCodecAt, 4));
        p.codec = cutAtNul(p.fourcc);
    }
    // A header too short or holding no size must not pass the file off as sound: its size is unknown.
    if (p.width < 2 || p.height < 2)
        p.width = p.height = 2;
    return p;
}

} // namespace

// Truncates to whole seconds. Example: 3725.9 gives s = 3725 and m = 62, so "01:02:05"; 59.9 gives
// "00:59". NaN, infinity and negative values give "00:00".
QString timeText(double seconds)
{
    const qint64 s = seconds > 0 && std::isfinite(seconds) ? qint64(std::floor(seconds)) : 0;
    const qint64 m = s / 60;
    if (m < 60)
        return twoDigits(m) + u':' + twoDigits(s % 60);
    return twoDigits(m / 60) + u':' + twoDigits(m % 60) + u':' + twoDigits(s % 60);
}

bool plausibleDuration(double seconds, qint64 fileBytes, const QString &extension)
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds > maxPlausibleSeconds)
        return false;
    // Sequenced music: notes and their lengths, no sound samples.
    static const QStringList sequenced = {QStringLiteral("mid"), QStringLiteral("midi"), QStringLiteral("rmi"),
                                          QStringLiteral("kar"), QStringLiteral("xmi"), QStringLiteral("mod"),
                                          QStringLiteral("xm"),  QStringLiteral("s3m"), QStringLiteral("it")};
    // An unknown size or a sequenced format skips the byte-rate test, so only the 100-hour cap
    // applies.
    if (fileBytes < 0 || sequenced.contains(trimBlanks(extension).toLower()))
        return true;
    // Example: an hour (3600 s) needs at least 115 200 bytes. A 100 000-byte file announcing an
    // hour is refused.
    return seconds * minPlausibleBytesPerSecond <= double(fileBytes);
}

QString fourccName(const QString &fourcc)
{
    if (fourccNamer())
        return fourccNamer()(fourcc);
    return QStringLiteral("Codec inconnu");
}

void setFourccNamer(std::function<QString(const QString &)> namer) { fourccNamer() = std::move(namer); }

VideoProbe probeByExtension(const QString &path)
{
    const QString ext = extensionOf(trimBlanks(path)).toLower();
    static const QStringList audio = {QStringLiteral("mp3"), QStringLiteral("mp2"), QStringLiteral("mp1"),
                                      QStringLiteral("wav"), QStringLiteral("mid"), QStringLiteral("xmi"),
                                      QStringLiteral("rmi"), QStringLiteral("au"),  QStringLiteral("voc"),
                                      QStringLiteral("wma"), QStringLiteral("cda")};
    VideoProbe p;
    // AVI is the only type whose header is read. The fixed audio list is checked before EstVideo,
    // so those extensions stay 1×1.
    if (ext == u"avi")
        return probeAvi(path);
    if (ext == u"mpg" || ext == u"mpe" || ext == u"mpeg")
        p = {2, 2, QStringLiteral("MPEG"), {}};
    else if (ext == u"asf" || ext == u"wmv" || ext == u"rmvb")
        p = {2, 2, QString(), {}};
    else if (ext == u"mov")
        p = {2, 2, QStringLiteral("QTMOV"), {}};
    else if (audio.contains(ext))
        p = {1, 1, QStringLiteral("AUDIO"), {}};
    else if (EstVideo(ext))
        p = {2, 2, QStringLiteral("?    "), {}};
    else
        p = {1, 1, QStringLiteral("?    "), {}};
    return p;
}

// The width is filled first. Example: host 800×600 with r = 16/9 gives a height of 450, so
// 800×450. Host 800×300 gives 450 > 300, so the height becomes 300 and the width int(533.3) = 533.
// A ratio of zero, negative or NaN returns the host unchanged.
QSize fitRatio(QSize host, double r)
{
    if (!(r > 0))
        return host;
    int width = host.width();
    int height = int(host.width() / r);
    if (height > host.height()) {
        height = host.height();
        width = int(r * host.height());
    }
    return {width, height};
}

QSize fitVideoWindow(const FitRequest &r)
{
    // A picture width of 2 or more means video, 2×2 included; 1×1 and 0×0 count as sound.
    const bool video = r.picture.width() >= 2;
    QSize out;
    // Without automatic fitting, a video keeps its own size and a sound file gets an invalid size,
    // so its window is left as it is.
    if (!r.autoResize) {
        if (!video)
            return {};
        out = r.picture;
    } else if (!r.keepRatio || !video || r.picture.height() <= 0) {
        out = r.host;
    } else {
        out = fitRatio(r.host, double(r.picture.width()) / r.picture.height());
    }
    if (!video)
        return out;
    // For a video, a forced ratio wins over the size above. Native returns the picture even when
    // it is larger than the host.
    switch (r.ratioMode) {
    case RatioNative: return r.picture;
    case Ratio16x9: return fitRatio(r.host, 16.0 / 9.0);
    case Ratio4x3: return fitRatio(r.host, 4.0 / 3.0);
    default: return out;
    }
}

QString pathWithoutMarker(const QString &lineText)
{
    QString s = lineText;
    // 12 is the length of "<Inexistant>". A second "<...>" marker after it is also removed by the
    // step below.
    if (s.startsWith(QStringLiteral("<Inexistant>")))
        s = s.mid(12);
    // Markers stand in front of the path; a ">" inside a Linux file name is part of the name.
    if (s.startsWith(u'<')) {
        const int close = s.indexOf(u'>');
        if (close >= 0)
            s = s.mid(close + 1);
    }
    return s;
}

} // namespace au

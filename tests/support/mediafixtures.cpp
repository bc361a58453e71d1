/*
 * Builds AVI fixtures: a pair made by ffmpeg, the copy patched in memory so its sound header
 * announces an impossible duration, and a zero-filled header blob for the size probe; tools and
 * file access go through runTool, readFile and writeFile.
 */
#include "support/mediafixtures.h"

#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QtEndian>

namespace au::test {

AviPair makeAviWithImpossibleDuration(const QString &dir)
{
    const QString avi = dir + QStringLiteral("/clip.avi");
    // Two lavfi inputs, a 2-second test picture and a 2-second sine tone, encoded as MJPEG and
    // 16-bit PCM; an ffmpeg failure gives both paths empty.
    if (!runTool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=duration=2:size=160x120:rate=10"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=2"), QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
                  QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), avi}))
        return {};
    QByteArray bytes = readFile(avi);
    qsizetype auds = -1;
    // Takes the first stream header whose type, 8 bytes past its identifier, is "auds".
    for (qsizetype at = bytes.indexOf("strh"); at >= 0 && auds < 0; at = bytes.indexOf("strh", at + 4))
        if (bytes.mid(at + 8, 4) == "auds")
            auds = at;
    const qsizetype strf = auds > 0 ? bytes.indexOf("strf", auds) : -1;
    // The patched field ends at strf + 20, so a shorter file is refused rather than written past.
    if (strf < 0 || strf + 20 > bytes.size())
        return {};
    // The first 8 bytes skip the chunk identifier and size, the next 8 the format tag, channel
    // count and sample rate.
    qToLittleEndian<quint32>(1, bytes.data() + strf + 8 + 8); // WAVEFORMATEX nAvgBytesPerSec
    return {avi, writeFile(dir + QStringLiteral("/abîmé.avi"), bytes)};
}

QByteArray aviHeader(quint16 width, quint16 height)
{
    QByteArray b(16 * 1024, '\0');
    qToLittleEndian<quint16>(width, b.data() + 64);
    qToLittleEndian<quint16>(height, b.data() + 68);
    b.replace(188, 4, "MJPG");
    return b;
}

} // namespace au::test

// Container kinds by signature, the video information record, and the FourCC names, on hand-made
// headers and on an AVI made by ffmpeg (read back by ffprobe).
#include "library/mediainfo.h"

#include "platform/videoprobe.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Builds a 12-byte RIFF head: the tag, a fixed size field, then the four-character form. Only the
// form changes between cases.
QByteArray riff(const char form[5]) { return QByteArray("RIFF\x10\x00\x00\x00", 8) + QByteArray(form, 4); }

// Little-endian bytes, low byte first: 640 becomes 0x80, 0x02, 0x00, 0x00.
QByteArray le32(quint32 v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(b, 4);
}

// The first 192 bytes of an AVI: sizes at 64 and 68, the stream's compression code at 188.
QByteArray aviHead(quint32 width, quint32 height, const QByteArray &fourcc)
{
    QByteArray b = riff("AVI ");
    // Zero-filling to 192 bytes lets the fields at 64, 68 and 188 be replaced in place.
    b.resize(192, '\0');
    b.replace(64, 4, le32(width));
    b.replace(68, 4, le32(height));
    // left(4) keeps a longer code from growing the header past byte 191.
    b.replace(188, 4, fourcc.left(4));
    return b;
}

// Probe double that records every path it is asked about, checks that the timeout passed is
// positive, and returns the answer the test set. An empty answer acts as a probe that found no
// size.
class CountingProbe : public VideoSizeProbe {
public:
    std::optional<QSize> answer;
    QStringList asked;
    std::optional<QSize> nativeSize(const QString &path, int timeoutMs) override
    {
        asked << path;
        EXPECT_GT(timeoutMs, 0);
        return answer;
    }
};

} // namespace

// The head's signature decides before the name, so a RIFF form overrides the extension. Without a
// signature, names claiming avi, MPEG or asf give dat. A mov name and a wav name with a head too
// short to check keep their extension. A path with no extension gives an empty kind, even when a
// parent directory has a dot.
TEST(MediaInfo, ContainerKindTable)
{
    const struct {
        QByteArray head;
        const char *path;
        const char *kind;
    } cases[] = {
        {riff("AVI "), "/m/x.bin", "avi"},
        {riff("WAVE"), "/m/x.avi", "wav"},
        {riff("CDXA"), "/m/track01.dat", "mpg"},
        {riff("RMID"), "/m/x.mid", "dat"},
        {QByteArray("\x00\x00\x01\xBA\x44", 5), "/m/x.vob", "mpg"},
        {QByteArray(".RMF\x00\x00", 6), "/m/x.rmvb", "ram"},
        {QByteArray("MThd\x00\x00\x00\x06", 8), "/m/x.kar", "mid"},
        {QByteArray("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8), "/m/x.wma", "wmv"},
        // A name that claims a kind without its signature.
        {QByteArray("junkjunkjunk"), "/m/x.avi", "dat"},
        {QByteArray("junkjunkjunk"), "/m/x.MPEG", "dat"},
        {QByteArray("junkjunkjunk"), "/m/x.asf", "dat"},
        {QByteArray("ID3\x04"), "/m/x.Mp3", "mp3"},
        {QByteArray(), "/m/x.mov", "mov"},
        {QByteArray(), "/m.d/noext", ""},
        {QByteArray("RIF"), "/m/x.wav", "wav"}, // too short for a signature
    };
    for (const auto &c : cases)
        EXPECT_EQ(containerKindOf(c.head, QString::fromUtf8(c.path)), QLatin1String(c.kind)) << c.path;
}

// When the header gives no size, the rows expect 2x2 for the kinds taken as video and 1x1 for
// audio and plain data. A codec read with a trailing NUL, as in "DIV\0", comes back without it.
TEST(MediaInfo, VideoInformationTable)
{
    const struct {
        QByteArray head;
        const char *path;
        const char *codec;
        int width, height;
        const char *kind;
    } cases[] = {
        {aviHead(640, 480, "XVID"), "/v/a.avi", "XVID", 640, 480, "avi"},
        {aviHead(352, 288, QByteArray("DIV\0", 4)), "/v/a.avi", "DIV", 352, 288, "avi"},
        {aviHead(0, 0, "MJPG"), "/v/a.avi", "MJPG", 2, 2, "avi"},        // no size in the header
        {riff("AVI ").leftJustified(70, '\0'), "/v/a.avi", "", 2, 2, "avi"}, // header cut short
        {riff("CDXA"), "/v/avseq01.dat", "MPEG", 2, 2, "mpg"},
        {QByteArray("junk"), "/v/x.avi", "?    ", 1, 1, "dat"},
        {QByteArray("junk"), "/v/x.mov", "QTMOV", 2, 2, "mov"},
        {QByteArray("\x30\x26\xB2\x75", 4), "/v/x.asf", "", 2, 2, "wmv"},
        {QByteArray("ID3"), "/v/x.mp3", "AUDIO", 1, 1, "mp3"},
        {riff("WAVE"), "/v/x.wav", "AUDIO", 1, 1, "wav"},
        {QByteArray("junk"), "/v/x.qt", "?    ", 2, 2, "qt"},
        {QByteArray("junk"), "/v/x.ogg", "?    ", 1, 1, "ogg"},
    };
    for (const auto &c : cases) {
        const MediaInfo m = mediaInfoOf(c.head, QString::fromLatin1(c.path));
        EXPECT_EQ(m.codec, QLatin1String(c.codec)) << c.path;
        EXPECT_EQ(m.width, c.width) << c.path;
        EXPECT_EQ(m.height, c.height) << c.path;
        // dimensions must agree with the width and height fields in every row.
        EXPECT_EQ(m.dimensions, QStringLiteral("%1x%2").arg(c.width).arg(c.height)) << c.path;
        EXPECT_EQ(m.kind, QLatin1String(c.kind)) << c.path;
    }
    // A blank path with no head, and an empty path read from disk, both give an empty record.
    EXPECT_TRUE(mediaInfoOf(QByteArray(), QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(readMediaInfo(QString()).isEmpty());
}

// The media layer is asked only for a video, and only when the caller hands it over.
TEST(MediaInfo, NativeSizeFromTheProbe)
{
    // Three files: a .mpg, an AVI whose header says 640x480, and an audio file. Only the first two
    // should reach the probe.
    const QString dir = freshDir(QStringLiteral("probe")) + u'/';
    const QString video = writeFile(dir + QStringLiteral("clip.mpg"), QByteArray("\x00\x00\x01\xBA", 4) + QByteArray(300, '\0'));
    const QString avi = writeFile(dir + QStringLiteral("clip.avi"), aviHead(640, 480, "XVID"));
    const QString song = writeFile(dir + QStringLiteral("song.mp3"), QByteArray("ID3") + QByteArray(300, '\0'));
    CountingProbe probe;
    probe.answer = QSize(720, 576);
    // The probe's answer replaces the header's size, even for the AVI that already has one.
    EXPECT_EQ(readMediaInfo(video, &probe).dimensions, QStringLiteral("720x576"));
    EXPECT_EQ(readMediaInfo(avi, &probe).dimensions, QStringLiteral("720x576"));
    EXPECT_EQ(readMediaInfo(song, &probe).dimensions, QStringLiteral("1x1"));
    // The song is never passed to the probe.
    EXPECT_EQ(probe.asked, (QStringList{video, avi}));
    // No answer (a file it cannot read, or too late): the header's values stay.
    probe.answer.reset();
    EXPECT_EQ(readMediaInfo(avi, &probe).dimensions, QStringLiteral("640x480"));
    EXPECT_EQ(readMediaInfo(video, &probe).dimensions, QStringLiteral("2x2"));
    // Without a probe nothing but the header is read.
    probe.asked.clear();
    EXPECT_EQ(readMediaInfo(video).dimensions, QStringLiteral("2x2"));
    EXPECT_TRUE(probe.asked.isEmpty());
}

TEST(MediaInfo, FourccNames)
{
    const struct {
        const char *code, *name;
    } cases[] = {
        {"XVID", "Xvid"}, {"divx", "DivX 4"}, {"DIV3", "DivX 3 (Low Motion)"}, {"Div4", "DivX 3 (Fast Motion)"},
        {"cvid", "Cinepak Codec By radius"}, {"DX50", "DivX 5.0"}, {"i263", "Intel I.263 Video Driver 2.55.012"},
        {"MJPG", "Codec inconnu"}, {"", "Codec inconnu"},
    };
    // divx and DivX get the same name, while DIV3 and Div4 get different ones. Unlisted and empty
    // codes give the unknown-codec text.
    for (const auto &c : cases)
        EXPECT_EQ(fourccDisplayName(QString::fromLatin1(c.code)), QString::fromLatin1(c.name)) << c.code;

    FakeServices fakes;
    const QString dir = freshDir(QStringLiteral("fourcc")) + u'/';
    // The code is read back from the file's header in the case it was written.
    const FourccName read = readFourcc(writeFile(dir + QStringLiteral("a.avi"), aviHead(1, 1, "DivX")));
    EXPECT_EQ(read.code, QStringLiteral("DivX")); // case kept
    EXPECT_EQ(read.name, QStringLiteral("DivX 4"));
    EXPECT_EQ(fakes.prompter.beeps, 0);
    // A missing file and one cut to 190 bytes, short of the code's end at byte 192, both give the
    // read-error name. Each beeps once, two beeps in all.
    for (const QString &bad : {dir + QStringLiteral("missing.avi"),
                               writeFile(dir + QStringLiteral("short.avi"), aviHead(1, 1, "XVID").left(190))}) {
        const FourccName r = readFourcc(bad);
        EXPECT_EQ(r.name, QStringLiteral("Erreur lecture")) << qPrintable(bad);
    }
    EXPECT_EQ(fakes.prompter.beeps, 2);
}

// An AVI as ffmpeg writes it: the sizes and FourCC that ffprobe reports.
TEST(MediaInfo, RealAviAgreesWithFfprobe)
{
    // Skips rather than fails where either tool is not installed.
    if (!haveTool(QStringLiteral("ffmpeg")) || !haveTool(QStringLiteral("ffprobe")))
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString file = freshDir(QStringLiteral("avi")) + u'/' + QStringLiteral("clip.avi");
    // Makes a one-second 176x144 MPEG-4 test clip tagged XVID.
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("testsrc=size=176x144:rate=5:duration=1"),
                         QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-vtag"), QStringLiteral("XVID"),
                         file}));
    QByteArray out;
    ASSERT_TRUE(runTool(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                                    QStringLiteral("stream=width,height,codec_tag_string"),
                                                    QStringLiteral("-of"), QStringLiteral("csv=p=0"), file},
                        &out));
    const QStringList f = QString::fromLatin1(out.trimmed()).split(u',');
    // Expects one stream line with three fields; the raw output is printed if the check fails.
    ASSERT_EQ(f.size(), 3) << out.constData();
    const MediaInfo m = readMediaInfo(file);
    EXPECT_EQ(m.kind, QStringLiteral("avi"));
    // ffprobe gives the tag first, then the width and the height.
    EXPECT_EQ(m.codec, f[0]);
    EXPECT_EQ(QString::number(m.width), f[1]);
    EXPECT_EQ(QString::number(m.height), f[2]);
    // The tag ffmpeg wrote gives the same display name as the hand-made XVID header.
    EXPECT_EQ(readFourcc(file).name, QStringLiteral("Xvid"));
}

// The native size of a video through GStreamer's discoverer, against ffprobe on files made by ffmpeg;
// files without a picture and unreadable files give no size.
#include "platform/gst/discover.h"
#include "platform/gst/gstengine.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Asks ffprobe for the width and height of the first video stream as bare CSV, such as "176,144".
// A tool failure, or output that does not split into exactly two fields, gives a default QSize,
// which the caller's isValid check rejects.
QSize ffprobeSize(const QString &path)
{
    QByteArray out;
    if (!runTool(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                             QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                             QStringLiteral("stream=width,height"), QStringLiteral("-of"),
                                             QStringLiteral("csv=p=0"), path},
                 &out))
        return {};
    // trimmed() drops the trailing newline so that the second field parses as a number;
    // "176,144\n" becomes QSize(176, 144).
    const QStringList f = QString::fromLatin1(out.trimmed()).split(u',');
    return f.size() == 2 ? QSize(f[0].toInt(), f[1].toInt()) : QSize();
}

// Every ffmpeg call gets "-v error" and "-y" first. With "-y" a rerun overwrites files already
// left in the directory instead of stopping to ask.
bool ffmpeg(const QStringList &args)
{
    return runTool(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + args);
}

} // namespace

// Each case encodes one second of the lavfi test pattern at 5 frames a second and compares the
// probe with ffprobe's reading of the same file, not with the size string.
TEST(GstVideoSizeProbe, VideosAgreeWithFfprobe)
{
    if (!initGstreamer() || !haveTool(QStringLiteral("ffmpeg")) || !haveTool(QStringLiteral("ffprobe")))
        GTEST_SKIP() << "GStreamer or ffmpeg is missing";
    const QString dir = freshDir(QStringLiteral("videos")) + u'/';
    // The cases mix three containers and a file name with a space and accented letters. The
    // portrait 120x360 case would catch width and height swapped.
    const struct {
        const char *name;
        const char *size;
        QStringList codec;
    } cases[] = {
        {"clip.avi", "176x144", {"-c:v", "mjpeg"}},
        {"Clip Été.mkv", "320x240", {"-c:v", "mpeg4"}},
        {"tall.mp4", "120x360", {"-c:v", "mpeg4"}},
    };
    // One probe serves every file, so nothing left over from one call may change the next answer.
    GstVideoSizeProbe probe;
    for (const auto &c : cases) {
        const QString file = dir + QString::fromUtf8(c.name);
        ASSERT_TRUE(ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("testsrc=rate=5:duration=1:size=") + QString::fromLatin1(c.size)}
                           + c.codec + QStringList{file}))
            << c.name;
        const QSize expected = ffprobeSize(file);
        ASSERT_TRUE(expected.isValid()) << c.name;
        const std::optional<QSize> got = probe.nativeSize(file, 10000);
        ASSERT_TRUE(got.has_value()) << c.name;
        EXPECT_EQ(*got, expected) << c.name;
    }
}

// A missing path, a directory, a file that starts like a RIFF AVI but holds junk, and an
// audio-only WAV must all give no value rather than a size.
TEST(GstVideoSizeProbe, NoPictureNoSize)
{
    if (!initGstreamer())
        GTEST_SKIP() << "GStreamer is missing";
    const QString dir = freshDir(QStringLiteral("nopic")) + u'/';
    GstVideoSizeProbe probe;
    EXPECT_FALSE(probe.nativeSize(dir + QStringLiteral("missing.avi"), 2000).has_value());
    EXPECT_FALSE(probe.nativeSize(dir, 2000).has_value());
    // The explicit length of 16 keeps the zero bytes that would otherwise end the literal early.
    EXPECT_FALSE(probe.nativeSize(writeFile(dir + QStringLiteral("junk.avi"), QByteArray("RIFF\x10\0\0\0AVI junk", 16)), 2000)
                     .has_value());
    // The WAV case runs only when sox is installed; without it, the other three checks still run.
    if (haveTool(QStringLiteral("sox"))) {
        const QString wav = dir + QStringLiteral("tone.wav");
        ASSERT_TRUE(runTool(QStringLiteral("sox"), {QStringLiteral("-n"), wav, QStringLiteral("synth"), QStringLiteral("0.5"),
                                                    QStringLiteral("sine"), QStringLiteral("440")}));
        EXPECT_FALSE(probe.nativeSize(wav, 5000).has_value());
    }
}

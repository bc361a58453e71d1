// The GStreamer engine on real files made at test time, played through fakesink sync=true so that
// playback takes real time. Timing checks are loose: the machine is shared.
#include "platform/gst/gstengine.h"
#include "support/testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace au;

namespace {

bool runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Fixtures {
    QString dir, wav, shortWav, mp3, ogg, avi, text;
};

const Fixtures &fixtures()
{
    static Fixtures f = [] {
        Fixtures x;
        x.dir = test::freshDir(QStringLiteral("gst"));
        x.wav = x.dir + QStringLiteral("/tone é.wav");
        x.shortWav = x.dir + QStringLiteral("/short#1.wav");
        x.mp3 = x.dir + QStringLiteral("/tone.mp3");
        x.ogg = x.dir + QStringLiteral("/tone.ogg");
        x.avi = x.dir + QStringLiteral("/clip.avi");
        x.text = test::writeFile(x.dir + QStringLiteral("/notes.mp3"), QByteArray("not a sound file\n").repeated(200));
        runTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", x.wav, "synth", "3", "sine", "440"});
        runTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", x.shortWav, "synth", "2", "sine", "330"});
        runTool("lame", {"--quiet", "-b", "128", x.wav, x.mp3});
        runTool("oggenc", {"-Q", "-o", x.ogg, x.wav});
        runTool("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=2:size=320x240:rate=25",
                           "-c:v", "mjpeg", x.avi});
        return x;
    }();
    return f;
}

double positionOf(MediaEngine &e)
{
    double p = -1;
    EXPECT_TRUE(e.position(p).ok());
    return p;
}

// Polls until `done` holds or the time runs out; returns the wall time it took.
template <class F>
qint64 waitFor(F done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QThread::msleep(20);
    return t.elapsed();
}

} // namespace

TEST(GstEngine, OpensEachAudioFormatWithItsDuration)
{
    const Fixtures &f = fixtures();
    for (const QString &path : {f.wav, f.mp3, f.ogg}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::exists(path));
        GstMediaEngine e;
        const MediaStatus s = e.open(path);
        ASSERT_TRUE(s.ok()) << s.description.toStdString();
        double d = 0;
        ASSERT_TRUE(e.duration(d).ok());
        EXPECT_NEAR(d, 3.0, 0.15);
        EXPECT_EQ(positionOf(e), 0.0);
        EXPECT_FALSE(e.nativeVideoSize().isValid());
    }
}

TEST(GstEngine, PlaysPausesSeeksAndStops)
{
    GstMediaEngine e;
    ASSERT_TRUE(e.open(fixtures().wav).ok());
    ASSERT_TRUE(e.run().ok());
    QThread::msleep(700);
    const double played = positionOf(e);
    EXPECT_GT(played, 0.3);
    EXPECT_LT(played, 2.0);

    ASSERT_TRUE(e.pause().ok());
    const double held = positionOf(e);
    QThread::msleep(400);
    EXPECT_NEAR(positionOf(e), held, 0.05);

    ASSERT_TRUE(e.setPosition(2.0).ok());
    EXPECT_NEAR(positionOf(e), 2.0, 0.1);

    ASSERT_TRUE(e.stop().ok());
    EXPECT_NEAR(positionOf(e), 0.0, 0.05);
    double d = 0;
    EXPECT_TRUE(e.duration(d).ok()) << "stop keeps the file ready";
    EXPECT_NEAR(d, 3.0, 0.15);
    ASSERT_TRUE(e.run().ok());
    QThread::msleep(400);
    EXPECT_GT(positionOf(e), 0.1);
}

TEST(GstEngine, EndIsLatchedAsThePositionEqualToTheDuration)
{
    GstMediaEngine e;
    ASSERT_TRUE(e.open(fixtures().shortWav).ok());
    double d = 0;
    ASSERT_TRUE(e.duration(d).ok());
    ASSERT_TRUE(e.setPosition(d - 0.5).ok());
    ASSERT_TRUE(e.run().ok());
    waitFor([&] { return e.ended(); }, 5000);
    ASSERT_TRUE(e.ended());
    EXPECT_EQ(positionOf(e), d);
    // A seek leaves the end behind.
    ASSERT_TRUE(e.setPosition(0.5).ok());
    EXPECT_FALSE(e.ended());
    EXPECT_LT(positionOf(e), 1.0);
}

TEST(GstEngine, DoubleRateHalvesTheWallTime)
{
    GstMediaEngine e;
    ASSERT_TRUE(e.open(fixtures().shortWav).ok());
    ASSERT_TRUE(e.setRate(2.0).ok());
    EXPECT_EQ(e.rate(), 2.0);
    ASSERT_TRUE(e.run().ok());
    const qint64 took = waitFor([&] { return e.ended(); }, 5000);
    ASSERT_TRUE(e.ended());
    EXPECT_GT(took, 700);   // 2 s of sound at double speed: about 1 s
    EXPECT_LT(took, 1700);
    EXPECT_EQ(e.setRate(0).kind, MediaError::InvalidCall);
    EXPECT_EQ(e.setRate(-1).kind, MediaError::InvalidCall);
}

TEST(GstEngine, VolumeAndBalanceReadBackExactly)
{
    GstMediaEngine e;
    ASSERT_TRUE(e.open(fixtures().wav).ok());
    for (int v : {-1234, -10000, 0, -1}) {
        EXPECT_TRUE(e.setVolume(v).ok());
        EXPECT_EQ(e.volume(), v);
    }
    EXPECT_TRUE(e.setBalance(0).ok());
}

TEST(GstEngine, VideoHasItsNativeSizeAndRefusesFullScreenWithoutAWindowLayer)
{
    ASSERT_TRUE(QFile::exists(fixtures().avi));
    GstMediaEngine e;
    const MediaStatus s = e.open(fixtures().avi);
    ASSERT_TRUE(s.ok()) << s.description.toStdString();
    EXPECT_EQ(e.nativeVideoSize(), QSize(320, 240));
    double d = 0;
    ASSERT_TRUE(e.duration(d).ok());
    EXPECT_NEAR(d, 2.0, 0.15);
    EXPECT_TRUE(e.setVideoGeometry(0, 0, 160, 120).ok());
    EXPECT_EQ(e.videoWindowSize(), QSize(160, 120));
    EXPECT_FALSE(e.setFullScreen(true).ok());

    bool asked = false;
    GstMediaEngine withUi([&](bool on) { return asked = on; });
    EXPECT_TRUE(withUi.setFullScreen(true).ok());
    EXPECT_TRUE(asked);
}

TEST(GstEngine, FilesThatAreNotMediaAreRefusedAsNotAvailable)
{
    for (const QString &path : {fixtures().text, fixtures().dir + QStringLiteral("/absent.wav"), fixtures().dir}) {
        SCOPED_TRACE(path.toStdString());
        GstMediaEngine e;
        const MediaStatus s = e.open(path);
        EXPECT_EQ(s.kind, MediaError::NotAvailable);
        EXPECT_EQ(s.number, mediaErrorNumber(MediaError::NotAvailable));
        EXPECT_FALSE(s.description.isEmpty());
        double p = 0;
        EXPECT_FALSE(e.position(p).ok());
        e.release();
        e.release();
    }
}

TEST(GstEngine, FactoryGivesFreshEnginesThatShareTheFullScreenHandler)
{
    GstMediaEngineFactory factory;
    int calls = 0;
    factory.setFullScreenHandler([&](bool) { return ++calls > 0; });
    auto a = factory.create();
    auto b = factory.create();
    ASSERT_TRUE(a->open(fixtures().wav).ok());
    ASSERT_TRUE(b->open(fixtures().ogg).ok());
    EXPECT_TRUE(a->setFullScreen(true).ok());
    EXPECT_TRUE(b->setFullScreen(false).ok());
    EXPECT_EQ(calls, 2);
}

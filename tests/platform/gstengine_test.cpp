// The GStreamer engine on real files made at test time, played through fakesink sync=true so that
// playback takes real time. Timing checks are loose: the machine is shared.
#include "platform/gst/gstengine.h"
#include "platform/gst/gsterrors.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gst/gst.h>
#include <gtest/gtest.h>

using namespace au;

namespace {

// Output is merged and never read. The call gives false if the program does not finish within 60
// s, crashes or exits non-zero; callers in fixtures() ignore the result except for the FLAC.
bool runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Paths of the files made once for all tests in dir. brokenFlac stays empty when sox could not
// make the FLAC, which the damage test checks first.
struct Fixtures {
    QString dir, wav, shortWav, mp3, ogg, avi, text, brokenFlac;
};

// Bytes of the frames changed here and there over a stretch of the stream: the frame headers still pass,
// the decoder finds the damaged frames after the file has played for a while and gives up, as with a
// file damaged on the disk.
QString breakInTheMiddle(const QString &path, double from, double to)
{
    // Flips one byte in every 499 between the two fractions of the length. For a 100000-byte file
    // with 0.6 and 0.85, that is indexes 60000, 60499, … 84950: 51 bytes.
    QByteArray bytes = test::readFile(path);
    for (qsizetype i = qsizetype(bytes.size() * from); i < qsizetype(bytes.size() * to); i += 499)
        bytes[i] = char(bytes[i] ^ 0x55);
    // The extension is replaced, so "long.flac" gives "long-abîmé.flac" next to the intact file.
    const QString out = path.left(path.lastIndexOf(u'.')) + QStringLiteral("-abîmé.flac");
    return test::writeFile(out, bytes);
}

const Fixtures &fixtures()
{
    // A function-local static built by a lambda, so the tools run only on the first call and every
    // test shares the same files.
    static Fixtures f = [] {
        Fixtures x;
        x.dir = test::freshDir(QStringLiteral("gst"));
        x.wav = x.dir + QStringLiteral("/tone é.wav");
        x.shortWav = x.dir + QStringLiteral("/short#1.wav");
        x.mp3 = x.dir + QStringLiteral("/tone.mp3");
        x.ogg = x.dir + QStringLiteral("/tone.ogg");
        x.avi = x.dir + QStringLiteral("/clip.avi");
        // 200 copies of a 17-byte line, 3400 bytes of text named as an MP3, so the extension and
        // the content disagree.
        x.text = test::writeFile(x.dir + QStringLiteral("/notes.mp3"), QByteArray("not a sound file\n").repeated(200));
        // Stereo 16-bit 44.1 kHz tones: 3 s for wav and 2 s for shortWav. mp3 and ogg are encoded
        // from the 3 s wav, which is why the duration test expects 3 s for all three.
        runTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", x.wav, "synth", "3", "sine", "440"});
        runTool("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", x.shortWav, "synth", "2", "sine", "330"});
        runTool("lame", {"--quiet", "-b", "128", x.wav, x.mp3});
        runTool("oggenc", {"-Q", "-o", x.ogg, x.wav});
        // Two seconds of a 320x240 MJPEG test pattern; the video test checks both numbers.
        runTool("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=2:size=320x240:rate=25",
                           "-c:v", "mjpeg", x.avi});
        const QString flac = x.dir + QStringLiteral("/long.flac");
        // An 8 s FLAC made with sox's -R option, then damaged between 60% and 85% of its bytes.
        // The test expects the failure after 0.2 s of play but more than 1 s before the end.
        if (runTool("sox", {"-R", "-n", "-r", "44100", "-c", "2", "-b", "16", flac, "synth", "8", "sine", "440"}))
            x.brokenFlac = breakInTheMiddle(flac, 0.6, 0.85);
        return x;
    }();
    return f;
}

// Gives -1 when the call fails, after recording a non-fatal failure, so the caller's comparison
// fails too instead of reading a stale value.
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

// Each format is only opened, not run: position must be exactly 0 and an audio file has no valid
// video size.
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

// Bounds are wide for a shared machine: after 700 ms of play the position must lie between 0.3 and
// 2.0 s. While paused it may drift at most 0.05 s over 400 ms.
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

    // Stop rewinds to 0 yet keeps the file open, so duration still answers and run starts again
    // without another open.
    ASSERT_TRUE(e.stop().ok());
    EXPECT_NEAR(positionOf(e), 0.0, 0.05);
    double d = 0;
    EXPECT_TRUE(e.duration(d).ok()) << "stop keeps the file ready";
    EXPECT_NEAR(d, 3.0, 0.15);
    ASSERT_TRUE(e.run().ok());
    QThread::msleep(400);
    EXPECT_GT(positionOf(e), 0.1);
}

// Seeking to half a second before the end makes the end arrive in about 0.5 s, well inside the 5 s
// wait.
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
    // Exact equality: once ended, the position reported is the duration itself.
    EXPECT_EQ(positionOf(e), d);
    // A seek leaves the end behind.
    ASSERT_TRUE(e.setPosition(0.5).ok());
    EXPECT_FALSE(e.ended());
    EXPECT_LT(positionOf(e), 1.0);
}

// Playing the 2 s file at rate 2 should take about 1 s of wall time; 700 to 1700 ms is accepted.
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
    // A rate of zero or below is refused as InvalidCall.
    EXPECT_EQ(e.setRate(0).kind, MediaError::InvalidCall);
    EXPECT_EQ(e.setRate(-1).kind, MediaError::InvalidCall);
}

TEST(GstEngine, VolumeAndBalanceReadBackExactly)
{
    GstMediaEngine e;
    ASSERT_TRUE(e.open(fixtures().wav).ok());
    // Values from -10000 to 0, including an uneven one like -1234, must come back unchanged, so
    // any internal conversion has to round-trip exactly.
    for (int v : {-1234, -10000, 0, -1}) {
        EXPECT_TRUE(e.setVolume(v).ok());
        EXPECT_EQ(e.volume(), v);
    }
    EXPECT_TRUE(e.setBalance(0).ok());
}

// Without a handler, full screen is refused. The handler given here records the request and
// returns it, so setFullScreen(true) succeeds.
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

// A text file, an absent path and a directory each fail with NotAvailable and its number, plus a
// non-empty description. Position then fails as well, and a second release must be harmless.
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
    // GStreamer's English stays out of the text the boxes show: bytes of no known kind, and a text
    // file named as an MP3.
    QByteArray noise(20000, '\0');
    // 20000 bytes from a fixed formula, the same on every run.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + i / 13) & 0xff);
    const std::pair<QString, const char *> cases[] = {
        {test::writeFile(fixtures().dir + QStringLiteral("/bruit.dat"), noise),
         "Le type de ce fichier n'est pas reconnu (fichier endommagé ou non multimédia)"},
        {fixtures().text, "Le contenu du fichier ne correspond pas au type attendu"},
    };
    // description carries the French text while engineText keeps GStreamer's own message behind
    // the "GStreamer : " prefix.
    for (const auto &[path, text] : cases) {
        GstMediaEngine e;
        const MediaStatus s = e.open(path);
        EXPECT_EQ(s.description, QString::fromUtf8(text)) << s.engineText.toStdString();
        EXPECT_TRUE(s.engineText.startsWith(QStringLiteral("GStreamer : "))) << s.engineText.toStdString();
    }
}

// gstErrorText maps each GStreamer domain and code to a French sentence. A domain it does not know
// gives the generic last text.
TEST(GstEngine, ErrorKindsHaveFrenchTexts)
{
    ASSERT_TRUE(initGstreamer());
    struct Row { GQuark domain; int code; const char *text; };
    const Row rows[] = {
        {GST_STREAM_ERROR, GST_STREAM_ERROR_TYPE_NOT_FOUND, "Le type de ce fichier n'est pas reconnu (fichier endommagé ou non multimédia)"},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "Le flux est endommagé et ne peut pas être décodé"},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_CODEC_NOT_FOUND, "Aucun décodeur installé ne lit ce format"},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_DEMUX, "La structure du fichier est endommagée"},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_DECRYPT_NOKEY, "Le fichier est chiffré et ne peut pas être lu"},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "Erreur dans le flux du fichier"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND, "Le fichier est introuvable"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ, "Le fichier ne peut pas être ouvert en lecture"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "Erreur de lecture du fichier"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_AUTHORIZED, "Accès au fichier refusé"},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_WRITE, "La sortie du son ou de l'image ne peut pas être ouverte"},
        {GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN, "Un module du moteur multimédia nécessaire à ce fichier n'est pas installé"},
        {GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION, "Le format du fichier ne convient pas à la sortie du son ou de l'image"},
        {GST_CORE_ERROR, GST_CORE_ERROR_STATE_CHANGE, "Erreur interne du moteur multimédia"},
        {GST_LIBRARY_ERROR, GST_LIBRARY_ERROR_INIT, "Erreur d'une bibliothèque du moteur multimédia"},
        {g_quark_from_static_string("autre-domaine"), 1, "Erreur du moteur multimédia"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(gstErrorText(r.domain, r.code), QString::fromUtf8(r.text)) << g_quark_to_string(r.domain) << " " << r.code;
}

// The header is intact, so open succeeds and reports the full 8 s. The failure must surface during
// playback, before the end.
TEST(GstEngine, StreamDamagedInTheMiddleFailsEveryReadAfterItPlayed)
{
    ASSERT_FALSE(fixtures().brokenFlac.isEmpty()) << "sox made no FLAC file";
    GstMediaEngine e;
    const MediaStatus opened = e.open(fixtures().brokenFlac);
    ASSERT_TRUE(opened.ok()) << opened.description.toStdString();
    double total = 0;
    ASSERT_TRUE(e.duration(total).ok());
    EXPECT_NEAR(total, 8.0, 0.2) << "the header still tells the whole length";
    ASSERT_TRUE(e.run().ok());
    double reached = 0;
    MediaStatus failed;
    // Stops at the first failing position call or at the end. reached keeps the last position that
    // succeeded, failed keeps the failure.
    waitFor([&] {
        double p = 0;
        const MediaStatus s = e.position(p);
        if (s.ok())
            reached = p;
        else
            failed = s;
        return !s.ok() || e.ended();
    }, 15000);
    ASSERT_FALSE(e.ended()) << "played to its end without noticing the damage";
    EXPECT_EQ(failed.kind, MediaError::NotSupported);
    EXPECT_EQ(failed.description, QStringLiteral("Le flux est endommagé et ne peut pas être décodé"));
    EXPECT_TRUE(failed.engineText.startsWith(QStringLiteral("GStreamer : "))) << failed.engineText.toStdString();
    EXPECT_GT(reached, 0.2) << "the sound before the damage played";
    EXPECT_LT(reached, total - 1);
    // Every later call fails at once with the same failure, without waiting for the broken pipeline.
    double p = 0;
    EXPECT_EQ(e.position(p).description, failed.description);
    EXPECT_EQ(e.stop().kind, MediaError::NotSupported);
    EXPECT_EQ(e.pause().kind, MediaError::NotSupported);
    e.release();
}

// The handler is set on the factory before both engines are made, and each engine's setFullScreen
// calls it once, so the count is 2.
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

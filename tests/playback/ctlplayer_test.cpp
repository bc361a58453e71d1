// The player object and its window controller on the fake engine: virtual time, scripted files.
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "playback/ctlplayer.h"
#include "playback/playercontroller.h"
#include "platform/gst/gstengine.h"
#include "support/mediafixtures.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <QProcess>
#include <QtEndian>
#include <limits>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Media files are big enough for the durations the fake engine gives them: the player refuses a duration
// that the file's size could not hold.
const QByteArray mediaBytes(16 * 1024, 'x');

// Writes a file called name in dir and returns its path. By default it holds the 16 KiB of
// mediaBytes.
QString makeFile(const QString &dir, const QString &name, const QByteArray &bytes = mediaBytes)
{
    return writeFile(dir + u'/' + name, bytes);
}

// A 16 KiB zeroed file with the width and height as little-endian 16-bit values and the
// four-character code at fixed offsets. PlayerProbeTable reads these back, for example 640x480
// with DIVX.
QByteArray aviHeader(quint16 width, quint16 height, const QByteArray &fourcc)
{
    QByteArray b(16 * 1024, '\0');
    qToLittleEndian<quint16>(width, b.data() + 64);
    qToLittleEndian<quint16>(height, b.data() + 68);
    b.replace(188, 4, fourcc);
    return b;
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        // The error memory is shared by all players and outlives them, so each test starts with it
        // empty.
        CtlPlayer_CLS::errorMemory() = {};
        dir = freshDir(QStringLiteral("player"));
        song = makeFile(dir, QStringLiteral("song.mp3"));
        // The fake engine looks media up by file name; here song.mp3 lasts 10 seconds.
        factory.media[QStringLiteral("song.mp3")].duration = 10;
    }
    // A player holding `path`, waiting (state 3).
    void load(CtlPlayer_CLS &p, const QString &path)
    {
        p.setAutoStart(false);
        p.setFilename(path);
    }
    // The engine the factory made last, which is the engine of the file loaded last.
    FakeMediaEngine &engine() { return *factory.last(); }

    FakeServices services;
    FakeEngineFactory factory;
    QString dir, song;
};

} // namespace

TEST(PlayerText, TimeTextAndStateWords)
{
    // Times are cut, not rounded, so 3599.99 and 59.5 lose their fractions. The hours part appears
    // only from 3600 s, and a negative time reads as zero.
    const std::pair<double, const char *> times[] = {
        {0, "00:00"}, {61, "01:01"}, {3599, "59:59"}, {3599.99, "59:59"}, {3600, "01:00:00"},
        {36061, "10:01:01"}, {-4, "00:00"}, {59.5, "00:59"}};
    for (const auto &[s, text] : times)
        EXPECT_EQ(timeText(s), QString::fromUtf8(text)) << s;

    // The known states have words; any other number is written as its digits.
    const std::pair<int, const char *> states[] = {
        {0, "Stopped"}, {1, "Pause"}, {2, "Playing"}, {3, "Waiting"}, {6, "Closed"}, {4, "4"}, {-1, "-1"}};
    for (const auto &[n, word] : states)
        EXPECT_EQ(CtlPlayer_CLS::PlayStateStr(n), QString::fromUtf8(word));
}

TEST(PlayerProbeTable, SizeAndCodecByExtension)
{
    const QString d = freshDir(QStringLiteral("probe"));
    struct Row { QString name; QByteArray bytes; int w, h; const char *codec; };
    // In this table 2x2 marks a video of unknown size and 1x1 marks sound, as the row comments
    // say. A type in no list gets the codec "?    ", a question mark and four spaces. An AVI's
    // code loses its trailing zero bytes, so it reads "XV".
    const Row rows[] = {
        {"a.avi", aviHeader(640, 480, "DIVX"), 640, 480, "DIVX"},
        {"nul.avi", aviHeader(320, 200, QByteArray("XV\0\0", 4)), 320, 200, "XV"},
        {"short.avi", QByteArray(70, '\0'), 2, 2, ""},              // header cut before the codec: size unknown
        {"tiny.avi", QByteArray("RIFF"), 2, 2, ""},                 // nothing to read: unknown, not sound
        {"b.MPG", "x", 2, 2, "MPEG"}, {"c.mpe", "x", 2, 2, "MPEG"},
        {"d.wmv", "x", 2, 2, ""},     {"e.mov", "x", 2, 2, "QTMOV"},
        {"f.Mp3", "x", 1, 1, "AUDIO"}, {"g.mid", "x", 1, 1, "AUDIO"}, {"h.cda", "x", 1, 1, "AUDIO"},
        {"i.ogg", "x", 1, 1, "?    "},  // in no list and not a video type: sound
        {"j.qt", "x", 2, 2, "?    "},   // a configured video type
        {"noext", "x", 1, 1, "?    "},
    };
    for (const Row &r : rows) {
        const VideoProbe p = probeByExtension(makeFile(d, r.name, r.bytes));
        EXPECT_EQ(p.width, r.w) << r.name.toStdString();
        EXPECT_EQ(p.height, r.h) << r.name.toStdString();
        EXPECT_EQ(p.codec, QString::fromLatin1(r.codec)) << r.name.toStdString();
    }

    // The video types of the configuration, with those the user added.
    const QString mkv = makeFile(d, "k.MKV");
    EXPECT_TRUE(probeByExtension(mkv).isAudio());
    buildFileTypeLists(QStringList(), QStringList{QStringLiteral("mkv")});
    EXPECT_TRUE(probeByExtension(mkv).sizeUnknown());
    // The type lists are global, so they are rebuilt without "mkv" for the tests that follow.
    buildFileTypeLists(QStringList(), QStringList());
}

TEST(PlayerFit, VideoWindowArithmetic)
{
    struct Row { QSize host, picture; bool autoResize, keep; int mode; QSize expected; };
    // With the ratio kept, 640x360 in a 400x300 host takes the width: 400*360/640 = 225. In
    // 400x100 that height would not fit, so the height is used first: 100*640/360 = 177.7, cut to
    // 177. Mode 3 in 400x200 gives 200*4/3 = 266.7, cut to 266. Mode 2 gives 16:9 whatever the
    // picture, so 400x225.
    const Row rows[] = {
        {{400, 300}, {1, 1}, false, true, 0, QSize()},          // sound without fitting: unchanged
        {{400, 300}, {320, 240}, false, true, 0, {320, 240}},   // native size
        {{400, 300}, {1, 1}, true, true, 0, {400, 300}},
        {{400, 300}, {640, 360}, true, false, 0, {400, 300}},   // stretched
        {{400, 300}, {640, 360}, true, true, 0, {400, 225}},    // width first
        {{400, 100}, {640, 360}, true, true, 0, {177, 100}},    // too tall: height first, whole part
        {{400, 300}, {640, 480}, true, true, 1, {640, 480}},    // ratio native
        {{400, 300}, {640, 480}, true, true, 2, {400, 225}},    // 16:9
        {{400, 200}, {640, 360}, true, true, 3, {266, 200}},    // 4:3, bounded by the height
    };
    for (const Row &r : rows)
        EXPECT_EQ(fitVideoWindow({r.host, r.picture, r.autoResize, r.keep, r.mode}), r.expected)
            << r.host.width() << "x" << r.host.height() << " mode " << r.mode;
}

TEST(PlayerDuration, ImplausibleDurationsAreRecognised)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row { double seconds; qint64 bytes; const char *ext; bool plausible; };
    // The size rule asks for at least 256 bit/s of file: 180 s needs 180*256/8 = 5760 bytes, and
    // one byte less fails. Beyond 360000 s, which is 100 hours, every row fails whatever its size.
    // The MIDI and MOD rows pass with 2000 bytes under that limit. A size of -1 checks only the
    // hours. Negative, NaN and infinite durations fail.
    const Row rows[] = {
        {180, 5760, "mp3", true},              // 256 bit/s exactly
        {180, 5759, "mp3", false},
        {176400, 310122, "avi", false},        // a 300 KB AVI announcing 49 hours (damaged audio header)
        {4039526, 700000000, "avi", false},    // 1122:05:26 is past 100 hours whatever the size
        {360000, 1000000000000, "flac", true}, // 100 hours
        {360001, 1000000000000, "flac", false},
        {600, 2000, "mid", true},              // a note held for ten minutes in a small MIDI file
        {600, 2000, "MOD", true},
        {400000, 2000, "mid", false},
        {180, -1, "mp3", true},                // size not known: the hours only
        {0, 0, "wav", true},
        {-1, 5000, "wav", false}, {nan, 5000, "wav", false}, {inf, 5000, "wav", false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(plausibleDuration(r.seconds, r.bytes, QString::fromLatin1(r.ext)), r.plausible)
            << r.seconds << " s, " << r.bytes << " bytes, " << r.ext;
}

TEST(PlayerMarker, PathOfAListLine)
{
    // A leading marker in angle brackets is dropped, but a '>' inside the path itself is kept.
    EXPECT_EQ(pathWithoutMarker("<Inexistant>/m/a.mp3"), "/m/a.mp3");
    EXPECT_EQ(pathWithoutMarker("<Titre similaire>/m/a.mp3"), "/m/a.mp3");
    EXPECT_EQ(pathWithoutMarker("/m/a>b.mp3"), "/m/a>b.mp3");
}

TEST_F(PlayerTest, StatesFollowTheLifecycle)
{
    CtlPlayer_CLS p(factory);
    EXPECT_EQ(p.PlayState(), StateClosed);
    // Play with no file creates no engine.
    p.Play(); // no file: nothing
    EXPECT_EQ(factory.created, 0);

    // Spaces around the name are trimmed. The first engine calls are the open, balance 0 and
    // volume 0, in that order.
    load(p, QStringLiteral("  ") + song + QStringLiteral(" "));
    EXPECT_EQ(p.Filename(), song);
    EXPECT_EQ(p.PlayState(), StateWaiting);
    EXPECT_TRUE(p.isEndPlaying());
    EXPECT_EQ(engine().calls.mid(0, 3), QStringList({"open", "setBalance 0", "setVolume 0"}));

    p.Play();
    EXPECT_EQ(p.PlayState(), StatePlaying);
    // advance moves the fake engine's virtual clock. While paused, the position stays at 3 even
    // after 3 more seconds.
    factory.advance(3);
    p.Pause();
    EXPECT_EQ(p.PlayState(), StatePaused);
    factory.advance(3);
    EXPECT_DOUBLE_EQ(p.CurrentPosition(), 3);
    EXPECT_FALSE(p.isEndPlaying());
    p.Play(); // resumes
    EXPECT_EQ(p.PlayState(), StatePlaying);

    p.Stop1();
    EXPECT_EQ(p.PlayState(), StateStopped);
    // Stop rewinds to 0, and while stopped Volume() has no value.
    EXPECT_EQ(p.CurrentPosition(), 0);
    EXPECT_TRUE(p.isEndPlaying());
    EXPECT_FALSE(p.Volume().has_value());

    // Cancel closes the player, forgets the file and duration and drops the engine. A second
    // Cancel on a closed player changes nothing.
    p.Cancel();
    EXPECT_EQ(p.PlayState(), StateClosed);
    EXPECT_TRUE(p.Filename().isEmpty());
    EXPECT_EQ(p.Duration(), 0);
    EXPECT_EQ(p.CurrentPosition(), 0);
    EXPECT_TRUE(factory.live().empty()) << "the engine is dropped";
    p.Cancel(); // again: nothing
    EXPECT_EQ(p.PlayState(), StateClosed);
}

TEST_F(PlayerTest, EndIsDetectedAndPlayAtTheEndRestarts)
{
    CtlPlayer_CLS p(factory);
    load(p, song);
    p.Play();
    // At 9.5 s of a 10-second file playback is not at its end; at 10.5 s it is. The duration is
    // read only once through all of this.
    factory.advance(9.5);
    EXPECT_FALSE(p.isEndPlaying());
    factory.advance(1);
    EXPECT_TRUE(p.isEndPlaying());
    EXPECT_EQ(engine().durationReads, 1) << "the duration is read once per file";

    // Play at the end starts again from the beginning.
    p.Play();
    EXPECT_LT(p.CurrentPosition(), 1);
    EXPECT_FALSE(p.isEndPlaying());
}

TEST_F(PlayerTest, SkipStartOnlyForSoundBelowOneAndAHalfSeconds)
{
    const QString clip = makeFile(dir, QStringLiteral("clip.avi"), aviHeader(320, 240, "MJPG"));
    factory.media[QStringLiteral("clip.avi")] = {30, QSize(320, 240)};
    struct Row { QString path; bool enabled; double from; double expected; };
    // A sound file started below 1.5 s jumps forward by the 0.4 s step, so both 0 and 1.2 give
    // 0.4. From 2 s it stays put. Disabled, or for a video, there is no jump.
    const Row rows[] = {
        {song, true, 0, 0.4},
        {song, true, 1.2, 0.4},
        {song, true, 2, 2},
        {song, false, 0, 0},
        {clip, true, 0, 0},
    };
    for (const Row &r : rows) {
        CtlPlayer_CLS p(factory);
        p.CurrentPositionAudioHomeForward_Enabled = r.enabled;
        p.CurrentPositionAudioHomeForward_Step = 0.4;
        load(p, r.path);
        p.setCurrentPosition(r.from);
        p.Play();
        EXPECT_DOUBLE_EQ(p.CurrentPosition(), r.expected) << r.path.toStdString() << " from " << r.from;
    }
}

TEST_F(PlayerTest, PositionIsClampedAndIgnoredOnVeryShortFiles)
{
    factory.media[QStringLiteral("blip.wav")].duration = 1;
    CtlPlayer_CLS p(factory);
    load(p, song);
    // The position is clamped to 0..duration, so 25 gives 10 and -3 gives 0. In the 1-second file
    // any seek is ignored.
    p.setCurrentPosition(25);
    EXPECT_EQ(p.CurrentPosition(), 10);
    p.setCurrentPosition(-3);
    EXPECT_EQ(p.CurrentPosition(), 0);

    load(p, makeFile(dir, QStringLiteral("blip.wav")));
    p.setCurrentPosition(0.5);
    EXPECT_EQ(p.CurrentPosition(), 0);
}

TEST_F(PlayerTest, VolumeIsClampedIgnoredWhileStoppedAndMuteRoundTrips)
{
    CtlPlayer_CLS p(factory);
    load(p, song);
    // The volume is clamped to -10000..0, so 500 gives 0 and -20000 gives -10000.
    for (auto [in, out] : {std::pair{500, 0}, {-20000, -10000}, {-1234, -1234}}) {
        p.setVolume(in);
        EXPECT_EQ(p.Volume(), out);
    }
    p.setMute(true);
    EXPECT_EQ(engine().volume(), -10000);
    // A second mute must not save the muted level over the real one, so unmuting returns to -1234.
    p.setMute(true); // twice: the saved volume is not lost
    p.setMute(false);
    EXPECT_EQ(engine().volume(), -1234);

    p.Play();
    p.Stop1();
    // While stopped, setVolume leaves the engine's volume as it was.
    p.setVolume(-500);
    EXPECT_EQ(engine().volume(), -1234) << "ignored while stopped";
}

TEST_F(PlayerTest, RateIsClampedToHalfAndDouble)
{
    CtlPlayer_CLS p(factory);
    load(p, song);
    // setRate returns the rate it applied. The sign is dropped and the value clamped to 0.5..2, so
    // -0.2 gives 0.5 and -1.5 gives 1.5.
    for (auto [in, out] : {std::pair{3.0, 2.0}, {-0.2, 0.5}, {-1.5, 1.5}, {0.75, 0.75}})
        EXPECT_EQ(p.setRate(in), out) << in;
    EXPECT_TRUE(services.prompter.boxes.empty());
}

TEST_F(PlayerTest, RateErrorIsForgivenOnceThenStopsPlayback)
{
    factory.media[QStringLiteral("song.mp3")].rateError = MediaError::Failed;
    CtlPlayer_CLS p(factory);
    load(p, song);
    services.prompter.boxes.clear(); // the open sets rate 1 directly on the engine, silently
    p.Play();

    // The first failure shows error 51 without the stop sentence, and playback goes on. The
    // failure is kept in the shared error memory.
    p.setRate(1.5);
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    const BoxRecord first = services.prompter.last();
    EXPECT_TRUE(first.title.endsWith(" : Erreur interne du player"));
    EXPECT_EQ(first.icon(), Box::Exclamation);
    EXPECT_TRUE(first.text.startsWith("Erreur n°51: "));
    EXPECT_TRUE(first.text.contains("\n\nProcédure : CtlPlayer_Rate\n\nLa modification de vitesse de lecture n'est pas possible.\n(erreur difficile à cerner)"));
    EXPECT_FALSE(first.text.contains("arrêter"));
    EXPECT_EQ(p.PlayState(), StatePlaying) << "the first time playback goes on";

    // A second player shares the memory: the same error again stops playback and clears the memory.
    CtlPlayer_CLS other(factory);
    load(other, song);
    other.Play();
    other.setRate(2);
    EXPECT_TRUE(services.prompter.last().text.contains(
        "L'erreur vient de se produire au moins deux foix :\nLa modification de vitesse de lecture n'est pas possible.\n"
        "(erreur difficile à cerner)\nLa lecture va être arrêter. Vous pourrez la reprendre en vitesse normale."));
    EXPECT_EQ(other.PlayState(), StateStopped);
    EXPECT_EQ(CtlPlayer_CLS::errorMemory().lastRateError, 0);
    EXPECT_EQ(p.PlayState(), StatePlaying);
}

TEST_F(PlayerTest, InvalidRateCallStopsAtOnce)
{
    // An invalid call is not forgiven: one box with error 5 and the stop sentence, playback stops
    // at once, and nothing is remembered.
    factory.media[QStringLiteral("song.mp3")].rateError = MediaError::InvalidCall;
    CtlPlayer_CLS p(factory);
    load(p, song);
    p.Play();
    services.prompter.boxes.clear();
    p.setRate(2);
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    EXPECT_TRUE(services.prompter.last().text.startsWith("Erreur n°5: "));
    EXPECT_TRUE(services.prompter.last().text.contains("La lecture va être arrêter."));
    EXPECT_FALSE(services.prompter.last().text.contains("deux foix"));
    EXPECT_EQ(p.PlayState(), StateStopped);
    EXPECT_EQ(CtlPlayer_CLS::errorMemory().lastRateError, 0) << "the invalid call is not remembered";
}

TEST_F(PlayerTest, VideoOfUnknownSizeIsRefused)
{
    // The fake gives film.mpg no native size, so the probe's unknown 2x2 remains and playback is
    // refused with a critical box. The player drops its file and engine but reports the end, so a
    // list can move on.
    const QString film = makeFile(dir, QStringLiteral("film.mpg"));
    CtlPlayer_CLS p(factory);
    load(p, film);
    p.Play();
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    EXPECT_EQ(services.prompter.last().icon(), Box::Critical);
    EXPECT_EQ(services.prompter.last().text,
              "\nERREUR CRITIQUE :\nLe programme ne peut pas lire ce type de fichier (sans doute vidéo):\n"
              "- Soit le codec n'est pas installé.\n- Soit le codec est installé, mais non reconnu par le programme.\n\n"
              "Fichier : " + film + "\nFormat  : MPEG [2x2]");
    EXPECT_EQ(p.PlayState(), StateWaiting);
    EXPECT_TRUE(p.Filename().isEmpty());
    EXPECT_FALSE(p.hasEngine());
    EXPECT_TRUE(p.isEndPlaying()) << "so the now-playing list moves on";

    // The engine's size replaces the unknown one.
    factory.media[QStringLiteral("film.mpg")].nativeSize = QSize(720, 576);
    load(p, film);
    p.Play();
    EXPECT_EQ(p.PlayState(), StatePlaying);
    EXPECT_EQ(p.formatText(), "MPEG [720x576]");
}

TEST_F(PlayerTest, EngineFailuresGiveTheirMessages)
{
    // Not available at open: the open is abandoned.
    factory.media[QStringLiteral("song.mp3")].openError = MediaError::NotAvailable;
    CtlPlayer_CLS p(factory);
    // With auto start on, setFilename opens at once. The failed open leaves the player closed with
    // no engine.
    p.setAutoStart(true);
    p.setFilename(song);
    EXPECT_EQ(p.PlayState(), StateClosed);
    EXPECT_FALSE(p.hasEngine());
    ASSERT_FALSE(services.prompter.boxes.empty());
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : Lecture impossible");
    EXPECT_EQ(services.prompter.last().icon(), Box::Exclamation);
    EXPECT_EQ(services.prompter.last().text,
              "Erreur n°429\n" + mediaErrorText(MediaError::NotAvailable) + "\nFichier : " + song
                  + "\nVérifier si le fichier contient un tag ID3v2 'surchargé'.");

    // Position not readable in Play: the decode message, once for the same file and number.
    const QString bad = makeFile(dir, QStringLiteral("bad.ogg"));
    factory.media[QStringLiteral("bad.ogg")].readError = MediaError::NotSupported;
    services.prompter.boxes.clear();
    // Play is called twice on the same failing file, but the decode message appears once for that
    // file and number. "?     [1x1]" is the unknown sound codec and size.
    load(p, bad);
    p.Play();
    p.Play();
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    EXPECT_EQ(services.prompter.last().style, Box::OkOnly);
    EXPECT_TRUE(services.prompter.last().text.startsWith("Erreur n°438 : "));
    EXPECT_TRUE(services.prompter.last().text.contains("\n\nLa librairie externe du programme"));
    EXPECT_TRUE(services.prompter.last().text.endsWith("\n\nFichier : " + bad + "\nFormat  : ?     [1x1]"));
    EXPECT_NE(p.PlayState(), StatePlaying);

    // The video window refusing its size: the same message without the codec lines, then the player closes.
    const QString clip = makeFile(dir, QStringLiteral("clip.avi"), aviHeader(320, 240, "MJPG"));
    factory.media[QStringLiteral("clip.avi")] = {30, QSize(320, 240)};
    factory.media[QStringLiteral("clip.avi")].geometryError = MediaError::NotAutomatable;
    services.prompter.boxes.clear();
    // A 400x300 host for the clip. The geometry error then closes the player, unlike the decode
    // error above, which only kept it from playing.
    p.setHost(0, QSize(400, 300));
    load(p, clip);
    p.Play();
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    EXPECT_TRUE(services.prompter.last().text.startsWith("Erreur n°440 : "));
    EXPECT_FALSE(services.prompter.last().text.contains("librairie externe"));
    EXPECT_EQ(p.PlayState(), StateClosed);
}

TEST_F(PlayerTest, ADurationTheFileCannotHoldIsRefusedAtOpen)
{
    const QString big = makeFile(dir, QStringLiteral("long.avi"), aviHeader(320, 240, "MJPG"));
    // 176400 s is 49 hours. At 256 bit/s that needs 176400*32 = 5644800 bytes, far more than 16
    // KiB.
    factory.media[QStringLiteral("long.avi")] = {176400, QSize(320, 240)}; // 49 hours from 16 KiB
    CtlPlayer_CLS p(factory);
    p.setAutoStart(true);
    p.setFilename(big);
    EXPECT_EQ(p.PlayState(), StateClosed);
    EXPECT_FALSE(p.hasEngine());
    EXPECT_EQ(p.Duration(), 0);
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : Lecture impossible");
    EXPECT_EQ(services.prompter.last().text,
              "Erreur n°429\nDurée annoncée invraisemblable (49:00:00) : l'en-tête du fichier est sans doute endommagé\n"
              "Fichier : " + big);
}

TEST(PlayerOnGstreamer, DamagedAviHeaderIsRefused)
{
    FakeServices services;
    config().resetDefaults();
    // The audio stream's format says 1 byte a second: its 2 seconds of sound now read as 49 hours.
    const AviPair files = makeAviWithImpossibleDuration(freshDir(QStringLiteral("gstavi")));
    // Making the two AVI files needs ffmpeg; without it the test is skipped.
    if (files.good.isEmpty())
        GTEST_SKIP() << "ffmpeg could not make the AVI file";
    const QString avi = files.good, damaged = files.damaged;

    // The real GStreamer engine. The good file must open with about 2 s, which shows that the
    // refusal of the damaged one comes from its duration and not from the engine failing.
    GstMediaEngineFactory engines;
    CtlPlayer_CLS good(engines);
    good.setAutoStart(false);
    good.setFilename(avi);
    ASSERT_EQ(good.PlayState(), StateWaiting) << "the undamaged file opens";
    EXPECT_NEAR(good.Duration(), 2, 0.2);

    CtlPlayer_CLS p(engines);
    p.setAutoStart(false);
    p.setFilename(damaged);
    EXPECT_EQ(p.PlayState(), StateClosed);
    ASSERT_FALSE(services.prompter.boxes.empty());
    EXPECT_TRUE(services.prompter.last().text.contains(QStringLiteral("Durée annoncée invraisemblable")))
        << services.prompter.last().text.toStdString();
}

TEST_F(PlayerTest, FullScreenFollowsTheEngine)
{
    CtlPlayer_CLS p(factory);
    load(p, song);
    // Display size 3 turns the engine's full screen on. Setting the same value again must not call
    // the engine a second time.
    p.setDisplaySize(3);
    EXPECT_EQ(p.DisplaySize(), 3);
    EXPECT_TRUE(engine().fullScreen);
    p.setDisplaySize(3);
    EXPECT_EQ(engine().calls.count("setFullScreen 1"), 1) << "the same value does nothing";

    // The next file goes back to full screen; an engine that refuses leaves the player windowed.
    factory.media[QStringLiteral("song.mp3")].refuseFullScreen = true;
    // Loading the file again tries full screen anew, and the refusing engine leaves the display
    // size at 0.
    load(p, song);
    EXPECT_EQ(p.DisplaySize(), 0);
}

TEST_F(PlayerTest, StateReportLines)
{
    const QString clip = makeFile(dir, QStringLiteral("clip.avi"), aviHeader(320, 240, "MJPG"));
    factory.media[QStringLiteral("clip.avi")] = {75, QSize(320, 240)};
    // The fourcc namer is global, so it is cleared after the first report.
    setFourccNamer([](const QString &c) { return c == u"MJPG" ? QStringLiteral("Motion JPEG") : QString(); });
    CtlPlayer_CLS p(factory);
    // Auto resize with the ratio kept: 320x240 is 4:3, like the 400x300 host, so it fills the host
    // and both sizes read 400x300.
    p.AutoResize = p.GarderRapport = true;
    p.setHost(0, QSize(400, 300));
    load(p, clip);
    p.Play();
    // 61 s of the 75-second clip, so the report gives "01:01" of "01:15".
    factory.advance(61);
    EXPECT_EQ(p.stateReport(),
              "FileName=" + clip + "\n\nPlayState=Playing (2)\nDisplaySize=0\nAutoStart=False\nAutoResize=True\n"
              "GarderRapport=True\nMute=False\nCurrentPositionAudioHomeForward_Enabled=False\n"
              "CurrentPositionAudioHomeForward_Step=0\n\nDuration=75 (01:15)\nCurrentPosition (variable)=61 (01:01)\n\n"
              "Codec(4CC)=MJPG (Motion JPEG)\nDimension d'origine=320x240\nDimension player=400x300\nVisualisation=400x300");
    setFourccNamer({});

    load(p, song);
    p.Play();
    // For sound the report gives Codec=AUDIO and 1x1, followed by its note.
    EXPECT_TRUE(p.stateReport().endsWith("Codec=AUDIO\nDimension d'origine=1x1 (Pas de dimension vidéo)"));
}

// ---------------------------------------------------------------- the window's controller

namespace {

// A queue with one-based entries: entry(n) reads entries[n-1], and value() gives an empty string
// out of range. Every call the controller makes is counted.
struct FakeQueue : PlayQueue {
    QStringList entries;
    int cur = 0;
    int nexts = 0, advances = 0, stops = 0;
    int count() const override { return int(entries.size()); }
    int current() const override { return cur; }
    QString entry(int n) const override { return entries.value(n - 1); }
    void next() override { ++nexts; }
    void advanceAtEnd() override { ++advances; }
    void stopped() override { ++stops; }
};

class ControllerTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // A fixed artist, and the last path part as the title, so the info lines are predictable.
        hooks.artistOf = [](const QString &) { return QStringLiteral("Artiste"); };
        hooks.titleOf = [](const QString &p) { return p.section(u'/', -1); };
        clip = makeFile(dir, QStringLiteral("clip.avi"), aviHeader(320, 240, "MJPG"));
        factory.media[QStringLiteral("clip.avi")] = {30, QSize(320, 240)};
        // When passed as the file with the second argument true, this makes the controller play
        // the queue's current entry, as ListEntryDecidesBetweenPictureAndSound shows.
        handOver = makeFile(dir, QStringLiteral("~$$q1q2q.m3u"));
    }
    PlayerHooks hooks;
    FakeQueue queue;
    QString clip, handOver;
};

} // namespace

TEST_F(ControllerTest, ListEntryDecidesBetweenPictureAndSound)
{
    PlayerController c(factory, &queue, hooks);
    // Current entry 2 is the clip, so the video host is shown and the info line reads
    // "current-count / artist - title".
    queue.entries = {song, clip, song};
    queue.cur = 2;
    ASSERT_TRUE(c.JouePlayer(handOver, true, false, false, true));
    EXPECT_EQ(c.MonPlayer().Filename(), clip);
    EXPECT_TRUE(c.MonPlayer().isVideo());
    EXPECT_TRUE(c.panel().hostVisible);
    EXPECT_TRUE(c.panel().key("Vid_Taille_16_9"));
    EXPECT_EQ(c.panel().infoLine, "2-3 / Artiste - clip.avi");
    EXPECT_TRUE(c.panel().timerOn);
    EXPECT_FALSE(c.panel().key("Play"));
    EXPECT_TRUE(c.panel().key("Pause") && c.panel().key("Stop") && c.panel().key("NoFileMPL"));

    // A quick play of one sound file.
    ASSERT_TRUE(c.JouePlayer(song, false, true, false, true));
    EXPECT_EQ(c.MonPlayer().Filename(), song);
    EXPECT_FALSE(c.panel().hostVisible);
    EXPECT_FALSE(c.panel().key("Vid_Taille_Defaut"));
    EXPECT_EQ(c.panel().infoLine, "...1-1 / Artiste - song.mp3");
    EXPECT_EQ(c.panel().progressMax, 10);
}

TEST_F(ControllerTest, RefusalsBeforeAnythingPlays)
{
    PlayerController c(factory, &queue, hooks);
    const QString missing = dir + QStringLiteral("/gone.mp3");
    // The "<Inexistant>" marker is dropped, and the missing path is named in an information box.
    EXPECT_FALSE(c.JouePlayer(QStringLiteral("<Inexistant>") + missing, true, true, false, true));
    EXPECT_EQ(services.prompter.last().text, "Fichier '" + missing + "' inexistant!");
    EXPECT_EQ(services.prompter.last().icon(), Box::Information);

    services.prompter.boxes.clear();
    // A ".CDA" file is refused even though it exists.
    EXPECT_FALSE(c.JouePlayer(makeFile(dir, QStringLiteral("Piste01.CDA")), true, true, false, true));
    EXPECT_EQ(services.prompter.last().text, "Les fichiers 'Cda' ne peuvent pas être lus.");
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : Opération annulée");

    // A missing current entry makes the list move on, silently.
    services.prompter.boxes.clear();
    // Current entry 1 is missing, so the queue is told next() once, with no box and no engine.
    queue.entries = {missing, song};
    queue.cur = 1;
    EXPECT_FALSE(c.JouePlayer(handOver, true, false, false, true));
    EXPECT_EQ(queue.nexts, 1);
    EXPECT_TRUE(services.prompter.boxes.empty());
    EXPECT_EQ(factory.created, 0);
}

TEST_F(ControllerTest, ExternalPlayerGetsTheFileAsOneArgument)
{
    config().set(u"Prog_Player", QStringLiteral("/usr/bin/vlc"));
    config().set(u"ConfigPlayerUtilise", 1);
    PlayerController c(factory, &queue, hooks);
    // Quotes, a semicolon and $(...) in the name must reach the program unchanged as a single
    // argument. No engine is made and the timer stays off.
    const QString odd = makeFile(dir, QStringLiteral("a \"b\"; $(c).mp3"));
    EXPECT_FALSE(c.JouePlayer(odd, true, true, false, true));
    ASSERT_EQ(services.shell.launches.size(), 1u);
    EXPECT_EQ(services.shell.launches[0].program, "/usr/bin/vlc");
    EXPECT_EQ(services.shell.launches[0].arguments, QStringList{odd});
    EXPECT_EQ(factory.created, 0);
    EXPECT_FALSE(c.panel().timerOn);

    config().set(u"Prog_Player", QString());
    // With no program configured, ProgPlayer fails with a program error that shows the empty
    // program and the quoted file.
    EXPECT_FALSE(c.ProgPlayer(song));
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : ERREUR PROGRAMME");
    EXPECT_TRUE(services.prompter.last().text.contains("Procédure : ProgPlayer\nProg= - Fichier= \"" + song + "\""));
}

// A relative name that starts with "-" reaches the external player as a path, never as an option.
TEST_F(ControllerTest, ExternalPlayerNeverGetsANameThatLooksLikeAnOption)
{
    config().set(u"Prog_Player", QStringLiteral("/usr/bin/vlc"));
    config().set(u"ConfigPlayerUtilise", 1);
    PlayerController c(factory, &queue, hooks);
    makeFile(dir, QStringLiteral("--help.mp3"));
    const QString was = QDir::currentPath();
    // The test runs from dir so the relative name exists. The old directory is restored before any
    // ASSERT can end the test early.
    ASSERT_TRUE(QDir::setCurrent(dir));
    EXPECT_FALSE(c.JouePlayer(QStringLiteral("--help.mp3"), true, true, false, true));
    QDir::setCurrent(was);
    ASSERT_EQ(services.shell.launches.size(), 1u);
    // The "./" prefix keeps the name from reading as an option.
    EXPECT_EQ(services.shell.launches[0].arguments, QStringList{QStringLiteral("./--help.mp3")});
}

TEST_F(ControllerTest, StreamThatBreaksInTheMiddleIsReportedOnceAndEndsTheFile)
{
    // The error log goes to a fresh directory so its lines can be counted.
    appDirs().logDir = freshDir(QStringLiteral("log")) + u'/';
    factory.media[QStringLiteral("song.mp3")].breaksAt = 4;
    PlayerController c(factory, nullptr, hooks);
    ASSERT_TRUE(c.JouePlayer(song, true, false, false, true));
    factory.advance(3);
    c.tick();
    // At 3 s, before the break, the tick only updates the elapsed time.
    EXPECT_EQ(c.panel().elapsedText, "00:03");
    EXPECT_TRUE(services.prompter.boxes.empty());

    factory.advance(3);
    EXPECT_DOUBLE_EQ(c.MonPlayer().CurrentPosition(), 3.1) << "the last place the engine told, not 0";
    c.tick();
    // The tick finds the break: one box, playback stopped, the end shown, the timer off and only
    // Play enabled.
    ASSERT_EQ(services.prompter.boxes.size(), 1u);
    const BoxRecord box = services.prompter.last();
    EXPECT_EQ(box.title, "Auralith 2012 : ERREUR PROGRAMME");
    EXPECT_EQ(box.text, "Erreur n°438: Le flux est endommagé et ne peut pas être décodé\n\nProcédure : TimerLecteur_Timer1\n"
                        "Fichier : " + song + "\nFormat  : AUDIO [1x1]");
    EXPECT_EQ(c.MonPlayer().PlayState(), StateStopped);
    EXPECT_TRUE(c.panel().ended);
    EXPECT_FALSE(c.panel().timerOn);
    EXPECT_TRUE(c.panel().key("Play"));
    EXPECT_FALSE(c.panel().key("Pause") || c.panel().key("Stop"));
    // The engine's own words reach the error log, not the box.
    const QString log = QString::fromUtf8(readFile(appDirs().errorLogFile()));
    // One CR LF line, carrying the procedure name and the engine's own words.
    EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\"TimerLecteur_Timer1\"")));
    EXPECT_TRUE(log.contains(QStringLiteral("decoder: bad frame header")));

    // Played again, it breaks again: logged, not shown a second time.
    c.PlayNorm();
    ASSERT_EQ(c.MonPlayer().PlayState(), StatePlaying);
    factory.advance(5);
    c.tick();
    EXPECT_EQ(services.prompter.boxes.size(), 1u);
    // The second break adds a second log line but no second box.
    EXPECT_EQ(QString::fromUtf8(readFile(appDirs().errorLogFile())).count(QStringLiteral("\r\n")), 2);
    EXPECT_EQ(c.MonPlayer().PlayState(), StateStopped);

    // With a now-playing list, the list goes on as at the end of the file.
    queue.entries = {song, clip};
    queue.cur = 1;
    c.setQueue(&queue);
    // The memory is cleared so the break is shown again. With a queue, the break advances the list
    // once, as the end of a file does.
    CtlPlayer_CLS::errorMemory() = {};
    c.JouePlayer(handOver, true, false, false, true);
    factory.advance(5);
    c.tick();
    EXPECT_EQ(queue.advances, 1);
    EXPECT_EQ(services.prompter.boxes.size(), 2u);
}

TEST_F(ControllerTest, TimerShowsTimesAndAdvancesTheListAtTheEnd)
{
    PlayerController c(factory, &queue, hooks);
    queue.entries = {song};
    queue.cur = 1;
    c.JouePlayer(handOver, true, false, false, true);
    // 4.6 s shows as "00:04", but the progress value is rounded to 5.
    factory.advance(4.6);
    c.tick();
    EXPECT_EQ(c.panel().totalText, "00:10");
    EXPECT_EQ(c.panel().elapsedText, "00:04");
    EXPECT_EQ(c.panel().progressValue, 5);
    EXPECT_EQ(queue.advances, 0);

    // Paused for 100 s past the end, the list does not advance. Playing on past the end advances
    // it once.
    c.PauseNorm();
    factory.advance(100);
    c.tick();
    EXPECT_EQ(queue.advances, 0) << "a paused file is not at its end";
    c.PlayNorm();
    factory.advance(100);
    c.tick();
    EXPECT_EQ(queue.advances, 1);
}

TEST_F(ControllerTest, StepsAndSeekingStayWithinTheFile)
{
    // A step of 3 s: 0.5 stays, since nothing moves below 1 s; 2 - 3 clamps to 0; 5 + 3 = 8; 8 + 3
    // = 11 clamps to the 10-second length.
    config().set(u"Play_Interval", 3.0);
    PlayerController c(factory, &queue, hooks);
    c.JouePlayer(song, false, true, false, true);
    c.MonPlayer().setCurrentPosition(0.5);
    c.AvanceNorm();
    EXPECT_EQ(c.MonPlayer().CurrentPosition(), 0.5) << "nothing below 1 s";
    c.MonPlayer().setCurrentPosition(2);
    c.ReculeNorm();
    EXPECT_EQ(c.MonPlayer().CurrentPosition(), 0);
    c.MonPlayer().setCurrentPosition(5);
    c.AvanceNorm();
    EXPECT_EQ(c.MonPlayer().CurrentPosition(), 8);
    EXPECT_EQ(c.panel().elapsedText, "00:08");
    c.AvanceNorm();
    EXPECT_EQ(c.MonPlayer().CurrentPosition(), 10);

    c.MonPlayer().setCurrentPosition(2);
    // The left button at x 50 of 200 seeks to 50/200 * 10 = 2.5 s. The moves below, without the
    // left button or at x 0 or 200, leave it there.
    c.MyProgrB_MouseMove(true, 50, 200);
    EXPECT_DOUBLE_EQ(c.MonPlayer().CurrentPosition(), 2.5);
    for (auto [left, x] : {std::pair{false, 100}, {true, 0}, {true, 200}}) {
        c.MyProgrB_MouseMove(left, x, 200);
        EXPECT_DOUBLE_EQ(c.MonPlayer().CurrentPosition(), 2.5);
    }
}

TEST_F(ControllerTest, MuteSurvivesTheNextFileAndTheRelease)
{
    PlayerController c(factory, &queue, hooks);
    // The slider volume is set before any file exists and is applied when the first file opens.
    c.setVolumeFromSlider(-700);
    c.JouePlayer(song, false, true, false, true);
    EXPECT_EQ(engine().volume(), -700);
    EXPECT_LT(engine().calls.indexOf("setVolume -700"), engine().calls.indexOf("run"))
        << "the slider's volume goes in before the file runs";
    c.toggleMute();
    EXPECT_TRUE(c.panel().volOffPressed);
    EXPECT_EQ(engine().volume(), -10000);

    // Mute carries over to the next file, and over NoFileMPL closing the player, until it is
    // toggled off, which returns -700.
    c.JouePlayer(clip, false, true, false, true);
    EXPECT_EQ(engine().volume(), -10000) << "the next file starts muted";
    c.NoFileMPL();
    EXPECT_EQ(c.MonPlayer().PlayState(), StateClosed);
    c.JouePlayer(song, false, true, false, true);
    EXPECT_EQ(engine().volume(), -10000);
    c.toggleMute();
    EXPECT_EQ(engine().volume(), -700);
}

TEST_F(ControllerTest, StopAfterAQuickPlayLetsTheListGoOn)
{
    PlayerController c(factory, &queue, hooks);
    queue.entries = {clip, song};
    queue.cur = 1;
    c.JouePlayer(song, false, true, false, true);
    // After a quick play, Stop keeps the timer running, does not tell the queue and clears the
    // info line. The next tick then advances the list.
    c.StopNorm();
    EXPECT_TRUE(c.panel().timerOn);
    EXPECT_EQ(queue.stops, 0);
    EXPECT_TRUE(c.panel().infoLine.isEmpty());
    c.tick();
    EXPECT_EQ(queue.advances, 1);

    c.JouePlayer(handOver, true, false, false, true);
    // When playing from the list, Stop turns the timer off, tells the queue once and leaves only
    // Play enabled.
    c.StopNorm();
    EXPECT_FALSE(c.panel().timerOn);
    EXPECT_EQ(queue.stops, 1);
    EXPECT_EQ(c.MonPlayer().PlayState(), StateStopped);
    EXPECT_TRUE(c.panel().key("Play"));
    EXPECT_FALSE(c.panel().key("Stop") || c.panel().key("Pause") || c.panel().key("Avance"));
}

TEST_F(ControllerTest, PlayWhenClosedPlaysTheCurrentEntry)
{
    PlayerController c(factory, &queue, hooks);
    // An empty name with the second argument true and an empty queue makes no engine.
    c.PlayNorm(QString(), true); // nothing anywhere
    EXPECT_EQ(factory.created, 0);

    queue.entries = {song, clip};
    queue.cur = 2;
    // A closed player plays the queue's current entry, here entry 2, the clip.
    c.PlayNorm();
    EXPECT_EQ(c.MonPlayer().Filename(), clip);
    EXPECT_EQ(c.MonPlayer().PlayState(), StatePlaying);

    c.StopNorm();
    // A stopped player plays its own file again, whatever the queue's current entry is.
    queue.cur = 0;
    c.PlayNorm();
    EXPECT_EQ(c.MonPlayer().Filename(), clip) << "stopped: its own file again";
    EXPECT_EQ(c.MonPlayer().PlayState(), StatePlaying);
}

TEST_F(ControllerTest, GlobalKeysAndFullScreen)
{
    PlayerController c(factory, &queue, hooks);
    // With nothing loaded, the key creates no engine.
    c.playPauseKey(); // nothing loaded
    EXPECT_EQ(factory.created, 0);
    c.JouePlayer(clip, false, false, false, true);
    c.playPauseKey();
    EXPECT_EQ(c.MonPlayer().PlayState(), StatePaused);
    c.playPauseKey();
    EXPECT_EQ(c.MonPlayer().PlayState(), StatePlaying);
    c.toggleFullScreen();
    EXPECT_EQ(c.MonPlayer().DisplaySize(), 3);
    c.toggleFullScreen();
    EXPECT_EQ(c.MonPlayer().DisplaySize(), 0);
    c.stopKey();
    EXPECT_EQ(c.MonPlayer().PlayState(), StateStopped);

    EXPECT_TRUE(PlayerController::buttonSharesModifier(1, 1));  // left + Shift
    EXPECT_TRUE(PlayerController::buttonSharesModifier(4, 5));  // middle + Alt (and Shift)
    EXPECT_FALSE(PlayerController::buttonSharesModifier(1, 2)); // left + Ctrl
    EXPECT_FALSE(PlayerController::buttonSharesModifier(2, 0));
}

TEST_F(ControllerTest, FullScreenEndsWithThePicture)
{
    // A second video, to see full screen carried from one video to the next.
    const QString film = makeFile(dir, QStringLiteral("film.avi"), aviHeader(640, 480, "MJPG"));
    factory.media[QStringLiteral("film.avi")] = {20, QSize(640, 480)};
    PlayerController c(factory, &queue, hooks);

    // Stop.
    c.JouePlayer(clip, false, false, false, true);
    c.toggleFullScreen();
    ASSERT_EQ(c.MonPlayer().DisplaySize(), 3);
    // Stop leaves full screen in both the player and the engine.
    c.StopNorm();
    EXPECT_EQ(c.MonPlayer().DisplaySize(), 0);
    EXPECT_FALSE(engine().fullScreen);

    // The end of the last video.
    c.PlayNorm();
    c.toggleFullScreen();
    // 31 s is past the 30-second clip and the queue is empty, so the tick stops playback and
    // leaves full screen.
    factory.advance(31);
    c.tick();
    EXPECT_EQ(c.MonPlayer().PlayState(), StateStopped);
    EXPECT_EQ(c.MonPlayer().DisplaySize(), 0);
    EXPECT_FALSE(engine().fullScreen);

    // From one video to the next it stays; a sound file leaves it.
    c.JouePlayer(clip, false, false, false, true);
    c.toggleFullScreen();
    c.JouePlayer(film, false, false, false, true);
    EXPECT_EQ(c.MonPlayer().DisplaySize(), 3);
    EXPECT_TRUE(engine().fullScreen);
    c.JouePlayer(song, false, false, false, true);
    EXPECT_EQ(c.MonPlayer().DisplaySize(), 0);
    EXPECT_FALSE(engine().fullScreen);
    c.toggleFullScreen();
    EXPECT_EQ(c.MonPlayer().DisplaySize(), 0) << "no full screen for a sound file";
}

TEST_F(ControllerTest, RateWindow)
{
    PlayerController c(factory, &queue, hooks);
    c.JouePlayer(song, false, true, false, true);
    EXPECT_EQ(PlayerController::rateButtons(), QStringList({"0.5x", "0.75x", "1x", "1.5x", "2x"}));
    // The button text "0.75x" becomes the field "0.75" and the engine's rate.
    c.rateButton(QStringLiteral("0.75x"));
    EXPECT_EQ(c.rateField(), "0.75");
    EXPECT_EQ(engine().rate(), 0.75);

    EXPECT_EQ(PlayerController::screenSaverCaption(600), "Active la mise en veille de l'écran (Délai=600 secondes)");
    // false inhibits the screen saver through the fake shell, and true lifts the inhibition.
    c.setScreenSaverActive(false);
    EXPECT_TRUE(services.shell.inhibited);
    c.setScreenSaverActive(true);
    EXPECT_FALSE(services.shell.inhibited);

    // The state report is shown in a box with its own title.
    c.showStateReport();
    EXPECT_EQ(services.prompter.last().title, "Auralith 2012 : Etat du player");
}

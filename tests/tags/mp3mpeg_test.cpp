#include "tags/mp3mpeg.h"
#include "support/testenv.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include "support/tagfixtures.h"

#include <gtest/gtest.h>

using namespace au;

namespace {

bool haveTools(const QStringList &tools)
{
    for (const QString &t : tools)
        if (QStandardPaths::findExecutable(t).isEmpty() && !QFile::exists(t))
            return false;
    return true;
}

// What mutagen makes of the first frame and of its Xing header: the independent view of the stream.
const char *kMutagen = R"(
import sys, json
from mutagen.mp3 import MP3, MPEGFrame
from mutagen.mp3._util import XingHeader, XingHeaderError
path = sys.argv[1]
i = MP3(path).info
fo = open(path, 'rb'); fo.seek(i.frame_offset)
fr = MPEGFrame(fo)
out = dict(version=i.version, layer=i.layer, rate=i.sample_rate, mode=i.mode, offset=fr.frame_offset,
           bitrate=i.bitrate)
try:
    fo.seek(fr.frame_offset + XingHeader.get_offset(fr))
    x = XingHeader(fo)
    if not x.is_info:
        out['frames'] = x.frames; out['bytes'] = x.bytes
except XingHeaderError:
    pass
print(json.dumps(out))
)";

QJsonObject mutagen(const QString &path)
{
    QByteArray out;
    if (!test::runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kMutagen), path}, &out))
        return {};
    return QJsonDocument::fromJson(out).object();
}

// A 4-byte MPEG frame header.
QByteArray header(quint8 b1, quint8 b2, quint8 b3)
{
    return QByteArray("\xFF", 1) + char(b1) + char(b2) + char(b3);
}

void putBE32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (24 - 8 * i));
}

void putLE32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

QByteArray withHeaderAt(qsizetype size, qsizetype at, const QByteArray &head)
{
    QByteArray b(size, '\0');
    b.replace(at, head.size(), head);
    return b;
}

Mp3_Mpeg_CLS analyse(const QByteArray &bytes, bool rejectLayerI = true)
{
    qint64 start = 1;
    return Mp3_Mpeg_CLS::AnalyseBytes(bytes, rejectLayerI, start);
}

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, no CRC.
const QByteArray kM1L3 = header(0xFB, 0x90, 0x00);

} // namespace

// The analysis of real streams made by lame and ffmpeg against mutagen's reading of the same bytes. The
// duration and the VBR bit rate follow the program's own formulas (whole file from the header; 38 frames
// a second for every sampling rate), so they are derived here from the header values, not from mutagen.
TEST(Mp3Mpeg, RealStreamsAgreeWithMutagen)
{
    if (!haveTools({QStringLiteral("lame"), QStringLiteral("sox"), QStringLiteral("/usr/bin/python3")}))
        GTEST_SKIP() << "lame, sox or python3 missing";
    if (!test::runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen")}))
        GTEST_SKIP() << "mutagen missing";
    const QString dir = test::freshDir(QStringLiteral("mpeg"));
    const QString stereo = dir + QStringLiteral("/s.wav"), mono = dir + QStringLiteral("/m.wav");
    ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                            QStringLiteral("-c"), QStringLiteral("2"), stereo, QStringLiteral("synth"),
                                            QStringLiteral("12"), QStringLiteral("pinknoise")}));
    ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {stereo, QStringLiteral("-c"), QStringLiteral("1"), mono}));

    struct Case {
        const char *name;
        bool mono;
        QStringList lame;
        const char *mpeg;
        const char *vbr;
        int gap;
    } cases[] = {
        {"m1cbr", false, {"-b", "128", "--cbr"}, "1.0", "", 0},
        {"m2cbr", false, {"--resample", "22.05", "-b", "64", "--cbr"}, "2.0", "", 0},
        {"m25cbr", false, {"--resample", "11.025", "-b", "32", "--cbr"}, "2.5", "", 0},
        {"m1vbr", false, {"-V", "2"}, "1.0", "VBR Xing", 36},
        {"m1monovbr", true, {"-m", "m", "-V", "4"}, "1.0", "VBR Xing", 21},
        {"m2vbr", false, {"--resample", "22.05", "-V", "4"}, "2.0", "VBR Xing", 21},
        {"m25monovbr", true, {"-m", "m", "--resample", "8", "-V", "6"}, "2.5", "VBR Xing", 13},
        {"m2monocbr", true, {"-m", "m", "--resample", "16", "-b", "32", "--cbr"}, "2.0", "", 0},
    };
    static const char *const modes[] = {"Stereo", "Joint Stereo", "Double Cha", "Mono"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mp3 = dir + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".mp3");
        ASSERT_TRUE(test::runTool(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + c.lame
                                                    + QStringList{c.mono ? mono : stereo, mp3}));
        const QJsonObject m = mutagen(mp3);
        ASSERT_FALSE(m.isEmpty());
        const Mp3_Mpeg_CLS r = Mp3_Mpeg_CLS::Analyse(mp3);
        ASSERT_TRUE(r.Valide());
        EXPECT_EQ(r.Mpeg(), QLatin1String(c.mpeg));
        EXPECT_EQ(r.Mpeg().toDouble(), m[u"version"].toDouble());
        EXPECT_EQ(r.Layer(), QStringLiteral("III"));
        EXPECT_EQ(r.Frequence(), m[u"rate"].toInteger());
        EXPECT_EQ(r.Mode(), QLatin1String(modes[m[u"mode"].toInt()]));
        EXPECT_EQ(r.EntetePos(), m[u"offset"].toInteger());
        EXPECT_EQ(r.Taille(), QFile(mp3).size());
        EXPECT_EQ(r.Vbr(), QLatin1String(c.vbr));
        if (r.Vbr().isEmpty()) {
            // lame's CBR "Info" header is not a VBR header.
            EXPECT_EQ(r.BitRate() * 1000, m[u"bitrate"].toInt());
            EXPECT_EQ(r.Duree(), (r.Taille() - r.EntetePos()) * 8 / 1000 / r.BitRate());
        } else {
            ASSERT_TRUE(m.contains(u"frames"));
            const qint64 frames = m[u"frames"].toInteger(), bytes = m[u"bytes"].toInteger();
            EXPECT_EQ(r.Vbr_Gap(), c.gap);
            EXPECT_EQ(r.Frames(), frames);
            EXPECT_EQ(r.Vbr_Len(), bytes);
            const qint64 rate = bytes * 8 / 1000 / (frames / 38 - 1);
            EXPECT_EQ(r.BitRate(), rate);
            EXPECT_EQ(r.Duree(), bytes * 8 / 1000 / rate);
        }
        EXPECT_EQ(Mp3_Mpeg_CLS::Analyse(mp3).Vbr().isEmpty(), !isMpegVbr(mp3));
    }
}

// An ID3v2 tag in front: from the position after the tag (as the file information dialog asks) and from
// the start of the file, where a UTF-16 text of the tag holds 0xFF 0xFE, a Layer I look-alike.
TEST(Mp3Mpeg, HeaderAfterTagAndInsideRiff)
{
    if (!haveTools({QStringLiteral("lame"), QStringLiteral("sox"), QStringLiteral("ffmpeg"), QStringLiteral("/usr/bin/python3")}))
        GTEST_SKIP() << "lame, sox, ffmpeg or python3 missing";
    const QString dir = test::freshDir(QStringLiteral("mpegtag"));
    const QString wav = dir + QStringLiteral("/s.wav"), mp3 = dir + QStringLiteral("/t.mp3");
    ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                            QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                            QStringLiteral("4"), QStringLiteral("sine"), QStringLiteral("440")}));
    ASSERT_TRUE(test::runTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"),
                                             QStringLiteral("--cbr"), wav, mp3}));
    if (!test::runTool(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1\nt = ID3()\n"
                             "t.add(TIT2(encoding=1, text='\u00e9t\u00e9 \u00ff'))\nt.add(TPE1(encoding=1, text='x' * 300))\n"
                             "t.save(sys.argv[1], v2_version=3)"),
              mp3}))
        GTEST_SKIP() << "mutagen missing";
    const QByteArray bytes = test::readFile(mp3);
    ASSERT_TRUE(bytes.startsWith("ID3"));
    const qint64 tagSize = (qint64(bytes[6]) << 21) | (qint64(bytes[7]) << 14) | (qint64(bytes[8]) << 7) | bytes[9];
    const qint64 expected = mutagen(mp3)[u"offset"].toInteger();
    ASSERT_GE(expected, tagSize + 10);

    qint64 start = tagSize + 11;
    EXPECT_EQ(Mp3_Mpeg_CLS::Analyse(mp3, true, start).EntetePos(), expected);
    EXPECT_EQ(start, tagSize + 11);
    const Mp3_Mpeg_CLS fromOne = Mp3_Mpeg_CLS::Analyse(mp3);
    EXPECT_TRUE(fromOne.Valide());
    EXPECT_EQ(fromOne.EntetePos(), expected);
    EXPECT_EQ(fromOne.BitRate(), 128);

    // MP3 in a WAV container: the start moves to the "data" chunk's content.
    const QString wrapped = dir + QStringLiteral("/w.wav");
    ASSERT_TRUE(test::runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                               QStringLiteral("-i"), wav, QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                                               QStringLiteral("-b:a"), QStringLiteral("160k"), QStringLiteral("-f"),
                                               QStringLiteral("wav"), wrapped}));
    const QByteArray w = test::readFile(wrapped);
    const qint64 data = w.indexOf("data") + 8;
    ASSERT_GT(data, 8);
    start = 1;
    const Mp3_Mpeg_CLS r = Mp3_Mpeg_CLS::Analyse(wrapped, true, start);
    EXPECT_TRUE(r.Valide());
    EXPECT_EQ(start, data + 1);
    EXPECT_EQ(r.EntetePos(), w.indexOf("\xFF\xFB", data));
    EXPECT_EQ(r.BitRate(), 160);
    bool found = false;
    QString kind = QStringLiteral("x");
    qint64 s = 1;
    EXPECT_EQ(mpegHeaderOffset(wrapped, s, &kind, &found), r.EntetePos());
    EXPECT_TRUE(found);
    EXPECT_TRUE(kind.isEmpty());
}

namespace {

// Puts an ID3v2.3 tag in front of the file with mutagen: a title and, when `picture` is not negative, a
// picture of that many bytes (none of them 0xFF, so the picture holds no false frame header); an ID3v1
// block at the end when asked.
const char *kTagInFront = R"(
import sys
from mutagen.id3 import ID3, TIT2, APIC
path, picture, v1 = sys.argv[1], int(sys.argv[2]), sys.argv[3] == '1'
t = ID3()
t.add(TIT2(encoding=0, text='Titre'))
if picture >= 0:
    t.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='', data=bytes(i % 251 for i in range(picture))))
t.save(path, v2_version=3, v1=2 if v1 else 0)
)";

// The duration ffprobe gives the audio stream, in seconds; -1 when it cannot tell.
double ffprobeDuration(const QString &path)
{
    QByteArray out;
    if (!test::runTool(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                                   QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                                                   QStringLiteral("stream=duration"), QStringLiteral("-of"),
                                                   QStringLiteral("default=nw=1:nk=1"), path},
                       &out))
        return -1;
    bool ok = false;
    const double d = QString::fromLatin1(out).trimmed().toDouble(&ok);
    return ok ? d : -1;
}

} // namespace

// A minute of lame-encoded sound behind ID3v2 tags of every size, up to tags larger than the stream: the
// VBR average comes from the stream's own bytes (the Xing byte count), so the tag in front changes
// nothing. Against mutagen (frame offset, Xing counts, bit rate) and ffprobe (duration); the program's
// figures count 38 frames a second and whole seconds, hence the tolerances.
TEST(Mp3Mpeg, VbrAverageWhateverTheTagInFront)
{
    if (!haveTools({QStringLiteral("lame"), QStringLiteral("sox"), QStringLiteral("ffprobe"), QStringLiteral("/usr/bin/python3")}))
        GTEST_SKIP() << "lame, sox, ffprobe or python3 missing";
    if (!test::haveMutagen())
        GTEST_SKIP() << "mutagen missing";
    const QString dir = test::freshDir(QStringLiteral("vbrtag"));
    const QString wav = dir + QStringLiteral("/s.wav");
    ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                      QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                                      QStringLiteral("60"), QStringLiteral("pinknoise")}));
    const struct {
        const char *encoding;
        QStringList lame;
    } encodings[] = {
        {"V2", {"-V", "2"}},
        {"V6", {"-V", "6"}},
        {"MPEG-2 V4", {"--resample", "22.05", "-V", "4"}},
        {"CBR 128", {"-b", "128", "--cbr"}},
    };
    for (const auto &e : encodings)
        ASSERT_TRUE(test::runTool(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + e.lame
                                      + QStringList{wav, dir + QLatin1Char('/') + QLatin1String(e.encoding) + QStringLiteral(".mp3")}));

    const struct {
        const char *encoding;
        int picture; // bytes; -1: no tag at all
        bool id3v1;
    } cases[] = {
        {"V2", -1, false},
        {"V2", 60000, false},          // a tag much smaller than the stream
        {"V2", 900000, true},          // larger than the stream (about 800 KB)
        {"V6", 500000, false},         // larger than the stream (about 450 KB)
        {"MPEG-2 V4", 400000, true},   // larger than the stream (about 340 KB)
        {"CBR 128", 1200000, false},   // constant bit rate: the whole rest of the file counts
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString what = QStringLiteral("%1, picture %2, ID3v1 %3").arg(QLatin1String(c.encoding)).arg(c.picture).arg(c.id3v1);
        SCOPED_TRACE(what.toStdString());
        const QString mp3 = dir + QStringLiteral("/c%1.mp3").arg(n++);
        ASSERT_TRUE(QFile::copy(dir + QLatin1Char('/') + QLatin1String(c.encoding) + QStringLiteral(".mp3"), mp3));
        if (c.picture >= 0 || c.id3v1) {
            ASSERT_TRUE(test::runPython(QString::fromLatin1(kTagInFront),
                                        {mp3, QString::number(c.picture), c.id3v1 ? QStringLiteral("1") : QStringLiteral("0")}));
        }
        const QJsonObject m = mutagen(mp3);
        ASSERT_FALSE(m.isEmpty());
        const double seconds = ffprobeDuration(mp3);
        ASSERT_GT(seconds, 59);

        // From the start of the file (the VBR search, the tag writer) and from the end of the tag (the
        // file information dialog): the same stream.
        qint64 afterTag = m[u"offset"].toInteger() + 1;
        for (qint64 start : {qint64(1), afterTag}) {
            const Mp3_Mpeg_CLS r = Mp3_Mpeg_CLS::Analyse(mp3, true, start);
            ASSERT_TRUE(r.Valide());
            EXPECT_EQ(r.EntetePos(), m[u"offset"].toInteger());
            EXPECT_NEAR(r.Duree(), seconds, 2.0);
            EXPECT_NEAR(r.BitRate(), m[u"bitrate"].toInt() / 1000.0, 1 + m[u"bitrate"].toInt() * 0.03 / 1000);
            if (QLatin1String(c.encoding).startsWith(QLatin1String("CBR"))) {
                EXPECT_TRUE(r.Vbr().isEmpty());
                EXPECT_EQ(r.BitRate(), 128);
                continue;
            }
            EXPECT_EQ(r.Vbr(), QStringLiteral("VBR Xing"));
            const qint64 frames = m[u"frames"].toInteger(), bytes = m[u"bytes"].toInteger();
            EXPECT_EQ(r.Frames(), frames);
            EXPECT_EQ(r.Vbr_Len(), bytes);
            EXPECT_EQ(r.BitRate(), bytes * 8 / 1000 / (frames / 38 - 1));
            EXPECT_EQ(r.Duree(), bytes * 8 / 1000 / r.BitRate());
        }
    }
}

// Header decoding, frame count and duration on hand-made streams.
TEST(Mp3Mpeg, DecodesHeaderFields)
{
    // 128 kbit/s MPEG-1 Layer III, 4,000,000 bytes, first frame at 1,000: trunc(3,999,000 x 8 / 1000 / 128).
    const Mp3_Mpeg_CLS cbr = analyse(withHeaderAt(4000000, 1000, kM1L3));
    EXPECT_TRUE(cbr.Valide());
    EXPECT_EQ(cbr.EntetePos(), 1000);
    EXPECT_EQ(cbr.Duree(), 249);
    EXPECT_EQ(cbr.Frames(), 4000000 / 417);
    EXPECT_EQ(cbr.Frequence(), 44100);
    EXPECT_FALSE(cbr.CRC());
    EXPECT_EQ(cbr.Emphasis(), QStringLiteral("Aucun"));
    EXPECT_TRUE(cbr.Vbr().isEmpty());

    struct Row {
        quint8 b1, b2, b3;
        const char *mpeg, *layer;
        int bitRate;
        qint64 rate;
        const char *mode, *modeExt, *emphasis;
        bool crc, padded, priv, copyright, original;
    } rows[] = {
        {0xFB, 0x92, 0x64, "1.0", "III", 128, 44100, "Joint Stereo", "Stereo : OFF - MS Stereo : ON", "Aucun", false, true, false, false, true},
        {0xFA, 0xE5, 0x7D, "1.0", "III", 320, 48000, "Joint Stereo", "Stereo : ON - MS Stereo : ON", "50/15 ms", true, false, true, true, true},
        {0xFD, 0xA8, 0x52, "1.0", "II", 192, 32000, "Joint Stereo", "Bands 8 to 31", "Réservé", false, false, false, false, false},
        {0xF3, 0x84, 0xC3, "2.0", "III", 64, 24000, "Mono", "", "CCIT J.17", false, false, false, false, false},
        {0xE3, 0x58, 0x80, "2.5", "III", 40, 8000, "Double Cha", "", "Aucun", false, false, false, false, false},
        {0xF5, 0xE0, 0x30, "2.0", "II", 160, 22050, "Stereo", "", "Aucun", false, false, false, false, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.mpeg) + " " + r.layer + " " + r.mode);
        const Mp3_Mpeg_CLS m = analyse(withHeaderAt(100000, 0, header(r.b1, r.b2, r.b3)));
        ASSERT_TRUE(m.Valide());
        EXPECT_EQ(m.Mpeg(), QString::fromUtf8(r.mpeg));
        EXPECT_EQ(m.Layer(), QString::fromUtf8(r.layer));
        EXPECT_EQ(m.BitRate(), r.bitRate);
        EXPECT_EQ(m.Frequence(), r.rate);
        EXPECT_EQ(m.Mode(), QString::fromUtf8(r.mode));
        EXPECT_EQ(m.ModeExt(), QString::fromUtf8(r.modeExt));
        EXPECT_EQ(m.Emphasis(), QString::fromUtf8(r.emphasis));
        EXPECT_EQ(m.CRC(), r.crc);
        EXPECT_EQ(m.Padded(), r.padded);
        EXPECT_EQ(m.PrivateBit(), r.priv);
        EXPECT_EQ(m.Copyright(), r.copyright);
        EXPECT_EQ(m.Original(), r.original);
        // 144 for every version, plus the padding bit.
        EXPECT_EQ(m.Frames(), 100000 / (qint64(r.bitRate) * 144000 / r.rate) + (r.padded ? 1 : 0));
    }
}

// Candidates that are skipped, and the search going on after them.
TEST(Mp3Mpeg, SkipsBadCandidates)
{
    struct Row {
        const char *what;
        QByteArray prefix;
        bool rejectLayerI;
        qint64 expectedPos;   // -1: nothing found
        const char *layer;
    } rows[] = {
        {"0xFF 0x00 is not a sync", QByteArray("\xFF\x00\xFF\x00", 4), true, 4, "III"},
        {"reserved version", header(0xEA, 0x90, 0x00), true, 4, "III"},
        {"reserved layer", header(0xF9, 0x90, 0x00), true, 4, "III"},
        {"Layer I rejected", header(0xFF, 0x90, 0x00), true, 4, "III"},
        {"Layer I accepted when asked", header(0xFF, 0x90, 0x00), false, 0, "I"},
        {"free-format bit rate", header(0xFB, 0x00, 0x00), true, 4, "III"},
        {"bit-rate index 15", header(0xFB, 0xF0, 0x00), true, 4, "III"},
        {"sampling-rate index 3", header(0xFB, 0x9C, 0x00), true, 4, "III"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        QByteArray b = r.prefix + kM1L3 + QByteArray(2000, '\0');
        const Mp3_Mpeg_CLS m = analyse(b, r.rejectLayerI);
        ASSERT_TRUE(m.Valide());
        EXPECT_EQ(m.EntetePos(), r.expectedPos);
        EXPECT_EQ(m.Layer(), QString::fromUtf8(r.layer));
    }

    // Nothing acceptable, too short, or a sync at the very end: the empty result.
    const QByteArray none[] = {
        QByteArray(3000, '\0'),
        kM1L3 + QByteArray(20, '\0'),                 // shorter than start + 25
        QByteArray(100, '\0') + QByteArray("\xFF\xFB", 2),
        QByteArray(100, '\0') + header(0xFF, 0x90, 0x00) + QByteArray(40, '\0'),
    };
    for (const QByteArray &b : none) {
        const Mp3_Mpeg_CLS m = analyse(b);
        EXPECT_FALSE(m.Valide());
        EXPECT_EQ(m.EntetePos(), 0);
        EXPECT_EQ(m.Taille(), 0);
        EXPECT_TRUE(m.Mpeg().isEmpty());
        EXPECT_TRUE(m.Vbr().isEmpty());
    }
    // A start below 1 counts as 1; a start past the header does not see it.
    qint64 start = -5;
    EXPECT_EQ(Mp3_Mpeg_CLS::AnalyseBytes(withHeaderAt(3000, 0, kM1L3), true, start).EntetePos(), 0);
    EXPECT_EQ(start, 1);
    start = 2;
    EXPECT_FALSE(Mp3_Mpeg_CLS::AnalyseBytes(withHeaderAt(3000, 0, kM1L3), true, start).Valide());
}

TEST(Mp3Mpeg, XingAndVbriHeaders)
{
    // Xing: 3,800 frames and 5,000,000 bytes at offset 0 -> trunc(40,000 / 99) = 404 kbit/s, 99 s.
    QByteArray x = withHeaderAt(5000, 0, kM1L3);
    x.replace(36, 4, "Xing");
    putBE32(x, 40, 3);
    putBE32(x, 44, 3800);
    putBE32(x, 48, 5000000);
    Mp3_Mpeg_CLS m = analyse(x);
    EXPECT_TRUE(m.Valide());
    EXPECT_EQ(m.Vbr(), QStringLiteral("VBR Xing"));
    EXPECT_EQ(m.Vbr_Gap(), 36);
    EXPECT_EQ(m.Vbr_Len(), 5000000);
    EXPECT_EQ(m.Frames(), 3800);
    EXPECT_EQ(m.BitRate(), 404);
    EXPECT_EQ(m.Duree(), 99);
    EXPECT_EQ(m.Frequence(), 44100);

    // "XING" in capitals counts; a frame count without byte count uses the file length.
    QByteArray caps = x;
    caps.replace(36, 4, "XING");
    putBE32(caps, 40, 1);
    putBE32(caps, 44, 380);
    m = analyse(caps);
    EXPECT_EQ(m.Vbr_Len(), 5000);
    EXPECT_EQ(m.BitRate(), 5000 * 8 / 1000 / 9);

    // Without the frame-count flag: not valid, every decoded value kept, the byte count read where the
    // format puts it (right after the flags when there is no frame count).
    QByteArray noFrames = withHeaderAt(5000, 0, kM1L3);
    noFrames.replace(36, 4, "Xing");
    putBE32(noFrames, 40, 2);
    putBE32(noFrames, 44, 4321);
    m = analyse(noFrames);
    EXPECT_FALSE(m.Valide());
    EXPECT_EQ(m.Vbr(), QStringLiteral("VBR Xing"));
    EXPECT_EQ(m.Vbr_Len(), 4321);
    EXPECT_EQ(m.BitRate(), 128);
    EXPECT_EQ(m.Duree(), 5000 * 8 / 1000 / 128);
    EXPECT_EQ(m.Frames(), 5000 / 417);

    // A Xing header that announces too few frames (division by zero, or a zero count) or an absurd
    // length abandons that candidate; the next header in the file is taken.
    for (quint32 frames : {0u, 37u, 75u}) {
        SCOPED_TRACE(frames);
        QByteArray bad = x;
        putBE32(bad, 44, frames);
        bad.replace(3000, 4, kM1L3);
        m = analyse(bad);
        EXPECT_TRUE(m.Valide());
        EXPECT_EQ(m.EntetePos(), 3000);
        EXPECT_TRUE(m.Vbr().isEmpty()); // nothing of the abandoned candidate is left
    }
    QByteArray shortLen = x;
    putBE32(shortLen, 48, 0);
    EXPECT_TRUE(analyse(shortLen).Vbr().isEmpty());

    // MPEG-2 mono: the Xing header is 13 bytes after the frame start; the rate stays the header's.
    QByteArray m2 = withHeaderAt(5000, 0, header(0xF3, 0x84, 0xC0));
    m2.replace(13, 4, "Xing");
    putBE32(m2, 17, 1);
    putBE32(m2, 21, 760);
    m = analyse(m2);
    EXPECT_EQ(m.Vbr(), QStringLiteral("VBR Xing"));
    EXPECT_EQ(m.Vbr_Gap(), 13);
    EXPECT_EQ(m.Frequence(), 24000);
    EXPECT_EQ(m.BitRate(), 5000 * 8 / 1000 / 19);

    // VBRI: always 36 bytes after the frame start; the reported gap is the Xing gap of the header.
    for (quint8 b3 : {quint8(0x00), quint8(0xC0)}) {
        QByteArray v = withHeaderAt(400000, 0, header(0xFB, 0x90, b3));
        v.replace(36, 4, "VBRI");
        v[40] = 0, v[41] = 1;
        v[42] = 0x03, v[43] = 0xE8;         // delay 1000
        putBE32(v, 46, 300000);
        putBE32(v, 50, 1140);
        m = analyse(v);
        EXPECT_EQ(m.Vbr(), QStringLiteral("VBRI"));
        EXPECT_EQ(m.Vbr_Gap(), b3 ? 21 : 36);
        EXPECT_EQ(m.Vbr_Len(), 300000);
        EXPECT_EQ(m.Frames(), 1140);
        EXPECT_EQ(m.BitRate(), (300000 - 1000) * 8 / 1000 / 29);
        EXPECT_EQ(m.Duree(), (300000 - 1000) * 8 / 1000 / m.BitRate());
    }
}

// The VBR average over the stream's bytes: the byte count of the VBR header wherever the stream starts,
// else the rest of the file less a trailing ID3v1 block. Streams made by hand behind a block of NULs
// standing for a tag.
TEST(Mp3Mpeg, VbrAverageOverTheStreamBytes)
{
    // A frame header with a Xing header (flags, frame count, byte count when given) or a VBRI header.
    auto xingFrame = [](quint32 frames, qint64 bytes) {
        QByteArray f = kM1L3 + QByteArray(200, '\0');
        f.replace(36, 4, "Xing");
        putBE32(f, 40, bytes < 0 ? 1 : 3);
        putBE32(f, 44, frames);
        if (bytes >= 0)
            putBE32(f, 48, quint32(bytes));
        return f;
    };
    auto vbriFrame = [](quint16 delay, quint32 bytes, quint32 frames) {
        QByteArray f = kM1L3 + QByteArray(200, '\0');
        f.replace(36, 4, "VBRI");
        f[42] = char(delay >> 8), f[43] = char(delay & 0xFF);
        putBE32(f, 46, bytes);
        putBE32(f, 50, frames);
        return f;
    };
    QByteArray id3v1("TAG");
    id3v1 += QByteArray(125, ' ');
    const struct {
        const char *what;
        qint64 tag;         // bytes in front of the stream
        QByteArray frame;
        qint64 streamBytes; // bytes of the file from the frame on, before any ID3v1 block
        bool withId3v1;
        int bitRate;
        qint64 duration;
    } rows[] = {
        // 760 frames: 19 "seconds"; 300,000 bytes: trunc(2,400 / 19) = 126 kbit/s, trunc(2,400 / 126) = 19 s.
        {"Xing, no tag", 0, xingFrame(760, 300000), 300000, false, 126, 19},
        {"Xing behind a smaller tag", 100000, xingFrame(760, 300000), 300000, false, 126, 19},
        {"Xing behind a larger tag", 1000000, xingFrame(760, 300000), 300000, true, 126, 19},
        // No byte count: 76 frames, 1 "second"; 100,100 bytes: trunc(800.8) = 800, an ID3v1 block not
        // counted (with its 128 bytes it would be 801).
        {"Xing without byte count", 5000, xingFrame(76, -1), 100100, false, 800, 1},
        {"Xing without byte count, ID3v1", 5000, xingFrame(76, -1), 100100, true, 800, 1},
        // VBRI: the delay is taken off the byte count: trunc(299,000 x 8 / 1000 / 29) = 82, trunc(2,392 / 82) = 29.
        {"VBRI behind a larger tag", 400000, vbriFrame(1000, 300000, 1140), 300000, false, 82, 29},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        QByteArray file = QByteArray(r.tag, '\0') + r.frame;
        file += QByteArray(r.streamBytes - r.frame.size(), '\0');
        if (r.withId3v1)
            file += id3v1;
        const Mp3_Mpeg_CLS m = analyse(file);
        ASSERT_TRUE(m.Valide());
        EXPECT_EQ(m.EntetePos(), r.tag);
        EXPECT_FALSE(m.Vbr().isEmpty());
        EXPECT_EQ(m.BitRate(), r.bitRate);
        EXPECT_EQ(m.Duree(), r.duration);
    }
}

// RIFF chunk walk: pad bytes of odd chunks, and sizes that leave the file or would loop.
TEST(Mp3Mpeg, RiffWalk)
{
    auto chunk = [](const char *id, const QByteArray &body, bool pad) {
        QByteArray c = QByteArray(id, 4) + QByteArray(4, '\0') + body;
        putLE32(c, 4, quint32(body.size()));
        if (pad && body.size() % 2)
            c += '\0';
        return c;
    };
    const QByteArray audio = kM1L3 + QByteArray(3000, '\0');
    const QByteArray head = QByteArray("RIFF\0\0\0\0WAVE", 12);

    // An odd "LIST" chunk with its pad byte; its body holds a false sync that must not be taken.
    QByteArray riff = head + chunk("fmt ", QByteArray(16, '\x01'), true)
                      + chunk("LIST", QByteArray("\xFF\xFB\x90", 3), true) + chunk("DATA", audio, true);
    const qint64 dataAt = riff.indexOf("DATA") + 8;
    qint64 start = 1;
    Mp3_Mpeg_CLS m = Mp3_Mpeg_CLS::AnalyseBytes(riff, true, start);
    EXPECT_TRUE(m.Valide());
    EXPECT_EQ(m.EntetePos(), dataAt);
    EXPECT_EQ(start, dataAt + 1);

    // Chunk sizes that run past the end or wrap: the walk ends at the end of the file, nothing found.
    for (quint32 size : {0xFFFFFFF8u, 0xFFFFFFFFu, 0x7FFFFFFFu, 4000u}) {
        SCOPED_TRACE(size);
        QByteArray bad = head + chunk("fmt ", QByteArray(16, '\0'), true) + chunk("data", audio, true);
        putLE32(bad, 16, size);
        start = 1;
        m = Mp3_Mpeg_CLS::AnalyseBytes(bad, true, start);
        EXPECT_FALSE(m.Valide());
        EXPECT_EQ(start, bad.size() + 1);
    }
    // No data chunk at all.
    start = 1;
    EXPECT_FALSE(Mp3_Mpeg_CLS::AnalyseBytes(head + chunk("junk", audio, true), true, start).Valide());
}

TEST(Mp3Mpeg, PropertyList)
{
    const Mp3_Mpeg_CLS cbr = analyse(withHeaderAt(4000000, 1000, header(0xFB, 0x92, 0x64)));
    const auto rows = cbr.propertyList();
    QStringList names, values;
    for (const auto &r : rows)
        names << r.first, values << r.second;
    EXPECT_EQ(names, QString::fromUtf8("Valide|Taille|Début entête MPeg|Durée|Mpeg|Layer|Débit|Trames|Fréquence|"
                                       "Mode|CRC|Copyright|Original|Accentuation|Extension de mode|Remplissage|"
                                       "Bit privé|Vbr")
                         .split(QLatin1Char('|')));
    EXPECT_EQ(values[0], QStringLiteral("Vrai"));
    EXPECT_EQ(values[1], QStringLiteral("3,81 Mo (4\u00A0000\u00A0000 octets)"));
    EXPECT_EQ(values[2], QStringLiteral("1000"));
    EXPECT_EQ(values[3], QStringLiteral("249 secondes (04:09)"));
    EXPECT_EQ(values[6], QStringLiteral("128 kbit"));
    EXPECT_EQ(values[8], QStringLiteral("44100 Hz"));
    EXPECT_EQ(values[10], QStringLiteral("Faux"));
    EXPECT_EQ(values[14], QStringLiteral("Stereo : OFF - MS Stereo : ON"));

    QByteArray x = withHeaderAt(5000, 0, kM1L3);
    x.replace(36, 4, "Xing");
    putBE32(x, 40, 3);
    putBE32(x, 44, 76);
    putBE32(x, 48, 60000000); // 480,000 kbit / 1 -> beyond a 16-bit bit rate: abandoned
    EXPECT_FALSE(analyse(x).Valide());
    putBE32(x, 48, 2000000);
    const auto vrows = analyse(x).propertyList();
    ASSERT_EQ(vrows.size(), 20);
    EXPECT_EQ(vrows[3].second, QStringLiteral("1 secondes (00:01)"));
    EXPECT_EQ(vrows[18], qMakePair(QStringLiteral("Vbr décalage"), QStringLiteral("36")));
    EXPECT_EQ(vrows[19].second, QStringLiteral("1,91 Mo (2\u00A0000\u00A0000 octets)"));

    // Size texts: the largest unit the size exceeds.
    EXPECT_EQ(mpegSizeText(1536), QStringLiteral("1,50 Ko"));
    EXPECT_EQ(mpegSizeText(1024), QStringLiteral("1024,00 Oct"));
    EXPECT_EQ(mpegSizeText(1), QString());
    EXPECT_EQ(mpegSizeText(qint64(5) << 30), QStringLiteral("5,00 Go"));
    EXPECT_EQ(groupedByteCount(999), QStringLiteral("999"));
    EXPECT_EQ(groupedByteCount(1000), QStringLiteral("1\u00A0000"));
}

TEST(Mp3Mpeg, LongDurationText)
{
    // 32 kbit/s for 3,700 seconds.
    const Mp3_Mpeg_CLS m = analyse(withHeaderAt(3700 * 4000, 0, header(0xFB, 0x10, 0x00)));
    EXPECT_EQ(m.Duree(), 3700);
    EXPECT_EQ(m.propertyList()[3].second, QStringLiteral("3700 secondes (01:01:40)"));
    EXPECT_FALSE(Mp3_Mpeg_CLS::Analyse(test::freshDir() + QStringLiteral("/missing.mp3")).Valide());
}

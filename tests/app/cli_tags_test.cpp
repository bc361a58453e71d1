// auralith-cli tags, run as a program on files made by lame, oggenc and mutagen.
#include "support/testenv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

struct Result {
    int status = -1;
    QByteArray out, err;
};

QString cli()
{
    return qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith-cli");
}

Result runCli(const QStringList &args)
{
    QProcess p;
    p.start(cli(), QStringList{QStringLiteral("tags")} + args);
    Result r;
    if (!p.waitForFinished(60000))
        return r;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2; // -2: crashed
    return r;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class CliTags : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QString(au::test::freshDir(QStringLiteral("cli")));
        const QString wav = *dir + QStringLiteral("/s.wav");
        ok = run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                         QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
                                         QStringLiteral("2"), wav, QStringLiteral("synth"), QStringLiteral("3"),
                                         QStringLiteral("sine"), QStringLiteral("440")})
             && run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"),
                                             QStringLiteral("--cbr"), wav, *dir + QStringLiteral("/t.mp3")})
             && run(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, TRCK, TCON, COMM, USLT, TCOM, TOPE, TCOP, WXXX, TENC, APIC
t = ID3()
t.add(TIT2(encoding=1, text='Été à Paris'))
t.add(TPE1(encoding=0, text='Artiste'))
t.add(TALB(encoding=3, text='Album'))
t.add(TDRC(encoding=0, text='1999'))
t.add(TRCK(encoding=0, text='4/12'))
t.add(TCON(encoding=0, text='Rock'))
t.add(COMM(encoding=1, lang='fre', desc='', text='Un commentaire'))
t.add(USLT(encoding=3, lang='eng', desc='', text='Paroles\nsur deux lignes'))
t.add(TCOM(encoding=0, text='Compositeur'))
t.add(TOPE(encoding=0, text='Original'))
t.add(TCOP(encoding=0, text='(c) 1999'))
t.add(WXXX(encoding=0, desc='', url='http://example.org/'))
t.add(TENC(encoding=0, text='lame'))
t.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='Pochette', data=b'\xff\xd8' + b'j' * 998))
t.update_to_v23()
t.save(sys.argv[1], v2_version=3, v1=2)
)"),
                     *dir + QStringLiteral("/t.mp3")})
             && run(QStringLiteral("oggenc"), {QStringLiteral("-Q"), QStringLiteral("-o"), *dir + QStringLiteral("/t.ogg"), wav})
             && run(QStringLiteral("vorbiscomment"),
                    {QStringLiteral("-w"), QStringLiteral("-R"), *dir + QStringLiteral("/t.ogg"), QStringLiteral("-t"),
                     QStringLiteral("TITLE=Titre ogg"), QStringLiteral("-t"), QStringLiteral("ARTIST=Él"),
                     QStringLiteral("-t"), QStringLiteral("TRACKNUMBER=9"), QStringLiteral("-t"),
                     QStringLiteral("DATE=2004"), QStringLiteral("-t"), QStringLiteral("REPLAYGAIN_TRACK_GAIN=-3 dB")});
    }
    void SetUp() override
    {
        if (!QFile::exists(cli()))
            GTEST_SKIP() << "auralith-cli not built";
        if (!ok)
            GTEST_SKIP() << "sox, lame, oggenc, vorbiscomment or mutagen missing";
    }
    static inline QString *dir = nullptr;
    static inline bool ok = false;
};

} // namespace

TEST_F(CliTags, JsonOfAnMp3WithBothTags)
{
    const QString mp3 = *dir + QStringLiteral("/t.mp3");
    const Result r = runCli({QStringLiteral("--json"), mp3});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o[u"path"].toString(), mp3);
    EXPECT_EQ(o[u"category"].toString(), QStringLiteral("Audio"));
    EXPECT_TRUE(o[u"ogg"].isNull());

    const QJsonObject v1 = o[u"id3v1"].toObject();
    EXPECT_EQ(v1[u"title"].toString(), QStringLiteral("Été à Paris"));
    EXPECT_EQ(v1[u"year"].toString(), QStringLiteral("1999"));
    EXPECT_EQ(v1[u"track"].toInt(), 4);
    EXPECT_EQ(v1[u"genre"].toString(), QStringLiteral("Rock"));
    EXPECT_EQ(v1[u"genreNumber"].toInt(), 17);

    const QJsonObject v2 = o[u"id3v2"].toObject();
    const std::pair<const char16_t *, QString> expected[] = {
        {u"title", QStringLiteral("Été à Paris")}, {u"artist", QStringLiteral("Artiste")},
        {u"album", QStringLiteral("Album")},        {u"year", QStringLiteral("1999")},
        {u"track", QStringLiteral("4/12")},         {u"genre", QStringLiteral("Rock")},
        {u"comment", QStringLiteral("Un commentaire")}, {u"commentLanguage", QStringLiteral("fre")},
        {u"lyrics", QStringLiteral("Paroles\nsur deux lignes")}, {u"lyricsLanguage", QStringLiteral("eng")},
        {u"composer", QStringLiteral("Compositeur")}, {u"originalArtist", QStringLiteral("Original")},
        {u"copyright", QStringLiteral("(c) 1999")},  {u"url", QStringLiteral("http://example.org/")},
        {u"encodedBy", QStringLiteral("lame")},
    };
    EXPECT_EQ(v2[u"version"].toInt(), 3);
    for (const auto &[key, value] : expected)
        EXPECT_EQ(v2[QStringView(key)].toString(), value) << QString::fromUtf16(key).toStdString();
    const QJsonArray pictures = v2[u"pictures"].toArray();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0][u"type"].toInt(), 3);
    EXPECT_EQ(pictures[0][u"mime"].toString(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(pictures[0][u"description"].toString(), QStringLiteral("Pochette"));
    EXPECT_EQ(pictures[0][u"size"].toInt(), 1000);
    QStringList ids;
    for (const QJsonValue &f : v2[u"frames"].toArray()) {
        ids << f[u"id"].toString();
        EXPECT_GT(f[u"size"].toInt(), 0);
    }
    ids.sort();
    EXPECT_EQ(ids, QString::fromLatin1("APIC,COMM,TALB,TCOM,TCON,TCOP,TENC,TIT2,TOPE,TPE1,TRCK,TYER,USLT,WXXX").split(u','));

    const QJsonObject mpeg = o[u"mpeg"].toObject();
    EXPECT_EQ(mpeg[u"version"].toString(), QStringLiteral("1.0"));
    EXPECT_EQ(mpeg[u"layer"].toString(), QStringLiteral("III"));
    EXPECT_EQ(mpeg[u"bitRate"].toInt(), 128);
    EXPECT_EQ(mpeg[u"sampleRate"].toInt(), 44100);
    EXPECT_TRUE(mpeg[u"vbr"].isNull());
    EXPECT_EQ(mpeg[u"duration"].toInt(), 3);
}

TEST_F(CliTags, SeveralFilesAndBadInput)
{
    const QString dirPath = *dir;
    const QString junk = au::test::writeFile(dirPath + QStringLiteral("/junk.mp3"), QByteArray(3000, '\xFF'));
    const QString empty = au::test::writeFile(dirPath + QStringLiteral("/vide.ogg"), QByteArray());
    const Result r = runCli({QStringLiteral("--json"), dirPath + QStringLiteral("/t.ogg"), junk, empty,
                             dirPath + QStringLiteral("/absent.mp3"), dirPath});
    EXPECT_EQ(r.status, 1);
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.contains(QStringLiteral("fichier introuvable : ") + dirPath + QStringLiteral("/absent.mp3")));
    EXPECT_TRUE(err.contains(QStringLiteral("répertoire")));
    const QJsonArray all = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(all.size(), 3);

    const QJsonObject ogg = all[0][u"ogg"].toObject();
    EXPECT_EQ(ogg[u"title"].toString(), QStringLiteral("Titre ogg"));
    EXPECT_EQ(ogg[u"artist"].toString(), QStringLiteral("Él"));
    EXPECT_EQ(ogg[u"year"].toString(), QStringLiteral("2004"));
    EXPECT_EQ(ogg[u"track"].toInt(), 9);
    EXPECT_EQ(ogg[u"extras"].toArray(), QJsonArray{QStringLiteral("REPLAYGAIN_TRACK_GAIN|-3 dB")});
    EXPECT_TRUE(all[0][u"id3v2"].isNull());

    for (const QJsonValue &nothing : {all[1], all[2]})
        for (const char16_t *k : {u"id3v1", u"id3v2", u"ogg", u"mpeg"})
            EXPECT_TRUE(nothing[QStringView(k)].isNull()) << QString::fromUtf16(k).toStdString();

    const Result none = runCli({});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.err.contains("usage"));
    const Result bad = runCli({QStringLiteral("--xml"), junk});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(QString::fromUtf8(bad.err).contains(QStringLiteral("option inconnue : --xml")));
    // "--" ends the options: a file may start with a dash.
    const QString dashed = au::test::writeFile(dirPath + QStringLiteral("/-x.mp3"), QByteArray(10, 'a'));
    QProcess p;
    p.setWorkingDirectory(dirPath);
    p.start(cli(), {QStringLiteral("tags"), QStringLiteral("--"), QStringLiteral("-x.mp3")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Catégorie : 2 (Audio)")));
}

TEST_F(CliTags, TextForPeople)
{
    const Result r = runCli({*dir + QStringLiteral("/t.mp3")});
    ASSERT_EQ(r.status, 0);
    const QString text = QString::fromUtf8(r.out);
    for (const char *expected : {"Catégorie : 2 (Audio)", "ID3v1 :", "ID3v2 : version 2.3", "  Titre : Été à Paris",
                                 "  Langue du commentaire : fre", "Image : type 3 (", "image/jpeg, « Pochette », 1000 octets",
                                 "Frames : ", "TIT2 (", "MPEG :", "  Débit : 128 kbit/s", "  Genre : Rock (17)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Tag edits that must change only what the user changed: the ID3v1 genre byte of a record (no genre is
// 255, a genre read is written back as read), what the ID3v1 block cannot hold of a text, and ID3v2 saves
// that rewrite the changed frames only, every other frame kept byte for byte, the year written into the
// date frame the tag already has. Expected bytes are written out by hand here; mutagen reads the results.
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/tagsavefixture.h"
#include "support/testenv.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/id3v2frames.h"
#include "tags/tagsave.h"

#include <QDir>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>

using namespace au;
using namespace au::test;

namespace {

QString S(const char *utf8) { return QString::fromUtf8(utf8); }

// UTF-16 little-endian with its byte-order mark, as ID3v2 encoding 1 stores it.
QByteArray utf16(const char16_t *text)
{
    QByteArray b("\xFF\xFE", 2);
    for (const char16_t *p = text; *p; ++p) {
        b += char(*p & 0xFF);
        b += char(*p >> 8);
    }
    return b;
}

QByteArray raw(const char *data, int n) { return QByteArray(data, n); }

// The frames of a version 2.3 tag at the start of `file`, each as its whole bytes (header and data),
// parsed here without the code under test.
QList<QByteArray> framesOf(const QByteArray &file)
{
    QList<QByteArray> out;
    if (!file.startsWith("ID3") || file.size() < 10 || file[3] != 3)
        return out;
    const auto b = [&](qsizetype i) { return qsizetype(quint8(file[i])); };
    const qsizetype end = 10 + ((b(6) & 0x7F) << 21 | (b(7) & 0x7F) << 14 | (b(8) & 0x7F) << 7 | (b(9) & 0x7F));
    qsizetype pos = 10;
    while (pos + 10 <= end && file[pos] != 0) {
        const qsizetype size = b(pos + 4) << 24 | b(pos + 5) << 16 | b(pos + 6) << 8 | b(pos + 7);
        out << file.mid(pos, 10 + size);
        pos += 10 + size;
    }
    return out;
}

class TagEdit : public ::testing::Test {
protected:
    FakeServices fakes;
    QString dir;

    void SetUp() override
    {
        dir = tagSaveTestDir(QStringLiteral("tagedit"));
        if (dir.isEmpty())
            GTEST_SKIP() << "lame, sox or mutagen missing";
    }
    void TearDown() override { config().resetDefaults(); }

    // The values of a file's ID3v2 tag as the file information dialog takes them.
    static TagInfo recordOf(const QString &path)
    {
        ID3v2_CLS tag;
        tag.setSpeedRead(false);
        tag.setFullFileName(path);
        TagInfo info;
        tag.fillTagInfo(info, true);
        return info;
    }
};

} // namespace

TEST(Id3v1Genre, NoGenreIsByte255AndAGenreReadIsWrittenBackAsRead)
{
    const struct {
        const char *what;
        const char *genre;
        int numberRead; // as the ID3v1 reader fills the record; -1: not from an ID3v1 block
        quint8 written;
    } rows[] = {
        {"empty", "", -1, 0xFF},
        {"blanks", "   ", -1, 0xFF},
        {"emptied by the user", "", 17, 0xFF},
        {"no genre read back", "Other", 255, 0xFF},
        {"byte past the table read back", "Other", 150, 150},
        {"Other chosen", "Other", -1, 12},
        {"a name of the table", "Rock", -1, 17},
        {"changed by the user", "Jazz", 17, 8},
        {"chosen over a byte past the table", "Rock", 255, 17},
        {"free text", "Chanson française", -1, 0},
    };
    for (const auto &r : rows) {
        TagInfo info;
        info.title = QStringLiteral("T");
        info.genre = S(r.genre);
        info.genreNumber = r.numberRead;
        const QByteArray block = encodeId3v1Block(buildId3v1Fixed(info));
        ASSERT_EQ(block.size(), 128) << r.what;
        EXPECT_EQ(quint8(block[127]), r.written) << r.what;
    }
}

TEST(Id3v1Losses, CharactersOutsideTheCodePageAndTextPastTheFieldAreNamed)
{
    using L = Id3v1Loss;
    const struct {
        const char *what;
        int field; // InfoField-like: 0 title, 1 artist, 2 album, 3 comment
        const char *text;
        QList<L::Field> fields;
        QString unencodable, cutOff;
    } rows[] = {
        {"fits", 0, "Été à Paris — 1€", {}, {}, {}},
        {"exactly 30", 0, "123456789012345678901234567890", {}, {}, {}},
        {"31 characters", 0, "123456789012345678901234567890X", {L::Title}, {}, S("X")},
        {"cut inside a word", 1, "Orchestre philharmonique de Radio France", {L::Artist}, {}, S("dio France")},
        {"cut at a blank", 1, "123456789012345678901234567890 suite", {L::Artist}, {}, S("suite")},
        {"letters of another code page", 2, "Łódź, Kraków", {L::Album}, S("Łź"), {}},
        {"each once", 2, "日本日本", {L::Album}, S("日本"), {}},
        {"outside 16 bits", 0, "Fête 🎉", {L::Title}, S("🎉"), {}},
        {"comment of 28 after its blanks", 3, "  Un commentaire de vingt-huit  ", {}, {}, {}},
        {"comment past 28", 3, "  Un commentaire de vingt-neuf!", {L::Comment}, {}, S("!")},
        {"both, cut part not counted", 0, "Ł23456789012345678901234567890ąę", {L::Title}, S("Ł"), S("ąę")},
    };
    for (const auto &r : rows) {
        TagInfo info;
        QString *fields[] = {&info.title, &info.artist, &info.album, &info.comment};
        *fields[r.field] = S(r.text);
        const QList<L> losses = id3v1Losses(info);
        ASSERT_EQ(losses.size(), r.fields.size()) << r.what;
        if (losses.isEmpty())
            continue;
        EXPECT_EQ(losses[0].field, r.fields[0]) << r.what;
        EXPECT_EQ(losses[0].unencodable, r.unencodable) << r.what;
        EXPECT_EQ(losses[0].cutOff, r.cutOff) << r.what;
    }
}

TEST_F(TagEdit, AnEmptyGenreIsWrittenAsNoGenre)
{
    const QString path = writeFile(dir + QStringLiteral("g.mp3"), plainMp3Bytes());
    TagInfo info;
    info.title = QStringLiteral("Titre");
    ASSERT_TRUE(EnrMp3Tag(path, info));
    const QByteArray file = readFile(path);
    EXPECT_EQ(quint8(file.at(file.size() - 1)), 0xFF);
    const QJsonObject m = mutagenId3v1(path);
    EXPECT_EQ(m.value(QStringLiteral("TIT2")).toString(), QStringLiteral("Titre"));
    EXPECT_FALSE(m.contains(QStringLiteral("TCON"))); // mutagen: no genre
}

TEST_F(TagEdit, ASaveRewritesTheChangedFramesOnlyAndKeepsTheOthersByteForByte)
{
    // A version 2.3 tag as other taggers leave it: UTF-16 and Latin-1 texts, a recording time instead of
    // a year, a genre number, lyrics in two languages, a frame flag set, frames the program does not know.
    const QByteArray title = id3Frame("TIT2", "\x01" + utf16(u"Ancien"));
    const QByteArray artist = id3Frame("TPE1", raw("\x00Joe", 4));
    const QByteArray album = id3Frame("TALB", "\x01" + utf16(u"Jardin d'été"));
    const QByteArray time = id3Frame("TDRC", raw("\x00" "2004-05-12", 11));
    const QByteArray year = id3Frame("TYER", raw("\x00" "2004", 5));
    const QByteArray genre = id3Frame("TCON", raw("\x00(17)", 5));
    const QByteArray track = id3Frame("TRCK", raw("\x00" "3/12", 5));
    const QByteArray comment = id3Frame("COMM", raw("\x00" "eng\x00" "face A", 11));
    const QByteArray lyricsFr = id3Frame("USLT", raw("\x00" "fre\x00" "la la", 10));
    const QByteArray lyricsEn = id3Frame("USLT", "\x01" "eng" + utf16(u"") + raw("\x00\x00", 2) + utf16(u"la la en"));
    const QByteArray user = id3Frame("TXXX", raw("\x00gard\xE9\x00valeur", 13), 3, false, raw("\x40\x00", 2));
    const QByteArray priv = id3Frame("PRIV", raw("owner\x00\x01\x02\x03", 9));
    const QByteArray picture = id3Frame("APIC", raw("\x00image/jpeg\x00\x03\x00", 14) + pseudoRandomBytes(300, 5));
    EXPECT_EQ(id3v2FrameLabel(u"TDRC"), S("Date d'enregistrement"));

    const struct {
        const char *what;
        QList<QByteArray> frames;
        std::function<void(TagInfo &)> edit;
        QList<QByteArray> written; // the new frames, in any place
        QList<QByteArray> gone;    // frames of the tag that the save replaced or removed
    } rows[] = {
        {"title only",
         {title, artist, album, time, genre, track, comment, lyricsFr, lyricsEn, user, priv, picture},
         [](TagInfo &t) { t.title = QStringLiteral("Nouveau"); },
         {id3Frame("TIT2", raw("\x00Nouveau", 8))},
         {title}},
        {"nothing changed", {title, artist, time, genre, user, priv}, [](TagInfo &) {}, {}, {}},
        {"year in the recording time",
         {title, time, priv},
         [](TagInfo &t) { t.year = QStringLiteral("2005"); },
         {id3Frame("TDRC", raw("\x00" "2005", 5))},
         {time}},
        {"year in both date frames",
         {year, title, time},
         [](TagInfo &t) { t.year = QStringLiteral("2005"); },
         {id3Frame("TYER", raw("\x00" "2005", 5)), id3Frame("TDRC", raw("\x00" "2005", 5))},
         {year, time}},
        {"year in a tag without date", {title, priv}, [](TagInfo &t) { t.year = QStringLiteral("2005"); },
         {id3Frame("TYER", raw("\x00" "2005", 5))}, {}},
        {"lyrics of the language shown",
         {lyricsEn, title, lyricsFr},
         [](TagInfo &t) { t.lyrics = QStringLiteral("nouvelles paroles"); },
         {id3Frame("USLT", raw("\x00" "fre\x00nouvelles paroles", 22))},
         {lyricsFr}},
        {"genre number shown as its name, artist changed",
         {genre, artist, comment},
         [](TagInfo &t) { t.artist = QStringLiteral("Joe Dassin"); },
         {id3Frame("TPE1", raw("\x00Joe Dassin", 11))},
         {artist}},
        {"comment emptied", {comment, title}, [](TagInfo &t) { t.comment.clear(); }, {}, {comment}},
    };
    for (const auto &r : rows) {
        QByteArray body;
        for (const QByteArray &f : r.frames)
            body += f;
        const QString path = writeFile(dir + QStringLiteral("e.mp3"), id3Tag(3, body, 40) + plainMp3Bytes());
        TagInfo info = recordOf(path);
        r.edit(info);
        ASSERT_EQ(SaveTagFm(path, TagFmMp3V2, info, false).written, 1) << r.what;
        const QByteArray file = readFile(path);
        const QList<QByteArray> now = framesOf(file);
        // Every frame kept is there byte for byte, in its former order; the new ones are there once.
        QList<QByteArray> kept;
        for (const QByteArray &f : now)
            if (!r.written.contains(f))
                kept << f;
        QList<QByteArray> expectedKept = r.frames;
        for (const QByteArray &g : r.gone)
            expectedKept.removeOne(g);
        EXPECT_EQ(kept, expectedKept) << r.what;
        for (const QByteArray &w : r.written)
            EXPECT_EQ(now.count(w), 1) << r.what << " " << w.left(4).constData();
        EXPECT_EQ(now.size(), expectedKept.size() + r.written.size()) << r.what;
        EXPECT_TRUE(file.endsWith(plainMp3Bytes())) << r.what;
        const QJsonObject m = mutagenId3v2(path); // mutagen reads the tag written
        EXPECT_FALSE(m.isEmpty() || m.contains(QStringLiteral("none"))) << r.what;
    }
}

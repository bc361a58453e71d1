/*
 * Checks the ID3v1 code end to end: the genre table and its two lookups, decoding of hand-built
 * 128-byte blocks, reading the last 128 bytes of files, agreement with mutagen on tool-made files,
 * building and encoding the fixed record, and writing through EnrMp3Tag with its refusals and
 * error boxes. The helpers lay blocks out byte by byte so each test controls every offset;
 * FakeServices records message boxes, and the write-failure hook forces a failed save.
 */
#include "base/cp1252.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"
#include "tags/genres.h"
#include "tags/id3v1.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Cuts to width, then pads with pad: field("Titre", 30) is 5 letters and 25 NULs, and a longer
// text loses its tail.
QByteArray field(const QByteArray &text, int width, char pad = '\0')
{
    QByteArray b = text.left(width);
    return b + QByteArray(width - b.size(), pad);
}

// 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes: marker, title, artist, album, year, comment, genre
// byte; the comment spans bytes 97 to 126.
QByteArray block(const QByteArray &title, const QByteArray &comment30, quint8 genre = 17,
                 const QByteArray &artist = "Artiste", const QByteArray &year = "1999")
{
    QByteArray b = "TAG" + field(title, 30) + field(artist, 30) + field("Album", 30) + field(year, 4) + field(comment30, 30);
    b += char(genre);
    return b;
}

// The v1.1 comment field: 28 characters, a NUL at block byte 125 and the track at byte 126.
QByteArray v11Comment(const QByteArray &comment, quint8 track)
{
    return field(comment, 28) + QByteArray(1, '\0') + QByteArray(1, char(track));
}

} // namespace

TEST(Genres, TableSpellingsAndLookups)
{
    const QStringList &t = genreTable();
    // 148 names, so 0 to 147 are valid; the rows pin the spellings exactly as the table holds
    // them, unusual ones included.
    ASSERT_EQ(t.size(), 148);
    const std::pair<int, const char *> rows[] = {
        {0, "Blues"}, {12, "Other"}, {29, "Jazz+Funk"}, {40, "AlternRock"}, {62, "Pop/Funk"}, {67, "Psychadelic"},
        {78, "Rock & Roll"}, {79, "Hard Rock"}, {80, "Folk"}, {81, "Folk/Rock"}, {84, "Fast -Fusion"},
        {89, "Blue Grass"}, {90, "Avantegarde"}, {123, "A Capella"}, {124, "Euro -House"}, {127, "Drum & Bass"},
        {128, "Club -House"}, {132, "Brit Pop"}, {133, "Negerpunk"}, {140, "Comteporary Christian"},
        {144, "Trash Metal"}, {146, "JPop"}, {147, "Synth Pop"},
    };
    for (auto [i, name] : rows)
        EXPECT_EQ(t.at(i), QString::fromLatin1(name)) << i;
    // removeDuplicates returns how many it dropped, so 0 means every name is distinct.
    EXPECT_EQ(QStringList(t).removeDuplicates(), 0);

    EXPECT_EQ(genreName(17), QStringLiteral("Rock"));
    // Numbers past the table, 148 up to 255, fall back to Other.
    EXPECT_EQ(genreName(148), QStringLiteral("Other"));
    EXPECT_EQ(genreName(255), QStringLiteral("Other"));
    // Exact match once the surrounding blanks are cut; any other text gives 0.
    EXPECT_EQ(genreNumberExact(u"  Rock "), 17);
    EXPECT_EQ(genreNumberExact(u"rock"), 0);          // exact only: written as Blues
    EXPECT_EQ(genreNumberExact(u"Chiptune"), 0);
    // The case-insensitive lookup returns -1 when absent, where genreNumberExact gives 0.
    EXPECT_EQ(genreIndexNoCase(u"rock"), 17);
    EXPECT_EQ(genreIndexNoCase(u"SYNTH POP"), 147);
    EXPECT_EQ(genreIndexNoCase(u"Synthpop"), -1);
}

TEST(Id3v1, DecodesFieldsAndCleansText)
{
    struct Case {
        const char *what;
        QByteArray block;
        QString title, comment, track;
        int genre;
        QString genreName;
    } cases[] = {
        {"30 characters, no NUL", block("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", v11Comment("c", 7)),
         QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), QStringLiteral("c"), QStringLiteral("7"), 17, QStringLiteral("Rock")},
        {"NUL padded", block("Titre", v11Comment("", 0)), QStringLiteral("Titre"), QString(), QStringLiteral("0"), 17,
         QStringLiteral("Rock")},
        {"blank before NULs stays", block("Titre ", v11Comment("", 0)), QStringLiteral("Titre "), QString(),
         QStringLiteral("0"), 17, QStringLiteral("Rock")},
        // ID3v1.0: a 30-byte comment is read as 28 characters and its last byte as the track.
        {"v1.0 comment", block("T", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0A"), QStringLiteral("T"),
         QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01"), QStringLiteral("65"), 17, QStringLiteral("Rock")},
        {"genre 255", block("T", v11Comment("", 3), 255), QStringLiteral("T"), QString(), QStringLiteral("3"), 255,
         QStringLiteral("Other")},
        {"Windows-1252", block("\x9C" "uvre \x80", v11Comment("", 1)), QStringLiteral("œuvre €"), QString(),
         QStringLiteral("1"), 17, QStringLiteral("Rock")},
    };
    // Replaces the initializer's block: 29 comment characters put 'A' at byte 125, so the byte a
    // v1.1 tag keeps NUL is not NUL, yet byte 126 set to 'A' must still read as track 65, leaving
    // a 28-character comment ending in "01".
    cases[3].block = block("T", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01A");
    cases[3].block[126] = 'A';
    for (const Case &c : cases) {
        // Guards the helpers: every layout must be exactly 128 bytes.
        ASSERT_EQ(c.block.size(), 128) << c.what;
        const TagInfo t = decodeId3v1Block(c.block);
        EXPECT_EQ(t.title, c.title) << c.what;
        EXPECT_EQ(t.comment, c.comment) << c.what;
        EXPECT_EQ(t.track, c.track) << c.what;
        EXPECT_EQ(t.genreNumber, c.genre) << c.what;
        EXPECT_EQ(t.genre, c.genreName) << c.what;
        EXPECT_EQ(t.artist, QStringLiteral("Artiste")) << c.what;
        EXPECT_EQ(t.year, QStringLiteral("1999")) << c.what;
    }
    // Leading and trailing NULs go while the blank before the last NUL stays; a text of blanks
    // alone gives an empty string.
    EXPECT_EQ(cleanTagText(QString::fromUtf16(u"\0\0ab \0", 6)), QStringLiteral("ab "));
    EXPECT_EQ(cleanTagText(u"   "), QString());
}

TEST(Id3v1, NoTagShortFileAndMissingFile)
{
    const QString d = freshDir();
    // 103 bytes, shorter than a block, so no tag even though the file starts with TAG.
    EXPECT_TRUE(readId3v1(writeFile(d + QStringLiteral("/short.mp3"), "TAG" + QByteArray(100, 'x'))).title.isEmpty());
    // A genre number of -1 marks that no tag was found, for an untagged file and for a missing
    // one.
    EXPECT_EQ(readId3v1(writeFile(d + QStringLiteral("/none.mp3"), QByteArray(500, 'x'))).genreNumber, -1);
    EXPECT_EQ(readId3v1(d + QStringLiteral("/missing.mp3")).genreNumber, -1);
    const QByteArray b = block("Titre", v11Comment("x", 5));
    // Only the last 128 bytes are looked at, here after 1000 bytes of audio.
    EXPECT_EQ(readId3v1(writeFile(d + QStringLiteral("/tagged.mp3"), QByteArray(1000, 'a') + b)).title,
              QStringLiteral("Titre"));
}

// Files tagged by id3v2(1) and by hand, read by us and by mutagen. Where the program deliberately differs
// the row says so: it always reads the v1.1 layout (a 28-character comment, byte 126 as the track) where
// mutagen reads 29 characters of a v1.0 comment, and it shows the genre name where mutagen keeps the number.
TEST(Id3v1, AgreesWithMutagen)
{
    if (!haveMutagen() || !haveTool(QStringLiteral("id3v2")) || plainMp3Bytes().isEmpty())
        GTEST_SKIP() << "mutagen, id3v2 or lame missing";
    const QString d = freshDir();
    const QString withTrack = makeMp3(d + QStringLiteral("/track.mp3"));
    // The -1 option writes only a version 1 tag, here with track 9 and genre 13.
    ASSERT_TRUE(runTool(QStringLiteral("id3v2"),
                        {QStringLiteral("-1"), QStringLiteral("-t"), QStringLiteral("Une chanson"), QStringLiteral("-a"),
                         QStringLiteral("Le groupe"), QStringLiteral("-A"), QStringLiteral("Le disque"), QStringLiteral("-y"),
                         QStringLiteral("2004"), QStringLiteral("-c"), QStringLiteral("Bien"), QStringLiteral("-T"),
                         QStringLiteral("9"), QStringLiteral("-g"), QStringLiteral("13"), withTrack}));
    // A v1.0 layout by hand: a 30-character comment puts 's' at byte 125 and '!' at byte 126, with
    // genre 2.
    const QString noTrack =
        writeFile(d + QStringLiteral("/v10.mp3"), plainMp3Bytes() + block("Sans piste", "Commentaire de trente lettres!", 2));
    struct Row {
        QString path;
        QString comment, mutagenComment;
        QString genre, mutagenGenre;
    } rows[] = {
        {withTrack, QStringLiteral("Bien"), QStringLiteral("Bien"), QStringLiteral("Pop"), QStringLiteral("13")},
        {noTrack, QStringLiteral("Commentaire de trente lettre"), QStringLiteral("Commentaire de trente lettres"),
         QStringLiteral("Country"), QStringLiteral("2")},
    };
    for (const Row &r : rows) {
        const QJsonObject m = mutagenId3v1(r.path);
        // An empty object means mutagen could not run or read the file; the row then stops.
        ASSERT_FALSE(m.isEmpty()) << r.path.toStdString();
        const TagInfo t = readId3v1(r.path);
        EXPECT_EQ(t.title, m.value(QStringLiteral("TIT2")).toString());
        EXPECT_EQ(t.artist, m.value(QStringLiteral("TPE1")).toString());
        EXPECT_EQ(t.album, m.value(QStringLiteral("TALB")).toString());
        EXPECT_EQ(t.year, m.value(QStringLiteral("TDRC")).toString());
        EXPECT_EQ(t.track, m.value(QStringLiteral("TRCK")).toString());
        // Comment and genre have separate expectations per reader, since the two readers differ
        // there.
        EXPECT_EQ(t.comment, r.comment);
        EXPECT_EQ(m.value(QStringLiteral("COMM")).toString(), r.mutagenComment);
        EXPECT_EQ(t.genre, r.genre);
        EXPECT_EQ(m.value(QStringLiteral("TCON")).toString(), r.mutagenGenre);
    }
}

TEST(Id3v1, BuildsTheFixedRecord)
{
    struct Case {
        const char *what;
        TagInfo in;
        QByteArray title, year;
        qint64 track;
        int genre;
        bool accepted;
    } cases[] = {
        {"track of a set", {}, "Titre", "2012", 7, 17, true},
        {"track too large", {}, "Titre", "2012", 300, 17, false},
        {"no track", {}, "Titre", "2012", 0, 17, true},
        {"date as year", {}, "Titre", "2012", 0, 17, true},
        {"long title", {}, "A title of exactly forty characters, cut", "2012", 0, 0, true},
        {"lower-case genre", {}, "Titre", "2012", 0, 0, true},
        {"free genre", {}, "Titre", "2012", 0, 0, true},
        {"genre Other", {}, "Titre", "2012", 0, 12, true},
    };
    // Every row starts from the same title, year 2012 and genre Rock; the lines after the loop
    // change one field per row.
    for (Case &c : cases) {
        c.in.title = QString::fromLatin1(c.title);
        c.in.year = QStringLiteral("2012");
        c.in.genre = QStringLiteral("Rock");
    }
    cases[0].in.track = QStringLiteral("07/12");
    cases[1].in.track = QStringLiteral("300");
    cases[2].in.track = QString();
    cases[3].in.year = QStringLiteral("2012-05-04");
    // Replaces the row's title: 28 characters, three blanks, then more text, so the cut at 30
    // keeps two blanks.
    cases[4].in.title = QStringLiteral("Twenty-seven characters then   a blank tail");
    cases[4].in.genre = QStringLiteral("Chiptune");
    cases[5].in.genre = QStringLiteral("rock");
    cases[6].in.genre = QStringLiteral("Chanson française");
    cases[7].in.genre = QStringLiteral("Other");
    for (const Case &c : cases) {
        // Track "07/12" gives 7, "300" keeps 300 but fails checkId3v1Track, genre names must match
        // exactly so "rock" and free text give 0, and "Other" gives 12.
        const Id3v1Fixed f = buildId3v1Fixed(c.in);
        EXPECT_EQ(f.trackNumber, c.track) << c.what;
        EXPECT_EQ(f.genreNumber, c.genre) << c.what;
        EXPECT_EQ(checkId3v1Track(f, false), c.accepted) << c.what;
        const QByteArray b = encodeId3v1Block(f);
        ASSERT_EQ(b.size(), 128) << c.what;
        // The year sits at bytes 93 to 96, so a full date keeps only its first 4 characters.
        EXPECT_EQ(b.mid(93, 4), c.year) << c.what;
        // Byte 125 is NUL in every row, even with no track, so the block always has the v1.1
        // layout.
        EXPECT_EQ(b[125], '\0') << c.what;
    }
    // Cut to 30 characters, then the blanks the cut left at the end are trimmed and padded again.
    const QByteArray b = encodeId3v1Block(buildId3v1Fixed(cases[4].in));
    EXPECT_EQ(b.mid(3, 30), QByteArray("Twenty-seven characters then  "));
    // Decoding drops the two trailing blanks, so the title reads back as 28 characters.
    EXPECT_EQ(decodeId3v1Block(b).title, QStringLiteral("Twenty-seven characters then"));
}

TEST(Id3v1, WritingAppendsOrReplacesAndNeverLosesAudio)
{
    FakeServices fakes;
    const QString d = freshDir();
    // The TAG text lies well before the last 128 bytes, so it must not be taken for an existing
    // tag.
    const QByteArray audio = QByteArray(5000, '\xAB') + QByteArray("TAGlike audio that is not a tag");
    TagInfo info;
    info.title = QStringLiteral("Élan");
    info.artist = QStringLiteral("Groupe");
    info.track = QStringLiteral("4");
    info.genre = QStringLiteral("Jazz");

    const QString untagged = writeFile(d + QStringLiteral("/a.mp3"), audio);
    ASSERT_TRUE(EnrMp3Tag(untagged, info));
    QByteArray now = readFile(untagged);
    // The first save appends 128 bytes and keeps every audio byte.
    ASSERT_EQ(now.size(), audio.size() + 128);
    EXPECT_EQ(now.left(audio.size()), audio);
    EXPECT_EQ(readId3v1(untagged).title, QStringLiteral("Élan"));

    info.title = QStringLiteral("Autre");
    // A second save replaces the block in place: the size stays audio + 128.
    ASSERT_TRUE(EnrMp3Tag(untagged, info));
    now = readFile(untagged);
    ASSERT_EQ(now.size(), audio.size() + 128);
    EXPECT_EQ(now.left(audio.size()), audio);
    const TagInfo back = readId3v1(untagged);
    EXPECT_EQ(back.title, QStringLiteral("Autre"));
    EXPECT_EQ(back.track, QStringLiteral("4"));
    EXPECT_EQ(back.genre, QStringLiteral("Jazz"));
    if (haveMutagen()) {
        EXPECT_EQ(mutagenId3v1(untagged).value(QStringLiteral("TIT2")).toString(), QStringLiteral("Autre"));
    }

    // Other extensions are written only when the console allows it.
    const QString ogg = writeFile(d + QStringLiteral("/b.ogg"), audio);
    // A non-MP3 extension is refused without a box and the file stays untouched until
    // GlobSecuEnrTagNoMP3 is set; the setting is cleared again so later tests see the default.
    EXPECT_FALSE(EnrMp3Tag(ogg, info));
    EXPECT_EQ(readFile(ogg), audio);
    config().set(u"GlobSecuEnrTagNoMP3", true);
    EXPECT_TRUE(EnrMp3Tag(ogg, info));
    config().set(u"GlobSecuEnrTagNoMP3", false);
    EXPECT_EQ(readFile(ogg).size(), audio.size() + 128);
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    // A refused track leaves the file alone and says why.
    info.track = QStringLiteral("300");
    const QByteArray before = readFile(untagged);
    EXPECT_FALSE(EnrMp3Tag(untagged, info));
    EXPECT_EQ(readFile(untagged), before);
    // The count covers the whole test, so the earlier refusal of the .ogg file must have raised no
    // box.
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith : Opération annulé"));
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Enregistrement de TAG\nLe numéro de piste doit être compris entre 1 et 255!"));
    EXPECT_EQ(fakes.prompter.last().icon(), Box::Information);
}

TEST(Id3v1, FailedWriteKeepsTheFileAndExplains)
{
    FakeServices fakes;
    const QString d = freshDir();
    const QByteArray audio(3000, 'z');
    const QString path = writeFile(d + QStringLiteral("/c.mp3"), audio);
    // The hook makes every atomic write fail; it is cleared right after the call so later writes
    // in the process are unaffected.
    setAtomicWriteFailureHook([](const QString &) { return true; });
    TagInfo info;
    info.title = QStringLiteral("x");
    EXPECT_FALSE(EnrMp3Tag(path, info));
    setAtomicWriteFailureHook(nullptr);
    // The failed save leaves the old bytes in place.
    EXPECT_EQ(readFile(path), audio);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    const BoxRecord &b = fakes.prompter.last();
    EXPECT_EQ(b.title, QStringLiteral("Auralith : Opération impossible"));
    // The box gives error 75, then the procedure, the path and the possible causes, each with its
    // code.
    EXPECT_TRUE(b.text.startsWith(QStringLiteral("Erreur n°75: "))) << b.text.toStdString();
    EXPECT_TRUE(b.text.contains(QStringLiteral("\n\nProcédure : Enregistrer un Tag\nFichier : '") + path
                                + QStringLiteral("' :\n\n(70) Soit le fichier en question est en lecture en ce moment.\n"
                                                 "(70) Soit il est protégé par votre système ou réseau.\n"
                                                 "(75) Soit le chemin d'accès contient une erreur.\n"
                                                 "(75) Soit le fichier est en lecture seule.")));
}

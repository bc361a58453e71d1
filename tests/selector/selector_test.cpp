// The hierarchical selector over a small collection made with real tools (lame, sox, mutagen for the
// ID3v2.3 tags, id3v2 for the ID3v1 tags): every node's text and key byte for byte against hand-written
// trees, grouping by first letter, the three display modes, the clicks of value nodes, and the saved
// branches file with values its reading would lose.
#include "config/configuration.h"
#include "config/filetypes.h"
#include "library/medialine.h"
#include "selector/savedbranches.h"
#include "selector/selectormodel.h"
#include "library/mediadirs.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace au;
using au::test::freshDir;
using au::test::writeFile;

namespace {

const QString nb = QStringLiteral("\u00A0");

// Writes an ID3v2.3 tag (no ID3v1) with mutagen; empty values are left out.
bool tagV2(const QString &path, const QString &artist, const QString &album, const QString &genre, const QString &year)
{
    // Adds each non-empty value as a UTF-16 text frame (encoding 1) and saves a 2.3 tag with v1=0.
    // Mutagen then writes no ID3v1 tag and removes one already in the file.
    static const QString script = QStringLiteral(
        "import sys\n"
        "from mutagen.id3 import ID3, TPE1, TALB, TCON, TYER\n"
        "p, a, b, g, y = sys.argv[1:6]\n"
        "t = ID3()\n"
        "for cls, v in ((TPE1, a), (TALB, b), (TCON, g), (TYER, y)):\n"
        "    if v: t.add(cls(encoding=1, text=v))\n"
        "t.save(p, v2_version=3, v1=0)\n");
    // The path and the four values go to the script as command-line arguments.
    return test::runPython(script, {path, artist, album, genre, year});
}

// Adds an ID3v1 tag with the id3v2 tool.
bool tagV1(const QString &path, const QString &artist, const QString &album, int genre, const QString &year)
{
    // Runs the id3v2 tool with -1 so only an ID3v1 tag is written. The genre is passed as its
    // ID3v1 number.
    return test::runTool(QStringLiteral("id3v2"), {QStringLiteral("-1"), QStringLiteral("-a"), artist, QStringLiteral("-A"), album,
                                                   QStringLiteral("-g"), QString::number(genre), QStringLiteral("-y"), year, path});
}

// "indent text [key]", one line per node, in tree order.
void dump(const QStandardItem *item, int depth, QStringList &out)
{
    // One line per node, "text [key]", indented two spaces per level, with the key part left out
    // when empty. Children follow their parent, so the list reads the tree from top to bottom.
    const QString key = SelectorModel::keyOf(item);
    out << QString(depth * 2, u' ') + item->text() + (key.isEmpty() ? QString() : QStringLiteral(" [") + key + u']');
    for (int i = 0; i < item->rowCount(); ++i)
        dump(item->child(i), depth + 1, out);
}
// An empty list when the model has no root yet.
QStringList dump(const SelectorModel &m)
{
    QStringList out;
    if (m.root())
        dump(m.root(), 0, out);
    return out;
}
// Keeps what follows the last '/'. A name without one is kept whole, since -1 + 1 is 0.
QStringList namesOf(const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << p.mid(p.lastIndexOf(u'/') + 1);
    return out;
}

// Builds a small collection made with real tools in fresh directories before each test, and gives
// each test the selector options that point at it.
class SelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Configuration and file-type lists go back to their defaults, so each test starts from
        // the same settings.
        config().resetDefaults();
        buildFileTypeLists(QStringList(), QStringList());
        if (!test::haveMutagen() || !test::haveTool(QStringLiteral("id3v2")) || test::plainMp3Bytes().isEmpty())
            GTEST_SKIP() << "mutagen, id3v2, lame and sox are needed";
        // music ends with '/', and node keys and expected texts are built by appending to it.
        music = freshDir(QStringLiteral("music")) + u'/';
        // Three files differ only in case (Zaz, zebda, ZAZ) so merging and ordering can be
        // checked. zebda's version 2 album "Essence Ordinaire" differs from its ID3v1 "Essence".
        // ID3v1 genres 17 and 8 appear in the trees as Rock and Jazz.
        ASSERT_TRUE(tag(music + QStringLiteral("Zaz - Recto - Un.mp3"), QStringLiteral("Zaz"), QStringLiteral("Recto"),
                        QStringLiteral("Rock"), QStringLiteral("2010")));
        ASSERT_TRUE(tagV1(music + QStringLiteral("Zaz - Recto - Un.mp3"), QStringLiteral("Zaz"), QStringLiteral("Recto"), 17,
                          QStringLiteral("2010")));
        ASSERT_TRUE(tag(music + QStringLiteral("zebda - Essence - Deux.mp3"), QStringLiteral("zebda"),
                        QStringLiteral("Essence Ordinaire"), QStringLiteral("rock"), QStringLiteral("2012")));
        ASSERT_TRUE(tagV1(music + QStringLiteral("zebda - Essence - Deux.mp3"), QStringLiteral("zebda"), QStringLiteral("Essence"),
                          17, QStringLiteral("2012")));
        ASSERT_TRUE(tag(music + QStringLiteral("ZAZ - recto - Zz.mp3"), QStringLiteral("ZAZ"), QStringLiteral("recto"),
                        QStringLiteral("Jazz"), QStringLiteral("2010")));
        ASSERT_TRUE(tagV1(music + QStringLiteral("ZAZ - recto - Zz.mp3"), QStringLiteral("ZAZ"), QStringLiteral("recto"), 8,
                          QStringLiteral("2010")));
        // Only the artist is set; tagV2 leaves the empty album, genre and year out.
        ASSERT_TRUE(tag(music + QStringLiteral("Alan - Quatre.mp3"), QStringLiteral("Alan"), QString(), QString(), QString()));
        // An album directory (its INI and playlist make it one) is read with its media directory; another
        // sub-directory is not.
        const QString album = music + QStringLiteral("Alan - Vivant/");
        writeFile(album + QStringLiteral("Alan - Vivant.ini"), "[Album]\r\n");
        writeFile(album + QStringLiteral("Alan - Vivant.m3u"), "01 Intro.mp3\r\n");
        ASSERT_TRUE(tag(album + QStringLiteral("01 Intro.mp3"), QStringLiteral("Alan"), QStringLiteral("Vivant"),
                        QStringLiteral("Jazz"), QStringLiteral("2010")));
        // Divers is no album directory, so "Caché" and 1999 appear in no expected tree or click.
        ASSERT_TRUE(tag(music + QStringLiteral("Divers/x.mp3"), QStringLiteral("Caché"), QStringLiteral("Caché"),
                        QStringLiteral("Caché"), QStringLiteral("1999")));
        // sox writes a 0.1-second WAV at 8000 Hz from no input, giving one audio file that is not
        // an MP3.
        ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                                          music + QStringLiteral("Alan - Live.wav"), QStringLiteral("trim"),
                                                          QStringLiteral("0"), QStringLiteral("0.1")}));
        // Files for the Vidéo and Autres types. .cache.mp3 matches *.mp3, yet it is in no expected
        // click list.
        writeFile(music + QStringLiteral("clip.avi"), "x");
        writeFile(music + QStringLiteral("notes.txt"), "x");
        writeFile(music + QStringLiteral(".cache.mp3"), "x");

        // Two playlists, one with an upper-case extension, and a text file that must not be listed
        // among the playlists.
        playlists = freshDir(QStringLiteral("playlists")) + u'/';
        writeFile(playlists + QStringLiteral("Soir.m3u"), "a.mp3\r\n");
        writeFile(playlists + QStringLiteral("aube.M3U"), "a.mp3\r\n");
        writeFile(playlists + QStringLiteral("notes.txt"), "x");
        // The saved branches file goes in a fresh directory, so no such file exists when a test
        // starts.
        tv1 = freshDir(QStringLiteral("cfg")) + QStringLiteral("/Auralith.tv1");
    }
    // Tests change configuration values, so the defaults are restored after each one.
    void TearDown() override { config().resetDefaults(); }

    // Creates the parent directory, makes an MP3 and writes the version 2 tag. Returns false if
    // either step fails.
    bool tag(const QString &path, const QString &a, const QString &b, const QString &g, const QString &y)
    {
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        return !test::makeMp3(path).isEmpty() && tagV2(path, a, b, g, y);
    }

    // Options over the collection. "zz/" is never created, so it becomes the missing-directory
    // node. The filter also takes *.ogg, although there are no Ogg files. Both groupings are on,
    // and branches are saved to tv1.
    SelectorOptions options(int mode)
    {
        SelectorOptions o = SelectorOptions::current();
        o.mode = mode;
        o.viewPath = true;
        o.mediaDirs = {music, music + QStringLiteral("zz/")};
        o.filter = QStringLiteral("*.mp3;*.wav;*.avi;*.txt;*.ogg");
        o.playlistDir = playlists;
        o.groupArtists = o.groupAlbums = true;
        o.savedBranches = tv1;
        return o;
    }

    QString music, playlists, tv1;
};

// The parts common to every mode: playlists, directories (a missing one too), media types.
QStringList commonParts(const QString &music)
{
    // The texts are compared byte for byte: trailing spaces and no-break spaces are part of them,
    // and the missing "zz/" directory is listed like the real one.
    return {
        QStringLiteral("Global "),
        QStringLiteral("  PlayList "),
        QStringLiteral("    aube"),
        QStringLiteral("    Soir"),
        QStringLiteral("  Répertoire\u00A0"),
        QStringLiteral("    ") + music + QStringLiteral(" [MediaPathTVNom|") + music + u']',
        QStringLiteral("      Alan - Vivant [MediaPathTVNom|") + music + QStringLiteral("Alan - Vivant/]"),
        QStringLiteral("    ") + music + QStringLiteral("zz/ [MediaPathTVNom|") + music + QStringLiteral("zz/]"),
        QStringLiteral("    Tous\u00A0"),
        QStringLiteral("  Type média\u00A0"),
        QStringLiteral("    Audio\u00A0"),
        QStringLiteral("      mp3 [TypeMediaAudio_ItemNomExt|mp3]"),
        QStringLiteral("      wav [TypeMediaAudio_ItemNomExt|wav]"),
        QStringLiteral("      Tous les Audios\u00A0 [TypeMediaAudio_ItemTousExt|Tous les Audios\u00A0]"),
        QStringLiteral("    Vidéo\u00A0"),
        QStringLiteral("      avi [TypeMediaVideo_ItemNomExt|avi]"),
        QStringLiteral("    Autres\u00A0"),
        QStringLiteral("      txt [TypeMediaAutre_ItemNomExt|txt]"),
    };
}

TEST_F(SelectorTest, TagV23TreeIsByteExactWithLettersGenresAndYears)
{
    SelectorModel m;
    // true as the last argument asks for a refresh, which scans the files; the round-trip test
    // below shows false as the start-up build that may take saved values.
    ASSERT_TRUE(m.build(options(ModeTagV2), false, true));
    // Case-different spellings merge under the first one met: "ZAZ" into Zaz, "recto" into Recto,
    // "rock" into Rock. The album directory adds Vivant, Jazz and 2010.
    const QStringList expected = commonParts(music) + QStringList{
        QStringLiteral("  Artiste\u00A0 [ArtisteTVRacineNom]"),
        QStringLiteral("    A [ArtisteTVLettre|A]"),
        QStringLiteral("      Alan [ArtisteTVNom|Alan]"),
        QStringLiteral("    Z [ArtisteTVLettre|Z]"),
        QStringLiteral("      Zaz [ArtisteTVNom|Zaz]"),
        QStringLiteral("      zebda [ArtisteTVNom|zebda]"),
        QStringLiteral("  Album\u00A0 [AlbumTVRacineNom]"),
        QStringLiteral("    E [AlbumTVLettre|E]"),
        QStringLiteral("      Essence Ordinaire [AlbumTVNom|Essence Ordinaire]"),
        QStringLiteral("    R [AlbumTVLettre|R]"),
        QStringLiteral("      Recto [AlbumTVNom|Recto]"),
        QStringLiteral("    V [AlbumTVLettre|V]"),
        QStringLiteral("      Vivant [AlbumTVNom|Vivant]"),
        QStringLiteral("  Genres "),
        QStringLiteral("    Jazz"),
        QStringLiteral("    Rock"),
        QStringLiteral("  Années "),
        QStringLiteral("    2010"),
        QStringLiteral("    2012"),
    };
    EXPECT_EQ(dump(m), expected);

    // Icons, colours and the counts of files behind each value.
    const QModelIndex missing = m.findKey(QStringLiteral("MediaPathTVNom|") + music + QStringLiteral("zz/"));
    EXPECT_EQ(missing.data(SelectorModel::ColorRole).toLongLong(), 255);
    EXPECT_EQ(missing.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(m.filesOf(m.itemFromIndex(missing)).isEmpty());
    EXPECT_FALSE(m.findKey(QStringLiteral("MediaPathTVNom|") + music).data(SelectorModel::ColorRole).isValid());
    EXPECT_EQ(m.findKey(QStringLiteral("MediaPathTVNom|") + music).data(SelectorModel::SelectedIconRole).toInt(), 3);
    EXPECT_EQ(m.part(seltext::genres())->data(SelectorModel::IconRole).toInt(), 8);
    EXPECT_EQ(m.findKey(QStringLiteral("TypeMediaAutre_ItemNomExt|txt")).data(SelectorModel::IconRole).toInt(), 10);
    // Zaz counts "Zaz - Recto - Un" and "ZAZ - recto - Zz"; Alan counts "Alan - Quatre" and the
    // album directory's "01 Intro".
    EXPECT_EQ(m.findKey(QStringLiteral("ArtisteTVNom|Zaz")).data(SelectorModel::CountRole).toInt(), 2);
    EXPECT_EQ(m.findKey(QStringLiteral("ArtisteTVNom|Alan")).data(SelectorModel::CountRole).toInt(), 2);
    // Genres sort Jazz then Rock, so child(1) is Rock.
    EXPECT_EQ(m.part(seltext::genres())->child(1)->data(SelectorModel::CountRole).toInt(), 2);  // Rock, rock
    // 2010 counts "Zaz - Recto - Un", "ZAZ - recto - Zz" and "01 Intro".
    EXPECT_EQ(m.part(seltext::years())->child(0)->data(SelectorModel::CountRole).toInt(), 3);   // 2010

    // Clicks: artist and genre without regard to case, a year as written, in listing order (album
    // directories first).
    const auto click = [&](const QStandardItem *n) { return namesOf(m.filesOf(n)); };
    EXPECT_EQ(click(m.itemFromIndex(m.findKey(QStringLiteral("ArtisteTVNom|Zaz")))),
              (QStringList{QStringLiteral("Zaz - Recto - Un.mp3"), QStringLiteral("ZAZ - recto - Zz.mp3")}));
    EXPECT_EQ(click(m.part(seltext::genres())->child(1)),
              (QStringList{QStringLiteral("Zaz - Recto - Un.mp3"), QStringLiteral("zebda - Essence - Deux.mp3")}));
    EXPECT_EQ(click(m.part(seltext::years())->child(0)),
              (QStringList{QStringLiteral("01 Intro.mp3"), QStringLiteral("Zaz - Recto - Un.mp3"),
                           QStringLiteral("ZAZ - recto - Zz.mp3")}));
    EXPECT_EQ(click(m.itemFromIndex(m.findKey(QStringLiteral("TypeMediaAudio_ItemNomExt|wav")))),
              QStringList{QStringLiteral("Alan - Live.wav")});
    // Eight files: the three Zaz/zebda/ZAZ files, "Alan - Quatre", "01 Intro", "Alan - Live.wav",
    // clip.avi and notes.txt. .cache.mp3 and Divers/x.mp3 are not counted.
    EXPECT_EQ(click(m.itemFromIndex(m.findKey(QStringLiteral("MediaPathTVNom|") + music))).size(), 8);

    // A click reads the disk again: a file tagged since the build is listed.
    ASSERT_TRUE(tag(music + QStringLiteral("Zaz - Neuf.mp3"), QStringLiteral("zaz"), QString(), QString(), QString()));
    // The new file matches Zaz regardless of case and comes first in the listing.
    EXPECT_EQ(click(m.itemFromIndex(m.findKey(QStringLiteral("ArtisteTVNom|Zaz")))),
              (QStringList{QStringLiteral("Zaz - Neuf.mp3"), QStringLiteral("Zaz - Recto - Un.mp3"),
                           QStringLiteral("ZAZ - recto - Zz.mp3")}));
}

TEST_F(SelectorTest, TagV11ReadsTheV1TagsAndFileNameModeTheNames)
{
    SelectorModel v1;
    // The ID3v1 mode, with both groupings on.
    ASSERT_TRUE(v1.build(options(ModeTagV1), false, true));
    QStringList tree = dump(v1);
    // Alan is absent because tagV2 writes no ID3v1 tag. zebda's album is its ID3v1 "Essence", and
    // the years come from the ID3v1 tags.
    QStringList expected = commonParts(music) + QStringList{
        QStringLiteral("  Artiste\u00A0 [ArtisteTVRacineNom]"),
        QStringLiteral("    Z [ArtisteTVLettre|Z]"),
        QStringLiteral("      Zaz [ArtisteTVNom|Zaz]"),
        QStringLiteral("      zebda [ArtisteTVNom|zebda]"),
        QStringLiteral("  Album\u00A0 [AlbumTVRacineNom]"),
        QStringLiteral("    E [AlbumTVLettre|E]"),
        QStringLiteral("      Essence [AlbumTVNom|Essence]"),
        QStringLiteral("    R [AlbumTVLettre|R]"),
        QStringLiteral("      Recto [AlbumTVNom|Recto]"),
        QStringLiteral("  Genres "),
        QStringLiteral("    Jazz"),
        QStringLiteral("    Rock"),
        QStringLiteral("  Années "),
        QStringLiteral("    2010"),
        QStringLiteral("    2012"),
    };
    EXPECT_EQ(tree, expected);

    // File names: no genres nor years; files without an artist or album carry the unknown value; albums
    // flat when their grouping is off.
    SelectorOptions o = options(ModeFileName);
    // Album grouping off, so album nodes sit directly under the Album part.
    o.groupAlbums = false;
    SelectorModel names;
    ASSERT_TRUE(names.build(o, false, true));
    expected = commonParts(music) + QStringList{
        QStringLiteral("  Artiste\u00A0 [ArtisteTVRacineNom]"),
        QStringLiteral("    < [ArtisteTVLettre|<]"),
        QStringLiteral("      <Inconnu>\u00A0 [ArtisteTVNom|<Inconnu>\u00A0]"),
        QStringLiteral("    A [ArtisteTVLettre|A]"),
        QStringLiteral("      Alan [ArtisteTVNom|Alan]"),
        QStringLiteral("    Z [ArtisteTVLettre|Z]"),
        QStringLiteral("      Zaz [ArtisteTVNom|Zaz]"),
        QStringLiteral("      zebda [ArtisteTVNom|zebda]"),
        QStringLiteral("  Album\u00A0 [AlbumTVRacineNom]"),
        QStringLiteral("    <Inconnu>\u00A0 [AlbumTVNom|<Inconnu>\u00A0]"),
        QStringLiteral("    Essence [AlbumTVNom|Essence]"),
        QStringLiteral("    Recto [AlbumTVNom|Recto]"),
        QStringLiteral("    Vivant [AlbumTVNom|Vivant]"),
    };
    EXPECT_EQ(dump(names), expected);

    // Selecting again by key, or by text and parent text (the previous selection after a toggle).
    const auto path = [&](const QModelIndex &i) {
        QStringList texts;
        // Walks up to the root, putting each text in front, so the result reads "Global /…/node".
        for (QModelIndex j = i; j.isValid(); j = j.parent())
            texts.prepend(j.data().toString());
        return texts.join(u'/');
    };
    // An empty text and parent text with a key finds the node by its key alone.
    EXPECT_EQ(path(names.findNode(QString(), QString(), QStringLiteral("AlbumTVNom|Recto"))),
              QStringLiteral("Global /Album\u00A0/Recto"));
    // Text "Zaz" with parent text "Z" finds the artist under its letter.
    EXPECT_EQ(path(names.findNode(QStringLiteral("Zaz"), QStringLiteral("Z"))), QStringLiteral("Global /Artiste\u00A0/Z/Zaz"));
    EXPECT_EQ(path(names.findNode(QStringLiteral("Tous\u00A0"), QStringLiteral("Répertoire\u00A0"))),
              QStringLiteral("Global /Répertoire\u00A0/Tous\u00A0"));
    // A text found nowhere falls back to the root.
    EXPECT_EQ(path(names.findNode(QStringLiteral("n'importe"), QString())), QStringLiteral("Global "));
    EXPECT_FALSE(names.findNode(QStringLiteral("Zaz"), seltext::artists()).isValid()); // under a letter
    EXPECT_FALSE(names.findNode(QString(), QString(), QStringLiteral("ArtisteTVNom|Personne")).isValid());

    // The index toggle regroups the same values.
    names.setGrouping(false, true);
    // After both calls the artists are flat and the albums are under letters, the reverse of the
    // options the tree was built with.
    names.setGrouping(true, false);
    tree = dump(names);
    // Only the part after the common nodes is compared, since the toggles leave the common parts
    // unchanged.
    EXPECT_EQ(tree.mid(commonParts(music).size()), (QStringList{
        QStringLiteral("  Artiste\u00A0 [ArtisteTVRacineNom]"),
        QStringLiteral("    <Inconnu>\u00A0 [ArtisteTVNom|<Inconnu>\u00A0]"),
        QStringLiteral("    Alan [ArtisteTVNom|Alan]"),
        QStringLiteral("    Zaz [ArtisteTVNom|Zaz]"),
        QStringLiteral("    zebda [ArtisteTVNom|zebda]"),
        QStringLiteral("  Album\u00A0 [AlbumTVRacineNom]"),
        QStringLiteral("    < [AlbumTVLettre|<]"),
        QStringLiteral("      <Inconnu>\u00A0 [AlbumTVNom|<Inconnu>\u00A0]"),
        QStringLiteral("    E [AlbumTVLettre|E]"),
        QStringLiteral("      Essence [AlbumTVNom|Essence]"),
        QStringLiteral("    R [AlbumTVLettre|R]"),
        QStringLiteral("      Recto [AlbumTVNom|Recto]"),
        QStringLiteral("    V [AlbumTVLettre|V]"),
        QStringLiteral("      Vivant [AlbumTVNom|Vivant]"),
    }));
}

TEST_F(SelectorTest, OnlyThePartNodesWithoutActualisationAndNoGenresInFileNameMode)
{
    SelectorModel m;
    // true as the second argument builds only the part nodes. In file-name mode these do not
    // include Genres or Années.
    ASSERT_TRUE(m.build(options(ModeFileName), true, true));
    EXPECT_EQ(dump(m), (QStringList{QStringLiteral("Global "), QStringLiteral("  PlayList "), QStringLiteral("  Répertoire\u00A0"),
                                    QStringLiteral("  Type média\u00A0"), QStringLiteral("  Artiste\u00A0 [ArtisteTVRacineNom]"),
                                    QStringLiteral("  Album\u00A0 [AlbumTVRacineNom]")}));
    EXPECT_FALSE(QFile::exists(tv1)); // nothing built, nothing saved
}

TEST_F(SelectorTest, DropArtistTestsFileNamesOnlyInFileNameMode)
{
    SelectorOptions o = options(ModeFileName);
    // Artist grouping off, so Alan's node sits directly under Artiste.
    o.groupArtists = false;
    SelectorModel m;
    ASSERT_TRUE(m.build(o, false, true));
    // "Alan - Live.wav" still starts with "Alan - ", so the artist keeps its node.
    ASSERT_TRUE(QFile::remove(music + QStringLiteral("Alan - Quatre.mp3")));
    EXPECT_FALSE(m.dropArtist(QStringLiteral("Alan"))); // "Alan - Live.wav" is still there
    ASSERT_TRUE(QFile::remove(music + QStringLiteral("Alan - Live.wav")));
    EXPECT_FALSE(m.dropArtist(QStringLiteral("alan")));  // the name as written
    EXPECT_TRUE(m.dropArtist(QStringLiteral("Alan")));
    EXPECT_FALSE(m.findKey(QStringLiteral("ArtisteTVNom|Alan")).isValid());
    // Zaz's files are still there, so its node stays.
    EXPECT_FALSE(m.dropArtist(QStringLiteral("Zaz")));

    // In a tag mode the names say nothing of the tags: zebda's file is named "zebda - ..." but the node
    // of an artist whose name starts no file name stays.
    SelectorModel tags;
    // In a tag mode dropArtist does not go by file names, so Alan's node stays even though the
    // checks above removed both "Alan - " files.
    ASSERT_TRUE(tags.build(options(ModeTagV2), false, true));
    EXPECT_FALSE(tags.dropArtist(QStringLiteral("Alan")));
    EXPECT_TRUE(tags.findKey(QStringLiteral("ArtisteTVNom|Alan")).isValid());
}

TEST_F(SelectorTest, RemovingAMediaDirectoryNeedsTheRightToChangeTheConfiguration)
{
    test::FakeServices fakes;
    const QString other = freshDir(QStringLiteral("autre")) + u'/';
    // Two configured directories, with music second.
    config().set(u"Media_Path", QStringList{other, music});
    setCurrentMediaDirectory(music);
    SelectorOptions o = options(ModeFileName);
    o.mediaDirs = mediaDirectories();
    SelectorModel m;
    ASSERT_TRUE(m.build(o, false, true));
    // The comparison goes by the exact list: a missing directory or an extra one both fail.
    EXPECT_TRUE(m.directoriesMatch(mediaDirectories()));
    EXPECT_FALSE(m.directoriesMatch({other}));
    EXPECT_FALSE(m.directoriesMatch({other, music, music + QStringLiteral("zz/")}));
    QStandardItem *node = m.itemFromIndex(m.findKey(QStringLiteral("MediaPathTVNom|") + music));
    ASSERT_NE(node, nullptr);

    // Without the right: the refusal box, and the configuration and the tree stay.
    config().set(u"SafeConfig", false);
    // Without the right an invalid index comes back and one refusal box is shown.
    EXPECT_FALSE(m.removeMediaDirectory(node).isValid());
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Autorisation(s) non accordée(s)."))) << fakes.prompter.last().text.toStdString();
    EXPECT_EQ(mediaDirectories(), (QStringList{other, music}));
    EXPECT_TRUE(m.findKey(QStringLiteral("MediaPathTVNom|") + music).isValid());

    // With it: the directory goes, the first one becomes current and its node is the one to select; the
    // album directory's node goes with its parent.
    config().set(u"SafeConfig", true);
    // The returned index is the node of the new current directory, which is the first one left.
    const QModelIndex current = m.removeMediaDirectory(node);
    EXPECT_EQ(mediaDirectories(), QStringList{other});
    EXPECT_EQ(currentMediaDirectory(), other);
    EXPECT_EQ(current.data(SelectorModel::KeyRole).toString(), QStringLiteral("MediaPathTVNom|") + other);
    EXPECT_FALSE(m.findKey(QStringLiteral("MediaPathTVNom|") + music + QStringLiteral("Alan - Vivant/")).isValid());
    EXPECT_TRUE(m.directoriesMatch({other}));

    // The last directory is never removed, and the root is no directory.
    EXPECT_FALSE(m.removeMediaDirectory(m.itemFromIndex(current)).isValid());
    EXPECT_FALSE(m.removeMediaDirectory(m.root()).isValid());
    EXPECT_EQ(mediaDirectories(), QStringList{other});
    EXPECT_EQ(fakes.prompter.boxes.size(), 1u);
}

TEST_F(SelectorTest, ATreeBehindTheConfiguredDirectoriesIsBroughtUpToDateOnRequest)
{
    test::FakeServices fakes;
    SelectorOptions o = options(ModeFileName);
    o.mediaDirs = {music};
    SelectorModel m;
    ASSERT_TRUE(m.build(o, false, true));
    // The directories match, so the tree is current: true, and no box.
    EXPECT_TRUE(m.bringUpToDate(o, false));
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    const QString other = freshDir(QStringLiteral("autre")) + u'/';
    o.mediaDirs = {music, other};
    // The queued No answers the question box: false, and the new directory gets no node.
    fakes.prompter.answers.push_back(Answer::No);
    EXPECT_FALSE(m.bringUpToDate(o, false));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Le sélecteur hiérarchique n'a pas été mis à jour.\n\nVoulez-vous mettre ce dernier à jour ?\n"
                             "(Cette opération peut prendre plusieurs minutes suivant la quantité de vos fichiers médias)"));
    EXPECT_FALSE(m.findKey(QStringLiteral("MediaPathTVNom|") + other).isValid());

    // With Yes the tree is rebuilt and the new directory has its node.
    fakes.prompter.answers.push_back(Answer::Yes);
    EXPECT_TRUE(m.bringUpToDate(o, false));
    EXPECT_TRUE(m.findKey(QStringLiteral("MediaPathTVNom|") + other).isValid());

    o.mediaDirs = {other};
    // With true as the second argument an information box is shown instead of the question, no
    // answer is taken, and the tree is rebuilt without music. That makes three boxes in all.
    EXPECT_TRUE(m.bringUpToDate(o, true));
    ASSERT_EQ(fakes.prompter.boxes.size(), 3u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Mise à jour du sélecteur hiérarchique\n"
                                                         "Pour votre information, le sélecteur hiérarchique va être mise à jour."));
    EXPECT_FALSE(m.findKey(QStringLiteral("MediaPathTVNom|") + music).isValid());
}

TEST(SavedBranchesFile, BytesAndHostileValuesMarkTheFileStale)
{
    struct Case {
        QStringList artists, albums;
        int mode;
        QByteArray expected;
    };
    // A value starting with ';', '\'' or '[', or one holding a line break, makes the file record
    // -2. The line-broken value is also left out of the [Artist] section. The same signs inside a
    // value keep the mode, as the last case shows.
    const Case cases[] = {
        {{QStringLiteral("Alan"), QStringLiteral("<Inconnu>\u00A0")}, {QStringLiteral("Recto")}, 2,
         "[Config]\r\nVersion=1\r\nTypeTagFile=2\r\n\r\n[Artist]\r\nAlan\r\n<Inconnu>\xC2\xA0\r\n\r\n[Album]\r\nRecto\r\n"},
        {{QStringLiteral(";Point")}, {}, 1, "[Config]\r\nVersion=1\r\nTypeTagFile=-2\r\n\r\n[Artist]\r\n;Point\r\n\r\n[Album]\r\n"},
        {{}, {QStringLiteral("'Quote")}, 0, "[Config]\r\nVersion=1\r\nTypeTagFile=-2\r\n\r\n[Artist]\r\n\r\n[Album]\r\n'Quote\r\n"},
        {{QStringLiteral("A")}, {QStringLiteral("[Live]")}, 2,
         "[Config]\r\nVersion=1\r\nTypeTagFile=-2\r\n\r\n[Artist]\r\nA\r\n\r\n[Album]\r\n[Live]\r\n"},
        {{QStringLiteral("Deux\nLignes"), QStringLiteral("B")}, {}, 2,
         "[Config]\r\nVersion=1\r\nTypeTagFile=-2\r\n\r\n[Artist]\r\nB\r\n\r\n[Album]\r\n"},
        {{QStringLiteral("Mid;dle'[x]")}, {}, 2, "[Config]\r\nVersion=1\r\nTypeTagFile=2\r\n\r\n[Artist]\r\nMid;dle'[x]\r\n\r\n[Album]\r\n"},
    };
    const QString dir = freshDir(QStringLiteral("tv1"));
    for (const Case &c : cases) {
        // The same path each time; each save replaces the file.
        SavedBranches f(dir + QStringLiteral("/Auralith.tv1"));
        ASSERT_TRUE(f.save(c.mode, c.artists, c.albums));
        EXPECT_EQ(test::readFile(f.path()), c.expected) << c.artists.join(u',').toStdString();
        QStringList back;
        // load succeeds only when the file records a real mode, not -2, and has artists to give
        // back.
        EXPECT_EQ(f.load(QStringLiteral("Artist"), c.mode, back), !c.expected.contains("=-2") && !c.artists.isEmpty());
    }
}

TEST_F(SelectorTest, SavedBranchesRoundTripServeTheNextBuildOnlyWhenCurrent)
{
    SelectorOptions o = options(ModeTagV2);
    // Both sections are saved, and grouping is off so the values sit directly under their parts.
    o.artistSave = o.albumSave = true;
    o.groupArtists = o.groupAlbums = false;
    SelectorModel m;
    ASSERT_TRUE(m.build(o, false, true));
    // The saved values are the merged ones shown in the tree: Zaz for Zaz/ZAZ, and zebda's version
    // 2 album.
    EXPECT_EQ(test::readFile(tv1), QByteArray("[Config]\r\nVersion=1\r\nTypeTagFile=2\r\n\r\n[Artist]\r\nAlan\r\nZaz\r\nzebda\r\n"
                                              "\r\n[Album]\r\nEssence Ordinaire\r\nRecto\r\nVivant\r\n"));

    // A tag changes behind the tree's back: a start-up build takes the saved values, a refresh scans.
    ASSERT_TRUE(tagV2(music + QStringLiteral("zebda - Essence - Deux.mp3"), QStringLiteral("Babx"), QStringLiteral("Drones"),
                      QStringLiteral("Rock"), QStringLiteral("2012")));
    SelectorModel startup;
    // A start-up build in the recorded mode takes the saved values, so the old zebda is still
    // listed.
    ASSERT_TRUE(startup.build(o, false, false));
    EXPECT_EQ(startup.keyValues(seltext::artists()), (QStringList{QStringLiteral("Alan"), QStringLiteral("Zaz"), QStringLiteral("zebda")}));
    // The file was written again by that build, with the same values.
    // Another display mode scans (mutagen dropped zebda's ID3v1 tag when it rewrote the file).
    SelectorModel other;
    // The mode differs from the recorded one, so this build scans. Only Zaz comes back, merging
    // Zaz and ZAZ. The Alan files never had ID3v1 tags.
    o.mode = ModeTagV1;
    ASSERT_TRUE(other.build(o, false, false));
    EXPECT_EQ(other.keyValues(seltext::artists()), QStringList{QStringLiteral("Zaz")});
    o.mode = ModeTagV2;
    ASSERT_TRUE(m.build(o, false, false)); // the file now says mode 1: a scan
    // The scan sees the retagged file, so Babx replaces zebda.
    EXPECT_EQ(m.keyValues(seltext::artists()), (QStringList{QStringLiteral("Alan"), QStringLiteral("Babx"), QStringLiteral("Zaz")}));

    // After a rename the file is stale: the next start-up build scans even in the same mode.
    SavedBranches file(tv1);
    // markStale turns the recorded mode into -2, while the "Ancien" values stay in the file.
    ASSERT_TRUE(file.save(ModeTagV2, {QStringLiteral("Ancien")}, {QStringLiteral("Ancien")}));
    ASSERT_TRUE(file.markStale());
    EXPECT_EQ(file.recordedMode(), -2);
    // The scan shows Drones rather than the saved "Ancien".
    ASSERT_TRUE(m.build(o, false, false));
    EXPECT_EQ(m.keyValues(seltext::albums()), (QStringList{QStringLiteral("Drones"), QStringLiteral("Recto"), QStringLiteral("Vivant")}));
    // The exit save keeps a stale mark it finds; the build's own save does not.
    ASSERT_TRUE(file.markStale());
    ASSERT_TRUE(m.saveBranches(true));
    EXPECT_EQ(file.recordedMode(), -2);
    ASSERT_TRUE(m.saveBranches(false));
    EXPECT_EQ(file.recordedMode(), 2);

    // Hostile values: the reading would drop ";..." and "'..." as comments and take "[...]" for a
    // section, so the file says -2 and the next start-up build scans and shows them all.
    ASSERT_TRUE(tagV2(music + QStringLiteral("Alan - Quatre.mp3"), QStringLiteral(";Virgule"), QStringLiteral("[Live]"),
                      QString(), QString()));
    ASSERT_TRUE(tagV2(music + QStringLiteral("Zaz - Recto - Un.mp3"), QStringLiteral("'Apostrophe"), QStringLiteral("Recto"),
                      QString(), QString()));
    // The refresh scans, finds values the file's reading would lose, and records -2.
    ASSERT_TRUE(m.build(o, false, true));
    EXPECT_EQ(file.recordedMode(), -2);
    SelectorModel again;
    // The start-up build finds -2, scans, and shows every value.
    ASSERT_TRUE(again.build(o, false, false));
    // Signs before letters, in the collation's order of signs (";" before "'").
    EXPECT_EQ(again.keyValues(seltext::artists()),
              (QStringList{QStringLiteral(";Virgule"), QStringLiteral("'Apostrophe"), QStringLiteral("Alan"), QStringLiteral("Babx"),
                           QStringLiteral("ZAZ")}));
    EXPECT_EQ(again.keyValues(seltext::albums()),
              (QStringList{QStringLiteral("[Live]"), QStringLiteral("Drones"), QStringLiteral("Recto"), QStringLiteral("Vivant")}));
}

TEST_F(SelectorTest, StoppedBuildKeepsWhatItFoundAndMarksTheBranchesStale)
{
    QStringList statuses, panels;
    // The hooks record status texts and progress reports. The progress hook answers false on the
    // first call, which stops the build.
    selectorHooks().status = [&](const QString &t) { statuses << t; };
    selectorHooks().progress = [&](const QString &panel, int files) {
        panels << panel + QStringLiteral(" / ") + QString::number(files);
        return false; // Escape
    };
    // Each read takes longer than the 30 ms between two reports, so the first report comes after the
    // first file (the album directory's).
    setListTagReader([](const QString &path, int mode, TagInfo &info) {
        // Each read is slowed down, so the first progress report comes once one file has been
        // read.
        QThread::msleep(40);
        return defaultListTagReader(path, mode, info);
    });
    SelectorModel m;
    // A stopped build returns false but keeps the tree it has so far.
    const bool complete = m.build(options(ModeTagV2), false, true);
    // The reader and the hooks are reset before any check, so a failing check cannot leave them
    // set for later tests.
    setListTagReader({});
    selectorHooks() = SelectorHooks();
    EXPECT_FALSE(complete);
    // One report: the year panel with the one file read, the album directory's "01 Intro".
    EXPECT_EQ(panels, QStringList{QStringLiteral("Annee : 2010 / 1")});
    // Only "01 Intro" was read, so Alan and Vivant are the only values.
    EXPECT_EQ(m.keyValues(seltext::artists()), QStringList{QStringLiteral("Alan")});
    EXPECT_EQ(m.keyValues(seltext::albums()), QStringList{QStringLiteral("Vivant")});
    // The stopped build marks the saved branches stale, so the next start-up build scans.
    EXPECT_EQ(SavedBranches(tv1).recordedMode(), -2);
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.first(), QStringLiteral("Initialisation du sélecteur hiérarchique... (Mode Tag v2.3)"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Initialisation du sélecteur hiérarchique... (Mode Tag v2.3)\nObjet Artiste\u00A0")));
}

} // namespace

// Values in French order and under their letter without accent, read from file names (no tags needed):
// "Édith Piaf" beside "Edith Piaf" under "E", "Œuvres" under "O" between "Odes" and "Ovni", digits first.
TEST(SelectorFrenchOrder, ValuesSortedAndGroupedInFrenchOrder)
{
    // Starts from the default configuration and file-type lists, as the fixture does.
    config().resetDefaults();
    buildFileTypeLists(QStringList(), QStringList());
    const QString music = freshDir(QStringLiteral("french")) + u'/';
    // Only file names matter in this mode, so each file holds a single byte.
    for (const char16_t *name : {u"Zaz - Recto - Un.mp3", u"Édith Piaf - Œuvres - La foule.mp3", u"Edith Piaf - Odes - Hymne.mp3",
                                 u"Eric - Ovni - Deux.mp3", u"10cc - Arbre - Trois.mp3", u"édith piaf - œuvres - Milord.mp3"})
        writeFile(music + QString::fromUtf16(name), "x");
    SelectorOptions o = SelectorOptions::current();
    o.mode = ModeFileName;
    o.mediaDirs = {music};
    o.filter = QStringLiteral("*.mp3");
    // No playlist directory and no saved branches file, so this build reads only the media
    // directory.
    o.playlistDir.clear();
    o.savedBranches.clear();
    o.groupArtists = o.groupAlbums = true;
    SelectorModel m;
    ASSERT_TRUE(m.build(o, false, true));
    const QStringList tree = dump(m);
    // The artist part must be present; the comparison starts there.
    const qsizetype from = tree.indexOf(QStringLiteral("  Artiste\u00A0 [ArtisteTVRacineNom]"));
    ASSERT_GE(from, 0);
    // "10cc" comes first under "1". Edith and Édith are separate values under E. "édith piaf" and
    // "œuvres" merge with the first spellings met.
    EXPECT_EQ(tree.mid(from), (QStringList{
        QStringLiteral("  Artiste\u00A0 [ArtisteTVRacineNom]"),
        QStringLiteral("    1 [ArtisteTVLettre|1]"),
        QStringLiteral("      10cc [ArtisteTVNom|10cc]"),
        QStringLiteral("    E [ArtisteTVLettre|E]"),
        QStringLiteral("      Edith Piaf [ArtisteTVNom|Edith Piaf]"),
        QStringLiteral("      Édith Piaf [ArtisteTVNom|Édith Piaf]"), // "édith piaf" is the same value, first spelling kept
        QStringLiteral("      Eric [ArtisteTVNom|Eric]"),
        QStringLiteral("    Z [ArtisteTVLettre|Z]"),
        QStringLiteral("      Zaz [ArtisteTVNom|Zaz]"),
        QStringLiteral("  Album\u00A0 [AlbumTVRacineNom]"),
        QStringLiteral("    A [AlbumTVLettre|A]"),
        QStringLiteral("      Arbre [AlbumTVNom|Arbre]"),
        QStringLiteral("    O [AlbumTVLettre|O]"),
        QStringLiteral("      Odes [AlbumTVNom|Odes]"),
        QStringLiteral("      Œuvres [AlbumTVNom|Œuvres]"),
        QStringLiteral("      Ovni [AlbumTVNom|Ovni]"),
        QStringLiteral("    R [AlbumTVLettre|R]"),
        QStringLiteral("      Recto [AlbumTVNom|Recto]"),
    }));
    // Restores the defaults after the test.
    config().resetDefaults();
}

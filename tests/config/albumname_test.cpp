/*
 * Tests how album directory names are split into artist and album at a field separator, and how a
 * song's directory is judged to be an album directory. The tests drive the global configuration
 * through AlbumSettings, which sets the album extension and separator keys for its lifetime and
 * puts the defaults back in its destructor, so settings do not carry into the next test. When the
 * extension setting is empty, an album directory is recognised by files beside the song, which the
 * later test creates in a fresh directory.
 */
#include "config/albumname.h"
#include "config/configuration.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace au;
using au::test::freshDir;
using au::test::writeFile;

namespace {
// The text expected in place of an empty artist; it ends in a no-break space.
const QString U = QStringLiteral("<Inconnu>\u00A0");

struct AlbumSettings {
    AlbumSettings(const QString &ext, const QString &sep = QStringLiteral(" - "))
    {
        config().set(u"RepAlbum_Ext", ext);
        config().set(u"Media_File_SepField", sep);
    }
    // Resets to an empty extension and the " - " separator, the values the other tests here
    // assume.
    ~AlbumSettings()
    {
        config().set(u"RepAlbum_Ext", QString());
        config().set(u"Media_File_SepField", QStringLiteral(" - "));
    }
};
} // namespace

TEST(AlbumName, SplitAtSeparator)
{
    // Splitting is at the first separator after position 0 and needs text on both sides; "x - - y"
    // splits at its first " - ", giving "x" and "- y".
    struct { QString text, sep, left, right; bool found; } cases[] = {
        {"Artiste - Album", " - ", "Artiste", "Album", true},
        {"Artiste - Album - Live", " - ", "Artiste", "Album - Live", true},
        {" - Album", " - ", "", "", false},          // a separator at the very start does not count
        {"a - ", " - ", "", "", false},              // shorter than separator + 2
        {"a - b", " - ", "a", "b", true},
        {"Album", " - ", "", "", false},
        {"x - - y", " - ", "x", "- y", true},
        {"A_B", "_", "A", "B", true},
    };
    for (const auto &c : cases) {
        const SplitText s = splitAtSeparator(c.text, c.sep);
        EXPECT_EQ(s.left, c.left) << c.text.toStdString();
        EXPECT_EQ(s.right, c.right) << c.text.toStdString();
        EXPECT_EQ(s.found, c.found) << c.text.toStdString();
    }
}

TEST(AlbumName, ParseAlbumPath)
{
    // Artist and album come from the directory holding the file, the extension from the last dot
    // of that directory's name, the title from the file name without its extension, and the parent
    // is everything before that directory, slash included; a file at the root leaves the parent
    // empty.
    struct { QString path, artist, album, title, ext, parent; } cases[] = {
        {"/m/Artiste - Album.MAlb/01.mp3", "Artiste", "Album", "01", "MAlb", "/m/"},
        {"/m/Artiste - Album - Live.MAlb/x.ogg", "Artiste", "Album - Live", "x", "MAlb", "/m/"},
        {"/m/Artiste - Album.MAlb/", "Artiste", "Album", "", "MAlb", "/m/"},
        // A dot in a parent folder is not the album directory's extension.
        {"/home/u/my.music/Artiste - Album/01.mp3", "Artiste", "Album", "01", "", "/home/u/my.music/"},
        {"/m/Plain/t.mp3", "", "", "t", "", "/m/"},
        {"/t.mp3", "", "", "t", "", ""},
    };
    for (const auto &c : cases) {
        const AlbumPath a = parseAlbumPath(c.path, QStringLiteral(" - "));
        EXPECT_EQ(a.artist, c.artist) << c.path.toStdString();
        EXPECT_EQ(a.album, c.album) << c.path.toStdString();
        EXPECT_EQ(a.title, c.title) << c.path.toStdString();
        EXPECT_EQ(a.extension, c.ext) << c.path.toStdString();
        EXPECT_EQ(a.parent, c.parent) << c.path.toStdString();
    }
}

TEST(AlbumName, RecognisedByExtension)
{
    // Settings hold only until s goes out of scope at the end of the test.
    AlbumSettings s(QStringLiteral("MAlb"));
    // Only the directory holding the song decides, so a ".MAlb" higher up does not matter, and
    // "Artiste - .MAlb" fails for its empty album.
    struct { QString path; bool album; } cases[] = {
        {"/m/Artiste - Album.MAlb/01.mp3", true},
        {"/m/Artiste - Album.malb/01.mp3", true},     // the extension compares without case
        {"/m/Artiste - Album/01.mp3", false},         // extension missing
        {"/m/Artiste - Album.Other/01.mp3", false},
        {"/m/Album.MAlb/01.mp3", false},               // no separator: no album
        {"/m/Artiste - .MAlb/01.mp3", false},
        {"/my.MAlb/Artiste - Album.MAlb/01.mp3", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isAlbumDirectory(c.path), c.album) << c.path.toStdString();

    QString parent;
    // The optional out parameter receives the parent with its trailing slash.
    EXPECT_TRUE(isAlbumDirectory(QStringLiteral("/m/sub/Artiste - Album.MAlb/"), &parent));
    EXPECT_EQ(parent, QStringLiteral("/m/sub/"));

    AlbumFields f;
    ASSERT_TRUE(albumFields(QStringLiteral("/m/Artiste - Album - Live.MAlb/01 Intro.mp3"), f));
    EXPECT_EQ(f.artist, QStringLiteral("Artiste"));
    EXPECT_EQ(f.album, QStringLiteral("Album - Live"));
    EXPECT_EQ(f.title, QStringLiteral("01 Intro"));
    EXPECT_FALSE(albumFields(QStringLiteral("/m/Artiste - Album/01.mp3"), f));
    // Blanks around artist and album are trimmed before artist, album and title are joined with
    // the separator; a directory that is no album gives an empty string.
    EXPECT_EQ(fullSongName(QStringLiteral("/m/ Artiste  - Album .MAlb/Titre.mp3")),
              QStringLiteral("Artiste - Album - Titre"));
    EXPECT_EQ(fullSongName(QStringLiteral("/m/Other/Titre.mp3")), QString());
}

TEST(AlbumName, WithoutExtensionNeedsIniAndPlaylist)
{
    // Braces are needed: with parentheses, "AlbumSettings s(QString())" would declare a function
    // rather than an object.
    AlbumSettings s{QString()};
    const QString root = freshDir();
    const QString dir = root + QStringLiteral("/Artiste - Album/");
    const QString song = dir + QStringLiteral("01.mp3");
    writeFile(song, "x");
    // Neither nothing nor the .ini alone is enough; an .ini and an .m3u both named after the
    // directory are required.
    EXPECT_FALSE(isAlbumDirectory(song));
    writeFile(dir + QStringLiteral("Artiste - Album.ini"), "numtracks=0\r\n");
    EXPECT_FALSE(isAlbumDirectory(song));
    writeFile(dir + QStringLiteral("Artiste - Album.m3u"), "");
    EXPECT_TRUE(isAlbumDirectory(song));
    EXPECT_EQ(albumIniPath(song), dir + QStringLiteral("Artiste - Album.ini"));
    EXPECT_EQ(albumPlaylistPath(song), dir + QStringLiteral("Artiste - Album.m3u"));

    // A directory with an extension is not one when the setting asks for none.
    const QString dotted = root + QStringLiteral("/Artiste - Album.MAlb/01.mp3");
    EXPECT_FALSE(isAlbumDirectory(dotted));
}

TEST(AlbumName, EmptyArtistGetsTheUnknownText)
{
    AlbumSettings s(QStringLiteral("MAlb"), QStringLiteral("_"));
    AlbumFields f;
    // With "_" as separator, " _Album" leaves an artist of one blank, which trims to empty and is
    // replaced by U.
    ASSERT_TRUE(albumFields(QStringLiteral("/m/ _Album.MAlb/t.mp3"), f));
    EXPECT_EQ(f.artist, U);
    EXPECT_EQ(f.album, QStringLiteral("Album"));
    EXPECT_EQ(fieldSeparator(), QStringLiteral("_"));
    // An empty separator setting falls back to " - ".
    config().set(u"Media_File_SepField", QString());
    EXPECT_EQ(fieldSeparator(), QStringLiteral(" - "));
}

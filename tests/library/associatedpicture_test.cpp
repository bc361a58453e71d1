// The picture associated with a media file: the candidates of the picture directory in their order, the
// album directory's pictures, the tag's picture and "folder.jpg"; the name of an imported picture made
// from hostile text.
#include "library/associatedpicture.h"

#include "config/configuration.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

PictureSettings settingsFor(const QString &dir)
{
    PictureSettings s;
    s.pictureDir = dir;
    s.filter = QStringLiteral("*.bmp");
    s.tagPictureFile = dir + QStringLiteral("../~$$q1q7q.jpg");
    return s;
}

void touch(const QString &path) { writeFile(path, QByteArray("BM")); }

} // namespace

// The candidates in order, with the names the panel shows; pictures on disk in any case.
TEST(AssociatedPicture, CandidateTable)
{
    const struct {
        const char *name;
        QStringList pictures; // files of the picture directory
        const char *artist, *album, *title;
        const char *found;    // the file found, "" for none
        QStringList tried;    // the panel's five lines
    } cases[] = {
        {"artist and title first",
         {"Queen - Bohemian Rhapsody.bmp", "Queen - Opera.bmp"}, "Queen", "Opera", "Bohemian Rhapsody",
         "Queen - Bohemian Rhapsody.bmp", {"queen - bohemian rhapsody.bmp", "", "", "", ""}},
        {"a bracketed end is tried again without it",
         {"ARTIST - SONG.BMP"}, "Artist", "", "Song [Live]", "ARTIST - SONG.BMP", {"artist - song.bmp", "", "", "", ""}},
        {"a bracket before the end is kept",
         {"ARTIST - SONG.BMP"}, "Artist", "", "Song [Live] x", "",
         {"artist - song [live] x.bmp", "", "", "song [live] x.bmp", "artist.bmp"}},
        {"compilation album", {"Compil - Hits.bmp"}, "Various", "Hits", "One", "Compil - Hits.bmp",
         {"various - one.bmp", "various - hits.bmp", "compil - hits.bmp", "", ""}},
        {"mixed case on disk", {"quEEn - oPERA.Bmp"}, "Queen", "Opera", "x", "quEEn - oPERA.Bmp",
         {"queen - x.bmp", "queen - opera.bmp", "", "", ""}},
        {"title alone, then artist alone", {"Solo.bmp"}, "Solo", "", "Nothing", "Solo.bmp",
         {"solo - nothing.bmp", "", "", "nothing.bmp", "solo.bmp"}},
        {"another extension than the filter's does not count (an empty listing skips the first)", {"Queen - Opera.jpg"}, "Queen", "Opera", "x", "",
         {"", "queen - opera.bmp", "compil - opera.bmp", "x.bmp", "queen.bmp"}},
        {"no artist: the first candidate is not tried", {"Title.bmp"}, "", "", "Title", "Title.bmp",
         {"", "", "", "title.bmp", ""}},
        {"an album without artist: the compilation's name alone", {"Compil - Hits.bmp"}, "", "Hits", "", "Compil - Hits.bmp",
         {"", "", "compil - hits.bmp", "", ""}},
        {"nothing known: no name is looked for", {"-.bmp", ".bmp", "Compil -.bmp"}, "", "", "", "", {"", "", "", "", ""}},
        {"a bracketed title that is nothing else is not tried bare", {"Artist -.bmp"}, "Artist", "", "[Live]", "",
         {"artist - [live].bmp", "", "", "", "artist.bmp"}},
        {"blanks around the parts", {"A - B.bmp"}, "  A ", " B  ", " ", "A - B.bmp", {"", "a - b.bmp", "", "", ""}},
    };
    for (const auto &c : cases) {
        const QString dir = freshDir(QStringLiteral("Mes Images")) + u'/' + QStringLiteral("Pochettes/");
        QDir().mkpath(dir);
        for (const QString &p : c.pictures)
            touch(dir + p);
        const PictureLookup r = findAssociatedPicture(QString::fromUtf8(c.artist), QString::fromUtf8(c.album),
                                                      QString::fromUtf8(c.title), QString(), settingsFor(dir));
        EXPECT_EQ(r.path, *c.found ? dir + QString::fromUtf8(c.found) : QString()) << c.name;
        // A name with an unknown part is not looked for: its line stays empty.
        EXPECT_EQ(r.tried, c.tried) << c.name << ": " << qPrintable(r.tried.join(u'|'));
        EXPECT_FALSE(r.fromTag);
    }
}

TEST(AssociatedPicture, CdVolumeLeavesTheAlbum)
{
    const QString dir = freshDir(QStringLiteral("cd")) + u'/';
    touch(dir + QStringLiteral("Band - Best Of  Live.bmp"));
    PictureSettings s = settingsFor(dir);
    s.cdVolume = true;
    s.cdVolumeText = QStringLiteral("CD");
    s.cdVolumeDigits = 1;
    EXPECT_EQ(findAssociatedPicture(QStringLiteral("Band"), QStringLiteral("Best Of CD1 Live"), QString(), QString(), s).path,
              dir + QStringLiteral("Band - Best Of  Live.bmp"));
    // At the album's first character the text stays.
    touch(dir + QStringLiteral("Band - CD1 Live.bmp"));
    EXPECT_EQ(findAssociatedPicture(QStringLiteral("Band"), QStringLiteral("CD1 Live"), QString(), QString(), s).path,
              dir + QStringLiteral("Band - CD1 Live.bmp"));
}

// An album directory's own pictures come before the picture directory's.
TEST(AssociatedPicture, AlbumDirectory)
{
    const QString pictures = freshDir(QStringLiteral("pics")) + u'/';
    touch(pictures + QStringLiteral("Art - Alb.bmp"));
    const QString album = freshDir(QStringLiteral("music")) + u'/' + QStringLiteral("Art - Alb/");
    QDir().mkpath(album);
    writeFile(album + QStringLiteral("Art - Alb.m3u"), "x\r\n");
    const QString song = writeFile(album + QStringLiteral("Art - Alb - Song.mp3"), QByteArray(200, '\0'));
    const PictureSettings s = settingsFor(pictures);

    writeFile(album + QStringLiteral("Art - Alb.ini"), "img_default=Cover.JPG\r\n");
    EXPECT_EQ(findAssociatedPicture(QStringLiteral("Art"), QStringLiteral("Alb"), QStringLiteral("Song"), song, s).path,
              pictures + QStringLiteral("Art - Alb.bmp")) << "the named picture does not exist";
    touch(album + QStringLiteral("cover.jpg"));
    EXPECT_EQ(findAssociatedPicture(QStringLiteral("Art"), QStringLiteral("Alb"), QStringLiteral("Song"), song, s).path,
              album + QStringLiteral("cover.jpg"));
    touch(album + QStringLiteral("Folder.JPG"));
    EXPECT_EQ(findAssociatedPicture(QStringLiteral("Art"), QStringLiteral("Alb"), QStringLiteral("Song"), song, s).path,
              album + QStringLiteral("Folder.JPG"));
}

// The tag's picture is written out for the window; "folder.jpg" beside the file only when allowed.
TEST(AssociatedPicture, TagPictureThenFolderPicture)
{
    FakeServices fakes;
    const QString root = freshDir(QStringLiteral("tag")) + u'/';
    const QString pictures = root + QStringLiteral("pics/");
    QDir().mkpath(pictures);
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + pseudoRandomBytes(500, 7);
    const QByteArray apic = QByteArray("\x00", 1) + "image/jpeg" + QByteArray("\x00\x03", 2) + "front" + QByteArray(1, '\0') + jpeg;
    const QString tagged = writeFile(root + QStringLiteral("tagged.mp3"), id3Tag(3, id3Frame("APIC", apic)) + plainMp3Bytes());
    const QString plain = writeFile(root + QStringLiteral("plain.mp3"), plainMp3Bytes());
    touch(root + QStringLiteral("FOLDER.jpg"));
    PictureSettings s = settingsFor(pictures);
    s.tagPictureFile = root + QStringLiteral("~$$q1q7q.jpg");

    PictureLookup r = findAssociatedPicture(QStringLiteral("A"), QString(), QStringLiteral("T"), tagged, s);
    EXPECT_TRUE(r.fromTag);
    EXPECT_EQ(r.path, s.tagPictureFile);
    EXPECT_EQ(readFile(s.tagPictureFile), jpeg);

    // A file without a picture removes the previous one; with folder pictures off nothing is found.
    s.showPanel = true;
    r = findAssociatedPicture(QStringLiteral("A"), QString(), QStringLiteral("T"), plain, s);
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_TRUE(r.showPanel);
    EXPECT_FALSE(QFileInfo::exists(s.tagPictureFile));

    s.folderPicture = true;
    r = findAssociatedPicture(QStringLiteral("A"), QString(), QStringLiteral("T"), plain, s);
    EXPECT_EQ(r.path, root + QStringLiteral("FOLDER.jpg"));
    EXPECT_FALSE(r.showPanel);

    // Tag pictures off: the tagged file falls back to "folder.jpg" too.
    s.tagPictures = false;
    EXPECT_EQ(findAssociatedPicture(QStringLiteral("A"), QString(), QStringLiteral("T"), tagged, s).path,
              root + QStringLiteral("FOLDER.jpg"));
    // Without a media file only the picture directory counts.
    EXPECT_TRUE(findAssociatedPicture(QStringLiteral("A"), QString(), QStringLiteral("T"), QString(), s).path.isEmpty());
    EXPECT_EQ(fakes.prompter.beeps, 0);
}

// A picture directory that does not exist only skips the candidates.
TEST(AssociatedPicture, MissingPictureDirectory)
{
    const QString root = freshDir(QStringLiteral("nodir")) + u'/';
    PictureSettings s = settingsFor(root + QStringLiteral("absent/"));
    s.showPanel = true;
    const PictureLookup r = findAssociatedPicture(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString(), s);
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_TRUE(r.showPanel);
    EXPECT_EQ(r.tried, QStringList(5, QString()));
}

// Tag text made into a picture name never leaves the picture directory.
TEST(AssociatedPicture, ImportedNameFromHostileText)
{
    const QString dir = QStringLiteral("/home/u/Mes Images/");
    const struct {
        QString name;
        const char *expected; // file name inside dir, "" for refused
    } cases[] = {
        {QStringLiteral("Queen - Opera"), "Queen - Opera.bmp"},
        {QStringLiteral("../../etc/passwd"), "_.._etc_passwd.bmp"},
        {QStringLiteral("AC/DC - Back"), "AC_DC - Back.bmp"},
        {QStringLiteral("/abs"), "_abs.bmp"},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "a_b.bmp"},
        {QStringLiteral("tab\there\nline"), "tab_here_line.bmp"},
        {QStringLiteral(".."), ""},
        {QStringLiteral(". . .hidden"), "hidden.bmp"},
        {QStringLiteral("   "), ""},
        {QString(300, u'é'), ""}, // longer than a file name may be
        {QStringLiteral("C:\\x"), "C:\\x.bmp"},
    };
    for (const auto &c : cases) {
        const QString got = importedPicturePath(dir, c.name, QStringLiteral("bmp"));
        EXPECT_EQ(got, *c.expected ? dir + QString::fromUtf8(c.expected) : QString()) << qPrintable(c.name);
        if (!got.isEmpty()) {
            EXPECT_EQ(QFileInfo(got).dir().path() + u'/', dir);
        }
    }
    EXPECT_TRUE(importedPicturePath(dir, QStringLiteral("x"), QStringLiteral("../b")).isEmpty());
    EXPECT_TRUE(importedPicturePath(dir, QStringLiteral("x"), QString()).isEmpty());
}

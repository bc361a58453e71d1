// Numbering, the rename of one file from three fields and the pictures that follow a renamed file: the
// numbered names and the stop at the first failure, the preview and the refused typed names, the picture
// name pairs, the pictures found without regard to case and renamed from their real names, and the
// profile's never-offer list.
#include "base/paths.h"
#include "base/product.h"
#include "base/textfile.h"
#include "config/albumname.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "fileops/numbering.h"
#include "fileops/picturefollowup.h"
#include "fileops/references.h"
#include "fileops/renamesingle.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Each test gets fresh profile, media and picture directories, stored as canonical paths ending in
// '/', so that paths built by the code under test compare equal to the expected ones; the hooks
// are reset both before and after each test.
class RenameFollowUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings go back to their defaults first, so a value changed by an earlier test,
        // such as SafeFileFM turned off below, does not carry over.
        config().resetDefaults();
        // SafeFileFM and SafePlaylist are the rights the rename and numbering need. The numbering
        // test turns SafeFileFM off to reach the permission box, and the album-directory test
        // turns SafePlaylist off to disable the playlists box.
        config().set(u"SafeFileFM", true);
        config().set(u"SafePlaylist", true);
        // The log directory below is the same directory as the profile.
        appDirs().userCfgDir = QFileInfo(freshDir(QStringLiteral("cfg"))).canonicalFilePath() + u'/';
        appDirs().logDir = appDirs().userCfgDir;
        dir = QFileInfo(freshDir(QStringLiteral("m"))).canonicalFilePath() + u'/';
        pics = QFileInfo(freshDir(QStringLiteral("img"))).canonicalFilePath() + u'/';
        config().set(u"Img_Path", pics);
        // The filter is lowercase "*.bmp", yet the picture test finds "a - t.BMP", so the filter
        // is matched without regard to case.
        config().set(u"Img_Filter", QStringLiteral("*.bmp"));
        fileOpsHooks() = FileOpsHooks{};
    }
    void TearDown() override { fileOpsHooks() = FileOpsHooks{}; }
    // Lists files, hidden ones included, sorted by QDir::Name without IgnoreCase. Upper-case names
    // therefore sort before lower-case ones, as in "U.bmp" before "a - t.BMP".
    QStringList names(const QString &d) const { return QDir(d).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The file-name reading of the list: "Artiste - Titre" or "Artiste - Album - Titre".
    static NameParts parts(const QString &path)
    {
        // One part is a title alone, two are artist and title, and three or more are artist, album
        // and the rest joined back as the title. For example, "A - L - T - X" gives {A, L, "T -
        // X"}.
        const QStringList p = baseNameOf(path).split(QStringLiteral(" - "));
        if (p.size() == 1)
            return {QString(), QString(), p[0]};
        if (p.size() == 2)
            return {p[0], QString(), p[1]};
        return {p[0], p[1], p.mid(2).join(QStringLiteral(" - "))};
    }

    // fakes.prompter records every box shown, and each question box takes the next answer queued
    // in answers.
    FakeServices fakes;
    QString dir, pics;
};

// The rank is padded with zeros to the digit count of the total and joined to the name with '_' in
// the same directory. For example, 12 files give two digits, so rank 1 becomes "01_a.mp3", and
// rank 7 of 100 becomes "007_a.mp3".
TEST(NumberingNames, WidthFollowsTheCount)
{
    struct Case {
        int rank, count;
        const char *name;
    } const cases[] = {{1, 9, "1_a.mp3"}, {9, 9, "9_a.mp3"}, {1, 12, "01_a.mp3"}, {12, 12, "12_a.mp3"}, {7, 100, "007_a.mp3"}};
    for (const Case &c : cases)
        EXPECT_EQ(numberedPath(QStringLiteral("/m/a.mp3"), c.rank, c.count), QStringLiteral("/m/") + QLatin1String(c.name));
}

TEST_F(RenameFollowUpTest, NumberingStopsAtTheFirstFailureAndReplacesNothing)
{
    const QStringList files{writeFile(dir + QStringLiteral("a.mp3"), "A"), writeFile(dir + QStringLiteral("b.mp3"), "B"),
                            writeFile(dir + QStringLiteral("c.mp3"), "C")};
    // With "2_b.mp3" already on disk, the second rename fails. As a result "c.mp3" is never tried,
    // and the taken file keeps its content.
    writeFile(dir + QStringLiteral("2_b.mp3"), "taken");
    QStringList told;
    // The callback runs once per rename done, and the return value counts them: only a to 1_a
    // succeeds, so the result is 1.
    EXPECT_EQ(numberFiles(files, [&](const QString &from, const QString &to) { told << fileNameOf(from) + u'>' + fileNameOf(to); }), 1);
    EXPECT_EQ(fakes.prompter.boxes.front().text, QStringLiteral("Renommer (suivant numérotation) le(s) fichier(s) ?"));
    EXPECT_EQ(fakes.prompter.boxes.front().title, product::title(QStringLiteral("COMMANDE IRREVERSIBLE - Renommer fichier(s) !")));
    EXPECT_EQ(told, QStringList{QStringLiteral("a.mp3>1_a.mp3")});
    EXPECT_EQ(names(dir), (QStringList{QStringLiteral("1_a.mp3"), QStringLiteral("2_b.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
    EXPECT_EQ(readFile(dir + QStringLiteral("2_b.mp3")), "taken");
    // The last box is the failure report, and it names both the source and the taken destination
    // of the failed rename.
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Source:") + dir + QStringLiteral("b.mp3 - Destination:") + dir
                                                     + QStringLiteral("2_b.mp3")))
        << fakes.prompter.last().text.toStdString();

    // No: nothing; without the right: the permission box.
    fakes.prompter.answers.push_back(Answer::No);
    EXPECT_EQ(numberFiles({dir + QStringLiteral("c.mp3")}, {}), 0);
    // Without SafeFileFM the permission box is shown instead, and "c.mp3" stays where it is.
    config().set(u"SafeFileFM", false);
    EXPECT_EQ(numberFiles({dir + QStringLiteral("c.mp3")}, {}), 0);
    EXPECT_TRUE(fakes.prompter.last().text.startsWith(QStringLiteral("Procédure : Numéroter fichier(s)\n\nAutorisation(s) non accordée(s).")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("c.mp3")));
}

TEST(PictureNamePairs, PairsFromTheOldAndNewNames)
{
    // The unknown value is "<Inconnu>" followed by a non-breaking space. A field holding it never
    // takes part in a pair.
    const QString nb = QStringLiteral("<Inconnu>") + QChar(0x00A0);
    using Pairs = QList<QPair<QString, QString>>;
    // The pairs come in a fixed order: artist-title, artist-album, Compil-album, artist alone,
    // title alone. A pair is dropped when its old and new names match or when a side is empty or
    // unknown.
    const QString s = QStringLiteral(" - ");
    // A - T to A - U: the artist's picture keeps its name.
    EXPECT_EQ(pictureNamePairs({"A", "", "T"}, {"A", "", "U"}, s),
              (Pairs{{QStringLiteral("A - T"), QStringLiteral("A - U")}, {QStringLiteral("T"), QStringLiteral("U")}}));
    // Every pair, the album ones too.
    EXPECT_EQ(pictureNamePairs({"A", "L", "T"}, {"B", "M", "U"}, s),
              (Pairs{{QStringLiteral("A - T"), QStringLiteral("B - U")}, {QStringLiteral("A - L"), QStringLiteral("B - M")},
                     {QStringLiteral("Compil - L"), QStringLiteral("Compil - M")}, {QStringLiteral("A"), QStringLiteral("B")},
                     {QStringLiteral("T"), QStringLiteral("U")}}));
    // The unknown value is no name: no pair holds it; a case change alone is no change.
    EXPECT_EQ(pictureNamePairs({nb, nb, "T"}, {"B", nb, "t"}, s), Pairs{});
    // The old artist A becomes unknown, so every pair with the artist drops. The album is unknown
    // on one side and empty on the other, so the album pairs drop too. Only T>U is left.
    EXPECT_EQ(pictureNamePairs({"A", nb, "T"}, {nb, "", "U"}, s), (Pairs{{QStringLiteral("T"), QStringLiteral("U")}}));
    // The CD volume text and its digits leave the albums.
    EXPECT_EQ(pictureNamePairs({"A", "Best Of CD1 Live", "T"}, {"A", "Best Of CD2 Live", "U"}, s, QStringLiteral("CD"), 1),
              (Pairs{{QStringLiteral("A - T"), QStringLiteral("A - U")}, {QStringLiteral("T"), QStringLiteral("U")}}));
}

TEST_F(RenameFollowUpTest, PicturesAreFoundWithoutCaseAndRenamedFromTheirRealNames)
{
    // The lowercase name on disk still matches "A - T". Its new name keeps the real extension
    // ".BMP", as the first offer shows.
    writeFile(pics + QStringLiteral("a - t.BMP"), "pair1");
    writeFile(pics + QStringLiteral("T.bmp"), "pair5");
    // The artist stays A, so no artist pair exists and "A.bmp" is never offered.
    writeFile(pics + QStringLiteral("A.bmp"), "artist");
    writeFile(pics + QStringLiteral("Compil - L.bmp"), "ignored");
    // "Compil - L.bmp" would follow the album change to "Compil - M", but the never-offer list
    // holds its path in upper case. The list is compared without regard to case, so this picture
    // is skipped.
    writeFile(neverOfferFile(), (pics + QStringLiteral("COMPIL - L.BMP\r\n")).toUtf8());
    // Old {A, L, T} and new {A, M, U} give the pairs A - T>A - U, A - L>A - M, Compil - L>Compil -
    // M and T>U. No file exists for "A - L", and the Compil picture is excluded, which leaves two
    // offers in pair order.
    const QList<PictureOffer> offers = pictureOffers(dir + QStringLiteral("A - L - T.mp3"), dir + QStringLiteral("A - M - U.mp3"), parts);
    ASSERT_EQ(offers.size(), 2);
    EXPECT_EQ(offers[0].oldPath, pics + QStringLiteral("a - t.BMP"));
    EXPECT_EQ(offers[0].newPath, pics + QStringLiteral("A - U.BMP"));
    EXPECT_EQ(offers[1].oldPath, pics + QStringLiteral("T.bmp"));
    EXPECT_EQ(offers[1].newPath, pics + QStringLiteral("U.bmp"));

    PictureFollowUp dialog(offers);
    EXPECT_EQ(dialog.rowText(0), QStringLiteral("a - t"));
    // The row shows the old base name without its extension. The key is the whole old path in
    // lower case.
    EXPECT_EQ(dialog.rowKey(0), (pics + QStringLiteral("a - t.bmp")).toLower());
    // The status follows the selected row, and row 0 is selected at the start.
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Nouveau nom image : A - U"));
    dialog.select(1);
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Nouveau nom image : U"));
    dialog.setChecked(0, false);
    dialog.setChecked(1, false);
    // With no row checked, OK is disabled. Ticking never-again enables it, since the unchecked
    // rows then still have something to record.
    EXPECT_FALSE(dialog.okEnabled());
    dialog.setNeverAgain(true);
    EXPECT_TRUE(dialog.okEnabled());
    dialog.setChecked(1, true);
    // Only T.bmp is renamed, to U.bmp, so ok returns 1. The unchecked "a - t.BMP" stays on disk
    // under its real name.
    EXPECT_EQ(dialog.ok(), 1);
    EXPECT_EQ(names(pics), (QStringList{QStringLiteral("A.bmp"), QStringLiteral("Compil - L.bmp"), QStringLiteral("U.bmp"),
                                        QStringLiteral("a - t.BMP")}));
    EXPECT_EQ(readFile(pics + QStringLiteral("U.bmp")), "pair5");
    // The unchecked picture is never offered again; the list is the profile's own file.
    EXPECT_EQ(neverOfferFile(), appDirs().userCfgDir + QStringLiteral("Auralith-ImagesIgnorees.txt"));
    // The unchecked path is appended after the existing entry, in its real case and ended by CRLF.
    EXPECT_EQ(readFile(neverOfferFile()), (pics + QStringLiteral("COMPIL - L.BMP\r\n") + pics + QStringLiteral("a - t.BMP\r\n")).toUtf8());
    // "a - t.BMP" is now listed and T.bmp no longer exists, so the same rename finds nothing to
    // offer.
    EXPECT_TRUE(pictureOffers(dir + QStringLiteral("A - L - T.mp3"), dir + QStringLiteral("A - M - U.mp3"), parts).isEmpty());
}

TEST_F(RenameFollowUpTest, OneFileFromThreeFields)
{
    const QString old = writeFile(dir + QStringLiteral("A - T.mp3"), "x");
    writeFile(dir + QStringLiteral("Taken.mp3"), "y");
    // An unknown album shows as an empty field. The playlists box is enabled because SafePlaylist
    // is on.
    SingleRename r(old, {QStringLiteral("A"), unknownValue(), QStringLiteral("T")});
    EXPECT_EQ(r.artistField(), QStringLiteral("A"));
    EXPECT_EQ(r.albumField(), QString());
    EXPECT_TRUE(r.playlistsEnabled());
    // The separator typed around a field goes, with the blanks.
    r.setTitleField(QStringLiteral(" - U - "));
    r.setAlbumField(QStringLiteral(" L "));
    r.refreshPreview();
    EXPECT_EQ(r.preview(), dir + QStringLiteral("A - L - U.mp3"));
    // Typed names that cannot be one name of the directory: a box, the dialog stays, nothing moves.
    struct Bad {
        const char *artist, *album, *title;
    } const bad[] = {{"", "", "../x"}, {"", "", "a/b"}, {"A", "", "x:y"}, {"", "", ""}};
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.title);
        const size_t boxes = fakes.prompter.boxes.size();
        r.setArtistField(QString::fromUtf8(b.artist));
        r.setAlbumField(QString::fromUtf8(b.album));
        r.setTitleField(QString::fromUtf8(b.title));
        EXPECT_FALSE(r.save());
        EXPECT_EQ(fakes.prompter.boxes.size(), boxes + 1);
        EXPECT_EQ(names(dir), (QStringList{QStringLiteral("A - T.mp3"), QStringLiteral("Taken.mp3")}));
    }
    // A name taken: the rename refuses and the dialog closes with its result.
    r.setArtistField(QString());
    r.setTitleField(QStringLiteral("Taken"));
    EXPECT_TRUE(r.save());
    EXPECT_NE(r.result(), 0);
    EXPECT_EQ(readFile(dir + QStringLiteral("Taken.mp3")), "y");
    // A good one, with the follow-up.
    QStringList changes;
    // The MediaLists updater is called only for a rename that succeeds, once, with the old path
    // and the new one.
    setReferenceUpdater(ReferenceSlot::MediaLists, [&](const ReferenceChange &c) { changes << c.oldPath + u'>' + c.newPath; });
    r.setArtistField(QStringLiteral("B"));
    r.setTitleField(QStringLiteral("U"));
    EXPECT_TRUE(r.save());
    EXPECT_EQ(r.result(), 0);
    EXPECT_EQ(readFile(dir + QStringLiteral("B - U.mp3")), "x");
    EXPECT_EQ(changes, QStringList{old + u'>' + dir + QStringLiteral("B - U.mp3")});
}

TEST_F(RenameFollowUpTest, AlbumDirectoryNamingKeepsTheTitleAlone)
{
    const QString album = dir + QStringLiteral("Art - Alb/");
    writeFile(album + QStringLiteral("Art - Alb.ini"), "[Album]\r\n");
    writeFile(album + QStringLiteral("Art - Alb.m3u"), "t.mp3\r\n");
    const QString old = writeFile(album + QStringLiteral("t.mp3"), "x");
    config().set(u"SafePlaylist", false);
    // The file lies in "Art - Alb/" beside "Art - Alb.ini" and "Art - Alb.m3u". In that case the
    // artist and album fields are disabled and only the title reaches the name. With SafePlaylist
    // off, the playlists box is also disabled and unchecked.
    SingleRename r(old, {QStringLiteral("Art"), QStringLiteral("Alb"), QStringLiteral("t")});
    EXPECT_FALSE(r.artistEnabled());
    EXPECT_FALSE(r.albumEnabled());
    EXPECT_FALSE(r.playlistsEnabled());
    EXPECT_FALSE(r.playlists());
    r.setTitleField(QStringLiteral("New"));
    r.refreshPreview();
    EXPECT_EQ(r.preview(), album + QStringLiteral("New.mp3"));
}

} // namespace

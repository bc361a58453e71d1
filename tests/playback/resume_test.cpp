// Resume positions: the save of a record and the lookup match by the same file name, byte for byte on
// hand-written files; the follow-up of a renamed or moved file; the "Reprise lecture" dialog's list, its
// removal and its write-back; a save that meets a full disk leaves the old file and is reported.
#include "base/paths.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "fileops/fileops.h"
#include "fileops/references.h"
#include "playback/bookmarks.h"
#include "playback/resume.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "fileops/fileopshome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

const QByteArray kMissing; // null: the file does not exist

class ResumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        config().set(u"Play_RSM_SaveFilePosition", true);
        config().set(u"Playlist_Path", QString());
        appDirs().userCfgDir = freshDir(QStringLiteral("cfg")) + u'/';
        rsm = appDirs().userCfgDir + QStringLiteral("Auralith.rsm");
        media = QFileInfo(freshDir(QStringLiteral("films"))).canonicalFilePath() + u'/';
    }
    void TearDown() override { config().resetDefaults(); }

    void setResume(const QByteArray &bytes)
    {
        QFile::remove(rsm);
        if (!bytes.isNull())
            writeFile(rsm, bytes);
    }
    QByteArray resume() const { return QFileInfo::exists(rsm) ? readFile(rsm) : kMissing; }
    // "%M" in a hand-written file stands for the media directory of the test.
    QByteArray withDir(const char *text) const { return QByteArray(text).replace("%M", media.toUtf8()); }

    FakeServices fakes;
    QString rsm, media;
};

TEST_F(ResumeTest, SavingReplacesTheRecordTheLookupFindsOrAppendsOne)
{
    writeFile(media + QStringLiteral("film.avi"), "0123456789"); // 10 bytes
    writeFile(media + QStringLiteral("chanson.mp3"), "ID3");
    struct Case {
        const char *name;
        const char *file; // in the media directory
        double position, duration;
        bool setting;
        QByteArray before, after;
    } const cases[] = {
        {"a missing file is created", "film.avi", 75.9, 5400.4, true, kMissing, "\"%M" "film.avi\",10,75,5400\r\n"},
        {"the record of the same name in another directory is the one replaced; others and their order kept",
         "film.avi", 120, 5400, true,
         "\"/autre/x.avi\",1,2,3\n\n\"/ailleurs/film.avi\",99,10,5400\n\"/autre/film.avi\",5,6,7\n",
         "\"/autre/x.avi\",1,2,3\r\n\"%M" "film.avi\",10,120,5400\r\n\"/autre/film.avi\",5,6,7\r\n"},
        // A record whose path only begins with the current path is another file.
        {"a longer name that starts with the same text is not the file", "film.avi", 30, 60, true,
         "\"%M" "film.avi2\",4,5,6\r\n", "\"%M" "film.avi2\",4,5,6\r\n\"%M" "film.avi\",10,30,60\r\n"},
        {"a line that is no record stays, empty lines go", "film.avi", 1, 2, true, "# note\r\n\r\n",
         "# note\r\n\"%M" "film.avi\",10,1,2\r\n"},
        {"a sound file is not recorded", "chanson.mp3", 30, 60, true, "\"/a.avi\",1,2,3\n", "\"/a.avi\",1,2,3\n"},
        {"nothing with the setting off", "film.avi", 30, 60, false, kMissing, kMissing},
    };
    for (const Case &c : cases) {
        config().set(u"Play_RSM_SaveFilePosition", c.setting);
        setResume(c.before.isNull() ? kMissing : withDir(c.before.constData()));
        EXPECT_TRUE(RSM_EnrPos(media + QString::fromUtf8(c.file), c.position, c.duration)) << c.name;
        EXPECT_EQ(resume(), c.after.isNull() ? kMissing : withDir(c.after.constData())) << c.name;
    }
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(ResumeTest, TheLookupGivesThePositionOfTheFirstRecordOfThatNameWhileBelowItsDuration)
{
    const QByteArray file = "\"/a/premier.avi\",1,300,200\r\n"
                            "\"/films/vu.avi\",1,5400,5400\r\n"
                            "\"/films/film.avi\",1,754,5400\r\n"
                            "\"/autre/film.avi\",1,99,5400\r\n"
                            "\"/films/Film.avi\",1,12,5400\r\n"
                            "sans guillemets.avi,1,33,60\r\n";
    struct Case {
        const char *path;
        double expected;
    } const cases[] = {
        {"/films/film.avi", 754},
        {"/ailleurs/film.avi", 754}, // the same name in another directory shares the record
        {"/films/Film.avi", 12},     // names are compared exactly
        {"/films/vu.avi", 0},        // watched to the end
        {"/a/premier.avi", 0},       // a position beyond the duration
        {"/x/sans guillemets.avi", 33},
        {"/films/absent.avi", 0},
    };
    setResume(file);
    for (const Case &c : cases)
        EXPECT_EQ(RSM_Position(QString::fromUtf8(c.path)), c.expected) << c.path;
    config().set(u"Play_RSM_SaveFilePosition", false);
    EXPECT_EQ(RSM_Position(QStringLiteral("/films/film.avi")), 0);
    config().set(u"Play_RSM_SaveFilePosition", true);
    setResume(kMissing);
    EXPECT_EQ(RSM_Position(QStringLiteral("/films/film.avi")), 0);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(ResumeTest, APathThatCannotBeWrittenInTheFileIsRefusedWithABox)
{
    const QString odd = media + QStringLiteral("dit \"bonjour\".avi");
    writeFile(odd, "x");
    setResume("\"/a.avi\",1,2,3\n");
    EXPECT_FALSE(RSM_EnrPos(odd, 10, 20));
    EXPECT_EQ(resume(), QByteArray("\"/a.avi\",1,2,3\n"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    EXPECT_TRUE(fakes.prompter.last().text.contains(odd));
}

TEST_F(ResumeTest, ReplacingReferencesRewritesOnlyWhenARecordNamesExactlyTheOldPath)
{
    struct Case {
        const char *name;
        const char *oldPath, *newPath;
        QByteArray before, after;
    } const cases[] = {
        {"renamed", "/f/a.avi", "/f/b.avi", "\"/f/a.avi\",10,5,60\n\"/g/a.avi\",1,2,3\n",
         "\"/f/b.avi\",10,5,60\r\n\"/g/a.avi\",1,2,3\r\n"},
        {"every record of that path", "/f/a.avi", "/h/a.avi", "\"/f/a.avi\",1,2,3\n\"/f/a.avi\",4,5,6\n",
         "\"/h/a.avi\",1,2,3\r\n\"/h/a.avi\",4,5,6\r\n"},
        {"an empty new path drops the record", "/f/a.avi", "", "\"/x.avi\",1,2,3\n\"/f/a.avi\",1,2,3\n",
         "\"/x.avi\",1,2,3\r\n"},
        {"another case is another file: untouched", "/f/a.avi", "/f/b.avi", "\"/f/A.avi\",1,2,3\n",
         "\"/f/A.avi\",1,2,3\n"},
        {"no file, no file", "/f/a.avi", "/f/b.avi", kMissing, kMissing},
    };
    for (const Case &c : cases) {
        setResume(c.before);
        EXPECT_TRUE(replaceResumeReferences(QString::fromUtf8(c.oldPath), QString::fromUtf8(c.newPath))) << c.name;
        EXPECT_EQ(resume(), c.after) << c.name;
    }
}

TEST_F(ResumeTest, ARenamedOrMovedVideoTakesItsRecordAndItsBookmarkFilesAlong)
{
    const QString playlists = QFileInfo(freshDir(QStringLiteral("listes"))).canonicalFilePath() + u'/';
    const QString other = QFileInfo(freshDir(QStringLiteral("autres"))).canonicalFilePath() + u'/';
    config().set(u"Playlist_Path", playlists);
    setReferenceUpdater(ReferenceSlot::ResumeFile,
                        [](const ReferenceChange &c) { replaceResumeReferences(c.oldPath, c.newPath); });
    setReferenceUpdater(ReferenceSlot::Bookmarks, followBookmarkFiles);

    const QString a = writeFile(media + QStringLiteral("a.avi"), "video");
    writeFile(media + QStringLiteral("a.chf"), "[CHAPTERS]\r\n1=00:10:00\r\n");
    writeFile(playlists + QStringLiteral("a.chf"), "[CHAPTERS]\r\n1=00:20:00\r\n");
    setResume(withDir("\"%M" "a.avi\",5,100,600\r\n"));

    // Renamed in its directory: both bookmark files take the new name where they are.
    ASSERT_EQ(renameWithFollowUp(a, media + QStringLiteral("b.avi"), {}), 0);
    EXPECT_EQ(resume(), withDir("\"%M" "b.avi\",5,100,600\r\n"));
    EXPECT_EQ(readFile(media + QStringLiteral("b.chf")), QByteArray("[CHAPTERS]\r\n1=00:10:00\r\n"));
    EXPECT_EQ(readFile(playlists + QStringLiteral("b.chf")), QByteArray("[CHAPTERS]\r\n1=00:20:00\r\n"));
    EXPECT_FALSE(QFileInfo::exists(media + QStringLiteral("a.chf")));

    // Moved under the same name: the file beside it goes along; the one in the playlist directory keeps
    // its name there, without a box about two identical files.
    fakes.prompter.boxes.clear();
    ASSERT_EQ(renameWithFollowUp(media + QStringLiteral("b.avi"), other + QStringLiteral("b.avi"), {}), 0);
    EXPECT_EQ(readFile(other + QStringLiteral("b.chf")), QByteArray("[CHAPTERS]\r\n1=00:10:00\r\n"));
    EXPECT_FALSE(QFileInfo::exists(media + QStringLiteral("b.chf")));
    EXPECT_TRUE(QFileInfo::exists(playlists + QStringLiteral("b.chf")));
    EXPECT_EQ(resume(), QByteArray("\"") + other.toUtf8() + "b.avi\",5,100,600\r\n");
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    fileOpsHooks() = FileOpsHooks{};
}

TEST_F(ResumeTest, TheDialogListsTheLastRecordFirstAndWritesTheFileBackInItsOwnOrder)
{
    writeFile(media + QStringLiteral("un.avi"), "1");
    setResume(withDir("\"%M" "un.avi\",1234,754,5400\n\n\"/disparu/deux.mkv\",99,30,0\n\"%M" "trois.avi\",7,600,600\n"));
    ResumeDialogModel model;
    ASSERT_TRUE(model.load());
    ASSERT_EQ(model.items().size(), 3u);
    EXPECT_EQ(model.rowTexts(0), (QStringList{QStringLiteral("trois.avi"), QStringLiteral("7"), QStringLiteral("600"),
                                              QStringLiteral("600"), QStringLiteral("100"), media + QStringLiteral("trois.avi")}));
    EXPECT_EQ(model.rowTexts(1), (QStringList{QStringLiteral("deux.mkv"), QStringLiteral("99"), QStringLiteral("30"),
                                              QStringLiteral("0"), QString(), QStringLiteral("/disparu/deux.mkv")}));
    EXPECT_EQ(model.rowTexts(2)[4], QStringLiteral("13")); // 100 × 754 ÷ 5400 = 13.96
    EXPECT_FALSE(model.items()[0].exists);
    EXPECT_FALSE(model.canPlay(1));
    EXPECT_TRUE(model.items()[2].exists);
    EXPECT_TRUE(model.canPlay(2));

    // Unchanged: the same records in the same order (the empty line gone, CR LF).
    ASSERT_TRUE(model.accept());
    EXPECT_EQ(resume(), withDir("\"%M" "un.avi\",1234,754,5400\r\n\"/disparu/deux.mkv\",99,30,0\r\n\"%M" "trois.avi\",7,600,600\r\n"));

    model.remove({1, 0, 1});
    ASSERT_EQ(model.items().size(), 1u);
    ASSERT_TRUE(model.accept());
    EXPECT_EQ(resume(), withDir("\"%M" "un.avi\",1234,754,5400\r\n"));
    model.remove({0});
    ASSERT_TRUE(model.accept());
    EXPECT_EQ(resume(), kMissing); // an empty list deletes the file
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    ResumeDialogModel none;
    EXPECT_FALSE(none.load());
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Fichier '") + rsm + QStringLiteral("' introuvable\nCommande annulée."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012"));
    EXPECT_EQ(fakes.prompter.last().icon(), Box::Information);
}

TEST_F(ResumeTest, ASaveOnAFullDiskLeavesTheOldFileAndIsReported)
{
    TmpfsMount full("size=64k");
    if (!full.ok)
        GTEST_SKIP() << "a tmpfs needs root";
    appDirs().userCfgDir = full.path + u'/';
    rsm = full.path + QStringLiteral("/Auralith.rsm");
    const QByteArray old = "\"/films/a.avi\",1,2,3\r\n";
    setResume(old);
    // Fill what is left of the disk.
    {
        QFile filler(full.path + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    writeFile(media + QStringLiteral("film.avi"), "0123456789");
    EXPECT_FALSE(RSM_EnrPos(media + QStringLiteral("film.avi"), 10, 20));
    EXPECT_EQ(resume(), old);
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    EXPECT_TRUE(fakes.prompter.last().text.startsWith(QStringLiteral("Erreur n°61")));
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Procédure : RMS_SaveTabLigne_Fichier\nChemin=") + rsm));
    const QStringList names = QDir(full.path).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Auralith.rsm"), QStringLiteral("filler")})); // no temporary left
}

TEST(ResumeLine, RecordsReadWithTheBasicNumbersAndOtherLinesAreNone)
{
    struct Case {
        const char *line;
        bool record;
        const char *path;
        qint64 size, position, duration;
    } const cases[] = {
        {"\"/a/b.avi\",10,20,30", true, "/a/b.avi", 10, 20, 30},
        {"  \"/a/b, c.avi\" , 10 ,20.7, 30abc", true, "/a/b, c.avi", 10, 20, 30},
        {"\"/a/b.avi\"", true, "/a/b.avi", 0, 0, 0},
        {"\"/a/b.avi\",-5,x,", true, "/a/b.avi", 0, 0, 0},
        {"\"/a/b.avi", false, "", 0, 0, 0},
        {"\"/a/b.avi\"x,1,2,3", false, "", 0, 0, 0},
        {"\"\",1,2,3", false, "", 0, 0, 0},
        {"", false, "", 0, 0, 0},
    };
    for (const Case &c : cases) {
        ResumeRecord r;
        ASSERT_EQ(parseResumeLine(QString::fromUtf8(c.line), r), c.record) << c.line;
        if (!c.record)
            continue;
        EXPECT_EQ(r.path, QString::fromUtf8(c.path));
        EXPECT_EQ(r.size, c.size) << c.line;
        EXPECT_EQ(r.position, c.position) << c.line;
        EXPECT_EQ(r.duration, c.duration) << c.line;
    }
}

} // namespace

/*
 * Tests the media-directory chooser against fake prompts and a temporary music tree. The tree
 * holds one plain directory and, beneath it, one album directory named with the configured
 * extension. SetUp resets the configuration, turns on the album-directory view and sets that
 * extension before any picker is built. TearDown resets the configuration again so settings do not
 * leak between tests. Each test reads the prompter's recorded boxes to tell a silent outcome from
 * one that showed a message.
 */
#include "config/configuration.h"
#include "library/mediadirpicker.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace au;
using au::test::freshDir;

namespace {

class MediaDirPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        config().set(u"Media_View_Path", 1);
        config().set(u"RepAlbum_Ext", QStringLiteral("MAlb"));
        root = freshDir(QStringLiteral("music"));
        QDir(root).mkpath(QStringLiteral("Rock"));
        QDir(root).mkpath(QStringLiteral("Rock/Queen - Jazz.MAlb"));
    }
    void TearDown() override { config().resetDefaults(); }
    test::FakeServices fakes;
    QString root;
};

TEST_F(MediaDirPickerTest, AddComparesWithOneFinalSlash)
{
    MediaDirPicker p;
    // load keeps the given entries as they are, final slash included.
    p.load({root + QStringLiteral("/Rock/")});
    // The chooser gives directories without the final "/": the same directory is not added twice.
    EXPECT_EQ(p.add(root + QStringLiteral("/Rock")), MediaDirPicker::AddResult::AlreadyListed);
    EXPECT_EQ(p.add(root + QStringLiteral("/Rock//")), MediaDirPicker::AddResult::AlreadyListed);
    EXPECT_EQ(p.add(QString()), MediaDirPicker::AddResult::Cancelled);
    // A new directory is stored with exactly one final slash appended, as the directories() check
    // below shows.
    EXPECT_EQ(p.add(root), MediaDirPicker::AddResult::Added);
    EXPECT_EQ(p.directories(), (QStringList{root + QStringLiteral("/Rock/"), root + u'/'}));
    EXPECT_EQ(p.countText(), QStringLiteral("2 répertoire (s)"));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(MediaDirPickerTest, AlbumDirectoryUnderAListedParentIsRefused)
{
    MediaDirPicker p;
    p.load({root + QStringLiteral("/Rock/")});
    // This add is refused because album directories are shown and the directory's parent is
    // already listed. The refusal shows one message box and adds nothing, so the count stays 1.
    EXPECT_EQ(p.add(root + QStringLiteral("/Rock/Queen - Jazz.MAlb")), MediaDirPicker::AddResult::AlbumDirectory);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération inutile et annulée"));
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Ce répertoire est un Répertoire-Album (sous-répertoire de niveau 1).\n"
                             "Il n'a donc pas besoin d'être configuré car il est pris en compte automatiquement."));
    EXPECT_EQ(p.count(), 1);

    // Without album directories shown, or without its parent in the list, it is an ordinary directory.
    config().set(u"Media_View_Path", 0);
    EXPECT_EQ(p.add(root + QStringLiteral("/Rock/Queen - Jazz.MAlb")), MediaDirPicker::AddResult::Added);
    config().set(u"Media_View_Path", 1);
    MediaDirPicker q;
    // A fresh picker has no parent listed, so the same album directory is accepted, even with a
    // trailing slash.
    EXPECT_EQ(q.add(root + QStringLiteral("/Rock/Queen - Jazz.MAlb/")), MediaDirPicker::AddResult::Added);
}

TEST_F(MediaDirPickerTest, RemoveAsksAndCancelKeepsRows)
{
    MediaDirPicker p;
    p.load({QStringLiteral("/a/"), QStringLiteral("/b/"), QStringLiteral("/c/")});
    // The queued Cancel answers the confirmation, so removeRows returns false and keeps all three
    // rows. The question makes its second button the default.
    fakes.prompter.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(p.removeRows({0, 2}));
    EXPECT_EQ(p.count(), 3);
    const test::BoxRecord &box = fakes.prompter.last();
    EXPECT_EQ(box.text, QStringLiteral("Retirer le ou les répertoires sélectionnés ?"));
    EXPECT_EQ(box.title, QStringLiteral("Auralith 2012 : Retirer chemin d'accès"));
    EXPECT_EQ(box.buttons(), Box::OkCancel);
    EXPECT_TRUE(box.style & Box::DefaultButton2);

    fakes.prompter.answers.push_back(Answer::Ok);
    // Row indices may come in any order: {2, 0} removes /a/ and /c/ and leaves /b/.
    EXPECT_TRUE(p.removeRows({2, 0}));
    EXPECT_EQ(p.directories(), QStringList{QStringLiteral("/b/")});
    // /b/ is reported missing; the test never creates such a directory on disk.
    EXPECT_TRUE(MediaDirPicker::missing(QStringLiteral("/b/")));
}

} // namespace

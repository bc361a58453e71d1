// "E&ffacer sélection..." with the physical deletion in the running program: the file goes to the
// desktop's trash ($XDG_DATA_HOME/Trash, through GIO) after the question, or for good while the trash is
// not wanted; its line leaves the view.
#include "app/listcoordinator.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "platform/desktop/desktopshell.h"
#include "playback/removal.h"
#include "support/testenv.h"
#include "ui/runningprogram.h"

#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

using namespace au;

namespace {

class DeleteAssemblyTest : public test::RunningProgram {
protected:
    void SetUp() override
    {
        test::RunningProgram::SetUp();
        music = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
        for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
            test::writeFile(music + QString::fromLatin1(name), QByteArray(name) + " contenu");
        services().shell = &desktop;
        setRemovalAsker([](RemovalDialogState &s) {
            s.setDelete(true);
            return true;
        });
    }
    void TearDown() override
    {
        setRemovalAsker({});
        services().shell = &fakes.shell;
        test::RunningProgram::TearDown();
    }
    // Shows the music directory and removes the line of `name` with its file.
    void removeLineOf(const char *name)
    {
        MediaList &list = session->mediaList();
        session->lists().showMediaDirectory(music);
        const int row = int(list.paths().indexOf(music + QString::fromLatin1(name)));
        ASSERT_GE(row, 0);
        list.selection()->select(list.index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list.click();
        fakes.prompter.boxes.clear();
        ASSERT_TRUE(session->princip().run(u"MNEditionEffacerSelection"));
    }

    DesktopShell desktop;
    QString music;
};

} // namespace

TEST_F(DeleteAssemblyTest, TheFileGoesToTheTrashAfterTheQuestionAndItsLineLeavesTheView)
{
    config().set(u"SafeFileFM", true);
    ASSERT_TRUE(config().flag(u"SafeWinCorbeil")); // the trash by default
    removeLineOf("a.mp3");
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : COMMANDE SUPPRESSION (vers corbeille)"));
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Supprimer physiquement le(s) fichier(s) demandé(s)?\n\n[1 fichier(s) supprimé(s) de la mémoire de masse ]"));
    EXPECT_FALSE(QFileInfo::exists(music + QStringLiteral("a.mp3")));
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/");
    EXPECT_EQ(test::readFile(trash + QStringLiteral("files/a.mp3")), "a.mp3 contenu");
    const QByteArray info = test::readFile(trash + QStringLiteral("info/a.mp3.trashinfo"));
    EXPECT_TRUE(info.contains("Path=" + QUrl::toPercentEncoding(music + QStringLiteral("a.mp3"), "/"))) << info.constData();
    EXPECT_EQ(session->mediaList().paths(), (QStringList{music + QStringLiteral("b.mp3"), music + QStringLiteral("c.mp3")}));

    // The trash not wanted: for good, after the question of an irreversible command; No keeps the file.
    config().set(u"SafeWinCorbeil", false);
    fakes.prompter.answers = {Answer::No};
    removeLineOf("b.mp3");
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : COMMANDE IRREVERSIBLE - Suppression SANS corbeille!"));
    EXPECT_EQ(test::readFile(music + QStringLiteral("b.mp3")), "b.mp3 contenu");
    removeLineOf("b.mp3");
    EXPECT_FALSE(QFileInfo::exists(music + QStringLiteral("b.mp3")));
    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("files/b.mp3")));
    EXPECT_EQ(session->mediaList().paths(), QStringList{music + QStringLiteral("c.mp3")});
}

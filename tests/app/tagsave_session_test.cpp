// Tag saves in the real assembly of a run: the session's player is asked whether it holds the file (by
// any name of it), and a saved file's row of the media file list shows the new values when the list
// shows the mode saved.
#include "app/mainsession.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "playback/ctlplayer.h"
#include "playback/playercontroller.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"
#include "tags/tagsave.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

TEST(TagSaveSession, ThePlayersFileIsNotRewrittenAndTheListShowsWhatWasSaved)
{
    if (plainMp3Bytes().isEmpty())
        GTEST_SKIP() << "lame or sox missing";
    FakeServices fakes;
    config().resetDefaults();
    config().set(u"GlobSecuEnrTagMP3V2", true);
    const QString dir = QFileInfo(freshDir(QStringLiteral("tagsession"))).canonicalFilePath() + u'/';
    appDirs().logDir = dir;
    appDirs().userCfgDir = dir + QStringLiteral("cfg/");
    const QString playing = makeMp3(dir + QStringLiteral("joue.mp3"));
    const QString other = makeMp3(dir + QStringLiteral("autre.mp3"));
    const QString link = dir + QStringLiteral("lien.mp3");
    ASSERT_TRUE(QFile::link(playing, link));
    FakeEngineFactory factory;
    factory.media[QStringLiteral("joue.mp3")] = {0.5, QSize()}; // the length of the lame file

    {
        MainSession session(&factory);
        EXPECT_EQ(MainSession::emptyHooks().filter(QStringLiteral("tags.")), QStringList());
        ASSERT_TRUE(session.playFile(playing)) << (fakes.prompter.boxes.empty() ? std::string() : fakes.prompter.last().text.toStdString());
        ASSERT_EQ(session.player().MonPlayer().Filename(), playing);

        TagInfo info;
        info.title = QStringLiteral("Nouveau titre");
        for (const QString &name : {playing, link}) {
            fakes.prompter.boxes.clear();
            EXPECT_EQ(SaveMp3TagV2(name, info, true), int(TagRefused)) << name.toStdString();
            ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
            EXPECT_TRUE(fakes.prompter.last().text.contains("est actuellement en lecture ou utilisé par un autre programme"));
        }
        EXPECT_EQ(readFile(playing), plainMp3Bytes());

        session.mediaList().setDisplayMode(2);
        session.mediaList().addLine(other);
        const int title = int(ListColumn::Title);
        EXPECT_NE(session.lineField(other, title), "Nouveau titre");
        ASSERT_TRUE(SaveTagFm(other, 2, info, false).ok());
        EXPECT_EQ(session.lineField(other, title), "Nouveau titre");
    }
    // The session takes its hooks with it.
    EXPECT_FALSE(tagSaveHooks().openInPlayers);
    config().resetDefaults();
}

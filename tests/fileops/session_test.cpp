// The follow-up of a rename in the real assembly of a run: the now-playing list, the main window's media
// file list, the juke-box file, the playlists of the playlist directory and the saved branches all name
// the new file, a file whose name differs only by case is left alone, and no slot that has its part is
// left empty.
#include "app/mainsession.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "fileops/fileops.h"
#include "fileops/sessiondirs.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "selector/savedbranches.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

TEST(FileOpsSession, ARenameReachesEveryListOfTheRun)
{
    FakeServices fakes;
    const SessionDirs dirs = makeSessionDirs();
    const QString &m = dirs.media, &lists = dirs.lists;
    const QString a = writeFile(m + QStringLiteral("a.mp3"), "A"), upper = writeFile(m + QStringLiteral("A.mp3"), "U");
    writeFile(lists + QStringLiteral("Rock.m3u"), "# liste\r\n" + a.toUtf8() + "\r\n" + upper.toUtf8() + "\r\na.mp3\r\n");

    MainSession session(nullptr);
    EXPECT_EQ(session.emptyHooks().filter(QStringLiteral("fileops.")), QStringList());
    NowPlaying &n = session.nowPlaying();
    n.setEntries({upper, a, a}, 2);
    session.mediaList().addLine(a);
    session.mediaList().addLine(upper);
    writeFile(n.jukeBoxFile(), a.toUtf8() + "\r\n" + upper.toUtf8() + "\r\n");
    writeFile(SavedBranches::defaultPath(), "[Config]\r\nVersion=1\r\nTypeTagFile=1\r\n\r\n[Artist]\r\n\r\n[Album]\r\n");

    const QString b = m + QStringLiteral("b.mp3");
    EXPECT_EQ(renameWithFollowUp(a, b, FollowUpFlags{true, true}), 0);
    EXPECT_EQ(n.GlobList(), (QStringList{upper, b, b}));
    EXPECT_EQ(n.current(), 2);
    EXPECT_EQ(session.mediaList().paths(), (QStringList{b, upper}));
    EXPECT_EQ(readFile(n.jukeBoxFile()), b.toUtf8() + "\r\n" + upper.toUtf8() + "\r\n");
    // The relative entry names Playlists/a.mp3, another file: it stays.
    EXPECT_EQ(readFile(lists + QStringLiteral("Rock.m3u")), "# liste\r\n" + b.toUtf8() + "\r\n" + upper.toUtf8() + "\r\na.mp3\r\n");
    EXPECT_EQ(SavedBranches().recordedMode(), -2);
    EXPECT_EQ(readFile(upper), "U");
}

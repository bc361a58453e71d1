// Opening another profile while the program runs: its own media directories in the list and the
// selector, its own now-playing list, its rights, and a screen memory that starts again with the new list.
// Also the console's list routines, each with the list mode and counter it leaves.
#include "app/console.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiles.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/screenmemory.h"
#include "playback/nowplaying.h"
#include "selector/selectormodel.h"
#include "ui/runningprogram.h"

#include <gtest/gtest.h>

using namespace au;

using ProfileSwitchRun = test::RunningProgram;

namespace {
QStringList names(const MediaList &list)
{
    QStringList out;
    for (const QString &p : list.paths())
        out << p.section(u'/', -1);
    out.sort();
    return out;
}

void useOnlyDirectory(const QString &dir)
{
    clearMediaDirectories();
    ASSERT_EQ(addMediaDirectory(dir, -1, true), DirAdded);
    setCurrentMediaDirectory(dir);
}
} // namespace

TEST_F(ProfileSwitchRun, EachProfileComesBackWithItsDirectoriesNowPlayingListRightsAndAFreshScreenMemory)
{
    const QString a = canonicalDir(QStringLiteral("admin-music")), b = canonicalDir(QStringLiteral("marie-music"));
    writeFiles(a, {"Un - Alpha.mp3", "Deux - Beta.mp3"}, 64);
    writeFiles(b, {"Trois - Gamma.mp3"}, 64);
    ProfileSession &profiles = profileSession();

    // The administrator's configuration and now-playing list, saved as the program saves them.
    useOnlyDirectory(a);
    NowPlaying &now = session->nowPlaying();
    now.appendDropped({a + QStringLiteral("Un - Alpha.mp3"), a + QStringLiteral("Deux - Beta.mp3")});
    ASSERT_EQ(now.count(), 2);
    ASSERT_TRUE(now.save(true, false));
    ASSERT_TRUE(SaveFichierInit());

    // A second profile, its own configuration made on its first opening; then its rights are lowered.
    ASSERT_EQ(profiles.create(QStringLiteral("marie"), QString(), 1), ProfileSession::Refusal::None);
    struct Cleanup {
        ~Cleanup()
        {
            profileSession().open(QStringLiteral("administrateur"));
            profileSession().remove(QStringLiteral("marie"));
        }
    } cleanup;
    session->changeProfile(QStringLiteral("marie"), false, false, true, false);
    EXPECT_EQ(profiles.openProfile(), QStringLiteral("marie"));
    EXPECT_EQ(wizardsShown, 1); // a profile without its file: the automatic configuration, then the wizard
    EXPECT_EQ(now.count(), 0) << "the administrator's now-playing list stayed";
    useOnlyDirectory(b);
    ASSERT_TRUE(SaveFichierInit());
    ASSERT_EQ(profiles.edit(QStringLiteral("marie"), std::nullopt, 2), ProfileSession::Refusal::None);
    EXPECT_EQ(currentRightsLevel(), 2);
    session->changeProfile(QStringLiteral("administrateur"), false, false, true, false);
    session->changeProfile(QStringLiteral("marie"), false, false, true, false);

    MediaList &list = session->mediaList();
    EXPECT_EQ(mediaDirectories(), QStringList{b});
    EXPECT_EQ(names(list), QStringList{QStringLiteral("Trois - Gamma.mp3")});
    EXPECT_TRUE(session->selector().directoriesMatch(QStringList{b}));
    EXPECT_EQ(now.count(), 0);
    ScreenMemory &screens = session->screens();
    EXPECT_EQ(screens.count(), 1);
    EXPECT_EQ(screens.current(), 1);
    StoredScreen first;
    ASSERT_EQ(screens.read(1, first), ScreenMemory::Result::Done);
    EXPECT_EQ(first.paths, list.paths());

    session->changeProfile(QStringLiteral("administrateur"), false, false, true, false);
    EXPECT_EQ(currentRightsLevel(), 1);
    EXPECT_EQ(mediaDirectories(), QStringList{a});
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Deux - Beta.mp3"), QStringLiteral("Un - Alpha.mp3")}));
    EXPECT_TRUE(session->selector().directoriesMatch(QStringList{a}));
    EXPECT_EQ(now.GlobList(), (QStringList{a + QStringLiteral("Un - Alpha.mp3"), a + QStringLiteral("Deux - Beta.mp3")}));
    EXPECT_EQ(screens.count(), 1);

    // Kept configuration: only the rights change, the list and the screens stay.
    const QStringList before = list.paths();
    session->changeProfile(QStringLiteral("marie"), true, false, true, false);
    EXPECT_EQ(currentRightsLevel(), 2);
    EXPECT_EQ(mediaDirectories(), QStringList{a});
    EXPECT_EQ(list.paths(), before);
}

TEST_F(ProfileSwitchRun, ConsoleRoutinesLeaveTheirListModeAndCounterAndAScreen)
{
    const QString a = canonicalDir(QStringLiteral("routines"));
    writeFiles(a, {"Un - Alpha.mp3", "Deux - Beta.mp3", "notes.txt"}, 64);
    MediaList &list = session->mediaList();
    ScreenMemory &screens = session->screens();
    Console &console = session->console();
    list.setListMode(QStringLiteral("/0"));
    const int before = screens.count();

    console.execute(QStringLiteral("set varargument1=") + a);
    console.execute(QStringLiteral("set varargument2=*.mp3"));
    console.execute(QStringLiteral("set varargument3=fichiers"));
    console.execute(QStringLiteral("sub listfichier"));
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Deux - Beta.mp3"), QStringLiteral("Un - Alpha.mp3")}));
    EXPECT_EQ(list.listMode(), QStringLiteral("/0")) << "the list mode does not change";
    EXPECT_EQ(list.panel(1), QStringLiteral("2 fichiers"));
    EXPECT_EQ(screens.count(), before + 1);

    console.execute(QStringLiteral("set varargument1=") + a + QStringLiteral("notes.txt"));
    console.execute(QStringLiteral("set varargument2=fichier"));
    console.execute(QStringLiteral("sub ouvrirfichier"));
    EXPECT_EQ(list.paths(), QStringList{a + QStringLiteral("notes.txt")});
    EXPECT_EQ(list.listMode(), QStringLiteral("/1"));
    EXPECT_EQ(list.panel(1), QStringLiteral(" 1 fichier"));
    EXPECT_EQ(screens.count(), before + 2);

    // Back to the routine's listing, with its own mode.
    session->princip().run(u"SauveEcran.Precedent");
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("Deux - Beta.mp3"), QStringLiteral("Un - Alpha.mp3")}));
    EXPECT_EQ(list.listMode(), QStringLiteral("/0"));
}

// The start of the program removes the temporary files that writers killed on the way left beside the
// user's files (a tag save or copy in a media directory or an album directory, a playlist, a settings
// file), and leaves the one a live writer holds and every file of the user.
#include "app/program.h"
#include "app/session.h"
#include "base/intent.h"
#include "base/tempname.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/halfwrite.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace au;
using au::test::writerInTheMiddle;

namespace {

QStringList hiddenNames(const QString &dir)
{
    QStringList out;
    for (const QString &n : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (n.startsWith(u'.'))
            out << n;
    return out;
}

} // namespace

TEST(StaleTemporaries, AStartRemovesWhatKilledWritersLeftAndNothingElse)
{
    test::FakeServices fakes;
    QDir(privateBaseDir()).removeRecursively();
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith")).removeRecursively();
    // The first start's automatic configuration takes the music folder and the default playlist directory.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation) + u'/';
    const QString lists = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Mes Playlists/");
    const QString settings = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/");
    const QString album = music + QStringLiteral("Artiste - Album/");
    const QString other = music + QStringLiteral("Divers/");
    for (const QString &d : {music, lists, settings, album, other})
        ASSERT_TRUE(QDir().mkpath(d));
    test::writeFile(album + QStringLiteral("Artiste - Album.ini"), "");
    test::writeFile(album + QStringLiteral("Artiste - Album.m3u"), "");
    const QString song = test::writeFile(music + QStringLiteral("a.mp3"), "chanson");
    const QString track = test::writeFile(album + QStringLiteral("01.mp3"), "piste");
    const QString playlist = test::writeFile(lists + QStringLiteral("soir.m3u"), "a.mp3\r\n");
    const QString toolbar = test::writeFile(settings + QStringLiteral("essai.ini"), "[Essai]\r\n");
    const QString user = test::writeFile(music + QStringLiteral(".foo.abc123"), "utilisateur");
    // A user's file that only looks like one of ours.
    const QString notes = test::writeFile(music + QStringLiteral(".auralith-notes1-journal.txt"), "mes notes");
    for (const QString &path : {song, track, playlist, toolbar, other + QStringLiteral("b.mp3")})
        writerInTheMiddle(path, false);
    const pid_t live = writerInTheMiddle(music + QStringLiteral("vivant.mp3"), true);
    ASSERT_GT(live, 0);
    for (const QString &d : {music, album, lists, settings, other})
        ASSERT_FALSE(hiddenNames(d).filter(QStringLiteral(".auralith-")).isEmpty()) << d.toStdString();

    HeadlessStartupUi ui;
    {
        Program p(ui, {}, test::freshDir(QStringLiteral("app")));
        ASSERT_TRUE(p.start());
        ASSERT_EQ(config().mediaPaths(), QStringList{music});

        QStringList left = hiddenNames(music);
        ASSERT_EQ(left.size(), 3) << left.join(u' ').toStdString();
        EXPECT_EQ(left.removeAll(QStringLiteral(".foo.abc123")), 1);
        EXPECT_EQ(left.removeAll(QStringLiteral(".auralith-notes1-journal.txt")), 1);
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left[0], QStringLiteral(".auralith-") + left[0].mid(10, 6) + QStringLiteral("-vivant.mp3"));
        EXPECT_TRUE(hiddenNames(album).isEmpty());
        EXPECT_TRUE(hiddenNames(lists).isEmpty());
        EXPECT_TRUE(hiddenNames(settings).filter(QStringLiteral(".auralith-")).isEmpty());
        // Not a directory the listing shows: left as it is.
        EXPECT_EQ(hiddenNames(other).size(), 1);
        p.quit(true);
    }
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
    EXPECT_EQ(test::readFile(song), "chanson");
    EXPECT_EQ(test::readFile(track), "piste");
    EXPECT_EQ(test::readFile(playlist), "a.mp3\r\n");
    EXPECT_EQ(test::readFile(user), "utilisateur");
    EXPECT_EQ(test::readFile(notes), "mes notes");
    config().resetDefaults();
}

// A rename through a temporary name killed between its steps: the start of the window gives the file its
// name back and says so in a box.
TEST(StaleTemporaries, AStartFinishesWhatAKilledOperationLeftAndSaysSo)
{
    test::FakeServices fakes;
    QDir(privateBaseDir()).removeRecursively();
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith")).removeRecursively();
    QDir(intentDirectory()).removeRecursively();
    const QString dir = test::freshDir(QStringLiteral("op")) + u'/';
    const QString temporary = test::writeFile(dir + QStringLiteral("a.mp3.BPY_REN"), "chanson a");
    {
        IntentEntry e;
        ASSERT_TRUE(IntentEntry::move(e, temporary, temporary, dir + QStringLiteral("b.mp3")));
        e.original = dir + QStringLiteral("a.mp3");
        OperationIntent intent;
        ASSERT_EQ(intent.begin(QStringLiteral("Renommer ") + e.original, {e}), 0);
        intent.leaveForNextStart(); // as a killed program leaves it
    }
    HeadlessStartupUi ui;
    {
        Program p(ui, {}, test::freshDir(QStringLiteral("app")));
        ASSERT_TRUE(p.start());
        EXPECT_EQ(test::readFile(dir + QStringLiteral("a.mp3")), "chanson a");
        EXPECT_FALSE(QFileInfo::exists(temporary));
        bool said = false;
        for (const auto &b : fakes.prompter.boxes)
            said = said || (b.text.contains(QStringLiteral("a repris son nom")) && b.text.contains(dir + QStringLiteral("a.mp3")));
        EXPECT_TRUE(said);
        p.quit(true);
    }
    EXPECT_TRUE(QDir(intentDirectory()).entryList({QStringLiteral("*.op")}, QDir::Files).isEmpty());
    config().resetDefaults();
}

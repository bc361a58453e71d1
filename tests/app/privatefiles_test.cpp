// The files that say what a person plays are theirs alone: the configuration and state directories are
// made 0700 (one of ours left open by an older version is closed again); the now-playing list, the
// resume positions, the journal and the error log are created 0600; a rewrite keeps the mode a file
// already has.
#include "app/program.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/journal.h"
#include "config/report.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "playback/resume.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace au;
using namespace au::test;

namespace {

// Permission bits including setuid, setgid and sticky, or 0 when stat fails, so a missing path
// never matches an expected mode.
unsigned modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// Sets variables for one test and restores them after.
class Env {
public:
    // Records the variable's value before changing it; the destructor writes each recorded value
    // back when the Env leaves scope at the end of a loop pass.
    void set(const char *name, const QString &value)
    {
        m_saved.append({name, qgetenv(name)});
        qputenv(name, QFile::encodeName(value));
    }
    ~Env()
    {
        for (const auto &s : m_saved)
            qputenv(s.first, s.second);
    }

private:
    QList<QPair<const char *, QByteArray>> m_saved;
};

TEST(PrivateFiles, ConfigurationAndStateDirectoriesAre0700)
{
    struct Case {
        const char *name;
        bool existsBefore; // the directories exist, open to all (an older version's)
    } const cases[] = {{"créés", false}, {"existants en 0755, refermés", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        const QString root = freshDir(QStringLiteral("xdg"));
        env.set("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
        // The state home is two levels deep, and the auralith directory under it must still come
        // out 0700.
        env.set("XDG_STATE_HOME", root + QStringLiteral("/state/deeper"));
        const QString cfg = root + QStringLiteral("/config/auralith/");
        const QString state = root + QStringLiteral("/state/deeper/auralith/");
        // In the existing case both directories are first given 0755, which shows that
        // decideConfigDirs tightens an existing mode and does not only set one on creation.
        if (c.existsBefore) {
            for (const QString &d : {cfg, state}) {
                ASSERT_TRUE(QDir().mkpath(d));
                ::chmod(QFile::encodeName(d).constData(), 0755);
            }
        }
        HeadlessStartupUi ui;
        Program p(ui, {}, freshDir(QStringLiteral("app")));
        ASSERT_TRUE(p.decideConfigDirs());
        EXPECT_EQ(appDirs().userCfgDir, cfg);
        EXPECT_EQ(appDirs().logDir, state);
        EXPECT_EQ(modeOf(cfg), 0700u);
        EXPECT_EQ(modeOf(state), 0700u);
    }
}

TEST(PrivateFiles, NewPrivateFilesAre0600AndRewritesKeepTheirMode)
{
    // A umask of 022 fixes the mode of an ordinary new file at 0644, which the second case
    // expects; the old umask is restored at the end.
    const mode_t umaskWas = ::umask(022);
    const QString dir = freshDir(QStringLiteral("w")) + u'/';
    struct Case {
        const char *name;
        unsigned before; // 0: no file yet
        NewFile access;
        unsigned after;
    } const cases[] = {
        {"nouveau fichier privé", 0, NewFile::Private, 0600},
        {"nouveau fichier ordinaire", 0, NewFile::Default, 0644},
        {"fichier privé existant en 0640 : gardé", 0640, NewFile::Private, 0640},
        {"fichier ordinaire existant en 0600 : gardé", 0600, NewFile::Default, 0600},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QString::number(++n);
        // A nonzero before value writes an old file with that mode, so the result shows the
        // rewrite keeps the mode whatever access is asked.
        if (c.before) {
            writeFile(path, "ancien");
            ::chmod(QFile::encodeName(path).constData(), c.before);
        }
        int error = 0;
        EXPECT_TRUE(writeFileAtomic(path, "nouveau", &error, c.access));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(readFile(path), QByteArray("nouveau"));
        EXPECT_EQ(modeOf(path), c.after);
    }
    ::umask(umaskWas);
}

TEST(PrivateFiles, NowPlayingResumePositionsJournalAndLogAreCreated0600)
{
    const mode_t umaskWas = ::umask(022);
    FakeServices fakes;
    config().resetDefaults();
    const QString dir = freshDir(QStringLiteral("profil")) + u'/';
    appDirs().userCfgDir = dir;
    appDirs().logDir = dir;

    // With this flag on, RSM_EnrPos is expected to create Auralith.rsm in the profile directory.
    config().set(u"Play_RSM_SaveFilePosition", true);
    const QString film = writeFile(freshDir(QStringLiteral("films")) + QStringLiteral("/film.avi"), "0123456789");
    EXPECT_TRUE(RSM_EnrPos(film, 75, 5400));
    EXPECT_EQ(modeOf(dir + QStringLiteral("Auralith.rsm")), 0600u);

    setJournalRight(true);
    {
        FakeEngineFactory factory;
        // The player lives in its own scope, and its queue pointer is cleared before the
        // now-playing object is destroyed.
        PlayerController player(factory, nullptr, PlayerHooks{});
        MediaList list;
        NowPlaying np(player, list);
        player.setQueue(&np);
        np.setEntries({film}, 1);
        EXPECT_TRUE(np.save(true, false));
        EXPECT_EQ(modeOf(NowPlaying::filePath()), 0600u);
        player.setQueue(nullptr);
    }

    // Together with setJournalRight above, this lets the record be written. Both are switched off
    // again at the end so later tests start without a journal.
    setConfigWriteJournalCmd(true, false);
    writeJournalRecord(QStringLiteral("Test"), QStringLiteral("File=") + film, QStringLiteral("essai"));
    EXPECT_EQ(modeOf(appDirs().journalFile()), 0600u);

    // With SafeSaveFileLog set, appendErrorLog is expected to create the error log file.
    config().set(u"SafeSaveFileLog", true);
    appendErrorLog(53, QStringLiteral("Fichier introuvable"), QStringLiteral("Essai"), QStringLiteral("Fichier : x"));
    EXPECT_EQ(modeOf(appDirs().errorLogFile()), 0600u);

    setConfigWriteJournalCmd(false, false);
    setJournalRight(false);
    config().resetDefaults();
    ::umask(umaskWas);
}

} // namespace

// Two programs changing one shared file at once (the profile file, an INI file): each reads the file
// again under its lock and writes its own change on what it read, so neither change is lost. The other
// programs are child processes of the test, released together.
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/confighooks.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/inifile.h"
#include "config/profiledirs.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace au;

namespace {

// Runs `work(i)` for i = 0..count-1, each in a child process; the children start their work together.
// True when every child's work returned true.
bool inChildren(int count, const std::function<bool(int)> &work)
{
    int gate[2];
    if (::pipe(gate) != 0)
        return false;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            ::close(gate[1]);
            char byte;
            (void)!::read(gate[0], &byte, 1);
            ::_exit(work(i) ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    bool all = true;
    for (const pid_t pid : children) {
        int status = -1;
        all = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
    }
    return all;
}

class SharedFilesTest : public ::testing::Test {
protected:
    test::FakeServices fakes;
    QString dir;

    void SetUp() override
    {
        dir = test::freshDir(QStringLiteral("cfg")) + u'/';
        appDirs().userCfgDir = dir;
        setOpenProfileName(DefaultProfileName);
        configHooks() = ConfigHooks();
        config().resetDefaults();
        setQuitWithoutSaving(false);
    }
    void TearDown() override { configHooks() = ConfigHooks(); }

    // What a fresh start reads from the profile file.
    QString readBack(const char16_t *name)
    {
        Configuration kept = config();
        config().resetDefaults();
        EXPECT_TRUE(OpenFichierInit().read);
        const QString v = config().text(name);
        config() = kept;
        return v;
    }
    // Another program: opens the profile file, sets, saves.
    static bool otherProgramSets(const std::vector<std::pair<const char16_t *, QString>> &values)
    {
        config().resetDefaults();
        if (!OpenFichierInit().read)
            return false;
        for (const auto &[name, value] : values)
            config().set(name, value);
        return SaveFichierInit();
    }
};

TEST_F(SharedFilesTest, TheRunningProgramsSaveKeepsWhatAnotherProgramSetMeanwhile)
{
    ASSERT_TRUE(SaveFichierInit());
    ASSERT_TRUE(OpenFichierInit().read); // the window's start

    ASSERT_TRUE(inChildren(1, [](int) {
        return otherProgramSets({{u"Img_Filter", QStringLiteral("*.png")}, {u"Media_File_SepField", QStringLiteral(" _ ")}});
    }));
    // The window changed one of the same settings and another one, then quits.
    config().set(u"Media_File_SepField", QStringLiteral(" ~ "));
    config().set(u"Media_File_Filter", QStringLiteral("*.ogg"));
    ASSERT_TRUE(SaveFichierInit());
    EXPECT_EQ(readBack(u"Img_Filter"), QStringLiteral("*.png"));         // only the other program changed it
    EXPECT_EQ(readBack(u"Media_File_SepField"), QStringLiteral(" ~ "));  // both did: the last save's
    EXPECT_EQ(readBack(u"Media_File_Filter"), QStringLiteral("*.ogg"));

    // What the window saved is no longer its change: a second save leaves a later SET of it alone.
    ASSERT_TRUE(inChildren(1, [](int) { return otherProgramSets({{u"Media_File_SepField", QStringLiteral(" + ")}}); }));
    config().set(u"Playlist_Path", dir);
    ASSERT_TRUE(SaveFichierInit());
    EXPECT_EQ(readBack(u"Media_File_SepField"), QStringLiteral(" + "));
    EXPECT_EQ(readBack(u"Img_Filter"), QStringLiteral("*.png"));
    EXPECT_EQ(readBack(u"Playlist_Path"), dir);
}

// Two programs start on a profile that has no file yet: each takes the automatic configuration. The
// other program saves first and makes the file; this one's save keeps what the other one set.
TEST_F(SharedFilesTest, AFileMadeByAnotherProgramSinceAFirstStartKeepsItsChange)
{
    const QString cfg = dir + QStringLiteral("Auralith.cfg");
    ASSERT_FALSE(QFileInfo::exists(cfg));
    ConfigurationAutomatique(); // this program's start
    // The other program's change is to a setting the automatic configuration leaves alone: the values
    // that configuration sets are this program's own changes too.
    ASSERT_TRUE(inChildren(1, [](int) {
        config().resetDefaults();
        ConfigurationAutomatique();
        config().set(u"MediaFile_CDA_Vol_Text", QStringLiteral("Disque de l'autre programme"));
        return SaveFichierInit();
    }));
    ASSERT_TRUE(QFileInfo::exists(cfg));
    config().set(u"Media_File_SepField", QStringLiteral(" ~ "));
    ASSERT_TRUE(SaveFichierInit());
    EXPECT_EQ(readBack(u"MediaFile_CDA_Vol_Text"), QStringLiteral("Disque de l'autre programme"));
    EXPECT_EQ(readBack(u"Media_File_SepField"), QStringLiteral(" ~ "));
    EXPECT_EQ(readBack(u"Media_File_Filter"), QStringLiteral("*.mp3")); // both programs' automatic value

    // With the file still missing at the save, the whole configuration is written.
    QFile::remove(cfg);
    config().resetDefaults();
    ConfigurationAutomatique();
    config().set(u"Img_Filter", QStringLiteral("*.gif"));
    ASSERT_TRUE(SaveFichierInit());
    EXPECT_EQ(readBack(u"Img_Filter"), QStringLiteral("*.gif"));
    EXPECT_EQ(readBack(u"Media_File_Filter"), QStringLiteral("*.mp3"));
}

TEST_F(SharedFilesTest, ProgramsSavingDifferentSettingsAtOnceKeepEveryChange)
{
    ASSERT_TRUE(SaveFichierInit());
    const char16_t *const names[] = {u"Img_Filter", u"Media_File_SepField"};
    for (int round = 0; round < 5; ++round) {
        const QString value = QStringLiteral("v%1").arg(round);
        ASSERT_TRUE(inChildren(2, [&](int i) { return otherProgramSets({{names[i], value}}); })) << round;
        EXPECT_EQ(readBack(names[0]), value) << round;
        EXPECT_EQ(readBack(names[1]), value) << round;
    }
}

TEST_F(SharedFilesTest, TwoProgramsWritingKeysOfOneIniFileAtOnceKeepEveryKey)
{
    const QString ini = test::writeFile(dir + QStringLiteral("commun.ini"), "[Garde]\r\nA=1\r\n");
    constexpr int perWriter = 25;
    ASSERT_TRUE(inChildren(2, [&](int w) {
        bool all = true;
        for (int i = 0; i < perWriter; ++i)
            all = SetValeurDansSectionFI(ini, u"Cles", QStringLiteral("K%1_%2").arg(w).arg(i), QString::number(i)) && all;
        return all;
    }));
    EXPECT_EQ(GetValeurDansSectionFI(ini, u"Garde", u"A", QString()), QStringLiteral("1"));
    QStringList keys;
    EXPECT_EQ(GetSectionFI(ini, u"Cles", keys), 2 * perWriter);
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < perWriter; ++i)
            EXPECT_EQ(GetValeurDansSectionFI(ini, u"Cles", QStringLiteral("K%1_%2").arg(w).arg(i), QString()), QString::number(i))
                << w << " " << i;
}

} // namespace

// The tip of the day and the read-me: where they are found, how the tips are read, which one comes first.
#include "app/periphery.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "support/testenv.h"
#include "ui/peripherydialogs.h"

#include <QCheckBox>
#include <QDir>
#include <gtest/gtest.h>

using namespace au;

TEST(TipOfDay, TipsAreTheNonBlankLinesInEitherEncodingAndEachDayBringsTheNext)
{
    // The trailing slash lets file names be joined straight onto the fresh directory.
    const QString dir = test::freshDir(QStringLiteral("tips")) + u'/';
    // CR LF and LF line ends, blank lines, Windows-1252 ("é" = 0xE9).
    test::writeFile(dir + QStringLiteral("a.txt"), "Premi\xE8re astuce\r\n\r\n  Deuxi\xE8me  \r\n   \nTroisi\xE8me");
    // Each line is trimmed and lines left empty are dropped. The blank line and the line of spaces
    // vanish, "  Deuxième  " loses its spaces, and the last line counts even though no line end
    // follows it.
    EXPECT_EQ(readTips(dir + QStringLiteral("a.txt")),
              (QStringList{QStringLiteral("Première astuce"), QStringLiteral("Deuxième"), QStringLiteral("Troisième")}));
    // A UTF-8 file comes back decoded as UTF-8, and its closing line end adds no empty tip.
    test::writeFile(dir + QStringLiteral("b.txt"), "Astuce en UTF-8 : \xC3\xA9t\xC3\xA9\n");
    EXPECT_EQ(readTips(dir + QStringLiteral("b.txt")), QStringList{QStringLiteral("Astuce en UTF-8 : été")});
    // A file that cannot be read gives an empty list, not an error.
    EXPECT_TRUE(readTips(dir + QStringLiteral("absent.txt")).isEmpty());

    // Each row holds a day, a number of tips and the index expected. The rows fit (day of year −
    // 1) modulo the count: 2 January gives 1 % 3 = 1, 4 January gives 3 % 3 = 0, and 31 December
    // 2026, day 365, gives 364 % 12 = 4. No tips or an invalid date give 0.
    const struct {
        QDate day;
        int count;
        int expected;
    } days[] = {{QDate(2026, 1, 1), 3, 0}, {QDate(2026, 1, 2), 3, 1}, {QDate(2026, 1, 4), 3, 0},
                {QDate(2026, 12, 31), 12, 364 % 12}, {QDate(2026, 5, 5), 0, 0}, {QDate(), 3, 0}};
    // The day printed with a failure tells which row went wrong; an invalid date prints empty.
    for (const auto &d : days)
        EXPECT_EQ(tipOfDayIndex(d.day, d.count), d.expected) << d.day.toString().toStdString();
}

TEST(TipOfDay, FilesBesideTheProgramComeFirstThenTheSystemDataDirectories)
{
    const QString app = test::freshDir(QStringLiteral("appdir")) + u'/';
    const QString data = test::freshDir(QStringLiteral("share"));
    QDir().mkpath(data + QStringLiteral("/auralith"));
    // The application directory keeps its trailing slash, as the expected paths below join the
    // file name straight onto it.
    appDirs().appDir = app;
    // The variable is saved and put back at the end. The checks are EXPECTs, so a failure never
    // skips the restore.
    const QByteArray saved = qgetenv("XDG_DATA_DIRS");
    // A first entry that does not exist shows that missing directories are passed over.
    qputenv("XDG_DATA_DIRS", (QStringLiteral("/nonexistent:") + data).toUtf8());

    // With the file nowhere, the path beside the program is still returned rather than an empty
    // string.
    EXPECT_EQ(tipOfDayFile(), app + QStringLiteral("TIPOFDAY.TXT")) << "nowhere: the application directory's path";
    test::writeFile(data + QStringLiteral("/auralith/TIPOFDAY.TXT"), "Astuce installée\n");
    EXPECT_EQ(tipOfDayFile(), data + QStringLiteral("/auralith/TIPOFDAY.TXT"));
    test::writeFile(app + QStringLiteral("TIPOFDAY.TXT"), "Astuce locale\n");
    // Once a copy sits beside the program, it wins over the installed one.
    EXPECT_EQ(tipOfDayFile(), app + QStringLiteral("TIPOFDAY.TXT"));
    qputenv("XDG_DATA_DIRS", saved);
}

TEST(TipOfDay, InstalledFilesAreFoundInTheProgramsPrefixAndTheUsersDataDirectory)
{
    // A program installed in a prefix of its own (bin/ and share/ side by side) and a read-me of the user's.
    const QString prefix = test::freshDir(QStringLiteral("prefix"));
    const QString home = test::freshDir(QStringLiteral("datahome"));
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    QDir().mkpath(prefix + QStringLiteral("/share/auralith"));
    QDir().mkpath(home + QStringLiteral("/auralith"));
    // The program's directory is the prefix's bin/. As the system data directories point nowhere,
    // the share/auralith files found below can only be reached through that prefix.
    appDirs().appDir = prefix + QStringLiteral("/bin/");
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS"), savedHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", "/nonexistent");
    qputenv("XDG_DATA_HOME", home.toUtf8());

    EXPECT_EQ(readMeFile(), prefix + QStringLiteral("/bin/LISEZMOI.TXT")) << "nowhere";
    test::writeFile(prefix + QStringLiteral("/share/auralith/LISEZMOI.TXT"), "Lisez moi\n");
    test::writeFile(prefix + QStringLiteral("/share/auralith/TIPOFDAY.TXT"), "Astuce\n");
    EXPECT_EQ(readMeFile(), prefix + QStringLiteral("/share/auralith/LISEZMOI.TXT"));
    EXPECT_EQ(tipOfDayFile(), prefix + QStringLiteral("/share/auralith/TIPOFDAY.TXT"));
    // A copy in the user's data directory takes precedence over the prefix's.
    test::writeFile(home + QStringLiteral("/auralith/LISEZMOI.TXT"), "Mon lisez moi\n");
    EXPECT_EQ(readMeFile(), home + QStringLiteral("/auralith/LISEZMOI.TXT"));
    qputenv("XDG_DATA_DIRS", savedDirs);
    qputenv("XDG_DATA_HOME", savedHome);
}

TEST(TipOfDay, NextTipWrapsAndTheStartBoxChangesTheSettingOnlyWithTheRightToConfigure)
{
    config().resetDefaults();
    // The same steps run with SafeConfig on and off, which decides whether the start box can be
    // changed.
    for (const bool right : {true, false}) {
        config().set(u"SafeConfig", right);
        config().set(u"Start_User_TipOfDay", 1);
        // Three tips starting at index 2, so the last one shows first.
        TipOfDayDialog d({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 2);
        EXPECT_EQ(d.shownTip(), QStringLiteral("c"));
        // From the last tip, the next one wraps to the first.
        d.showNext();
        EXPECT_EQ(d.shownTip(), QStringLiteral("a"));
        auto *box = d.findChild<QCheckBox *>();
        ASSERT_NE(box, nullptr);
        // A setting of 1 shows as a checked box.
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(box->isEnabled(), right);
        box->setChecked(false);
        // Accepting writes 0 only when the box could be changed; without the right, the unchecked
        // box leaves the setting at 1.
        d.accept();
        EXPECT_EQ(config().number(u"Start_User_TipOfDay"), right ? 0 : 1);
    }
    // Defaults are reset so the values set here do not reach later tests.
    config().resetDefaults();
}

// The program file `Auralith.prg` at start-up: run once, after the profile's configuration, through the
// session's interpreter, so that it reaches the main window's hidden entries.
#include "app/console.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "app/program.h"
#include "app/session.h"
#include "config/appdirs.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace au;

namespace {
// Keeps only the splash status texts, in order; the other start-up hooks do nothing, so start()
// runs without any window.
struct RecordingUi : StartupUi {
    QStringList calls;
    void createMainWindow(MainSession &) override {}
    void showSplash() override {}
    void setSplashStatus(const QString &t) override { calls << t; }
    void setCaption(const QString &) override {}
    void applyLayout() override {}
    void showMainWindow() override {}
    void stopTimers() override {}
    void closeWindows() override {}
    void endProgram(int) override {}
};
} // namespace

TEST(ConsoleStartup, ProgramFileRunsOnceAndShowsTheHiddenEntries)
{
    test::FakeServices fakes;
    // Removes the private base folder and the profile's configuration folder under
    // XDG_CONFIG_HOME, so no earlier run's files or settings reach this start.
    QDir(privateBaseDir()).removeRecursively();
    const QString cfg = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/");
    QDir(cfg).removeRecursively();
    // Each run of the file opens the error log in the editor once.
    test::writeFile(cfg + QStringLiteral("Auralith.prg"), "' start\r\n"
                                                          "editlog\r\n"
                                                          "set menucommande.visible=1\r\n"
                                                          "set menusupplements.visible=true\r\n");
    RecordingUi ui;
    // The program gets the recording UI, no arguments and a fresh application folder.
    Program p(ui, {}, test::freshDir(QStringLiteral("app")));
    ASSERT_TRUE(p.start());
    ASSERT_NE(MainSession::instance(), nullptr);
    // A single launch shows the file's editlog line ran once during start, with the error log as
    // its argument.
    ASSERT_EQ(fakes.shell.launches.size(), 1u);
    EXPECT_EQ(fakes.shell.launches[0].arguments, QStringList{appDirs().errorLogFile()});
    // The status text, counted once, shows the program file step happened once.
    EXPECT_EQ(ui.calls.count(QStringLiteral("Lecture du fichier de programmation...")), 1);
    const PrincipState &s = MainSession::instance()->princip().state();
    // The set lines reached the main window's state, and the menu entries derived from them
    // follow.
    EXPECT_TRUE(s.systemCommandsVisible);
    EXPECT_TRUE(s.supplementsVisible);
    EXPECT_TRUE(MainSession::instance()->princip().evaluate(u"MNAffichageCommandes").visible);
    EXPECT_TRUE(MainSession::instance()->princip().isAvailable(u"MNAffichageProgrammes"));
    // "CALLPRGINIT" runs it again on demand.
    EXPECT_EQ(MainSession::instance()->console().execute(QStringLiteral("callprginit")),
              QStringLiteral("CallPrgInit : Exécuté"));
    // The second launch comes from the editlog line of the second run.
    EXPECT_EQ(fakes.shell.launches.size(), 2u);
    // The fakes were declared first, so they outlive the program while it quits.
    p.quit(false);
}

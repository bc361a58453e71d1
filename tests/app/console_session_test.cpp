// The console as the running program answers it, and the window's exit save beside
// a SET that `auralith-cli console` makes on the same profile while the window is open.
#include "app/console.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "app/program.h"
#include "app/session.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/profiles.h"
#include "support/clirun.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;

namespace {

struct ConsoleSessionTest : ::testing::Test {
    test::FakeServices fakes;
    HeadlessStartupUi ui;
    QString cfgDir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/");
    void SetUp() override
    {
        QDir(privateBaseDir()).removeRecursively();
        QDir(cfgDir).removeRecursively();
    }
    void TearDown() override { setWindowMeasurer({}); }
    // auralith-cli console on this process's own profile files.
    static test::CliRun cli(const QStringList &commands)
    {
        return test::runCliAs(QStringList{QStringLiteral("console")} + commands, QString());
    }
};

struct Case {
    const char *command;
    const char *reply;
};

} // namespace

TEST_F(ConsoleSessionTest, QueriesAndSetsOfTheRunningProgram)
{
    Program p(ui, {}, test::freshDir(QStringLiteral("app")));
    ASSERT_TRUE(p.start());
    MainSession *s = MainSession::instance();
    ASSERT_NE(s, nullptr);
    Console &console = s->console();
    fakes.shell.editor.clear(); // no editor to start: "EDITLOG" fails with error 53
    // The window's measures in twips, as a window reports them.
    setWindowMeasurer([] { return WindowMeasures{9000, 8880, 0, 2700, 2745, 6135}; });
    const QString noFile = QDir::currentPath() + QStringLiteral("/absent.prg");
    const Case cases[] = {
        {"? erreurmessage", "ErreurMessage = \"\""},
        {"editlog", nullptr}, // the editor error, checked below
        {"? menucommande.visible", "MenuCommande.Visible = Faux"},
        {"set menucommande.visible=vrai", "MenuCommande.Visible = Vrai"},
        {"? menucommande.visible", "MenuCommande.Visible = Vrai"},
        {"set menucommande.visible=Faux", "MenuCommande.Visible = Faux"},
        {"set menusupplements.visible=VRAI", "MenuSupplements.Visible = Vrai"},
        {"set configcfgbak=faux", "ConfigCfgBak = Faux"},
        {"set configcfgbak=Vrai", "ConfigCfgBak = Vrai"},
        {"set globsecuefencours=faux", "GlobSecuEfEncours = Faux"},
        {"set listchansons.gridlines=vrai", "ListChansons.GridLines = Vrai"},
        {"set utili.presenta=1", "Utili.Presenta = 1"},
        {"? utili.presenta", "Utili.Presenta = 1"},
        {"? statecran_def",
         "StatEcran_Def = \"Princip.ScaleMode=1\r\nPrincip.Width=9000\r\nPrincip.ScaleWidth=8880\r\n\r\n"
         "Princip.TVMedia.Left=0\r\nPrincip.TVMedia.Width=2700\r\n\r\n"
         "Princip.LVFichierMedia.Left=2745\r\nPrincip.LVFichierMedia.Width=6135\r\n\r\n"
         "Form_Espace_H theorique=50\r\nForm_Espace_H reel=120\r\nForm_Espace_H reel(Scale)=0\r\n\""},
    };
    for (const Case &c : cases) {
        const QString reply = console.execute(QString::fromUtf8(c.command));
        if (c.reply) {
            EXPECT_EQ(reply, QString::fromUtf8(c.reply)) << c.command;
        }
    }
    // The last error report, right after it.
    EXPECT_EQ(console.execute(QStringLiteral("? erreurmessage")),
              QStringLiteral("ErreurMessage = \"Erreur n°53: Fichier introuvable\n\nProcédure : CommandeEditFichierTexte\nShell(\"")
                  + appDirs().errorLogFile() + QStringLiteral("\")\""));
    EXPECT_EQ(console.execute(QStringLiteral("set callprg=") + noFile), QStringLiteral("Set CallPrg : Erreur n°53"));
    EXPECT_EQ(console.execute(QStringLiteral("? ErreurMessage")),
              QStringLiteral("ErreurMessage = \"Erreur n°53: Fichier introuvable\n\nProcédure : LectureFichierProgramme\nFichier '")
                  + noFile + QStringLiteral("'\""));

    // What the SETs reach: the window's menu entries and list, the settings, the profile dialogs.
    const PrincipState &st = s->princip().state();
    EXPECT_FALSE(st.systemCommandsVisible);
    EXPECT_TRUE(st.supplementsVisible);
    EXPECT_TRUE(config().flag(u"SafeSaveCfgBak"));
    EXPECT_FALSE(config().flag(u"SafeDelInProgress"));
    for (auto kind : {ProfileDialogRequest::Kind::Startup, ProfileDialogRequest::Kind::Borrow}) {
        EXPECT_TRUE(profileDialogRequest(kind).listPresentation);
    }
    EXPECT_EQ(console.execute(QStringLiteral("set utili.presenta=0")), QStringLiteral("Utili.Presenta = 0"));
    EXPECT_FALSE(profileDialogRequest(ProfileDialogRequest::Kind::Startup).listPresentation);
    p.quit(true);
}

TEST_F(ConsoleSessionTest, CommandLineIsTheProgramAndItsArguments)
{
    const QString bin = qEnvironmentVariable("AURALITH_BIN_DIR");
    ASSERT_FALSE(bin.contains(u' '));
    const test::CliRun r = cli({QStringLiteral("? command$"), QStringLiteral("? Command$")});
    EXPECT_EQ(r.status, 0) << r.errText().toStdString();
    const QString line = QStringLiteral("Command$ = \"") + bin + QStringLiteral("/auralith-cli console \"? command$\" \"? Command$\"\"\n");
    EXPECT_EQ(r.outText(), line + line);
}

// The window holds the profile; the console of another program changes a setting of it; the window
// changes another one itself and ends: both changes are in the file. Also when neither program found a
// profile file at its start (the window's automatic configuration, the other program's file made first).
TEST_F(ConsoleSessionTest, TheExitSaveKeepsASetMadeMeanwhileByAnotherProgram)
{
    for (const bool fileAtStart : {true, false}) {
        SCOPED_TRACE(fileAtStart ? "profile file at the window's start" : "no profile file at the window's start");
        QDir(cfgDir).removeRecursively();
        QDir(privateBaseDir()).removeRecursively();
        if (fileAtStart) {
            ASSERT_EQ(cli({QStringLiteral("set configecriturelog=faux")}).status, 0);
        }
        ASSERT_EQ(QFileInfo::exists(cfgDir + QStringLiteral("Auralith.cfg")), fileAtStart);
        {
            Program p(ui, {}, test::freshDir(QStringLiteral("app")));
            ASSERT_TRUE(p.start());
            ASSERT_NE(MainSession::instance(), nullptr);
            EXPECT_EQ(MainSession::instance()->console().execute(QStringLiteral("set configcfgbak=faux")),
                      QStringLiteral("ConfigCfgBak = Faux"));
            const test::CliRun other = cli({QStringLiteral("set configmsgboxefencour=faux")});
            ASSERT_EQ(other.status, 0) << other.errText().toStdString();
            ASSERT_EQ(other.outText(), QStringLiteral("ConfigMsgBoxEfEnCour = Faux\n"));
            p.quit(false);
        }
        const test::CliRun r = cli({QStringLiteral("? configmsgboxefencour"), QStringLiteral("? configcfgbak"),
                                    QStringLiteral("? configecriturelog")});
        EXPECT_EQ(r.outText(), QStringLiteral("ConfigMsgBoxEfEnCour = Faux\nConfigCfgBak = Faux\nConfigEcritureLog = %1\n")
                                   .arg(fileAtStart ? QStringLiteral("Faux") : QStringLiteral("Vrai")));
    }
}

// A SET of the console program changes its own record of the file and no other: what the opening of the
// file settled (the list mode of a start, widths brought within bounds) stays as the file holds it.
TEST_F(ConsoleSessionTest, TheConsoleProgramWritesOnlyWhatItsCommandsSet)
{
    ASSERT_EQ(cli({QStringLiteral("set configecriturelog=faux")}).status, 0);
    const QString cfg = cfgDir + QStringLiteral("Auralith.cfg");
    QStringList lines = QString::fromUtf8(test::readFile(cfg)).split(QStringLiteral("\r\n"));
    // The list mode "/1" of a window that ended on a selection, and a selector narrower than its minimum.
    ASSERT_GE(lines.size(), 14);
    ASSERT_TRUE(lines[5].endsWith(QStringLiteral(",\"/0\",#FALSE#"))) << lines[5].toStdString();
    lines[5].replace(QStringLiteral(",\"/0\","), QStringLiteral(",\"/1\","));
    lines[13] = QStringLiteral("70");
    test::writeFile(cfg, lines.join(QStringLiteral("\r\n")).toUtf8());

    ASSERT_EQ(cli({QStringLiteral("set configcfgbak=faux")}).status, 0);
    const QStringList after = QString::fromUtf8(test::readFile(cfg)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(after.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i != 10) {
            EXPECT_EQ(after[i], lines[i]) << "line " << i + 1;
        }
    }
    EXPECT_EQ(after[10], QStringLiteral("#FALSE#,#FALSE#,") + lines[10].section(u',', 2));
}

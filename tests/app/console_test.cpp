/*
 * Tests the Console command interpreter. Each execute call takes one command line, such as a "?"
 * query, a "set", a "sub" or a bare command, and returns its reply text. Settings land in the
 * process-wide configuration reached through config(), and the rights come from whichever profile
 * is open. The fixture resets that configuration, opens a profile at a chosen level and gives each
 * test a fresh user configuration folder. The tests cover reply forms, refusals below level 1,
 * program files, editor launches through the fake shell, the window's Enter key and the set
 * parser.
 */
#include "app/console.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/profiles.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/utsname.h>

using namespace au;

namespace {

// Configuration and the open profile outlive each test, so every test starts from defaults at
// level 1, and TearDown reopens level 1 so that no test inherits a lower level.
struct ConsoleTest : ::testing::Test {
    test::FakeServices fakes;
    void SetUp() override
    {
        config().resetDefaults();
        openProfileAt(1);
        // Points the user configuration folder at an empty directory, with the trailing slash the
        // path joins expect.
        appDirs().userCfgDir = test::freshDir(QStringLiteral("cfg")) + u'/';
    }
    void TearDown() override { openProfileAt(1); }
    // The open profile: the default one (level 1), else a second profile of the given level.
    static void openProfileAt(int level)
    {
        // Starts from the default table each time, so a second call replaces the extra profile
        // instead of adding another.
        ProfileTable t = defaultProfileTable();
        if (level != 1) {
            t.entries.append(ProfileEntry{QStringLiteral("invite"), QString(), level});
            setOpenProfileName(QStringLiteral("invite"));
        } else {
            setOpenProfileName(DefaultProfileName);
        }
        profileSession().setTable(t);
    }
};

// One command line and the exact reply expected for it.
struct Case {
    const char *command;
    const char *reply;
};

// The rows show the rounding form_espace_h applies: 2.5 gives 2, 80.5 gives 80 and 81.5 gives 82.
// Halves go to the even neighbour, and -3.5 gives -4 the same way. A refused value such as 0 or
// 99999 leaves the earlier 82 in place. Any non-zero start such as "2abc" reads as Vrai.
TEST_F(ConsoleTest, QueriesAndSetsAnswerInTheirForms)
{
    // Run in order on one console: later rows see what earlier rows set.
    const Case cases[] = {
        {"", ""},
        {"set varargument1=\"  a b  \"", "VarArgument1 =   a b  "},
        {"? varargument1", "VarArgument1 =   a b  "},
        {"? varargument2", "VarArgument2 = \"\""},
        {"set varargument3=Mixed Case", "VarArgument3 = Mixed Case"},
        {"set varargument4=", "ERREUR COMMANDE"},
        {"set form_espace_h=2.5", "Form_Espace_H = 2"},
        {"set form_espace_h=80.5", "Form_Espace_H = 80"},
        {"set form_espace_h=81.5", "Form_Espace_H = 82"},
        {"set form_espace_h=0", "ERREUR COMMANDE"},
        {"set form_espace_h=99999", "ERREUR COMMANDE"},
        {"? form_espace_h", "Form_Espace_H = 82"},
        {"set utili.presenta=", "Utili.Presenta = 0"},
        {"set utili.presenta=-3.5", "Utili.Presenta =-4"},
        {"? nbmaxichansons", "NbMaxiChansons = 3600"},
        {"? GlobNbMaxiAfficheChansons", "NbMaxiChansons = 3600"},
        {"? globnbmaxiaffichereps", "NbMaxiRépertoires = 10"},
        {"set configcfgbak=faux", "ConfigCfgBak = Faux"},
        {"? configcfgbak", "ConfigCfgBak = Faux"},
        {"set ConfigCfgBak=TRUE", "ConfigCfgBak = Vrai"},
        {"set configcfgbak=faux", "ConfigCfgBak = Faux"},
        {"set configcfgbak=vrai", "ConfigCfgBak = Vrai"},
        {"set configcfgbak=0", "ConfigCfgBak = Faux"},
        {"set configcfgbak=2abc", "ConfigCfgBak = Vrai"},
        {"set globsecufichier=", "ERREUR COMMANDE"},
        {"set langvalartistenul=", "LangValArtisteNul = \"\""},
        {"? langvalalbumnul", "LangValAlbumNul = \"<Inconnu>\u00A0\""},
        {"set configvolcd.enabled=true", "ConfigVolCD.Enabled = Vrai"},
        {"? configvolcd.enabled", "ConfigVolCD_Enabled = Vrai"},
        {"set configvolcd.lstchanson.enabled=1", "ConfigVolCD.LstChanson.Enabled : Commande encore non activée."},
        {"set ConfigCheminProgramme=/Tmp/MiXed Dir/", "ConfigCheminProgramme = \"/Tmp/MiXed Dir/\""},
        {"set MenuCommande.Visible=-1", "MenuCommande.Visible = Faux"},
        {"set menucommande.visible=1", "MenuCommande.Visible = Vrai"},
        {"? menusupplements.visible", "MenuSupplements.Visible = Faux"},
        {"set menusupplements.visible=true", "MenuSupplements.Visible = Vrai"},
        {"version", "Version = \"2.7.11\""},
        {"? configmodeliste", "ConfigModeListe = \"/0\""},
        {"? configfiltresfichier", "ConfigFiltresFichier = \"*.mp3\""},
        {"? configplayerutilise", "ConfigPlayerUtilise = 0"},
        {"set callprg=", "ERREUR COMMANDE"},
        {"set inconnu=1", "ERREUR COMMANDE"},
        {"? inconnu", "ERREUR COMMANDE"},
        {"version ", "ERREUR COMMANDE"},
        {"sub tableaunotri.affiche", "Sub TableauNoTri.Affiche : TableauNoTri vide!"},
        {"sub tableaunotri.clear", "Sub TableauNoTri.Clear : Exécuté"},
        {"set varargument1=/nulle/part/Absent.mp3", "VarArgument1 = /nulle/part/Absent.mp3"},
        {"sub ouvrirfichier", "Sub OuvrirFichier : Erreur Nom de fichier '/nulle/part/Absent.mp3'"},
        {"sub princip.lv.select.deplace", "Sub Princip.LV.Select.Deplace : Chemin incorrect"},
        {"cls", "Cls : OK"},
    };
    // One console for every row, so variables and settings carry from row to row.
    Console console;
    for (const Case &c : cases)
        EXPECT_EQ(console.execute(QString::fromUtf8(c.command)), QString::fromUtf8(c.reply)) << c.command;
    // ConfigCfgBak is stored as SafeSaveCfgBak; its last set was "2abc", hence true.
    EXPECT_TRUE(config().flag(QStringLiteral("SafeSaveCfgBak")));
    // The console name ConfigVolCD.Enabled is stored as MediaFile_CDA_Vol_Enabled.
    EXPECT_TRUE(config().flag(QStringLiteral("MediaFile_CDA_Vol_Enabled")));
    // The directory keeps the case and spaces it was set with, trailing slash included.
    EXPECT_EQ(console.programDirectory(), QStringLiteral("/Tmp/MiXed Dir/"));
}

// The list must hold queries, sets and subs with their display forms, and leave out
// Version.Compil. Adjacent pairs are compared without case, so each entry is at most its
// successor.
TEST_F(ConsoleTest, CommandListIsSortedAndRecognisesEverySet)
{
    Console console;
    const QStringList &list = console.commandList();
    for (const char *e : {"Version", "Cls", "? VarArgument2", "Set ConfigCfgBak=", "Set CallPrg=", "Sub ScanDisque"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(e))) << e;
    EXPECT_FALSE(list.contains(QStringLiteral("Version.Compil")));
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1].compare(list[i], Qt::CaseInsensitive), 0) << list[i].toStdString();
}

// At levels 2 and 3, each rights setting is refused and its flag is compared with its value just
// before. The row values are chosen so that a wrongly accepted set would show up as a change.
TEST_F(ConsoleTest, RightsSettingsChangeOnlyAtLevelOne)
{
    struct Row {
        const char *command;
        const char *setting;
    };
    const Row rows[] = {
        {"set globsecufichier=1", "SafeFileFM"},
        {"set globsecuconfig=1", "SafeConfig"},
        {"set globsecuefencours=0", "SafeDelInProgress"},
        {"set globsecuautormodifconfig=0", "GlobSecuAutorModifConfig"},
    };
    for (int level : {2, 3}) {
        openProfileAt(level);
        Console console;
        for (const Row &r : rows) {
            const bool before = config().flag(QString::fromUtf8(r.setting));
            EXPECT_EQ(console.execute(QString::fromUtf8(r.command)), Console::rightsRefusal()) << r.command;
            EXPECT_EQ(config().flag(QString::fromUtf8(r.setting)), before) << r.command;
        }
        // A refused set must not mark the configuration as changed.
        EXPECT_FALSE(console.takeConfigurationChanged());
        // Nor any other setting of the profile's configuration, nor a program path.
        for (const char *command : {"set configcfgbak=0", "set configecriturelog=0", "set GlobEditeurTexteSimple=/bin/sh",
                                    "set ConfigCheminProgramme=/tmp/"})
            EXPECT_EQ(console.execute(QString::fromUtf8(command)), Console::rightsRefusal()) << command;
        // An empty editor and program directory prove that the refused sets stored nothing.
        EXPECT_TRUE(console.editor().isEmpty());
        EXPECT_TRUE(console.programDirectory().isEmpty());
        // What only the window shows still changes.
        EXPECT_EQ(console.execute(QStringLiteral("set varargument1=x")), QStringLiteral("VarArgument1 = x"));
        // Resets between levels so that level 3 starts from the same defaults as level 2.
        config().resetDefaults();
    }
    openProfileAt(1);
    Console console;
    EXPECT_EQ(console.execute(QStringLiteral("set globsecufichier=1")), QStringLiteral("GlobSecuFichier = Vrai"));
    EXPECT_TRUE(config().flag(QStringLiteral("SafeFileFM")));
    // Only the accepted set at level 1 marks the configuration as changed.
    EXPECT_TRUE(console.takeConfigurationChanged());
}

TEST_F(ConsoleTest, ProgramFileRunsEveryLineAndRefusesANestedRun)
{
    // Main.prg holds two comment forms, leading tabs, a nested call, padding around quotes and a
    // line that is no command.
    const QString dir = test::freshDir(QStringLiteral("prg")) + u'/';
    test::writeFile(dir + "Autre.prg", "set varargument4=autre\r\n");
    test::writeFile(dir + "Main.prg", "' a comment\r\n"
                                      "; another\r\n"
                                      "\t\tset varargument1=Un\r\n"
                                      "set callprg=Autre\r\n"
                                      "  set varargument2=\"  Deux \"  \r\n"
                                      "n'importe quoi\r\n");
    Console console;
    console.execute("set configcheminprogramme=" + dir);
    // The nested call fails the run as a whole (error 55), yet the lines before and after it still
    // ran.
    EXPECT_EQ(console.execute(QStringLiteral("set callprg=Main")), QStringLiteral("Set CallPrg : Erreur n°55"));
    EXPECT_EQ(console.variable(1), QStringLiteral("Un"));
    // The quotes keep their inner spaces; the spaces outside them are dropped.
    EXPECT_EQ(console.variable(2), QStringLiteral("  Deux "));
    EXPECT_EQ(console.variable(4), QString()); // the nested file never ran
    // On its own the other file runs; its name gets ".prg".
    EXPECT_EQ(console.execute(QStringLiteral("set callprg=autre")), QStringLiteral("Set CallPrg : Erreur n°53"));
    EXPECT_EQ(console.execute(QStringLiteral("set callprg=Autre")), QStringLiteral("Set CallPrg : Exécuté"));
    EXPECT_EQ(console.variable(4), QStringLiteral("autre"));
    // The names come from the .prg files of the program directory, without their extension, in
    // sorted order.
    EXPECT_EQ(console.programNames(), (QStringList{QStringLiteral("Autre"), QStringLiteral("Main")}));
}

TEST_F(ConsoleTest, CallPrgInitRunsTheUserProgramFile)
{
    Console console;
    // Before the file exists, callprginit replies with error 53.
    EXPECT_EQ(console.execute(QStringLiteral("callprginit")), QStringLiteral("CallPrgInit : Erreur n°53"));
    // The file uses bare "\n" line endings; both lines run, and the second sets the value through
    // "1".
    test::writeFile(Console::programFilePath(), "set menucommande.visible=vrai\nset menucommande.visible=1\n");
    EXPECT_TRUE(Console::programFilePath().endsWith(QStringLiteral("/Auralith.prg")));
    EXPECT_EQ(console.execute(QStringLiteral("callprginit")), QStringLiteral("CallPrgInit : Exécuté"));
    EXPECT_EQ(console.execute(QStringLiteral("? menucommande.visible")), QStringLiteral("MenuCommande.Visible = Vrai"));
}

TEST_F(ConsoleTest, EditorGetsTheFileAsAnArgument)
{
    Console console;
    const QString file = Console::programFilePath();
    // The setting is split on spaces, with quotes grouping: "/opt/Edit" becomes the program, and
    // "Tool/ed" and "--new window" become arguments, followed by the file.
    console.execute(QStringLiteral("set globediteurtextesimple=/opt/Edit Tool/ed \"--new window\""));
    EXPECT_EQ(console.execute(QStringLiteral("editprg")), QStringLiteral("EditPrg : Ouvert"));
    ASSERT_EQ(fakes.shell.launches.size(), 1u);
    EXPECT_EQ(fakes.shell.launches[0].program, QStringLiteral("/opt/Edit"));
    EXPECT_EQ(fakes.shell.launches[0].arguments, (QStringList{"Tool/ed", "--new window", file}));
    // With an editor set, nothing goes through the desktop's open.
    EXPECT_TRUE(fakes.shell.opened.isEmpty());
}

// One desktop setup, and whether the reply should say the file was opened.
struct NoEditorCase {
    const char *name;
    QString desktopEditor;
    const char *defaultApp; // for ".log" files
    bool opened;
};

// Three cases are checked. A desktop editor is launched with the log as its argument. Failing
// that, the type's default application opens the log. With neither, the reply carries the hint and
// the desktop's lack of an editor.
TEST_F(ConsoleTest, WithoutAnEditorSetTheDesktopOpensTheFileAndTheReplySaysSo)
{
    const QString log = appDirs().errorLogFile();
    const QString hint = QStringLiteral("aucun éditeur n'est réglé : Set GlobEditeurTexteSimple=<programme>");
    const NoEditorCase cases[] = {
        {"the desktop's text editor", QStringLiteral("mousepad"), nullptr, true},
        {"the default application of the type", QString(), "Gedit", true},
        {"nothing on the desktop", QString(), nullptr, false},
    };
    for (const NoEditorCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes live for the whole test, so each case clears what the previous one recorded.
        fakes.shell.launches.clear();
        fakes.shell.opened.clear();
        fakes.shell.defaultApps.clear();
        fakes.prompter.boxes.clear();
        fakes.shell.editor = c.desktopEditor;
        if (c.defaultApp)
            fakes.shell.defaultApps[QStringLiteral("log")] = QString::fromUtf8(c.defaultApp);
        Console console;
        const QString reply = console.execute(QStringLiteral("editlog"));
        if (c.opened) {
            EXPECT_EQ(reply, QStringLiteral("EditLog : Ouvert avec l'éditeur de texte du bureau (") + hint + u')');
        } else {
            EXPECT_EQ(reply, QStringLiteral("EditLog : Impossible d'ouvrir « ") + log + QStringLiteral(" » : ") + hint
                                 + QStringLiteral(", et le bureau n'a pas d'éditeur de texte par défaut"));
        }
        if (!c.desktopEditor.isEmpty()) {
            ASSERT_EQ(fakes.shell.launches.size(), 1u);
            EXPECT_EQ(fakes.shell.launches[0].program, c.desktopEditor);
            EXPECT_EQ(fakes.shell.launches[0].arguments, QStringList{log});
        } else {
            // Nothing else started, least of all the file itself.
            EXPECT_TRUE(fakes.shell.launches.empty());
            EXPECT_EQ(fakes.shell.opened, c.defaultApp ? QStringList{log} : QStringList());
        }
        // The reply is the whole answer: no error box over the console.
        EXPECT_TRUE(fakes.prompter.boxes.empty());
    }
}

// The window text is the hint line followed by whatever is typed; Enter runs the last line and
// appends the echo and the reply, each ending in "\r\n".
TEST_F(ConsoleTest, WindowEnterRunsTheTypedLine)
{
    Console console;
    console.startWindowText();
    const QString start = Console::openingHint() + QStringLiteral("\r\n");
    EXPECT_EQ(console.text(), start);
    EXPECT_TRUE(console.openingHint().contains(QStringLiteral("Ctrl+D")));
    // Enter on an empty or blank line runs nothing and writes no error.
    for (const char *blank : {"", "   "}) {
        console.setText(start + QString::fromUtf8(blank));
        EXPECT_FALSE(console.enter());
        EXPECT_EQ(console.text(), start + QString::fromUtf8(blank));
    }
    console.setText(start + QStringLiteral("set varargument1=Abc"));
    EXPECT_TRUE(console.enter());
    EXPECT_EQ(console.text(), start + QStringLiteral("set varargument1=Abc\r\nVarArgument1 = Abc\r\n"));
    // Typing "b" after the last "\r\n" makes "b" the command line; the reply shows it in upper
    // case as "<B>".
    console.setText(console.text() + QStringLiteral("b"));
    EXPECT_TRUE(console.enter());
    EXPECT_TRUE(console.text().endsWith(QStringLiteral("b\r\nCommande <B> incorrect\r\n")));
    // The line after a reply is empty, so Enter runs nothing.
    EXPECT_FALSE(console.enter());
    console.insertEntry(QStringLiteral("? VarArgument1"));
    EXPECT_TRUE(console.enter());
    EXPECT_TRUE(console.text().endsWith(QStringLiteral("? VarArgument1\r\nVarArgument1 = Abc\r\n")));
    // Text above the command line taken away: the window starts afresh.
    console.setText(QStringLiteral("x"));
    EXPECT_TRUE(console.enter());
    EXPECT_EQ(console.text(), QStringLiteral("\r\nCls : OK\r\n"));
}

// The entry is matched without case on the whole name, so "a" matches only "Set A=". An unquoted
// value is trimmed, a quoted one keeps its inner spaces, a lone quote is kept as it is, and an
// unknown name gives an empty entry and value.
TEST_F(ConsoleTest, SetParserSplitsEntryAndValue)
{
    const QStringList entries{QStringLiteral("Set A="), QStringLiteral("Set AB=")};
    struct Row {
        const char *command, *entry, *value;
    };
    const Row rows[] = {
        {"SET A=  x  ", "Set A=", "x"},
        {"set ab=\" y \"", "Set AB=", " y "},
        {"set a=\"", "Set A=", "\""},
        {"set c=1", "", ""},
    };
    for (const Row &r : rows) {
        QString entry, value;
        parseSetCommand(entries, QString::fromUtf8(r.command), &entry, &value);
        EXPECT_EQ(entry, QString::fromUtf8(r.entry)) << r.command;
        EXPECT_EQ(value, QString::fromUtf8(r.value)) << r.command;
    }
}

} // namespace

// Version.Windows names the system the program runs on: the release file's pretty name and the kernel's
// release, as the system itself gives them.
TEST_F(ConsoleTest, VersionWindowsNamesThisSystem)
{
    // Builds the expected text the same way the command should: PRETTY_NAME from /etc/os-release
    // with its quotes removed, plus the kernel release from uname.
    QString pretty;
    QFile release(QStringLiteral("/etc/os-release"));
    if (release.open(QIODevice::ReadOnly))
        for (const QByteArray &line : release.readAll().split('\n'))
            if (line.startsWith("PRETTY_NAME="))
                pretty = QString::fromUtf8(line.mid(12)).remove(u'"');
    // Without a pretty name the expected text cannot be built, so the test is skipped rather than
    // failed.
    if (pretty.isEmpty())
        GTEST_SKIP() << "no /etc/os-release here";
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    Console console;
    EXPECT_EQ(console.execute(QStringLiteral("version.windows")),
              QStringLiteral("Version.Windows = \"") + pretty + QStringLiteral(", noyau ") + QString::fromUtf8(u.release)
                  + u'"');
}

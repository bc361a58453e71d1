// auralith-cli console, run as a program: answers on standard output, the configuration saved when a SET
// changed it, status 1 on a refused command, the profile's rights, no password from the command line.
#include "app/console.h"
#include "app/program.h"
#include "config/configuration.h"
#include "config/profiles.h"
#include "support/clirun.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <vector>

using namespace au;

namespace {
test::CliRun console(const QStringList &args, const QString &home = QString())
{
    return test::runCliAs(QStringList{QStringLiteral("console")} + args, home);
}
} // namespace

TEST(CliConsole, AnswersAreSavedAndARefusalGivesStatusOne)
{
    const QString home = test::freshDir(QStringLiteral("home"));
    test::CliRun r = console({"? nbmaxichansons", "set configcfgbak=faux", "set varargument1=\"  a b  \""}, home);
    EXPECT_EQ(r.status, 0) << r.errText().toStdString();
    EXPECT_EQ(r.outText(), QStringLiteral("NbMaxiChansons = 3600\nConfigCfgBak = Faux\nVarArgument1 =   a b  \n"));

    r = console({"bonjour", "? configcfgbak"}, home);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.outText(), QStringLiteral("ERREUR COMMANDE\nConfigCfgBak = Faux\n"));

    r = console({"--mot-de-passe", "x"}, home);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.isEmpty());
}

TEST(CliConsole, TwoSetsOfDifferentSettingsRunAtOnceBothStay)
{
    const QString home = test::freshDir(QStringLiteral("home"));
    // A value other than the default, so that the profile file exists before the rounds.
    ASSERT_EQ(console({"set configecriturelog=false"}, home).status, 0);
    ASSERT_TRUE(QFileInfo::exists(home + QStringLiteral("/.config/auralith/Auralith.cfg")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    const QString program = qEnvironmentVariable("AURALITH_BIN_DIR") + QStringLiteral("/auralith-cli");
    // Each round turns both settings over, each from its own program; a lost update leaves one as it was.
    for (int round = 0; round < 20; ++round) {
        const QString value = round % 2 ? QStringLiteral("true") : QStringLiteral("false");
        QProcess one, two;
        for (QProcess *p : {&one, &two})
            p->setProcessEnvironment(env);
        one.start(program, {QStringLiteral("console"), QStringLiteral("set configecriturelog=") + value});
        two.start(program, {QStringLiteral("console"), QStringLiteral("set configmsgboxefencour=") + value});
        for (QProcess *p : {&one, &two}) {
            ASSERT_TRUE(p->waitForFinished(120000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
        const QString shown = round % 2 ? QStringLiteral("Vrai") : QStringLiteral("Faux");
        const test::CliRun r = console({"? configecriturelog", "? configmsgboxefencour"}, home);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.outText(), QStringLiteral("ConfigEcritureLog = %1\nConfigMsgBoxEfEnCour = %1\n").arg(shown))
            << "round " << round;
    }
}

TEST(CliConsole, ALowerProfileCannotRaiseItsRightsAndAPasswordComesOnlyFromTheTerminal)
{
    // The profiles of this process's own home, which the program then reads.
    HeadlessStartupUi ui;
    Program p(ui, {}, QCoreApplication::applicationDirPath());
    p.decideConfigDirs();
    profileSession().load();
    ASSERT_EQ(profileSession().create(QStringLiteral("invite"), QString(), 3), ProfileSession::Refusal::None);
    // Full rights without a password while "invite" is restricted: said plainly on standard error.
    test::CliRun open = console({"--profil", "administrateur", "version"});
    EXPECT_EQ(open.status, 0) << open.errText().toStdString();
    EXPECT_TRUE(open.errText().contains(QStringLiteral("n'importe qui peut ouvrir le profil"))) << open.errText().toStdString();
    ASSERT_EQ(profileSession().create(QStringLiteral("secret"), QStringLiteral("motdepasse"), 1),
              ProfileSession::Refusal::None);
    open = console({"--profil", "administrateur", "version"});
    EXPECT_FALSE(open.errText().contains(QStringLiteral("n'importe qui"))) << "a full profile has a password";

    test::CliRun r = console({"--profil", "invite", "set globsecuconfig=1", "? globsecuconfig"});
    EXPECT_EQ(r.status, 1) << r.errText().toStdString();
    EXPECT_EQ(r.outText(), Console::rightsRefusal() + QStringLiteral("\nGlobSecuConfig = Faux\n"));

    r = console({"? globsecuconfig"});
    EXPECT_EQ(r.status, 0) << r.errText().toStdString();
    EXPECT_EQ(r.outText(), QStringLiteral("GlobSecuConfig = Vrai\n"));

    // No terminal here: the password cannot be typed, and the command line cannot give it.
    r = console({"--profil", "secret", "? globsecuconfig"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.errText().contains(QStringLiteral("terminal"))) << r.errText().toStdString();

    r = console({"--profil", "personne", "version"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty());
}

namespace {
struct ProfileCase {
    const char *what;
    QStringList args;
};

// Commands the rights of a restricted profile refuse, over `dir`/a.mp3 and `other`/a.mp3.
std::vector<ProfileCase> refusedWithoutRights(const QString &dir, const QString &other)
{
    return {
        {"trash", {QStringLiteral("trash"), dir + QStringLiteral("a.mp3")}},
        {"rename", {QStringLiteral("rename"), dir + QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}},
        {"tag", {QStringLiteral("tag"), QStringLiteral("titre=x"), dir + QStringLiteral("a.mp3")}},
        {"console", {QStringLiteral("console"), QStringLiteral("set globsecufichier=1")}},
        {"move", {QStringLiteral("move"), dir + QStringLiteral("a.mp3"), other}},
        {"copy --ecraser", {QStringLiteral("copy"), QStringLiteral("--ecraser"), dir + QStringLiteral("a.mp3"), other}},
        {"copy", {QStringLiteral("copy"), dir + QStringLiteral("a.mp3"), test::freshDir(QStringLiteral("copies"))}},
        {"rename-by-tag", {QStringLiteral("rename-by-tag"), dir + QStringLiteral("a.mp3")}},
    };
}

// A media file and a file of the same name elsewhere, which an overwriting copy would replace.
struct MediaFiles {
    QString dir = test::freshDir(QStringLiteral("media")) + u'/';
    QString other = test::freshDir(QStringLiteral("other")) + u'/';
    QByteArray bytes = QByteArray(4096, 'x'), otherBytes = QByteArray(100, 'y');
    MediaFiles()
    {
        test::writeFile(dir + QStringLiteral("a.mp3"), bytes);
        test::writeFile(other + QStringLiteral("a.mp3"), otherBytes);
    }
    void expectUntouched(const char *what) const
    {
        EXPECT_EQ(test::readFile(dir + QStringLiteral("a.mp3")), bytes) << what;
        EXPECT_EQ(test::readFile(other + QStringLiteral("a.mp3")), otherBytes) << what;
    }
};

void makeRestrictedProfile()
{
    HeadlessStartupUi ui;
    Program p(ui, {}, QCoreApplication::applicationDirPath());
    p.decideConfigDirs();
    profileSession().load();
    const auto made = profileSession().create(QStringLiteral("invite"), QString(), 3);
    ASSERT_TRUE(made == ProfileSession::Refusal::None || made == ProfileSession::Refusal::Exists);
}
} // namespace

TEST(CliProfiles, EveryCommandRunsWithTheRightsOfTheProfileOpenedLast)
{
    makeRestrictedProfile();
    // The last profile opened in the window is one without rights.
    ASSERT_TRUE(profileSession().open(QStringLiteral("invite")));

    const MediaFiles files;
    for (const auto &c : refusedWithoutRights(files.dir, files.other)) {
        const test::CliRun r = test::runCliAs(c.args, QString());
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.errText().toStdString();
        files.expectUntouched(c.what);
    }
    // Back to the administrator: the same rename is allowed.
    ASSERT_TRUE(profileSession().open(QStringLiteral("administrateur")));
    const test::CliRun r = test::runCliAs({QStringLiteral("rename"), files.dir + QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}, QString());
    EXPECT_EQ(r.status, 0) << r.errText().toStdString();
    EXPECT_EQ(test::readFile(files.dir + QStringLiteral("b.mp3")), files.bytes);
}

TEST(CliProfiles, EveryCommandTakesTheProfileOption)
{
    makeRestrictedProfile();
    // The administrator was opened last; --profil names the restricted one, in each of its spellings
    // and places, and its rights apply.
    ASSERT_TRUE(profileSession().open(QStringLiteral("administrateur")));
    const MediaFiles files;
    const QString &dir = files.dir;
    int n = 0;
    for (const auto &c : refusedWithoutRights(files.dir, files.other)) {
        QStringList args = c.args;
        switch (n++ % 3) {
        case 0: args.insert(1, QStringLiteral("--profil")), args.insert(2, QStringLiteral("invite")); break;
        case 1: args.prepend(QStringLiteral("invite")), args.prepend(QStringLiteral("--profil")); break;
        default: args.insert(args.size() - 1, QStringLiteral("--profil=invite")); break;
        }
        const test::CliRun r = test::runCliAs(args, QString());
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.errText().toStdString();
        EXPECT_FALSE(r.errText().contains(QStringLiteral("option"))) << c.what << ": " << r.errText().toStdString();
        files.expectUntouched(c.what);
    }
    // The reading commands open the named profile too: one that does not exist stops them.
    for (const QStringList &command : {QStringList{QStringLiteral("list")}, QStringList{QStringLiteral("browse")},
                                       QStringList{QStringLiteral("find"), QStringLiteral("--titre"), QStringLiteral("x")},
                                       QStringList{QStringLiteral("similar")}, QStringList{QStringLiteral("play")}}) {
        const QStringList args = command + QStringList{QStringLiteral("--profil"), QStringLiteral("personne"), dir};
        const test::CliRun r = test::runCliAs(args, QString());
        EXPECT_EQ(r.status, 1) << args.join(u' ').toStdString() << ": " << r.errText().toStdString();
        EXPECT_TRUE(r.errText().contains(QStringLiteral("personne"))) << args.join(u' ').toStdString() << ": " << r.errText().toStdString();
    }
    // A missing or second name is a usage error; after "--" the word is a file name.
    for (const QStringList &args : {QStringList{QStringLiteral("list"), QStringLiteral("--profil")},
                                    QStringList{QStringLiteral("list"), QStringLiteral("--profil=")},
                                    QStringList{QStringLiteral("--profil"), QStringLiteral("a"), QStringLiteral("list"),
                                                QStringLiteral("--profil"), QStringLiteral("b"), dir}}) {
        const test::CliRun r = test::runCliAs(args, QString());
        EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString() << ": " << r.errText().toStdString();
    }
    const test::CliRun r = test::runCliAs({QStringLiteral("trash"), QStringLiteral("--"), QStringLiteral("--profil")}, QString(), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.errText().contains(QStringLiteral("--profil"))) << r.errText().toStdString();
}

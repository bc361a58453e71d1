// A profile without rights in the running program: no menu entry that changes files, tags, playlists or
// the configuration can run, the console cannot raise a right, a program file cannot either, and the
// files stay as they were. The same entries run again once the administrator's profile is open.
// (The terminal program's paths are in cli_console_test.)
#include "app/console.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "config/profiles.h"
#include "library/exportlines.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "ui/consolewindow.h"
#include "ui/runningprogram.h"

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace au;

using RightsRun = test::RunningProgram;

TEST_F(RightsRun, AProfileWithoutRightsChangesNothingByAnyPath)
{
    const QString dir = canonicalDir(QStringLiteral("rights"));
    writeFiles(dir, {"Un - Alpha.mp3"}, 512);
    const QString file = dir + QStringLiteral("Un - Alpha.mp3");
    const QByteArray bytes = test::readFile(file);
    MediaList &list = session->mediaList();
    Princip &p = session->princip();
    MediaLister(list).listDirectory(dir, QStringLiteral("*.mp3"), false, false, true);
    ASSERT_EQ(list.count(), 1);
    list.selection()->setCurrentIndex(list.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.click();

    ProfileSession &profiles = profileSession();
    ASSERT_EQ(profiles.create(QStringLiteral("invite"), QString(), 3), ProfileSession::Refusal::None);
    ASSERT_EQ(profiles.create(QStringLiteral("modere"), QString(), 2), ProfileSession::Refusal::None);
    struct Cleanup {
        ~Cleanup()
        {
            profileSession().open(QStringLiteral("administrateur"));
            profileSession().remove(QStringLiteral("invite"));
            profileSession().remove(QStringLiteral("modere"));
        }
    } cleanup;

    // The administrator gives himself the file and configuration rights, as the console lets him.
    EXPECT_EQ(session->console().execute(QStringLiteral("set globsecufichier=1")), QStringLiteral("GlobSecuFichier = Vrai"));
    EXPECT_EQ(session->console().execute(QStringLiteral("set globsecuconfig=1")), QStringLiteral("GlobSecuConfig = Vrai"));

    // Entries that write files, tags, playlists or the configuration.
    const char16_t *const writers[] = {
        u"MNFichierSupprimerFichiers", u"MNFichierRenFichier",       u"MNFichierRenTAG",
        u"MNOptionSupplementNumeroter", u"MNImportCfg", u"MNExportCfg",
    };
    const char *const rightsSettings[] = {"GlobSecuFichier", "GlobSecuConfig", "GlobSecuEfEncours", "GlobSecuAutorModifConfig"};
    const QString programFile = canonicalDir(QStringLiteral("prg")) + QStringLiteral("Auralith.prg");
    QByteArray prg;
    for (const char *s : rightsSettings)
        prg += QByteArray("set ") + s + "=1\r\n";
    test::writeFile(programFile, prg);

    // Level 3 (no rights), level 2 (moderate: it may still take files out of the now-playing list), and
    // the administrator's level 1, which finds the authorisations he had.
    const struct {
        const char *profile;
        bool allowed;
        bool deleteInProgress;
    } cases[] = {{"invite", false, false}, {"modere", false, true}, {"administrateur", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.profile);
        // Only the rights change: the list and its selection stay.
        session->changeProfile(QString::fromLatin1(c.profile), true, false, true, false);
        ASSERT_EQ(list.count(), 1);
        p.refreshCommands();
        EXPECT_EQ(config().flag(u"SafeFileFM"), c.allowed);
        EXPECT_EQ(config().flag(u"SafeDelInProgress"), c.deleteInProgress);
        EXPECT_EQ(p.state().selectedCount, 1);
        for (const char16_t *name : writers)
            EXPECT_EQ(p.evaluate(name).enabled, c.allowed) << QString::fromUtf16(name).toStdString();
        if (!c.allowed) {
            for (const char16_t *name : writers)
                EXPECT_FALSE(p.run(name)) << QString::fromUtf16(name).toStdString();
            for (const char *s : rightsSettings) {
                EXPECT_EQ(session->console().execute(QStringLiteral("set %1=1").arg(QLatin1String(s))),
                          Console::rightsRefusal())
                    << s;
            }
            session->console().runProgramFile(programFile);
            for (const char *s : {"SafeFileFM", "SafeConfig", "GlobSecuAutorModifConfig"})
                EXPECT_FALSE(config().flag(QString::fromLatin1(s))) << s << " raised";
            EXPECT_EQ(config().flag(u"SafeDelInProgress"), c.deleteInProgress);
        }
        EXPECT_EQ(test::readFile(file), bytes);
    }
}

// A profile without rights in a list of two, with the administrator's password set: every route of the
// window that could write the profile list, start a program or change the configuration is refused, and
// neither the profile list nor the media file changes.
TEST_F(RightsRun, EveryWindowRouteOfAProfileWithoutRightsIsRefused)
{
    const QString dir = canonicalDir(QStringLiteral("routes"));
    writeFiles(dir, {"Un - Alpha.mp3"}, 512);
    const QString file = dir + QStringLiteral("Un - Alpha.mp3");
    const QByteArray media = test::readFile(file);
    MediaList &list = session->mediaList();
    MediaLister(list).listDirectory(dir, QStringLiteral("*.mp3"), false, false, true);
    ASSERT_EQ(list.count(), 1);
    list.selection()->setCurrentIndex(list.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.click();

    // The administrator's program directory, with a program file.
    Console &console = session->console();
    const QString programs = canonicalDir(QStringLiteral("programmes"));
    test::writeFile(programs + QStringLiteral("Autre.prg"), "set varargument4=autre\r\n");
    ASSERT_EQ(console.execute(QStringLiteral("set ConfigCheminProgramme=") + programs),
              QStringLiteral("ConfigCheminProgramme = \"") + programs + u'"');

    ProfileSession &profiles = profileSession();
    ASSERT_EQ(profiles.edit(QStringLiteral("administrateur"), QStringLiteral("Secret7"), 1), ProfileSession::Refusal::None);
    ASSERT_EQ(profiles.create(QStringLiteral("invite"), QString(), 3), ProfileSession::Refusal::None);
    struct Cleanup {
        ~Cleanup()
        {
            profileSession().open(QStringLiteral("administrateur"));
            profileSession().edit(QStringLiteral("administrateur"), QString(), 1);
            profileSession().remove(QStringLiteral("invite"));
        }
    } cleanup;
    session->changeProfile(QStringLiteral("invite"), true, false, true, false);
    ASSERT_EQ(currentRightsLevel(), 3);

    const QString utl = profileListFile();
    const QByteArray profileList = test::readFile(utl);
    ASSERT_EQ(profileList.size(), 2 * 1104);
    const QString editor = console.editor();
    const bool log = config().flag(u"SafeSaveFileLog"), bak = config().flag(u"SafeSaveCfgBak");
    fakes.shell.launches.clear();

    // Both exports, to the profile list by its name, through "..", and through a link to its directory.
    const QString cfgDir = QFileInfo(utl).absolutePath() + u'/';
    ASSERT_EQ(::symlink(QFile::encodeName(cfgDir).constData(), QFile::encodeName(dir + QStringLiteral("lien")).constData()), 0);
    const QString targets[] = {utl, cfgDir + QStringLiteral("Profils/../Auralith.utl"), dir + QStringLiteral("lien/Auralith.utl")};
    for (ExportKind kind : {ExportKind::Text, ExportKind::Delimited}) {
        for (const QString &target : targets) {
            SCOPED_TRACE(target.toStdString());
            fakes.prompter.boxes.clear();
            fakes.prompter.files = {target};
            EXPECT_FALSE(exportSelection(list, kind));
            ASSERT_FALSE(fakes.prompter.boxes.empty());
            EXPECT_TRUE(fakes.prompter.last().text.contains(target));
            EXPECT_EQ(test::readFile(utl), profileList);
        }
    }
    // Elsewhere the same export is written.
    fakes.prompter.files = {dir + QStringLiteral("liste.txt")};
    EXPECT_TRUE(exportSelection(list, ExportKind::Text));

    // The console: program paths, the profile's settings, programs and editors.
    const char *const refused[] = {
        "set GlobEditeurTexteSimple=/bin/sh -c \"id > /tmp/x\"", "set ConfigCheminProgramme=/tmp/",
        "set ConfigEcritureLog=0", "set ConfigCfgBak=0", "set ConfigMsgBoxEfEnCour=0", "set ConfigVolCD.Enabled=1",
        "set GlobSecuFichier=1", "set GlobSecuAutorModifConfig=1", "set callprg=Autre", "EditPrg", "EditLog",
        "CallPrgInit",
    };
    for (const char *command : refused)
        EXPECT_EQ(console.execute(QString::fromUtf8(command)), Console::rightsRefusal()) << command;
    EXPECT_EQ(console.editor(), editor);
    EXPECT_EQ(console.programDirectory(), programs);
    EXPECT_TRUE(console.variable(4).isEmpty()) << "Autre.prg ran";
    EXPECT_EQ(config().flag(u"SafeSaveFileLog"), log);
    EXPECT_EQ(config().flag(u"SafeSaveCfgBak"), bak);
    EXPECT_FALSE(config().flag(u"SafeFileFM"));
    // Moving the selection needs the file right, as in the window.
    const QString elsewhere = canonicalDir(QStringLiteral("ailleurs"));
    console.execute(QStringLiteral("set varargument1=") + elsewhere);
    EXPECT_TRUE(console.execute(QStringLiteral("Sub Princip.LV.Select.Deplace")).contains(QStringLiteral("Autorisation non accordée")));
    // What only the window shows stays open.
    EXPECT_EQ(console.execute(QStringLiteral("set varargument2=x")), QStringLiteral("VarArgument2 = x"));

    // The programs window's "&Editer".
    {
        ProgramsWindow window(console, nullptr);
        auto *names = window.findChild<QListWidget *>();
        ASSERT_NE(names, nullptr);
        ASSERT_EQ(names->count(), 1);
        names->setCurrentRow(0);
        fakes.prompter.boxes.clear();
        for (QPushButton *b : window.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("&Editer"))
                b->click();
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
        EXPECT_EQ(fakes.prompter.last().text, Console::rightsRefusal());
    }
    EXPECT_TRUE(fakes.shell.launches.empty());
    EXPECT_EQ(test::readFile(utl), profileList);
    EXPECT_EQ(test::readFile(file), media);
    EXPECT_TRUE(QFileInfo::exists(file));

    // The administrator's profile opens the same editor.
    session->changeProfile(QStringLiteral("administrateur"), true, false, true, false);
    EXPECT_TRUE(console.execute(QStringLiteral("EditPrg")).startsWith(QStringLiteral("EditPrg : Ouvert")));
    EXPECT_EQ(fakes.shell.launches.size(), 1u);
}

// Files of a type the filter leaves out are listed and the filter may take them: a profile that may not
// change its configuration is never asked, while the administrator is, and says no here.
TEST_F(RightsRun, AProfileWithoutRightsIsNotOfferedNewFilters)
{
    const QString dir = canonicalDir(QStringLiteral("filtres"));
    writeFiles(dir, {"Un - Alpha.mp3", "Deux - Beta.ogg"}, 64);
    config().set(u"Media_Path", QStringList{dir});
    config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
    config().set(u"Media_File_ShowFilterOnly", false);
    ProfileSession &profiles = profileSession();
    ASSERT_EQ(profiles.create(QStringLiteral("invite"), QString(), 3), ProfileSession::Refusal::None);
    struct Cleanup {
        ~Cleanup()
        {
            profileSession().open(QStringLiteral("administrateur"));
            profileSession().remove(QStringLiteral("invite"));
        }
    } cleanup;
    const QString question = QStringLiteral("Voulez vous additionner les filtres suivant");
    const auto asked = [&] {
        return std::any_of(fakes.prompter.boxes.begin(), fakes.prompter.boxes.end(),
                           [&](const auto &b) { return b.text.contains(question); });
    };
    const struct {
        const char *profile;
        bool asked;
    } cases[] = {{"invite", false}, {"administrateur", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.profile);
        session->changeProfile(QString::fromLatin1(c.profile), true, false, true, false);
        config().set(u"Media_Path", QStringList{dir});
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
        config().set(u"Media_File_ShowFilterOnly", false);
        fakes.prompter.boxes.clear();
        fakes.prompter.answers = {Answer::No};
        MediaLister(session->mediaList()).listAllDirectories(false, false);
        EXPECT_EQ(session->mediaList().count(), 2);
        EXPECT_EQ(asked(), c.asked);
        EXPECT_FALSE(std::any_of(fakes.prompter.boxes.begin(), fakes.prompter.boxes.end(), [](const auto &b) {
            return b.text.contains(QStringLiteral("Autorisation(s) non accordée(s)"));
        }));
        EXPECT_EQ(config().text(u"Media_File_Filter"), QStringLiteral("*.mp3"));
    }
}

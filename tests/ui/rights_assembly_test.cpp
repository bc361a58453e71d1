// A profile without rights in the running program: no menu entry that changes files, tags, playlists or
// the configuration can run, the console cannot raise a right, a program file cannot either, and the
// files stay as they were. The same entries run again once the administrator's profile is open.
// (The terminal program's paths are in cli_console_test.)
#include "app/console.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "config/profiles.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "ui/runningprogram.h"

#include <QItemSelectionModel>
#include <gtest/gtest.h>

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
                          QStringLiteral("ERREUR COMMANDE"))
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

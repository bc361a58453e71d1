/*
 * Tests the "save now" command and the export and import commands, run through the main window's
 * command table. Before each run, answerDialog queues an answer, so the modal SaveNowDialog is
 * filled in and closed as soon as it is shown. Each step then checks three things: whether the
 * profile file exists on disk, how often the now-playing hook was called, and the text in status
 * panel 4. Each test points the user config directory at a fresh directory, so the profile file
 * exists only if a command wrote it.
 */
#include "app/princip.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/confighooks.h"
#include "config/fichierinit.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "ui/princip.h"
#include "ui/savenowdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace au;

namespace {
// Ticks the named boxes of the dialog once it is up, then presses the button with `button` as caption.
void answerDialog(const QStringList &boxes, const QString &button)
{
    // A zero-delay shot fires only when the event loop runs, which happens inside the dialog's
    // modal loop. So this must be queued before the command runs.
    QTimer::singleShot(0, [boxes, button] {
        auto *d = qobject_cast<SaveNowDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        for (QCheckBox *c : d->findChildren<QCheckBox *>())
            c->setChecked(boxes.contains(c->text()));
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == button)
                b->click();
    });
}
} // namespace

TEST(SaveNow, ProfileBoxAloneWritesTheProfileFileOnly)
{
    test::FakeServices fakes;
    appDirs().userCfgDir = test::freshDir(QStringLiteral("cfg")) + u'/';
    MainSession session(nullptr);
    PrincipWindow window(session);
    int nowPlayingSaves = 0;
    // Counting calls shows that ticking only the profile box leaves the now-playing save alone,
    // while ticking the view box calls it once.
    configHooks().saveNowPlaying = [&](bool, bool) {
        ++nowPlayingSaves;
        return true;
    };
    const QString cfg = appDirs().userCfgDir + "Auralith.cfg";

    window.setStatusPanel(4, QStringLiteral("Ma playlist"));
    answerDialog({}, saveNowText::Cancel);
    EXPECT_TRUE(Princip::instance()->run(u"MNConfig_SaveNow"));
    EXPECT_FALSE(QFileInfo::exists(cfg));
    EXPECT_EQ(window.statusPanel(4), QStringLiteral("Ma playlist")) << "cancelled: nothing to say";

    answerDialog({}, saveNowText::Ok);
    Princip::instance()->run(u"MNConfig_SaveNow");
    EXPECT_FALSE(QFileInfo::exists(cfg));
    EXPECT_EQ(window.statusPanel(4), QStringLiteral("Aucun fichier de configuration coché : rien n'a été enregistré"));

    answerDialog({saveNowText::Profile}, saveNowText::Ok);
    Princip::instance()->run(u"MNConfig_SaveNow");
    EXPECT_TRUE(QFileInfo::exists(cfg));
    EXPECT_EQ(nowPlayingSaves, 0);
    EXPECT_EQ(window.statusPanel(4), QStringLiteral("Fichiers de configuration enregistrés"));

    answerDialog({saveNowText::View}, saveNowText::Ok);
    Princip::instance()->run(u"MNConfig_SaveNow");
    EXPECT_EQ(nowPlayingSaves, 1);

    // A save that fails is never said done.
    window.setStatusPanel(4, QString());
    configHooks().saveNowPlaying = [](bool, bool) { return false; };
    answerDialog({saveNowText::View}, saveNowText::Ok);
    Princip::instance()->run(u"MNConfig_SaveNow");
    EXPECT_EQ(window.statusPanel(4), QString());
    // The hook is cleared so later tests do not run this failing lambda.
    configHooks().saveNowPlaying = nullptr;
}

TEST(SaveNow, ExportThenImportThroughTheMenuCommands)
{
    test::FakeServices fakes;
    appDirs().userCfgDir = test::freshDir(QStringLiteral("cfg")) + u'/';
    MainSession session(nullptr);
    PrincipWindow window(session);
    config().set(u"SafeConfig", true);
    const QString file = test::freshDir(QStringLiteral("exp")) + "/export.txt";
    config().set(u"Play_Interval", 7);
    fakes.prompter.files = {file};
    EXPECT_TRUE(Princip::instance()->run(u"MNExportCfg"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(test::readFile(file).contains("[Config1]"));
    // The value changes after the export, so only the import can bring 7 back.
    config().set(u"Play_Interval", 3);
    fakes.prompter.files = {file};
    EXPECT_TRUE(Princip::instance()->run(u"MNImportCfg"));
    EXPECT_EQ(config().number(u"Play_Interval"), 7);
}

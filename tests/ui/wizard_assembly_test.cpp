// A true first start of the desktop program: no profile file, music in the desktop's music directory.
// The configuration wizard opens before the main window, is driven to "&Terminer" as a user would, the
// profile is saved with the music directory, and the main window shows that music.
#include "app/mainsession.h"
#include "app/program.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "ui/mediadirlist.h"
#include "ui/startupui.h"
#include "ui/wizarddialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace au;

namespace {

WizardDialog *openWizard()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<WizardDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

TEST(WizardFirstStart, MusicOfTheDesktopsMusicDirectoryIsFoundSavedAndShown)
{
    const QString home = qEnvironmentVariable("HOME");
    const QString cfgDir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/");
    QDir(cfgDir).removeRecursively();
    // The desktop names its music directory in user-dirs.dirs, as a French session does.
    test::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
                    "XDG_MUSIC_DIR=\"$HOME/Musique\"\n");
    const QString music = QFileInfo(home).canonicalFilePath() + QStringLiteral("/Musique/");
    for (const char *name : {"Ange - Guet-Apens - Les Longues Nuits.mp3", "Magma - Kohntarkosz - Ork.mp3", "notes.txt"})
        test::writeFile(music + QString::fromUtf8(name), QByteArray(4096, 'x'));

    test::FakeServices fakes;
    test::FakeEngineFactory engines;
    DesktopStartupUi ui;
    Program program(ui, QStringList{}, test::freshDir(QStringLiteral("app")));
    program.setMediaEngines(&engines);

    // The user's part: look at each step and go on, then "&Terminer".
    struct Seen {
        QList<int> steps;
        QStringList directories;
        QString separator;
        int audioTicked = 0;
        bool finishHiddenBefore = true;
        bool done = false;
    } seen;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        WizardDialog *d = openWizard();
        if (!d || seen.done)
            return;
        seen.done = true;
        for (int guard = 0; guard < 12 && d->wizard().step() < ConfigWizard::LastStep; ++guard) {
            const int step = d->wizard().step();
            seen.steps << step;
            seen.finishHiddenBefore = seen.finishHiddenBefore && !d->finishButton()->isVisible();
            if (step == 1)
                for (int i = 0; i < d->audioList()->count(); ++i)
                    seen.audioTicked += d->audioList()->item(i)->checkState() == Qt::Checked;
            if (step == 2)
                seen.separator = d->separatorBox()->text();
            if (step == 3)
                seen.directories = d->directoryList()->directories();
            d->nextButton()->click();
        }
        seen.steps << d->wizard().step();
        EXPECT_TRUE(d->finishButton()->isVisible());
        d->finishButton()->click();
    });
    user.start();
    ASSERT_TRUE(program.start());
    user.stop();
    MainSession *session = program.session();
    ASSERT_NE(session, nullptr);

    ASSERT_TRUE(seen.done) << "the wizard did not open";
    // No pictures ("Non" at step 4 for a new profile): the steps of pictures are left out.
    EXPECT_EQ(seen.steps, (QList<int>{0, 1, 2, 3, 4, 7, 8, 9}));
    EXPECT_TRUE(seen.finishHiddenBefore);
    EXPECT_EQ(seen.directories, QStringList{music});
    EXPECT_EQ(seen.separator, QStringLiteral(" - "));
    EXPECT_EQ(seen.audioTicked, 1); // mp3

    // The profile was saved by "&Terminer", with the music directory.
    const QByteArray saved = test::readFile(cfgDir + QStringLiteral("Auralith.cfg"));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(saved.contains(('"' + music + '"').toUtf8())) << saved.left(300).constData();
    EXPECT_EQ(config().text(u"Media_File_Filter"), QStringLiteral("*.mp3"));

    // The main window shows that music.
    MediaList &list = session->mediaList();
    QStringList shown;
    for (int i = 0; i < list.count(); ++i)
        shown << list.pathAt(i);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{music + QStringLiteral("Ange - Guet-Apens - Les Longues Nuits.mp3"),
                                  music + QStringLiteral("Magma - Kohntarkosz - Ork.mp3")}));
    program.quit(true);
    config().resetDefaults();
}

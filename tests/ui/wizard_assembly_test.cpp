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

// What a first start showed: the wizard's steps and answers, the saved profile, the list's paths.
struct FirstStart {
    QList<int> steps;
    QStringList directories; // offered at step 3
    QString separator;
    int audioTicked = 0;
    bool finishHiddenBefore = true;
    bool done = false;
    QByteArray saved;   // the profile file "&Terminer" wrote
    QStringList shown;  // the main window's list, sorted
};

// Writes `files` (paths under the music directory) and starts the program for the first time; the user
// looks at each step of the wizard, goes on, then "&Terminer".
FirstStart firstStart(const QString &music, const QStringList &files)
{
    const QString cfgDir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/");
    QDir(cfgDir).removeRecursively();
    // The desktop names its music directory in user-dirs.dirs, as a French session does.
    test::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
                    "XDG_MUSIC_DIR=\"$HOME/Musique\"\n");
    for (const QString &name : files)
        test::writeFile(music + name, QByteArray(4096, 'x'));

    test::FakeServices fakes;
    test::FakeEngineFactory engines;
    DesktopStartupUi ui;
    Program program(ui, QStringList{}, test::freshDir(QStringLiteral("app")));
    program.setMediaEngines(&engines);

    FirstStart seen;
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
    EXPECT_TRUE(program.start());
    user.stop();
    if (MainSession *session = program.session()) {
        const MediaList &list = session->mediaList();
        for (int i = 0; i < list.count(); ++i)
            seen.shown << list.pathAt(i);
        seen.shown.sort();
    }
    seen.saved = test::readFile(cfgDir + QStringLiteral("Auralith.cfg"));
    EXPECT_EQ(config().text(u"Media_File_Filter"), QStringLiteral("*.mp3"));
    program.quit(true);
    config().resetDefaults();
    return seen;
}

QString musicDirectory() { return QFileInfo(qEnvironmentVariable("HOME")).canonicalFilePath() + QStringLiteral("/Musique/"); }

} // namespace

TEST(WizardFirstStart, MusicOfTheDesktopsMusicDirectoryIsFoundSavedAndShown)
{
    const QString music = musicDirectory();
    const FirstStart seen = firstStart(music, {QStringLiteral("Ange - Guet-Apens - Les Longues Nuits.mp3"),
                                               QStringLiteral("Magma - Kohntarkosz - Ork.mp3"), QStringLiteral("notes.txt")});
    ASSERT_TRUE(seen.done) << "the wizard did not open";
    // No pictures ("Non" at step 4 for a new profile): the steps of pictures are left out.
    EXPECT_EQ(seen.steps, (QList<int>{0, 1, 2, 3, 4, 7, 8, 9}));
    EXPECT_TRUE(seen.finishHiddenBefore);
    EXPECT_EQ(seen.directories, QStringList{music});
    EXPECT_EQ(seen.separator, QStringLiteral(" - "));
    EXPECT_EQ(seen.audioTicked, 1); // mp3
    // The profile was saved by "&Terminer", with the music directory; the main window shows that music.
    EXPECT_TRUE(seen.saved.contains(('"' + music + '"').toUtf8())) << seen.saved.left(300).constData();
    EXPECT_EQ(seen.shown, (QStringList{music + QStringLiteral("Ange - Guet-Apens - Les Longues Nuits.mp3"),
                                       music + QStringLiteral("Magma - Kohntarkosz - Ork.mp3")}));
}

// Music kept in folders of artists and albums, as most players leave it: the folders that hold music
// (not the empty ones, not the links) are offered, in path order, and the first one is shown.
TEST(WizardFirstStart, MusicInSubfoldersGivesTheFoldersThatHoldIt)
{
    const QString music = musicDirectory();
    const QString outside = test::freshDir(QStringLiteral("outside")) + u'/';
    test::writeFile(outside + QStringLiteral("elsewhere.mp3"), QByteArray(4096, 'x'));
    const QString link = music + QStringLiteral("zz lien");
    QDir().mkpath(music);
    ASSERT_TRUE(QFile::link(outside, link));
    const FirstStart seen = firstStart(music, {QStringLiteral("magma/Kohntarkosz/Ork.ogg"), QStringLiteral("Ange/Guet-Apens/01 Les Longues Nuits.mp3"),
                                               QStringLiteral("Ange/Guet-Apens/02 Répercussions.mp3"), QStringLiteral("Ange/lisez-moi.txt"),
                                               QStringLiteral("Vide/Rien/.cache.mp3")});
    ASSERT_TRUE(seen.done) << "the wizard did not open";
    EXPECT_EQ(seen.directories, (QStringList{music + QStringLiteral("Ange/Guet-Apens/"), music + QStringLiteral("magma/Kohntarkosz/")}));
    EXPECT_TRUE(seen.saved.contains(('"' + music + QStringLiteral("magma/Kohntarkosz/") + '"').toUtf8()));
    EXPECT_EQ(seen.shown, (QStringList{music + QStringLiteral("Ange/Guet-Apens/01 Les Longues Nuits.mp3"),
                                       music + QStringLiteral("Ange/Guet-Apens/02 Répercussions.mp3")}));
}

// More music than the built-in maximum of 3,600 files: the first start raises the maximum for it, writes
// it to the common settings file, and the main window lists the whole folder at once.
TEST(WizardFirstStart, MoreMusicThanTheBuiltInMaximumRaisesItAtTheFirstStart)
{
    const QString music = musicDirectory();
    QStringList files;
    for (int i = 0; i < 3700; ++i)
        files << QStringLiteral("Gros/%1.mp3").arg(i, 4, 10, QLatin1Char('0'));
    const FirstStart seen = firstStart(music, files);
    ASSERT_TRUE(seen.done) << "the wizard did not open";
    const QString cmu = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/Auralith.cmu");
    EXPECT_EQ(test::readFile(cmu), QByteArray("[Memory]\r\nMedia_View_CountMaxi=5000\r\n"));
    EXPECT_EQ(seen.shown.size(), 3700);
}

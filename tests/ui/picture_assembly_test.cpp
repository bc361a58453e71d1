// The album picture in the running program: "&Afficher image associée" shows the area below the selector,
// a click on a line shows its picture scaled to the area's width, a line without picture shows the names
// looked for, and the entry hides the area again.
#include "app/mainsession.h"
#include "app/picturecommands.h"
#include "app/program.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "app/listcoordinator.h"
#include "support/fakeengine.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/medialistview.h"
#include "ui/picturepanel.h"
#include "ui/princip.h"
#include "ui/runningprogram.h"
#include "ui/startupui.h"
#include "ui/wizarddialog.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QTreeView>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

using namespace au;

namespace {

class PictureAssemblyTest : public test::RunningProgram {
protected:
    void prepare() override
    {
        pictures = canonicalDir(QStringLiteral("images"));
        music = canonicalDir(QStringLiteral("music"));
        QImage cover(300, 200, QImage::Format_RGB32);
        cover.fill(QColor(200, 30, 30));
        QPainter p(&cover);
        p.fillRect(100, 50, 100, 100, QColor(250, 220, 0));
        p.end();
        ASSERT_TRUE(cover.save(pictures + QStringLiteral("Queen - Opera.bmp")));
        song = test::writeFile(music + QStringLiteral("Queen - Opera - Bohemian.mp3"), QByteArray(100, '\0'));
        other = test::writeFile(music + QStringLiteral("Inconnu - Rien.mp3"), QByteArray(100, '\0'));
        config().set(u"Img_Path", pictures);
        config().set(u"Img_Filter", QStringLiteral("*.bmp"));
        config().set(u"ImgAssociated", false);
        session->lists().showFiles({song, other}, QString(), true);
    }

    PrincipWindow *window() { return ui.mainWindow(); }
    PicturePanel *panel() { return window()->pictureArea()->findChild<PicturePanel *>(); }

    // A press and release of the left button on a line of the list, as the user clicks it.
    void clickLine(int row)
    {
        auto *lists = window()->listArea()->findChild<MediaListView *>();
        ASSERT_NE(lists, nullptr);
        QAbstractItemView *view = lists->details()->isVisible() ? static_cast<QAbstractItemView *>(lists->details())
                                                                : static_cast<QAbstractItemView *>(lists->listView());
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        ASSERT_TRUE(rect.isValid());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, rect.center(), view->viewport()->mapToGlobal(rect.center()), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &e);
        }
        QApplication::processEvents();
    }

    void shot(const char *name)
    {
        const QString dir = qEnvironmentVariable("AURALITH_SHOT_DIR");
        QApplication::processEvents();
        if (!dir.isEmpty())
            window()->grab().save(dir + u'/' + QString::fromLatin1(name));
    }

    QString pictures, music, song, other;
};

} // namespace

TEST_F(PictureAssemblyTest, TheAreaFollowsTheEntryAndTheClickedLine)
{
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(window()->pictureArea()->isVisibleTo(window()));

    ASSERT_TRUE(session->princip().run(u"MNAffichageImageAssociee"));
    EXPECT_TRUE(config().flag(u"ImgAssociated"));
    EXPECT_TRUE(window()->pictureArea()->isVisibleTo(window()));
    EXPECT_TRUE(session->princip().evaluate(u"MNAffichageImageAssociee").checked);

    clickLine(0);
    EXPECT_EQ(session->pictureCommands().shown().path, pictures + QStringLiteral("Queen - Opera.bmp"));
    ASSERT_FALSE(panel()->picture().isNull());
    EXPECT_EQ(panel()->picture().size(), QSize(300, 200));
    const auto *label = panel()->findChild<QLabel *>(QStringLiteral("AlbumPicture"));
    ASSERT_NE(label, nullptr);
    // Scaled to the area's width, the proportions kept.
    EXPECT_EQ(label->pixmap().width(), panel()->width());
    EXPECT_NEAR(label->pixmap().height(), panel()->width() * 2 / 3, 1);
    EXPECT_FALSE(panel()->findChild<QWidget *>(QStringLiteral("MissingPictures"))->isVisibleTo(window()));
    shot("picture_found.png");

    clickLine(1);
    EXPECT_TRUE(panel()->picture().isNull());
    QWidget *missing = panel()->findChild<QWidget *>(QStringLiteral("MissingPictures"));
    EXPECT_TRUE(missing->isVisibleTo(window()));
    QStringList texts;
    for (const QLabel *l : missing->findChildren<QLabel *>())
        if (l->isVisibleTo(window()))
            texts << l->text();
    // No album in the name: neither "inconnu -.bmp" nor "compil -.bmp" is looked for.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Fichiers images non trouvés:"), QStringLiteral("inconnu - rien.bmp"),
                                  QStringLiteral("rien.bmp"), QStringLiteral("inconnu.bmp")}));
    shot("picture_missing.png");

    ASSERT_TRUE(session->princip().run(u"MNAffichageImageAssociee"));
    EXPECT_FALSE(config().flag(u"ImgAssociated"));
    EXPECT_FALSE(window()->pictureArea()->isVisibleTo(window()));

    // Set by other means (a profile, the configuration dialog): the area follows at the next refresh.
    config().set(u"ImgAssociated", true);
    session->princip().refreshCommands();
    EXPECT_TRUE(window()->pictureArea()->isVisibleTo(window()));
}

// The very first start, wizard and all: a directory's "folder.jpg" shows as soon as the user turns the
// picture on, as it does at every later start.
TEST(PictureFirstStart, AFoldersPictureShowsFromTheFirstStart)
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString cfgDir = xdg + QStringLiteral("/auralith/");
    QDir(cfgDir).removeRecursively();
    test::writeFile(xdg + QStringLiteral("/user-dirs.dirs"), "XDG_MUSIC_DIR=\"$HOME/Musique\"\n");
    const QString music = QFileInfo(qEnvironmentVariable("HOME")).canonicalFilePath() + QStringLiteral("/Musique/");
    QDir(music).removeRecursively();
    const QString song = test::writeFile(music + QStringLiteral("Ange - Guet-Apens - Les Longues Nuits.mp3"), QByteArray(4096, 'x'));
    const QString folder = test::writeFile(music + QStringLiteral("folder.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4));

    test::FakeServices fakes;
    test::FakeEngineFactory engines;
    DesktopStartupUi ui;
    Program program(ui, QStringList{}, test::freshDir(QStringLiteral("app")));
    program.setMediaEngines(&engines);
    // The user goes through the wizard with its proposals and ends it.
    bool wizardDone = false;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        WizardDialog *d = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<WizardDialog *>(w); c && c->isVisible())
                d = c;
        if (!d || wizardDone)
            return;
        wizardDone = true;
        for (int guard = 0; guard < 12 && d->wizard().step() < ConfigWizard::LastStep; ++guard)
            d->nextButton()->click();
        d->finishButton()->click();
    });
    user.start();
    ASSERT_TRUE(program.start());
    user.stop();
    ASSERT_TRUE(wizardDone) << "the wizard did not open";
    MainSession *session = program.session();
    ASSERT_NE(session, nullptr);

    ASSERT_TRUE(session->princip().run(u"MNAffichageImageAssociee"));
    session->pictureCommands().showFor(song);
    EXPECT_EQ(session->pictureCommands().shown().path, folder);
    EXPECT_FALSE(session->pictureCommands().shown().isDefault);

    program.quit(true);
    au::config().resetDefaults();
    QDir(cfgDir).removeRecursively();
}

// The main window of the running program under a window manager's frame: it stands where its profile
// puts it at the start, after "Annu&ler" of the configuration dialog and after opening its profile again;
// "Annu&ler" gives the window back the font, the colours and the display mode it had at the opening.
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "config/profiles.h"
#include "library/medialist.h"
#include "runningprogram.h"
#include "support/qtprint.h"
#include "ui/configdialog.h"
#include "ui/medialistview.h"
#include "ui/presentationpages.h"
#include "ui/princip.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace au;

namespace {

class PlaceRun : public test::RunningProgram {
protected:
    // The profile holds 1500 twips (100 px) for Left1 and Top1, and 9000 x 6000 twips (600 x 400
    // px) for the size. Hooks are swapped out while it is built and written. The configuration is
    // then reset, so the values reach the program only through the written file.
    void SetUp() override
    {
        // The profile as the program saved it with the window's frame 100 pixels from the free area's
        // corner (15 twips a pixel).
        const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/auralith/");
        QFile::remove(dir + QStringLiteral("Auralith.cfg"));
        ConfigHooks saved = std::exchange(configHooks(), ConfigHooks{});
        config().resetDefaults();
        ConfigurationAutomatique();
        config().set(u"Left1", 1500);
        config().set(u"Top1", 1500);
        config().set(u"Width1", 9000);
        config().set(u"Height1", 6000);
        QDir().mkpath(dir);
        const bool written = writeTextLinesAtomic(dir + QStringLiteral("Auralith.cfg"), configFileLines(dir));
        configHooks() = std::move(saved);
        config().resetDefaults();
        // The assertion comes after the hooks are put back, so a failed write does not leave the
        // hooks emptied for later tests.
        ASSERT_TRUE(written);
        RunningProgram::SetUp();
    }
    void prepare() override
    {
        window = ui.mainWindow();
        ASSERT_NE(window, nullptr);
        // Lets the shown window settle before any test reads its geometry.
        QCoreApplication::processEvents();
    }

    QPoint expectedFrame() const
    {
        // This is the frame position that Left1 and Top1 (1500 twips = 100 px) ask for.
        return QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(100, 100);
    }

    // "&Configuration..." with `act` done in the dialog, then "Annu&ler".
    void cancelledDialog(const std::function<void(ConfigDialog &)> &act = {})
    {
        // The configuration dialog is modal, so run() blocks in its own loop. A 10 ms timer finds
        // the dialog there, applies `act` once (`seen` stops any second pass), then clicks the
        // button named "cancel".
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<ConfigDialog *>(QApplication::activeModalWidget());
            if (!dialog || seen)
                return;
            seen = true;
            poll.stop();
            if (act)
                act(*dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
        });
        poll.start();
        // run() returns only once the dialog has closed, and `seen` proves it actually opened.
        ASSERT_TRUE(session->princip().run(u"MNOptionConfiguration"));
        ASSERT_TRUE(seen);
        QCoreApplication::processEvents();
    }

    PrincipWindow *window = nullptr;
};

TEST_F(PlaceRun, TheWindowStaysWhereItsProfilePutsIt)
{
    ASSERT_TRUE(window->isVisible());
    // Without a frame, the frame position could not be told apart from the inside position, and
    // the test would prove nothing.
    ASSERT_NE(window->frameGeometry().topLeft(), window->geometry().topLeft()) << "no frame around the window";
    struct Step {
        const char *what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"start", [] {}},
        {"first Annuler", [this] { cancelledDialog(); }},
        {"second Annuler", [this] { cancelledDialog(); }},
        {"profile opened again", [this] {
             session->changeProfile(profileSession().openProfile(), false, true, true, false);
             QCoreApplication::processEvents();
         }},
        {"profile opened once more", [this] {
             session->changeProfile(profileSession().openProfile(), false, true, true, false);
             QCoreApplication::processEvents();
         }},
    };
    for (const Step &s : steps) {
        s.run();
        // After each step the frame is back at 100,100 and the size is 600 x 400. The saved Left1
        // and Top1 are still 1500, so reopening and cancelling does not shift the saved place by
        // the frame's decoration.
        EXPECT_EQ(window->frameGeometry().topLeft(), expectedFrame()) << s.what;
        EXPECT_EQ(window->size(), QSize(600, 400)) << s.what;
        EXPECT_EQ(config().number(u"Left1"), 1500) << s.what;
        EXPECT_EQ(config().number(u"Top1"), 1500) << s.what;
    }
}

TEST_F(PlaceRun, CancelGivesTheWindowBackWhatItShowedAtTheOpening)
{
    config().set(u"SafeConfig", true);
    // Windows take the general font; its name is the old default, a font this desktop does not have.
    config().set(cmu::FontGeneral_SetConfig, true);
    config().set(cmu::FontGeneral_Name, DefaultGeneralFont);
    config().set(u"Media_View_File", 0);
    const QString mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    auto *panel = window->findChild<QLabel *>(QStringLiteral("StatusPanel1"));
    ASSERT_NE(panel, nullptr);
    const QString family = panel->font().family();
    // When no fixed-width family differs from the panel's, a font change could not be seen, so the
    // case is skipped.
    if (mono.isEmpty() || mono == family)
        GTEST_SKIP() << "no fixed-width font other than the desktop's";
    QTreeView *list = window->mediaListView()->details();
    const QColor listBack = list->palette().color(QPalette::Base);
    MediaList &media = session->mediaList();

    struct Case {
        const char *what;
        std::function<void(ConfigDialog &)> change;
        std::function<bool()> changedWhileOpen;
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const Case cases[] = {
        {"general font",
         [&](ConfigDialog &d) {
             // The fake prompter hands this font to the font chooser that the button opens.
             fakes.prompter.fonts.push_back(QFont(mono));
             // Only the "Modifier..." button of the general font page is clicked; other pages have
             // buttons with the same text.
             for (QPushButton *b : d.findChildren<QPushButton *>())
                 if (b->text() == u"Modifier..." && b->parentWidget()->inherits("au::GeneralFontPage"))
                     b->click();
             QCoreApplication::processEvents();
             EXPECT_TRUE(screen.contains(d.frameGeometry())) << "the dialog leaves the screen";
         },
         [&] { return panel->font().family() == mono; }},
        {"colours",
         [&](ConfigDialog &d) {
             QComboBox *models = d.findChild<ColoursPage *>()->modelList();
             // setCurrentIndex does not emit activated, so the signal is emitted by hand for each
             // choice, as a user's pick would do.
             models->setCurrentIndex(1); // "Par défaut" of the program, the one in force is the desktop's
             Q_EMIT models->activated(1);
             models->setCurrentIndex(2);
             Q_EMIT models->activated(2);
         },
         [&] { return list->palette().color(QPalette::Base) != listBack; }},
        {"display mode",
         [&](ConfigDialog &d) { d.findChild<QCheckBox *>(QStringLiteral("TagMode"))->click(); },
         [&] { return media.displayMode() != 0; }},
    };
    // Each case makes its change inside the dialog and records whether it showed while the dialog
    // was still open. After "Annu&ler", the font, colours, display mode, saved settings and window
    // place must all be as they were at the opening.
    for (const Case &c : cases) {
        bool changed = false;
        cancelledDialog([&](ConfigDialog &d) {
            EXPECT_TRUE(screen.contains(d.frameGeometry())) << c.what << ": the dialog leaves the screen " << d.frameGeometry().width() << "x" << d.frameGeometry().height() << "+" << d.frameGeometry().x() << "+" << d.frameGeometry().y() << " min " << d.minimumSize().width() << "x" << d.minimumSize().height();
            c.change(d);
            // This is read inside the callback, before the cancel button is clicked.
            changed = c.changedWhileOpen();
        });
        EXPECT_TRUE(changed) << c.what << " did not change while the dialog was open";
        EXPECT_EQ(panel->font().family(), family) << c.what;
        EXPECT_EQ(config().text(cmu::FontGeneral_Name), DefaultGeneralFont) << c.what;
        EXPECT_EQ(list->palette().color(QPalette::Base), listBack) << c.what;
        EXPECT_EQ(media.displayMode(), 0) << c.what;
        EXPECT_EQ(config().number(u"Media_View_File"), 0) << c.what;
        // Only the display mode case changes the word in status panel 3.
        if (std::string(c.what) == "display mode") {
            EXPECT_EQ(window->statusPanel(3), MediaList::displayModeWord(0));
        }
        EXPECT_EQ(window->frameGeometry().topLeft(), expectedFrame()) << c.what;
    }
}

} // namespace

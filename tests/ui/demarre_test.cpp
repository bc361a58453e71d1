// The splash window never hides a box of start-up.
#include "app/appshell.h"
#include "platform/qt/qtprompter.h"
#include "ui/demarre.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace au;

namespace {
// loading() always answers true, so the program counts as still starting up while the box is
// shown; quit does nothing.
struct LoadingShell : AppShell {
    void quit(bool) override {}
    bool loading() const override { return true; }
};
} // namespace

TEST(Demarre, BoxesOfStartUpShowWithTheSplashSetAside)
{
    LoadingShell shell;
    // The shell is installed before the splash is built, so the splash and the prompter see a
    // program that is loading.
    setAppShell(&shell);
    Demarre splash;
    // A splash kept on top could cover a modal box, so the flag must be off.
    EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    splash.show();
    ASSERT_TRUE(splash.isVisible());

    QtPrompter prompter;
    bool splashVisible = true, boxVisible = false;
    // message blocks in the box's own event loop. This zero-delay timer therefore fires while the
    // box is open, records what is visible and then dismisses the boxes so message can return.
    QTimer::singleShot(0, [&] {
        splashVisible = splash.isVisible();
        QWidget *box = QApplication::activeModalWidget();
        // The box is recognized as the active modal widget that is visible and carries the title
        // passed to message below.
        boxVisible = box && box->isVisible() && box->windowTitle() == QStringLiteral("Auralith 2012 : Opération impossible");
        prompter.dismissBoxes();
    });
    prompter.message(QStringLiteral("Procédure : Lecture\nFichier illisible."), Box::Exclamation,
                     QStringLiteral("Auralith 2012 : Opération impossible"));
    EXPECT_FALSE(splashVisible);
    EXPECT_TRUE(boxVisible);
    EXPECT_TRUE(splash.isVisible()); // back once the box is closed
    // The shell lives on this test's stack, so it is removed before the test ends.
    setAppShell(nullptr);
}

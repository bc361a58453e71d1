// The main window's place: the saved position is the frame's and comes back as it was saved, whatever
// the frame around the window; a place off every screen comes back onto the nearest one.
#include "config/appdirs.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "ui/princip.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// The left screen is 1000 x 700. A frame at 9000,9000 that is 400 x 300 comes back to 1000 - 400 =
// 600 and 700 - 300 = 400. Below the 600-high second screen, y 650 becomes 600 - 300 = 300. With
// no screen known, the frame's own position is returned.
TEST(PlaceOnScreens, APlaceOffEveryScreenComesOntoTheNearest)
{
    const QRect left(0, 0, 1000, 700), right(1000, 0, 800, 600);
    struct Case {
        const char *what;
        QRect frame;
        QList<QRect> screens;
        QPoint expected;
    };
    const Case cases[] = {
        {"inside one screen", {100, 80, 400, 300}, {left}, {100, 80}},
        {"bottom part off the screen, title bar on it", {100, 600, 400, 300}, {left}, {100, 600}},
        {"title bar above the screen", {100, -20, 400, 300}, {left}, {100, 0}},
        {"far left and far up", {-5000, -3000, 400, 300}, {left}, {0, 0}},
        {"far right and below", {9000, 9000, 400, 300}, {left}, {600, 400}},
        {"larger than the screen", {-50, -50, 1200, 900}, {left}, {0, 0}},
        {"only 20 pixels of the title bar left", {980, 10, 400, 300}, {left}, {600, 10}},
        {"on the second screen", {1200, 100, 400, 300}, {left, right}, {1200, 100}},
        {"across both screens", {900, 100, 400, 300}, {left, right}, {900, 100}},
        {"below the shorter second screen", {1200, 650, 400, 300}, {left, right}, {1200, 300}},
        {"off to the right of the second", {5000, 100, 400, 300}, {left, right}, {1400, 100}},
        {"a screen that stands higher", {100, -300, 400, 200}, {left, {-1000, -600, 1000, 600}}, {100, 0}},
        {"no screen known", {-400, -400, 100, 100}, {}, {-400, -400}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(placeOnScreens(c.frame, c.screens), c.expected) << c.what;
}

// Examples: 1280 x 800 gives 80%, 1024 x 640, centred at 128,80. 3840 x 2160 is capped at 1400 x
// 900, centred at (3840 - 1400) / 2 = 1220 and (2160 - 900) / 2 = 630. 400 x 280 is raised to the
// 340 x 242 minimum at 30,19. A 1024-high screen gives a height of 819 and a top of 102, with the
// fractions dropped.
TEST(FirstStartPlace, AShareOfTheScreenCentredWithinLimits)
{
    struct Case {
        const char *what;
        QRect area;
        QRect expected;
    };
    const Case cases[] = {
        {"laptop screen", {0, 0, 1280, 800}, {128, 80, 1024, 640}},
        {"large screen: at most 1400 x 900", {0, 0, 3840, 2160}, {1220, 630, 1400, 900}},
        {"panel at the top", {0, 30, 800, 480}, {80, 78, 640, 384}},
        {"tiny screen: the window's minimum", {0, 0, 400, 280}, {30, 19, 340, 242}},
        {"second screen on the right", {1920, 0, 1280, 1024}, {2048, 102, 1024, 819}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstStartPlace(c.area), c.expected) << c.what;
}

class WindowPlace : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        dir = freshDir(QStringLiteral("place"));
        // The log and user configuration directories point into a fresh directory for each test.
        // TearDown resets the configuration again.
        appDirs().logDir = dir + u'/';
        appDirs().userCfgDir = dir + QStringLiteral("/cfg/");
    }
    void TearDown() override { config().resetDefaults(); }
    FakeServices fakes;
    QString dir;
};

TEST_F(WindowPlace, EachLayoutPutsTheFrameWhereTheSettingsSayAndKeepsThem)
{
    config().set(u"Width1", 9000);
    config().set(u"Height1", 6000);
    // 1500 twips at 15 twips a pixel is 100 pixels; the size 9000 x 6000 is 600 x 400.
    config().set(u"Left1", 1500); // 100 px
    config().set(u"Top1", 1500);
    MainSession session(nullptr);
    PrincipWindow w(session);
    w.applyLayout();
    w.show();
    QCoreApplication::processEvents();
    // The platform draws a frame around the window: the inside stands within it.
    const QPoint origin = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    ASSERT_NE(w.geometry().topLeft(), w.frameGeometry().topLeft()) << "no frame to tell the two apart";
    // Applying the layout again must not move the frame by the decoration offset or rewrite Left1
    // and Top1, round after round.
    for (int round = 1; round <= 3; ++round) {
        w.applyLayout();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.frameGeometry().topLeft(), origin + QPoint(100, 100)) << "round " << round;
        EXPECT_EQ(config().number(u"Left1"), 1500) << "round " << round;
        EXPECT_EQ(config().number(u"Top1"), 1500) << "round " << round;
        EXPECT_EQ(w.size(), QSize(600, 400)) << "round " << round;
    }
    // Moved by the user: the new place is saved and comes back.
    w.move(origin + QPoint(40, 60));
    QCoreApplication::processEvents();
    // The move puts the frame at 40,60 from the area's corner, saved as 40 * 15 = 600 and 60 * 15
    // = 900 twips.
    EXPECT_EQ(config().number(u"Left1"), 600);
    EXPECT_EQ(config().number(u"Top1"), 900);
    w.applyLayout();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.frameGeometry().topLeft(), origin + QPoint(40, 60));
    // A place saved off the screen (the title bar above it) comes back onto it.
    config().set(u"Top1", -600);
    w.applyLayout();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.frameGeometry().top(), QGuiApplication::primaryScreen()->availableGeometry().top());
    EXPECT_EQ(config().number(u"Top1"), 0);
}

TEST_F(WindowPlace, AFirstStartTakesAShareOfTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The first-start share is worked out for this 800 x 800 screen: 80% of 800 is 640, stored as
    // 640 * 15 = 9600 twips.
    ASSERT_EQ(area, QRect(0, 0, 800, 800)) << "the offscreen platform's screen";
    MainSession session(nullptr);
    PrincipWindow w(session);
    w.applyLayout();
    EXPECT_EQ(w.size(), QSize(640, 640));
    EXPECT_EQ(config().number(u"Width1"), 640 * 15);
    // A size once saved is kept as it is.
    config().set(u"Width1", 9000);
    config().set(u"Height1", 6000);
    w.applyLayout();
    EXPECT_EQ(w.size(), QSize(600, 400));
}

} // namespace

// Dialogs kept readable: inside the screen's free area, and wide enough for their caption.
#include "ui/windowfit.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QScreen>

#include <gtest/gtest.h>

using namespace au;

// The area starts 30 pixels down and its bottom edge is at 800. A frame at x 1100 and 400 wide
// ends at 1500, past 1280, so it moves to 1280 - 400 = 880. A frame 1000 high is cut to 770 and
// set at the area's top, 30.
TEST(KeptInside, AWindowMovesOntoTheAreaAndShrinksToIt)
{
    const QRect area(0, 30, 1280, 770);
    struct Case {
        const char *what;
        QRect frame;
        QRect expected;
    };
    const Case cases[] = {
        {"inside: unchanged", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"off the right edge", {1100, 100, 400, 300}, {880, 100, 400, 300}},
        {"bottom off the area", {100, 600, 400, 300}, {100, 500, 400, 300}},
        {"above the panel", {100, 0, 400, 300}, {100, 30, 400, 300}},
        {"left of the screen", {-50, 100, 400, 300}, {0, 100, 400, 300}},
        {"taller than the area", {100, 100, 400, 1000}, {100, 30, 400, 770}},
        {"larger both ways", {-10, -10, 2000, 1200}, {0, 30, 1280, 770}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keptInside(c.frame, area), c.expected) << c.what;
    // With an empty area, the frame comes back unchanged.
    EXPECT_EQ(keptInside({5, 5, 10, 10}, QRect()), QRect(5, 5, 10, 10)) << "no area known";
}

TEST(DialogFitter, ShownDialogsStayOnTheScreenAndShowTheirCaption)
{
    DialogFitter fitter;
    // The fitter acts as an application-wide event filter on every dialog shown. It is removed at
    // the end so that later tests in the same process do not get it.
    qApp->installEventFilter(&fitter);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    QDialog big;
    big.setWindowTitle(QStringLiteral("Grande"));
    big.resize(area.width() + 300, area.height() + 200);
    big.move(area.topLeft() + QPoint(200, 150));
    big.show();
    QCoreApplication::processEvents();
    // The check uses the whole frame, with the platform's decoration, not just the inside of the
    // dialog.
    EXPECT_TRUE(area.contains(big.frameGeometry())) << "frame off the screen";

    QDialog offRight;
    offRight.setWindowTitle(QStringLiteral("Décalée"));
    offRight.resize(300, 200);
    offRight.move(area.right() - 100, area.top() + 40);
    offRight.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(offRight.frameGeometry()));
    EXPECT_EQ(offRight.size(), QSize(300, 200)) << "a dialog that fits keeps its size";

    const QString caption = QStringLiteral("Auralith 2012 : Choix de la couleur d'un numéro de liste de lecture");
    QDialog narrow;
    narrow.setWindowTitle(caption);
    narrow.resize(200, 100);
    narrow.show();
    QCoreApplication::processEvents();
    // The dialog is widened past the caption's advance in the application font, even though 200
    // was asked for.
    EXPECT_GT(narrow.width(), QFontMetrics(QApplication::font()).horizontalAdvance(caption));

    // A dialog nobody placed is centred over its window, as Qt places it, never pinned to a corner.
    QWidget window;
    // The parent window takes half the area and is set a quarter of the area in from its top-left
    // corner.
    window.setGeometry(QRect(area.topLeft() + QPoint(area.width() / 4, area.height() / 4), area.size() / 2));
    window.show();
    QDialog box(&window);
    box.setWindowTitle(QStringLiteral("Astuce du jour"));
    box.resize(300, 150);
    box.show();
    QCoreApplication::processEvents();
    const QPoint off = box.geometry().center() - window.geometry().center();
    // A 40 pixel Manhattan tolerance allows for the frame's decoration while still ruling out a
    // box pinned to a corner.
    EXPECT_LE(off.manhattanLength(), 40) << "box at " << box.x() << "," << box.y();

    qApp->removeEventFilter(&fitter);
}

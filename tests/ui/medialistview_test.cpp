/*
 * Exercises MediaListView over a bare MediaList model, with no main window around it. The tests
 * cover column layouts per display mode, dragged widths written back to settings, the compact
 * layout and the switch to the list view. They also check that keys reach the model, that
 * list-view items keep their whole text width, and that category icons stand out on a navy
 * background. Each test resets the configuration and keeps a FakeServices alive while it runs. The
 * lines point at paths that do not exist.
 */
#include "config/configuration.h"
#include "library/medialist.h"
#include "support/fakes.h"
#include "ui/medialistview.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QTreeView>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using namespace au;

namespace {
QStringList shownHeaders(QTreeView *v)
{
    QStringList h;
    for (int i = 0; i < v->model()->columnCount(); ++i)
        if (!v->isColumnHidden(i))
            h << v->model()->headerData(i, Qt::Horizontal).toString();
    return h;
}
} // namespace

TEST(MediaListView, ColumnsFollowTheMode)
{
    config().resetDefaults();
    test::FakeServices fakes;
    MediaList model;
    QWidget area;
    // The area is sized and shown before checks, so widths and visibility are those of a laid-out
    // widget.
    MediaListView *view = MediaListView::install(&area, &model);
    area.resize(800, 400);
    area.show();
    model.addLine(QStringLiteral("/none/Art - Alb - Tit.mp3"));

    const QString title = QStringLiteral("Titre du fichier média");
    EXPECT_EQ(shownHeaders(view->details()),
              (QStringList{title, QStringLiteral("Artiste\u00A0"), QStringLiteral("Album\u00A0"), QStringLiteral("Nom fichier")}));
    EXPECT_EQ(view->details()->columnWidth(0), 120); // 1,800 twips

    // Display mode 2 adds Genre and Année; the single line stays.
    ASSERT_TRUE(model.setDisplayMode(2));
    EXPECT_EQ(shownHeaders(view->details()),
              (QStringList{title, QStringLiteral("Artiste\u00A0"), QStringLiteral("Album\u00A0"), QStringLiteral("Genre"),
                           QStringLiteral("Année"), QStringLiteral("Nom fichier")}));
    EXPECT_EQ(model.count(), 1);

    // A width the user drags reaches the settings when they are read back.
    view->details()->header()->resizeSection(1, 200);
    // 200 pixels at 15 twips per pixel (1,800 twips for 120 pixels above) gives 3000.
    model.readBackWidths();
    EXPECT_EQ(config().number(u"LV_ColArtist_Widht"), 3000);

    config().set(u"LV_ColsReduit", true);
    // buildLayout reads LV_ColsReduit again: header hidden, only the title column shown.
    model.buildLayout();
    EXPECT_FALSE(view->details()->header()->isVisible());
    EXPECT_EQ(shownHeaders(view->details()), QStringList{title});

    model.setView(MediaList::View::List);
    EXPECT_TRUE(view->listView()->isVisible());
    EXPECT_FALSE(view->details()->isVisible());
    config().resetDefaults();
}

TEST(MediaListView, KeysReachTheModel)
{
    config().resetDefaults();
    test::FakeServices fakes;
    MediaList model;
    MediaListView view(&model);
    view.show();
    model.addLine(QStringLiteral("/none/a.mp3"));
    model.addLine(QStringLiteral("/none/b.mp3"));
    int clicks = 0;
    QObject::connect(&model, &MediaList::lineClicked, [&] { ++clicks; });
    // The Down press and the lone Shift press together raise lineClicked once.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(view.details(), &down);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(view.details(), &shift);
    EXPECT_EQ(clicks, 1);
    // After Ctrl+A's release, panel 1 counts against the 2 lines.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(view.details(), &release);
    EXPECT_TRUE(model.panel(1).endsWith(QStringLiteral("/2 objet(s)")));
}

// Luminance as the accessibility guidelines define it, to judge what a user can see.
static double luminanceOf(QRgb c)
{
    // Each sRGB channel is linearised: at or below 0.03928 it is divided by 12.92, above it
    // follows the 2.4 power curve; the three results are then weighted 0.2126, 0.7152 and 0.0722.
    auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

TEST(MediaListView, ListViewShowsWholeNamesAndIconsStayVisibleOnTheListColour)
{
    config().resetDefaults();
    test::FakeServices fakes;
    config().set(u"LV_ColorB", 0x800000); // navy (red in the low byte)
    config().set(u"LV_ColorF", 0xFFFFFF);
    MediaList model;
    QWidget area;
    MediaListView *view = MediaListView::install(&area, &model);
    area.resize(900, 400);
    area.show();
    const QString shortName = QStringLiteral("/none/a.mp3");
    const QString longName = QStringLiteral("/none/Artiste - Album - Un titre vraiment très long pour cette ligne de la liste.mpg");
    // Lines that come after the view was laid out (a listing in the list view) keep their own width.
    model.setView(MediaList::View::List);
    model.addLine(shortName);
    QApplication::processEvents();
    model.addLine(longName);
    QApplication::processEvents();

    // The first line's short name must not give its width to the others.
    QListView *list = view->listView();
    ASSERT_EQ(model.pathAt(0), shortName);
    for (int row = 0; row < model.count(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const int needed = list->fontMetrics().horizontalAdvance(index.data().toString());
        // Each line's rectangle must be at least as wide as its own text, the long name included.
        EXPECT_GE(list->visualRect(index).width(), needed) << index.data().toString().toStdString();
    }

    // Every category icon, drawn on the navy list, has a good part of its pixels clearly apart from it.
    const QRgb navy = qRgb(0, 0, 128);
    // Only blue contributes for navy: channel(128) is about 0.216, times 0.0722 gives about
    // 0.0156.
    const double back = luminanceOf(navy);
    for (int row = 0; row < model.count(); ++row) {
        const QIcon icon = model.index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.isNull());
        QImage shown(16, 16, QImage::Format_ARGB32);
        shown.fill(navy);
        QPainter p(&shown);
        p.drawPixmap(0, 0, icon.pixmap(16));
        p.end();
        int visible = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                double a = luminanceOf(shown.pixel(x, y)), b = back;
                if (a < b)
                    std::swap(a, b);
                // A contrast ratio of 3 against about 0.0156 needs a luminance of at least about
                // 0.147, so only pixels clearly brighter than the background count.
                if ((a + 0.05) / (b + 0.05) >= 3.0)
                    ++visible;
            }
        // At least 40 of the icon's 256 pixels.
        EXPECT_GE(visible, 40) << "line " << row;
    }
}

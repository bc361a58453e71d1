#include "config/configuration.h"
#include "library/medialist.h"
#include "support/fakes.h"
#include "ui/medialistview.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QTreeView>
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
    MediaListView *view = MediaListView::install(&area, &model);
    area.resize(800, 400);
    area.show();
    model.addLine(QStringLiteral("/none/Art - Alb - Tit.mp3"));

    const QString title = QStringLiteral("Titre du fichier média");
    EXPECT_EQ(shownHeaders(view->details()),
              (QStringList{title, QStringLiteral("Artiste\u00A0"), QStringLiteral("Album\u00A0"), QStringLiteral("Nom fichier")}));
    EXPECT_EQ(view->details()->columnWidth(0), 120); // 1,800 twips

    ASSERT_TRUE(model.setDisplayMode(2));
    EXPECT_EQ(shownHeaders(view->details()),
              (QStringList{title, QStringLiteral("Artiste\u00A0"), QStringLiteral("Album\u00A0"), QStringLiteral("Genre"),
                           QStringLiteral("Année"), QStringLiteral("Nom fichier")}));
    EXPECT_EQ(model.count(), 1);

    // A width the user drags reaches the settings when they are read back.
    view->details()->header()->resizeSection(1, 200);
    model.readBackWidths();
    EXPECT_EQ(config().number(u"LV_ColArtist_Widht"), 3000);

    config().set(u"LV_ColsReduit", true);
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
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(view.details(), &down);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(view.details(), &shift);
    EXPECT_EQ(clicks, 1);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(view.details(), &release);
    EXPECT_TRUE(model.panel(1).endsWith(QStringLiteral("/2 objet(s)")));
}

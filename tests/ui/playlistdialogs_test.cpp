// The playlist dialogs and the list's drop and mark are wired to their controllers: clicks reach the
// controller and its answers reach the widgets; a drop of local files reaches the session; the marked
// line is drawn in the in-progress colour.
#include "config/configuration.h"
#include "library/medialist.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "ui/medialistview.h"
#include "ui/playlistdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>

using namespace au;

TEST(PlaylistChoiceDialog, AClickFillsTheNameAndEnablesTheSaveADoubleClickCloses)
{
    // The names are given as "soir", "Matin"; the dialog lists "Matin" first, so item 1 is "soir".
    PlaylistChoice choice({QStringLiteral("soir"), QStringLiteral("Matin")});
    PlaylistChoiceDialog dialog(choice);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Additionner la sélection dans une playlist existante"));
    ASSERT_EQ(dialog.list()->count(), 2);
    EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("Matin"));
    // Save is disabled and the name empty until a name is chosen.
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    EXPECT_TRUE(dialog.nameField()->text().isEmpty());

    // The signal is emitted directly instead of simulating a mouse click.
    Q_EMIT dialog.list()->itemClicked(dialog.list()->item(1));
    EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("soir"));
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    // Save accepts the dialog and stores the clicked name in the controller.
    dialog.saveButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(choice.chosen(), QStringLiteral("soir"));

    PlaylistChoice again({QStringLiteral("un"), QStringLiteral("deux")});
    PlaylistChoiceDialog second(again);
    // Item 0 here is "deux", listed before "un"; a double-click alone accepts and chooses it.
    Q_EMIT second.list()->itemDoubleClicked(second.list()->item(0));
    EXPECT_EQ(second.result(), QDialog::Accepted);
    EXPECT_EQ(again.chosen(), QStringLiteral("deux"));
}

TEST(RemovalDialog, TheWidgetsFollowTheController)
{
    // A playlist view over 3 files with the first two rights granted and the third not: the first
    // choice starts checked, the second is a radio button, and the delete box is disabled.
    RemovalDialogState state(RemovalView::Playlist, 3, RemovalRights{true, true, false});
    RemovalDialog dialog(state);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Effacer le(s) fichier(s) sélectionné(s)"));
    EXPECT_EQ(dialog.first()->text(), QStringLiteral("Effacer la sélection dans cette playlist uniquement"));
    EXPECT_TRUE(dialog.first()->isChecked());
    ASSERT_NE(qobject_cast<QRadioButton *>(dialog.second()), nullptr);
    EXPECT_TRUE(dialog.second()->isEnabled());
    EXPECT_FALSE(dialog.deleteFiles()->isEnabled());

    // The two radio buttons exclude each other, and the controller's flags follow each click.
    dialog.second()->click();
    EXPECT_TRUE(state.secondChecked());
    EXPECT_FALSE(state.firstChecked());
    EXPECT_FALSE(dialog.first()->isChecked());
    dialog.first()->click();
    EXPECT_TRUE(state.firstChecked());
    EXPECT_FALSE(dialog.second()->isChecked());

    // In the now-playing view the second choice is a check box; with only the third right granted,
    // the first two are disabled and unchecked while delete can still be clicked.
    RemovalDialogState locked(RemovalView::NowPlaying, 1, RemovalRights{false, false, true});
    RemovalDialog other(locked);
    EXPECT_FALSE(other.first()->isEnabled());
    EXPECT_FALSE(other.first()->isChecked());
    ASSERT_NE(qobject_cast<QCheckBox *>(other.second()), nullptr);
    EXPECT_FALSE(other.second()->isEnabled());
    other.deleteFiles()->click();
    EXPECT_TRUE(locked.deleteChecked());
}

TEST(MediaListView, LocalFilesDroppedAreHandedOnAndTheMarkedLineIsDrawnInItsColour)
{
    // Defaults are restored so that only the colour set below differs.
    config().resetDefaults();
    test::FakeServices fakes;
    MediaList model;
    QWidget area;
    MediaListView *view = MediaListView::install(&area, &model);
    area.resize(600, 300);
    // The area is shown so that grab() below paints real pixels.
    area.show();
    QStringList dropped;
    QObject::connect(view, &MediaListView::filesDropped, [&](const QStringList &p) { dropped = p; });

    QMimeData data;
    // Two local files, one of them with a space in its name, and one https URL between them; only
    // the local paths, in their order, must be handed on.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/m/a b.mp3")), QUrl(QStringLiteral("https://x/y.mp3")),
                  QUrl::fromLocalFile(QStringLiteral("/m/l.m3u"))});
    // The drag-enter must be accepted, otherwise the viewport would not take the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->details()->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->details()->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(dropped, QStringList({QStringLiteral("/m/a b.mp3"), QStringLiteral("/m/l.m3u")}));

    // The mark: bold, in `FileFM_InProgress_ColorF` (pure green here), on its line only.
    config().set(u"FileFM_InProgress_ColorF", 0x00FF00);
    for (const char *name : {"/m/Artiste - Album - Premier titre.mp3", "/m/Artiste - Album - Second titre.mp3"})
        model.addLine(QString::fromUtf8(name));
    // Counts the strongly green pixels (green above 200, red and blue below 60) inside the row's
    // rectangle; zero means the row is not drawn in the mark colour.
    const auto greenIn = [&](int row) {
        const QRect r = view->details()->visualRect(model.index(row, 0));
        const QImage img = view->details()->viewport()->grab(r).toImage();
        int green = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                green += c.green() > 200 && c.red() < 60 && c.blue() < 60;
            }
        return green;
    };
    EXPECT_EQ(greenIn(0), 0);
    view->setMarkedRow(0);
    EXPECT_EQ(view->markedRow(), 0);
    EXPECT_GT(greenIn(0), 0);
    EXPECT_EQ(greenIn(1), 0);
    // Moving the mark repaints both rows: the old one loses its green, the new one gains it.
    view->setMarkedRow(1);
    EXPECT_EQ(greenIn(0), 0);
    EXPECT_GT(greenIn(1), 0);
    model.clear(); // the lines go, the mark with them
    EXPECT_EQ(view->markedRow(), -1);
}

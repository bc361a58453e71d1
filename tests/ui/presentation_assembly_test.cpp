// The colour page of the configuration dialog over the running program: a colour set or a model chosen
// repaints the main window at once (the desktop's palette for the system colours), "Annu&ler" gives the
// colours back; the bars of the common settings are drawn behind the lines of a new list.
#include "config/colours.h"
#include "config/commonsettings.h"
#include "library/medialist.h"
#include "runningprogram.h"
#include "ui/medialistview.h"
#include "ui/playerarea.h"
#include "ui/princip.h"
#include "ui/presentationpages.h"
#include "ui/reducedmode.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTreeView>

using namespace au;

namespace {

class Presentation : public test::RunningProgram {
protected:
    void prepare() override
    {
        music = canonicalDir(QStringLiteral("music"));
        writeFiles(music, {"a - b - un.mp3", "a - b - deux.mp3", "a - b - trois.mp3"}, 1024);
        session->mediaList().clear();
        for (const char *n : {"a - b - un.mp3", "a - b - deux.mp3", "a - b - trois.mp3"})
            session->mediaList().addLine(music + QString::fromLatin1(n));
        session->mediaList().addLine(music + QStringLiteral("parti.mp3"));
        view = ui.mainWindow()->mediaListView();
        ASSERT_NE(view, nullptr);
    }
    QColor base() const { return view->details()->palette().color(QPalette::Base); }

    QString music;
    MediaListView *view = nullptr;
};

} // namespace

TEST_F(Presentation, ColourSetsRepaintTheMainWindowAtOnceAndCancelGivesThemBack)
{
    EXPECT_EQ(base(), QColor(0x00, 0x11, 0x22)); // 2232576: blue 34, green 17, red 0
    ColoursPage page;
    page.load();
    QComboBox *models = page.modelList();
    ASSERT_EQ(models->itemText(2), QStringLiteral("Windows"));
    models->setCurrentIndex(2);
    Q_EMIT models->activated(2);
    // The desktop's own window colours, resolved from its palette.
    EXPECT_EQ(base(), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(view->details()->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
    PlayerArea *area = ui.mainWindow()->findChild<PlayerArea *>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->infoLine()->palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_EQ(area->infoLine()->palette().color(QPalette::WindowText), QColor(255, 255, 255));

    // The desktop's theme changes: the list follows it while the colours name the desktop's.
    const QPalette desktop = QApplication::palette();
    QPalette theme = desktop;
    theme.setColor(QPalette::Base, QColor(250, 240, 200));
    QApplication::setPalette(theme);
    QCoreApplication::processEvents();
    EXPECT_EQ(base(), QColor(250, 240, 200));
    QApplication::setPalette(desktop);
    QCoreApplication::processEvents();

    page.cancel();
    EXPECT_EQ(base(), QColor(0x00, 0x11, 0x22));
    EXPECT_EQ(config().number(u"FileFM_NotExist_ColorF"), 1978540);
}

TEST_F(Presentation, MissingFileLinesTakeTheMissingColourWhenItChanges)
{
    // The last line's file does not exist; its text colour follows the setting without a new listing.
    auto text = [&](int row) { return view->lineStyle(row).palette.color(QPalette::Text); };
    EXPECT_EQ(text(3), QColor(0xAC, 0x30, 0x1E)); // 1978540
    ColoursPageModel page;
    page.load();
    page.setBox(ColourBox::Missing, 255);
    EXPECT_EQ(text(3), QColor(255, 0, 0));
    EXPECT_EQ(text(0), QColor(0x64, 0xB1, 0xFF)); // 16757092
    page.setBox(ColourBox::ListText, 0x00FF00);
    EXPECT_EQ(text(0), QColor(0, 255, 0));
    EXPECT_EQ(text(3), QColor(255, 0, 0));
    page.cancel();
    EXPECT_EQ(text(0), QColor(0x64, 0xB1, 0xFF));
}

TEST_F(Presentation, BarsOfTheCommonSettingsAreDrawnBehindTheLinesOfANewList)
{
    config().set(cmu::MultiColor_Enabled, true);
    config().set(cmu::MultiColor_Bar1_Color, 255);
    config().set(cmu::MultiColor_Bar1_CountLines, 2);
    config().set(cmu::MultiColor_Bar2_Color, 0xFF0000);
    config().set(cmu::MultiColor_Bar2_CountLines, 1);
    MediaListView fresh(&session->mediaList());
    fresh.show(); // the bars are set up when the list is first shown
    QList<QColor> rows;
    for (int r = 0; r < 4; ++r)
        rows << fresh.lineStyle(r).backgroundBrush.color();
    EXPECT_EQ(rows, (QList<QColor>{QColor(255, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 0)}));
    // The main window's list was made before: it keeps no bars until the next start.
    EXPECT_EQ(view->lineStyle(0).backgroundBrush.style(), Qt::NoBrush);
}

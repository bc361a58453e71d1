// The drawn "Info fichier(s)" over its controller: the pages of the file chosen in the list, edits and
// ticks reaching the controller, the "+" fields, a frame marked by a double click drawn in magenta, the
// buttons of a file that is not an MP3, the page chosen kept from file to file, and a file named like
// HTML drawn as text.
#include "app/fileinfo.h"
#include "config/configuration.h"
#include "config/id3v2settings.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"
#include "ui/fileinfodialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace au;

TEST(FileInfoDialogView, DrawsTheControllerAndForwardsEdits)
{
    if (test::plainMp3Bytes().isEmpty() || !test::haveMutagen())
        GTEST_SKIP() << "lame, sox or mutagen missing";
    test::FakeServices fakes;
    config().resetDefaults();
    const QString dir = test::freshDir(QStringLiteral("dialog")) + u'/';
    const QString mp3 = test::makeMp3(dir + QStringLiteral("a.mp3"));
    ASSERT_TRUE(test::runPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2, TCOM
t = ID3()
t.add(TIT2(encoding=1, text=["Un"])); t.add(TCOM(encoding=1, text=["Moi"]))
t.save(sys.argv[1], v2_version=3)
)"),
                                {mp3}));
    const QString ogg = test::writeFile(dir + QStringLiteral("b.ogg"), "OggS");
    FileInfo state({mp3, ogg});
    FileInfoDialog d(state);

    EXPECT_EQ(d.fileList()->count(), 2);
    EXPECT_TRUE(d.tabs()->isTabVisible(int(InfoPage::TagV2)));
    EXPECT_FALSE(d.tabs()->isTabVisible(int(InfoPage::TagOgg)));
    EXPECT_EQ(d.shownPage(), InfoPage::General);

    auto *title = qobject_cast<QLineEdit *>(d.fieldEditor(InfoPage::TagV2, InfoField::Title));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Un");
    title->setText(QStringLiteral("Deux"));
    Q_EMIT title->textEdited(title->text());
    EXPECT_EQ(state.page(InfoPage::TagV2).fields[InfoField::Title], "Deux");
    d.fieldBox(InfoPage::TagV2, InfoField::Album)->click();
    EXPECT_TRUE(state.page(InfoPage::TagV2).ticked[InfoField::Album]);
    EXPECT_EQ(d.fieldBox(InfoPage::TagV2, InfoField::Title), nullptr); // the title has no box

    // The composer stands behind "+".
    d.showPage(InfoPage::TagV2);
    QWidget *composer = d.fieldEditor(InfoPage::TagV2, InfoField::Composer);
    EXPECT_FALSE(composer->isVisibleTo(&d));
    d.tabs()->currentWidget()->findChild<QPushButton *>(QStringLiteral("PlusDeChamps"))->click();
    EXPECT_TRUE(composer->isVisibleTo(&d));
    EXPECT_EQ(qobject_cast<QLineEdit *>(composer)->text(), "Moi");

    // So do the lyrics, edited on their own page.
    auto *lyricsButton = d.findChild<QPushButton *>(QStringLiteral("ModifierParoles"));
    ASSERT_NE(lyricsButton, nullptr);
    EXPECT_TRUE(lyricsButton->isVisibleTo(&d));
    lyricsButton->click();
    EXPECT_EQ(d.shownPage(), InfoPage::Lyrics);
    auto *lyrics = d.findChild<QPlainTextEdit *>(QStringLiteral("Parole"));
    ASSERT_NE(lyrics, nullptr);
    EXPECT_FALSE(lyrics->isReadOnly());
    lyrics->setPlainText(QStringLiteral("la la"));
    EXPECT_EQ(state.lyrics(), "la la");
    d.showPage(InfoPage::TagV2);

    // A frame marked for removal is drawn in magenta.
    CfgID3v2V1_CLS::setProperty(u"LineCommand_Safe_DeleteFrame", true);
    ASSERT_EQ(d.frameList()->topLevelItemCount(), 2);
    QTreeWidgetItem *second = d.frameList()->topLevelItem(1);
    Q_EMIT d.frameList()->itemDoubleClicked(second, 0);
    EXPECT_TRUE(state.frameRows()[1].marked);
    EXPECT_EQ(d.frameList()->topLevelItem(1)->foreground(2).color(), QColor(Qt::magenta));

    // The Ogg file opens on its comments; the MP3 buttons are off, the save of both hidden.
    d.fileList()->setCurrentRow(1);
    EXPECT_EQ(state.currentPath(), ogg);
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("NomFichier"))->text(), ogg);
    EXPECT_EQ(d.shownPage(), InfoPage::TagOgg);
    EXPECT_FALSE(d.button(QStringLiteral("EnrV2"))->isEnabled());
    EXPECT_FALSE(d.button(QStringLiteral("EnrV1V2"))->isVisibleTo(&d));
    EXPECT_FALSE(d.button(QStringLiteral("ReecrireTous"))->isEnabled());
    config().set(u"GlobSecuEnrTagNoMP3", true);
    state.select(1);
    EXPECT_TRUE(d.button(QStringLiteral("ReecrireTous"))->isEnabled());

    // Back on the MP3, the page chosen there before comes back.
    d.fileList()->setCurrentRow(0);
    EXPECT_EQ(d.shownPage(), InfoPage::TagV2);
    EXPECT_TRUE(d.button(QStringLiteral("EnrV1V2"))->isVisibleTo(&d));
    config().resetDefaults();
}

// "+" on a shown dialog: the fields come in, the frame list keeps several frames in sight (the window
// grows instead) and the window stays inside the screen.
TEST(FileInfoDialogView, MoreFieldsGrowTheWindowWithinTheScreen)
{
    if (test::plainMp3Bytes().isEmpty())
        GTEST_SKIP() << "lame or sox missing";
    test::FakeServices fakes;
    config().resetDefaults();
    const QString dir = test::freshDir(QStringLiteral("dialogmore")) + u'/';
    FileInfo state({test::makeMp3(dir + QStringLiteral("a.mp3"))});
    FileInfoDialog d(state);
    d.show();
    d.showPage(InfoPage::TagV2);
    QCoreApplication::processEvents();
    const int before = d.frameList()->height();
    d.tabs()->currentWidget()->findChild<QPushButton *>(QStringLiteral("PlusDeChamps"))->click();
    QCoreApplication::processEvents();
    const int row = d.frameList()->fontMetrics().height();
    EXPECT_GE(d.frameList()->height(), std::min(before, 4 * row)) << "the list shrank to " << d.frameList()->height();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(d.frameGeometry())) << "frame " << d.frameGeometry().height() << " on " << area.height();
}

// A file named like HTML, with a right-to-left override: every label draws text as it is, the name
// shows the override as an escape, and the list's tooltip is the name, not markup.
TEST(FileInfoDialogView, AFileNamedLikeHtmlStaysText)
{
    test::FakeServices fakes;
    config().resetDefaults();
    const QString dir = test::freshDir(QStringLiteral("html")) + u'/';
    const QString name = QStringLiteral("<font size=7 color=red>ALERTE<img src=x>\u202E3pm.mp3");
    const QString path = test::writeFile(dir + name, "pas du son");
    FileInfo state({path});
    FileInfoDialog d(state);

    const QList<QLabel *> labels = d.findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel *l : labels)
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString() << " " << l->text().toStdString();
    const QString shown = QStringLiteral("<font size=7 color=red>ALERTE<img src=x>\\u202e3pm.mp3");
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](const QLabel *l) { return l->text().startsWith(shown.chopped(4)); })); // the name
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("NomFichier"))->text(), dir + shown);
    ASSERT_EQ(d.fileList()->count(), 1);
    EXPECT_EQ(d.fileList()->item(0)->text(), shown);
    QTextDocument tip;
    tip.setHtml(d.fileList()->item(0)->toolTip());
    EXPECT_EQ(tip.toPlainText(), dir + shown);
    EXPECT_TRUE(Qt::mightBeRichText(d.fileList()->item(0)->toolTip())); // so Qt reads its escapes
    EXPECT_FALSE(tip.toHtml().contains(QStringLiteral("<img")));
}

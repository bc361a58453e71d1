// The rename dialogs over their controllers: the batch list with its check marks, colours and status,
// the button that follows the checked rows; the single rename's preview that follows the fields; the
// picture dialog's OK that follows its check marks.
#include "config/configuration.h"
#include "fileops/references.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/renamedialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Builds one batch row; a row with no target carries a marker instead, which the dialog shows in
// place of a new name.
RenameEntry entry(const QString &source, const QString &target, const QString &marker = QString())
{
    RenameEntry e;
    e.source = source;
    e.target = target;
    e.targetMarker = marker;
    return e;
}

} // namespace

TEST(RenameDialogs, BatchListFollowsItsChecks)
{
    FakeServices fakes;
    config().resetDefaults();
    // Canonical path, so that the full paths built here compare equal with the paths the dialogs
    // show.
    const QString d = QFileInfo(freshDir(QStringLiteral("b"))).canonicalFilePath() + u'/';
    writeFile(d + QStringLiteral("1.mp3"), "1");
    writeFile(d + QStringLiteral("2.mp3"), "2");
    // Two rows, of which only the first can be renamed: the second has no target and the
    // missing-tag marker, so it is shown as "<Tag insuffisant>", cannot be checked and counts as
    // the one bad object of two.
    RenameBatch batch({entry(d + QStringLiteral("1.mp3"), d + QStringLiteral("A - X.mp3")),
                       entry(d + QStringLiteral("2.mp3"), QString(), markerTagMissing())},
                      2, false);
    RenameBatchDialog dialog(batch);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Renommer des fichiers média par lot suivant Tag v2"));
    QTreeWidget *list = dialog.list();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("1.mp3"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("A - X.mp3"));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("<Tag insuffisant>"));
    EXPECT_FALSE(list->topLevelItem(1)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_NE(list->topLevelItem(1)->foreground(0).color(), list->topLevelItem(0)->foreground(0).color());
    EXPECT_EQ(dialog.status()->text(), QStringLiteral("2 objet(s) dont 1 mauvais !"));
    // Without the playlist right the box is unchecked and disabled.
    EXPECT_FALSE(dialog.playlists()->isChecked());
    EXPECT_FALSE(dialog.playlists()->isEnabled());
    EXPECT_TRUE(dialog.renameButton()->isEnabled());
    // Unchecking the only row that can be checked clears the batch's own check and turns the
    // rename button off, since no checked row is left.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(batch.checked(0));
    EXPECT_FALSE(dialog.renameButton()->isEnabled());
    // Cancel at the question: the dialog stays, nothing renamed.
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // The first click meets the queued Cancel: the result stays 0 and 1.mp3 keeps its name; the
    // second click accepts the dialog and renames it with its content "1".
    fakes.prompter.answers.push_back(Answer::Cancel);
    dialog.renameButton()->click();
    EXPECT_TRUE(QFileInfo::exists(d + QStringLiteral("1.mp3")));
    EXPECT_EQ(dialog.result(), 0);
    dialog.renameButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(readFile(d + QStringLiteral("A - X.mp3")), "1");
}

TEST(RenameDialogs, SinglePreviewFollowsTheFields)
{
    FakeServices fakes;
    config().resetDefaults();
    // The playlist option is on here, so the dialog's playlist box starts checked.
    config().set(u"SafePlaylist", true);
    const QString d = QFileInfo(freshDir(QStringLiteral("s"))).canonicalFilePath() + u'/';
    const QString old = writeFile(d + QStringLiteral("A - T.mp3"), "x");
    // Fields are artist, an empty middle field and title; the preview is refreshed before the
    // dialog opens, so it first shows the unchanged old path.
    SingleRename rename(old, {QStringLiteral("A"), QString(), QStringLiteral("T")});
    rename.refreshPreview();
    SingleRenameDialog dialog(rename);
    EXPECT_EQ(dialog.titleField()->text(), QStringLiteral("T"));
    EXPECT_EQ(dialog.preview()->text(), old);
    // Selecting all and typing Shift+U replaces the title "T" by "U", and the preview follows at
    // once: "A - T.mp3" becomes "A - U.mp3".
    dialog.titleField()->selectAll();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_U, Qt::ShiftModifier, QStringLiteral("U"));
    QApplication::sendEvent(dialog.titleField(), &press);
    EXPECT_EQ(dialog.preview()->text(), d + QStringLiteral("A - U.mp3"));
    EXPECT_TRUE(dialog.playlists()->isChecked());
    dialog.saveButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(readFile(d + QStringLiteral("A - U.mp3")), "x");
}

TEST(RenameDialogs, PictureOkFollowsTheChecks)
{
    FakeServices fakes;
    const QString d = QFileInfo(freshDir(QStringLiteral("p"))).canonicalFilePath() + u'/';
    // One offer: the picture T.bmp, its new path U.bmp and the new name U shown in the status
    // line.
    PictureFollowUp followUp({PictureOffer{d + QStringLiteral("T.bmp"), d + QStringLiteral("U.bmp"), QStringLiteral("U")}});
    PictureFollowUpDialog dialog(followUp);
    ASSERT_EQ(dialog.list()->count(), 1);
    EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("T"));
    EXPECT_EQ(dialog.status()->text(), QStringLiteral("Nouveau nom image : U"));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    // With its only row unchecked, OK turns off; checking "never again" turns it back on, as OK
    // then stands for that choice alone.
    dialog.list()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.neverAgain()->setChecked(true);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
}

// "Remplacer la référence d'un fichier média": the dialog's widgets follow its controller, a refused save
// keeps it open with the new name selected; in the running program the dialog opens over the list's
// current line and the line and the now-playing list take the new path.
#include "app/listcoordinator.h"
#include "app/mainsession.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "support/testenv.h"
#include "ui/replacereferencedialog.h"
#include "ui/runningprogram.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace au;

using ReplaceReferenceDialogTest = test::RunningProgram;

TEST_F(ReplaceReferenceDialogTest, WidgetsFollowTheControllerAndARefusedSaveKeepsTheDialog)
{
    const QString dir = QFileInfo(test::freshDir(QStringLiteral("m"))).canonicalFilePath() + u'/';
    const QString old = test::writeFile(dir + QStringLiteral("a.mp3"), "A");
    const QString other = test::writeFile(dir + QStringLiteral("b.mp3"), "B");
    ReplaceReferenceDialogState state(old, false);
    ReplaceReferenceDialog dialog(state);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Remplacer la référence d'un fichier média"));
    EXPECT_TRUE(dialog.oldName()->isReadOnly());
    EXPECT_EQ(dialog.oldName()->text(), old);
    EXPECT_EQ(dialog.newName()->text(), old);
    EXPECT_FALSE(dialog.playlists()->isChecked());
    EXPECT_FALSE(dialog.playlists()->isEnabled());
    EXPECT_EQ(dialog.saveButton()->text(), QStringLiteral("&Enregistrer"));

    // The browse dialog is asked with the controller's request; the file it gives becomes the new name.
    ReplaceReferenceDialogState::BrowseRequest asked;
    dialog.setFileChooser([&](const ReplaceReferenceDialogState::BrowseRequest &r) {
        asked = r;
        return other;
    });
    dialog.browseButton()->click();
    EXPECT_EQ(asked.directory, dir);
    EXPECT_EQ(asked.fileName, QStringLiteral("*.mp3"));
    EXPECT_EQ(dialog.newName()->text(), other);

    // The same name typed again: refused, the dialog stays with the name selected.
    dialog.newName()->setText(old);
    Q_EMIT dialog.newName()->textEdited(old); // as the user's typing does
    EXPECT_EQ(state.newPath(), old);
    fakes.prompter.boxes.clear();
    dialog.saveButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Remplacer fichier\nLes deux fichiers sont identiques!"));
    EXPECT_EQ(dialog.newName()->selectedText(), old);
}

TEST_F(ReplaceReferenceDialogTest, OpensOverTheCurrentLineAndTheReferencesFollow)
{
    const QString dir = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
    const QString a = test::writeFile(dir + QStringLiteral("a.mp3"), QByteArray(4096, 'a'));
    const QString b = test::writeFile(dir + QStringLiteral("b.mp3"), QByteArray(4096, 'b'));
    const QString moved = test::writeFile(test::freshDir(QStringLiteral("ailleurs")) + QStringLiteral("/a.mp3"), "A");
    MediaList &list = session->mediaList();
    session->lists().showMediaDirectory(dir);
    ASSERT_EQ(list.paths(), (QStringList{a, b}));
    session->nowPlaying().setEntries({b, a}, 1);

    QStringList shown;
    setReplaceReferenceAsker([&](ReplaceReferenceDialogState &s) {
        shown << s.oldPath();
        s.setNewPath(moved);
        s.save();
    });
    session->replaceReferenceOfCurrentLine(list); // no line chosen: no dialog
    EXPECT_TRUE(shown.isEmpty());
    list.selection()->setCurrentIndex(list.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    session->replaceReferenceOfCurrentLine(list);
    setReplaceReferenceAsker({});
    EXPECT_EQ(shown, QStringList{a});
    EXPECT_EQ(list.paths(), (QStringList{moved, b}));
    EXPECT_EQ(session->nowPlaying().GlobList(), (QStringList{b, moved}));
    EXPECT_EQ(test::readFile(a), QByteArray(4096, 'a')); // the file itself stays where it was
}

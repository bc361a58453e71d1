// "Info fichier(s)" in the running program: "&Info fichiers..." of the Edition menu and "In&fo
// fichiers..." of the list's pop-up menu open the drawn dialog on the selected lines; a title typed on the
// ID3v2 page and "Enre&gistrer v2" write it into the file (read back by mutagen).
#include "app/listcoordinator.h"
#include "app/listmenu.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"
#include "ui/fileinfodialog.h"
#include "ui/runningprogram.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace au;

namespace {

class FileInfoAssemblyTest : public test::RunningProgram {
protected:
    void prepare() override
    {
        if (test::plainMp3Bytes().isEmpty() || !test::haveMutagen())
            GTEST_SKIP() << "lame, sox or mutagen missing";
        music = canonicalDir(QStringLiteral("music"));
        for (const char *name : {"a.mp3", "b.mp3"})
            ASSERT_FALSE(test::makeMp3(music + QLatin1String(name)).isEmpty());
        config().set(u"Media_Path", QStringList{music});
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
        config().set(u"GlobSecuEnrTagMP3V2", true);
        session->lists().showMediaDirectory(music);
    }
    MediaList &list() { return session->mediaList(); }
    void select(const QStringList &names)
    {
        list().selection()->clearSelection();
        for (const QString &n : names) {
            const int row = int(list().paths().indexOf(music + n));
            ASSERT_GE(row, 0) << n.toStdString();
            list().selection()->select(list().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        list().click();
    }
    // Runs `open`; while the dialog is shown, `use` gets it, then the dialog is closed.
    bool withDialog(const std::function<void()> &open, const std::function<void(FileInfoDialog &)> &use)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<FileInfoDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = true;
            use(*d);
            d->accept();
        });
        open();
        return seen;
    }

    QString music;
};

} // namespace

TEST_F(FileInfoAssemblyTest, TheEditionMenuAndTheListsPopUpMenuOpenTheDialog)
{
    select({QStringLiteral("a.mp3")});
    ASSERT_TRUE(session->princip().state().selectedCount == 1);
    const bool seen = withDialog([this] { session->princip().run(u"MNEditionInfoFichiers"); }, [this](FileInfoDialog &d) {
        EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("NomFichier"))->text(), music + "a.mp3");
        EXPECT_EQ(d.fileList()->count(), 1);
        EXPECT_TRUE(d.tabs()->isTabVisible(int(InfoPage::TagV2)));
        EXPECT_FALSE(d.tabs()->isTabVisible(int(InfoPage::TagOgg)));
        d.showPage(InfoPage::TagV2);
        auto *title = qobject_cast<QLineEdit *>(d.fieldEditor(InfoPage::TagV2, InfoField::Title));
        ASSERT_NE(title, nullptr);
        title->setText(QStringLiteral("Écrit par le dialogue"));
        Q_EMIT title->textEdited(title->text());
        d.button(QStringLiteral("EnrV2"))->click();
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(test::mutagenId3v2(music + "a.mp3").value("TIT2").toString(), "Écrit par le dialogue");

    // The list's pop-up menu opens it on the selected lines. (A modal dialog of a second program started
    // in the same process would not run its loop: both openings are in this one test.)
    select({QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    const bool seenAgain = withDialog(
        [this] {
            ListMenu &menu = session->listMenu();
            bool offered = false;
            for (const ListMenuEntry &e : menu.open(list(), false))
                offered = offered || (e.item == ListMenuItem::FileInfo && e.visible && e.enabled);
            ASSERT_TRUE(offered);
            menu.run(ListMenuItem::FileInfo);
        },
        [this](FileInfoDialog &d) {
            ASSERT_EQ(d.fileList()->count(), 2);
            d.fileList()->setCurrentRow(1);
            EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("NomFichier"))->text(), music + "b.mp3");
        });
    EXPECT_TRUE(seenAgain);
    EXPECT_TRUE(QFileInfo::exists(music + "a.mp3") && QFileInfo::exists(music + "b.mp3"));
}

// The configuration dialog over its controller: filling its controls reaches none of their handlers, a
// click reaches the controller, a refused separator keeps the dialog open on its page, and in the running
// program "&Configuration..." opens it, a column box changes the list at once and "Annu&ler" gives it back.
// With AURALITH_CONFIG_SHOTS set to a directory, every page is saved there as config-<n>-<page>.png.
#include "app/configcommand.h"
#include "app/configcontroller.h"
#include "app/princip.h"
#include "config/profiles.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "selector/selectormodel.h"
#include "ui/configdialog.h"
#include "ui/runningprogram.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace au;

namespace {

// A host that counts every call to its window hooks, so a test can tell whether filling the dialog
// or clicking it reached the main window. setDisplayMode also runs the base behaviour.
struct CountingHost : ConfigHost {
    int calls = 0;
    void redrawList() override { ++calls; }
    void setDisplayMode(int mode) override
    {
        ConfigHost::setDisplayMode(mode);
        ++calls;
    }
    void layoutWindow() override { ++calls; }
    void rebuildIndexBranch(bool, bool) override { ++calls; }
    void refreshCommands() override { ++calls; }
};

class ConfigDialogTest : public test::RunningProgram {};

TEST_F(ConfigDialogTest, FillingReachesNoHandlerAndClicksReachTheController)
{
    // The configuration keys are set before open(), because the controller reads them at that
    // point.
    config().set(u"SafeConfig", true);
    config().set(u"Media_View_File", 2);
    config().set(u"LV_ColTaille_Visible", true);
    config().set(u"SafeChild_Activated", true);
    config().set(u"TV_FM_FirstTrie_Artist", false);
    CountingHost host;
    ConfigController c(&host);
    c.open();
    ConfigDialog dialog(c);
    // Building the dialog writes every control. None of those writes may run a handler that calls
    // the host.
    EXPECT_EQ(host.calls, 0) << "programmatic fills never act on the main window";
    EXPECT_EQ(dialog.selectedPage(), QStringLiteral("Accès aux fichiers\\Fichiers média"));
    auto *size = dialog.findChild<QCheckBox *>(QStringLiteral("LV_ColTaille_Visible"));
    auto *tagMode = dialog.findChild<QCheckBox *>(QStringLiteral("TagMode"));
    ASSERT_TRUE(size && tagMode);
    EXPECT_TRUE(size->isChecked());
    // TagMode is checked because Media_View_File was set to 2.
    EXPECT_TRUE(tagMode->isChecked());
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("Media_File_SepField"))->text(), QStringLiteral(" - "));

    // A user click does go through the controller: the flag changes in the configuration and the
    // host redraws once.
    size->click();
    EXPECT_FALSE(config().flag(u"LV_ColTaille_Visible"));
    EXPECT_EQ(host.calls, 1);
    tagMode->click();
    // Unchecking TagMode returns to file-name mode, which is 0.
    EXPECT_EQ(config().number(u"Media_View_File"), 0);
    // The tag columns follow the mode: disabled in file-name mode.
    EXPECT_FALSE(dialog.findChild<QCheckBox *>(QStringLiteral("LV_ColGenre_Visible"))->isEnabled());
}

TEST_F(ConfigDialogTest, ARefusedSeparatorKeepsTheDialogOnItsPage)
{
    config().set(u"SafeConfig", true);
    ConfigController c;
    c.open();
    ConfigDialog dialog(c);
    dialog.show();
    // The dialog starts on another page, so the jump back to the page holding the separator can be
    // seen.
    ASSERT_TRUE(dialog.showPage(QStringLiteral("Variables")));
    auto *sep = dialog.findChild<QLineEdit *>(QStringLiteral("Media_File_SepField"));
    sep->setText(QStringLiteral(" / "));
    // setText does not emit textEdited, so the signal is emitted by hand, as typing would emit it.
    Q_EMIT sep->textEdited(sep->text());
    // OK is refused: the dialog stays visible, moves to the separator's page and warns under its
    // own title, and the stored separator keeps " - ".
    dialog.findChild<QPushButton *>(QStringLiteral("ok"))->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.selectedPage(), QStringLiteral("Accès aux fichiers\\Fichiers média"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Séparateur de champs"));
    EXPECT_EQ(config().text(u"Media_File_SepField"), QStringLiteral(" - "));
    sep->setText(QStringLiteral(" ~ "));
    Q_EMIT sep->textEdited(sep->text());
    dialog.findChild<QPushButton *>(QStringLiteral("ok"))->click();
    // An allowed separator lets OK close the dialog as accepted and stores the new value.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(config().text(u"Media_File_SepField"), QStringLiteral(" ~ "));
}

TEST_F(ConfigDialogTest, TheMenuCommandOpensItAndCancelGivesTheColumnBack)
{
    config().set(u"SafeConfig", true);
    config().set(u"Media_View_File", 0);
    config().set(u"LV_ColTaille_Visible", false);
    MediaList &list = session->mediaList();
    // The layout is built first, so that the column count includes only the columns currently
    // visible.
    list.buildLayout();
    const int before = list.columnCount();
    int whileOpen = -1;
    bool sawDialog = false;
    const QString shots = qEnvironmentVariable("AURALITH_CONFIG_SHOTS");
    // The menu command opens a modal dialog and blocks in its event loop. Timers still fire inside
    // that loop, so the polling lambda is what acts on the open dialog.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<ConfigDialog *>(QApplication::activeModalWidget());
        // The lambda acts only once, on the first poll that finds the configuration dialog active.
        if (!dialog || sawDialog)
            return;
        sawDialog = true;
        poll.stop();
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            int n = 0;
            // Each tree item stores its page path under UserRole. Items that have no page of their
            // own are skipped.
            for (QTreeWidgetItemIterator it(dialog->tree()); *it; ++it) {
                const QString path = (*it)->data(0, Qt::UserRole).toString();
                if (!dialog->page(path))
                    continue;
                dialog->showPage(path);
                // Pending events are processed so that the page is drawn before it is grabbed.
                QApplication::processEvents();
                // "Fichiers média" -> "fichiers-media"
                QString slug;
                // Only the last section of the page path is used. NFD splits each accented letter
                // into a base letter and a mark, and the mark is dropped as non-ASCII. A space,
                // '(' or '-' becomes a single '-', never at the start.
                for (QChar ch : path.section(u'\\', -1).normalized(QString::NormalizationForm_D).toLower())
                    if (ch.isLetterOrNumber() && ch.unicode() < 128)
                        slug += ch;
                    else if (!slug.isEmpty() && !slug.endsWith(u'-') && (ch == u' ' || ch == u'(' || ch == u'-'))
                        slug += u'-';
                if (slug.endsWith(u'-'))
                    slug.chop(1);
                // The number is zero-padded to two digits, giving names such as config-01-...
                // .png.
                dialog->grab().save(shots + QStringLiteral("/config-%1-%2.png").arg(++n, 2, 10, QLatin1Char('0')).arg(slug));
            }
        }
        // The size column's box is clicked while the dialog is open, and the column count is read
        // before Cancel.
        dialog->findChild<QCheckBox *>(QStringLiteral("LV_ColTaille_Visible"))->click();
        whileOpen = list.columnCount();
        dialog->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
    });
    poll.start();
    ASSERT_TRUE(session->princip().run(u"MNOptionConfiguration"));
    EXPECT_TRUE(sawDialog);
    // The column appeared while the dialog was open; after Cancel both the flag and the column
    // count are back.
    EXPECT_EQ(whileOpen, before + 1) << "the size column shows at once";
    EXPECT_FALSE(config().flag(u"LV_ColTaille_Visible"));
    EXPECT_EQ(list.columnCount(), before);
}

TEST_F(ConfigDialogTest, TheEditFormShowsNoPasswordAndItsOkFollowsTheBoxes)
{
    // The entry's password is stored only as a hash, so the form has nothing to show in the
    // password boxes.
    ProfileEntry entry{QStringLiteral("Léa"), hashProfilePassword(QStringLiteral("Secret")), 2};
    ProfileForm form = ProfileForm::forEdit(entry);
    ProfileFormDialog dialog(form);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Editer un Profil de configuration"));
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("password"));
    auto *confirmation = dialog.findChild<QLineEdit *>(QStringLiteral("confirmation"));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("ok"));
    ASSERT_TRUE(password && confirmation && ok);
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_TRUE(confirmation->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The name cannot be edited, and OK reads "&Modifier".
    EXPECT_FALSE(dialog.findChild<QLineEdit *>(QStringLiteral("name"))->isEnabled());
    EXPECT_EQ(ok->text(), QStringLiteral("&Modifier"));
    EXPECT_TRUE(ok->isEnabled()) << "empty boxes keep the stored password";
    password->setText(QStringLiteral("Autre"));
    Q_EMIT password->textEdited(password->text());
    // A password with no matching confirmation disables OK until both boxes agree.
    EXPECT_FALSE(ok->isEnabled());
    confirmation->setText(QStringLiteral("Autre"));
    Q_EMIT confirmation->textEdited(confirmation->text());
    EXPECT_TRUE(ok->isEnabled());
    // Once the boxes agree, the form offers the typed password as the new one.
    EXPECT_EQ(form.newPassword(), std::optional<QString>(QStringLiteral("Autre")));
}

TEST_F(ConfigDialogTest, ADirectoryAddedWithOkReachesTheSelector)
{
    config().set(u"SafeConfig", true);
    const QString added = canonicalDir(QStringLiteral("ajout"));
    bool sawDialog = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<ConfigDialog *>(QApplication::activeModalWidget());
        if (!dialog || sawDialog)
            return;
        sawDialog = true;
        poll.stop();
        fakes.prompter.files.push_back(added.chopped(1)); // the folder chooser's answer, without its "/"
        // The add button opens the folder chooser, which takes the queued answer. OK then closes
        // the dialog and applies the change.
        dialog->findChild<QPushButton *>(QStringLiteral("mediaDirAdd"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    });
    poll.start();
    ASSERT_TRUE(session->princip().run(u"MNOptionConfiguration"));
    ASSERT_TRUE(sawDialog);
    EXPECT_TRUE(mediaDirectories().contains(added));
    // The selector's directories and the controller's count both match the new directory list.
    EXPECT_TRUE(session->selector().directoriesMatch(mediaDirectories())) << "the selector was rebuilt after the dialog";
    EXPECT_EQ(session->princip().state().mediaDirCount, int(mediaDirectories().size()));
}

} // namespace

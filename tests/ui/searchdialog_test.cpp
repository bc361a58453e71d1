// The window's dialog "Rechercher fichiers" over the main window: typing in the artist box chooses each
// field its criterion, "O&K" without a criterion keeps the dialog open, and the search runs from it.
#include "app/mainsession.h"
#include "app/princip.h"
#include "app/searchcommands.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/princip.h"
#include "ui/searchdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace au;

// Drives the search dialog through the command MNEditionRechercher. A zero-delay timer queues a
// lambda that runs inside the dialog's modal loop, where it checks the widgets, operates them and
// finally clicks OK. After the command returns, the test checks the media list and what the
// session's searches kept in their dialog memory. A second opening checks that the kept state is
// shown and that rejecting leaves the list as it was. The configuration is set before the window
// is built and is reset to defaults at the end.
TEST(SearchDialog, FollowsTheTypingAsksForACriterionAndSearches)
{
    test::FakeServices fakes;
    // A fresh user configuration directory, so no settings from an earlier run reach the dialog.
    appDirs().userCfgDir = test::freshDir(QStringLiteral("cfg")) + u'/';
    // The canonical path makes the expected paths compare exactly with the ones the list stores.
    const QString music = QFileInfo(test::freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
    // Two files differ only in the case of the artist, so only the match-case search can tell them
    // apart.
    for (const char *name : {"The Beatles - Help! - Help.mp3", "The Rolling Stones - Goats Head Soup - Angie.mp3",
                             "the rolling stones - Live - Angie.mp3"})
        test::writeFile(music + QString::fromUtf8(name), "x");
    config().set(u"Media_Path", QStringList{music});
    config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
    config().set(u"Media_View_File", 0);
    MainSession session(nullptr);
    PrincipWindow window(session);
    // The list starts empty, which is why the View zone is disabled on the first opening.
    session.mediaList().clear();

    bool checked = false;
    // A zero delay runs the lambda once an event loop turns, which is the dialog's modal loop
    // started by run below. A failed ASSERT only returns from the lambda.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<SearchDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Rechercher fichiers"));
        EXPECT_FALSE(d->zoneButton(SearchZone::View)->isEnabled()); // the list is empty
        EXPECT_TRUE(d->zoneButton(SearchZone::MediaDirs)->isChecked());
        EXPECT_TRUE(d->allFieldsButton()->isChecked());
        EXPECT_TRUE(d->comparisonButton(Comparison::Normal)->isChecked());
        EXPECT_FALSE(d->box(1)->isEnabled());
        EXPECT_FALSE(d->includeCd()->isEnabled()); // no CD player settings file
        // All fields is chosen and every box is empty, so OK has no criterion. The fake prompter
        // records the message instead of showing it.
        d->okButton()->click();
        EXPECT_EQ(QApplication::activeModalWidget(), d); // still open after the message
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
        EXPECT_EQ(fakes.prompter.last().text,
                  QStringLiteral("Aucun critère n'est spécifié.\nEcrivez un critère ou cliquez sur 'Annuler'."));
        d->perFieldButton()->click();
        EXPECT_TRUE(d->box(1)->isEnabled());
        d->box(1)->setText(QStringLiteral("Stones"));
        // setText does not emit textEdited, so the signal is emitted by hand to reach the handler
        // as typing would.
        Q_EMIT d->box(1)->textEdited(d->box(1)->text());
        EXPECT_TRUE(d->perFieldButton()->isChecked());
        // Emptying the artist box goes back to the title in all fields.
        d->box(1)->clear();
        Q_EMIT d->box(1)->textEdited(QString());
        EXPECT_TRUE(d->allFieldsButton()->isChecked());
        EXPECT_FALSE(d->box(1)->isEnabled());
        d->box(1)->setText(QStringLiteral("Stones"));
        Q_EMIT d->box(1)->textEdited(d->box(1)->text());
        d->comparisonButton(Comparison::MatchCase)->click();
        // Reached only when no ASSERT above returned early; the check after run relies on this.
        checked = true;
        d->okButton()->click();
    });
    ASSERT_TRUE(Princip::instance()->run(u"MNEditionRechercher"));
    EXPECT_TRUE(checked);
    // Only the capitalised Rolling Stones file matches: MatchCase drops the lowercase one, and the
    // Beatles file has no "Stones".
    EXPECT_EQ(session.mediaList().paths(), QStringList{music + "The Rolling Stones - Goats Head Soup - Angie.mp3"});
    EXPECT_EQ(session.searches().dialogMemory().comparison, Comparison::MatchCase);
    EXPECT_EQ(session.searches().dialogMemory().artist, QStringLiteral("Stones"));
    EXPECT_FALSE(session.searches().dialogMemory().allFields);

    // The next opening shows the kept state; "Annu&ler" changes nothing.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<SearchDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->box(1)->text(), QStringLiteral("Stones"));
        EXPECT_TRUE(d->perFieldButton()->isChecked());
        EXPECT_TRUE(d->comparisonButton(Comparison::MatchCase)->isChecked());
        // Now enabled, because the list holds the one file found.
        EXPECT_TRUE(d->zoneButton(SearchZone::View)->isEnabled());
        d->reject();
    });
    ASSERT_TRUE(Princip::instance()->run(u"MNEditionRechercher"));
    EXPECT_EQ(session.mediaList().count(), 1);
    // Restores the defaults so later tests do not inherit these settings.
    config().resetDefaults();
}

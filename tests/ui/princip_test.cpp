/*
 * Exercises the main window and its controller. Menus and actions are built from the command
 * table, and entries with no installed action are disabled with a tip. Triggers reach the
 * application shell or an installed action, and the rules read from settings, files and list
 * counts are refreshed when a menu opens. Also checks the status panels, layout taken from
 * settings, rolling, the choice dialog and tool-bar customisation. Each window test builds a
 * MainSession from nullptr and a PrincipWindow over it; configuration defaults and the log and
 * user configuration directories are reset around each test.
 */
#include "app/appshell.h"
#include "app/commands.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/testenv.h"
#include "ui/choixboutons.h"
#include "ui/princip.h"
#include "ui/toolbar.h"
#include "ui/toolbardialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include "support/qtprint.h"
#include "support/recordingshell.h"

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

class PrincipWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Defaults are reset before the directories point into a fresh folder, so no test sees
        // another's settings or files.
        config().resetDefaults();
        dir = freshDir(QStringLiteral("win"));
        appDirs().logDir = dir + u'/';
        appDirs().userCfgDir = dir + QStringLiteral("/cfg/");
    }
    void TearDown() override
    {
        // A test may install a RecordingShell that lives on its stack, so the shell pointer is
        // cleared before it would dangle.
        setAppShell(nullptr);
        config().resetDefaults();
    }
    FakeServices fakes;
    QString dir;
};

// Every command that has a menu, or is itself of kind Menu, must have an action in the window;
// entries with no menu and another kind are tool-bar only and are skipped.
TEST_F(PrincipWindowTest, MenusComeFromTheTable)
{
    MainSession session(nullptr);
    PrincipWindow w(session);
    QStringList tops;
    for (QAction *a : w.menuBar()->actions())
        tops << a->text();
    EXPECT_EQ(tops, (QStringList{QStringLiteral("&Fichier"), QStringLiteral("&Edition"), QStringLiteral("Affic&hage"),
                                 QStringLiteral("&Option"), QStringLiteral("Le&cture"), QStringLiteral("&Liste"),
                                 QStringLiteral("&?")}));
    for (const CommandDef &d : commandTable()) {
        if (d.menu.isEmpty() && d.kind != CommandKind::Menu)
            continue; // tool-bar only
        ASSERT_NE(w.action(d.name), nullptr) << d.name.toStdString();
    }
    QAction *search = w.action(QStringLiteral("MNEditionRechercher"));
    EXPECT_EQ(search->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    // The entry's text carries its shortcut label after a tab.
    EXPECT_EQ(w.action(QStringLiteral("MNAffichageVideoPleinEcran"))->text(),
              QStringLiteral("Vidéo &plein écran\tAlt + Entrée"));
    // The hidden entries of start-up stay hidden.
    for (const char *n : {"MNAffichageTailleReduite", "MNOptionCDAudio", "MNOptionSupplement",
                          "MNAffichageCommandes", "MNAffichageProgrammes", "MNSessionUtilisateur"})
        EXPECT_FALSE(w.action(QString::fromLatin1(n))->isVisible()) << n;
}

TEST_F(PrincipWindowTest, UnbuiltEntriesAreDisabledWithATip)
{
    MainSession session(nullptr);
    PrincipWindow w(session);
    // Only Action entries that have a menu are checked. An unavailable one must be disabled with
    // the "Pas encore disponible" tip, and an available one must show some other tip.
    for (const CommandDef &d : commandTable()) {
        if (d.kind != CommandKind::Action || d.menu.isEmpty())
            continue;
        QAction *a = w.action(d.name);
        if (!w.controller()->isAvailable(d.name)) {
            EXPECT_FALSE(a->isEnabled()) << d.name.toStdString();
            EXPECT_EQ(a->toolTip(), QStringLiteral("Pas encore disponible")) << d.name.toStdString();
        } else {
            EXPECT_NE(a->toolTip(), QStringLiteral("Pas encore disponible")) << d.name.toStdString();
        }
    }
    // Once a feature installs its action, the entry follows its rule.
    w.controller()->setAction(QStringLiteral("MNEditionRechercher"), [] {});
    EXPECT_TRUE(w.action(QStringLiteral("MNEditionRechercher"))->isEnabled());
    EXPECT_NE(w.action(QStringLiteral("MNEditionRechercher"))->toolTip(), QStringLiteral("Pas encore disponible"));
    // Tool-bar buttons of missing features are disabled too.
    ASSERT_NE(w.toolBar()->button(QStringLiteral("SauveEcran.Precedent")), nullptr);
    // The button of a missing feature is disabled but keeps its own tip, not the menu's "not yet
    // available" one.
    EXPECT_FALSE(w.toolBar()->button(QStringLiteral("SauveEcran.Precedent"))->isEnabled());
    EXPECT_TRUE(w.toolBar()->button(QStringLiteral("SauveEcran.Precedent"))->toolTip().startsWith(u"Ecran précédent"));
}

TEST_F(PrincipWindowTest, MenuEntryReachesItsCommand)
{
    RecordingShell shell;
    setAppShell(&shell);
    MainSession session(nullptr);
    PrincipWindow w(session);
    // Quitting without saving records true, and the plain quit records false, in that order.
    w.action(QStringLiteral("MNFichierQuitterSansSauverConfig"))->trigger();
    w.action(QStringLiteral("MNFichierQuitter"))->trigger();
    EXPECT_EQ(shell.quits, (std::vector<bool>{true, false}));

    int runs = 0;
    w.controller()->setAction(QStringLiteral("MNLectureViderAffichage"), [&runs] { ++runs; });
    // The list counts are set before triggering, since the entry's rule may read them. The button
    // and the menu entry share one installed action, so runs reaches 2.
    w.controller()->setListCounts(4, 0);
    w.toolBar()->button(QStringLiteral("ViderAffichage"))->trigger();
    w.action(QStringLiteral("MNLectureViderAffichage"))->trigger();
    EXPECT_EQ(runs, 2);

    // Closing the window hands over to the shut-down sequence and stays open meanwhile.
    QCloseEvent close;
    // The event is ignored, so the window stays open, and the hand-over adds a third, non-saving
    // quit.
    QCoreApplication::sendEvent(&w, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(shell.quits.size(), 3u);
    EXPECT_FALSE(shell.quits.back());
}

TEST_F(PrincipWindowTest, RulesShowOnTheActions)
{
    MainSession session(nullptr);
    PrincipWindow w(session);
    Princip *p = w.controller();
    for (const char *n : {"MNFichierRenFichier", "MNFichierRenTAG"})
        p->setAction(QString::fromLatin1(n), [] {});
    config().set(u"SafeFileFM", true);
    // With SafeFileFM on and counts of 5 and 2, renaming one file is disabled while renaming by
    // tag is enabled.
    p->setListCounts(5, 2);
    QAction *one = w.action(QStringLiteral("MNFichierRenFichier"));
    QAction *tag = w.action(QStringLiteral("MNFichierRenTAG"));
    EXPECT_FALSE(one->isEnabled());
    EXPECT_TRUE(tag->isEnabled());

    // Opening a menu refreshes the entries whose rules read files or settings.
    config().set(u"SafeFileFM", false);
    QMenu *fichier = w.menuBar()->findChild<QMenu *>(QStringLiteral("MNFichier"));
    ASSERT_NE(fichier, nullptr);
    Q_EMIT fichier->aboutToShow();
    EXPECT_FALSE(tag->isEnabled());

    // The error log entry stays disabled until the log file exists and the help menu is opened
    // again.
    EXPECT_FALSE(w.action(QStringLiteral("MNAideJournalErreurs"))->isEnabled());
    writeFile(appDirs().errorLogFile(), "x\r\n");
    QMenu *aide = w.menuBar()->findChild<QMenu *>(QStringLiteral("MNAide"));
    Q_EMIT aide->aboutToShow();
    EXPECT_TRUE(w.action(QStringLiteral("MNAideJournalErreurs"))->isEnabled());

    // A Media_View_File of 1 checks the tag v1 view mode and unchecks the file name mode once the
    // menu refreshes.
    config().set(u"Media_View_File", 1);
    QMenu *affichage = w.menuBar()->findChild<QMenu *>(QStringLiteral("MNAffichage"));
    Q_EMIT affichage->aboutToShow();
    EXPECT_TRUE(w.action(QStringLiteral("MNAffichageModeTagV1"))->isChecked());
    EXPECT_FALSE(w.action(QStringLiteral("MNAffichageModeNomFichier"))->isChecked());

    p->setSupplementsVisible(true);
    EXPECT_TRUE(w.action(QStringLiteral("MNOptionSupplement"))->isVisible());
}

TEST_F(PrincipWindowTest, StatusBarHasFivePanels)
{
    MainSession session(nullptr);
    PrincipWindow w(session);
    // The panels are labels named StatusPanel1 to StatusPanel5.
    const auto panels = w.statusBar()->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^StatusPanel[1-5]$")));
    EXPECT_EQ(panels.size(), 5);
    w.setStatusPanel(1, QStringLiteral("0/3 objet(s)"));
    w.setStatusPanel(4, QStringLiteral("Rock.m3u"));
    // Setting panel 6, past the five, must leave panels 1 and 4 as read back below.
    w.setStatusPanel(6, QStringLiteral("ignoré"));
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("0/3 objet(s)"));
    EXPECT_EQ(w.statusPanel(4), QStringLiteral("Rock.m3u"));
    // The second panel follows the list mode.
    EXPECT_EQ(w.statusPanel(2), QStringLiteral("Répertoire"));
    w.controller()->setListMode(QStringLiteral("/3"));
    EXPECT_EQ(w.statusPanel(2), QStringLiteral("En cours"));

    EXPECT_NE(w.selectorArea(), nullptr);
    EXPECT_NE(w.listArea(), nullptr);
    EXPECT_TRUE(w.splitter()->isAncestorOf(w.selectorArea()));
    EXPECT_TRUE(w.splitter()->isAncestorOf(w.listArea()));
}

TEST_F(PrincipWindowTest, LayoutFromSettings)
{
    // Worked numbers: 9000 and 6000 become 600 by 400, a division by 15. A selector width of 70 is
    // raised to 2500, which gives the splitter about 2500/15, roughly 166 pixels.
    config().set(u"Width1", 9000);
    config().set(u"Height1", 6000);
    config().set(u"Left1", 150);
    config().set(u"Top1", 300);
    config().set(u"TV_FM_Widht", 70.0);
    MainSession session(nullptr);
    PrincipWindow w(session);
    w.applyLayout();
    EXPECT_EQ(w.width(), 600);
    EXPECT_EQ(w.height(), 400);
    // The selector is raised to its minimum width and the raised width is kept.
    EXPECT_DOUBLE_EQ(config().real(u"TV_FM_Widht"), 2500.0);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_NEAR(w.splitter()->sizes().first(), 2500 / 15, 2);
}

TEST_F(PrincipWindowTest, RollAndUnroll)
{
    MainSession session(nullptr);
    PrincipWindow w(session);
    w.resize(600, 400);
    w.show();
    QCoreApplication::processEvents();
    // Rolling shrinks the window below 100 pixels high, hides the status bar and checks the roll
    // entry. A second toggle restores the 400-pixel height.
    w.controller()->toggleRolled();
    EXPECT_LT(w.height(), 100);
    EXPECT_FALSE(w.statusBar()->isVisible());
    EXPECT_TRUE(w.action(QStringLiteral("MNOptionSupplementFenetreRoulee"))->isChecked());
    w.controller()->toggleRolled();
    EXPECT_EQ(w.height(), 400);
    EXPECT_TRUE(w.statusBar()->isVisible());
}

TEST_F(PrincipWindowTest, ChoiceDialog)
{
    // "Début" carries true in its third field and is passed over by the preselection, which lands
    // on "prec".
    const std::vector<ChoiceEntry> entries{{QStringLiteral("&Début"), QStringLiteral("debut"), true},
                                           {QStringLiteral("&Précédent"), QStringLiteral("prec")},
                                           {QStringLiteral("&Suivant"), QStringLiteral("suiv")}};
    ChoiceDialog d(QStringLiteral("Mémoire écran"), entries);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Mémoire écran"));
    // The first enabled option is preselected.
    EXPECT_EQ(d.chosenKey(), QStringLiteral("prec"));
    // Radio buttons are numbered from 0, so Opt2 is the third entry, "suiv".
    d.findChild<QRadioButton *>(QStringLiteral("Opt2"))->setChecked(true);
    EXPECT_EQ(d.chosenKey(), QStringLiteral("suiv"));
    EXPECT_EQ(d.findChild<QPushButton *>(QStringLiteral("CmdOK"))->text(), QStringLiteral("&OK"));
    EXPECT_EQ(d.findChild<QPushButton *>(QStringLiteral("CmdAnnuler"))->text(), QStringLiteral("Annu&ler"));
    // The question stands in the box; the box is wide enough for a long caption.
    EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("Invite"))->text(), QStringLiteral("Mémoire écran\u00A0:"));
    const QString longTitle = QStringLiteral("Renommer fichier(s) suivant Tag, un titre de boîte bien plus long que ses choix");
    ChoiceDialog wide(longTitle, {{QStringLiteral("Tag MP3 v1"), QStringLiteral("1")}});
    wide.show();
    // The box grows past the long caption's advance, so the question is never clipped by the
    // narrow choices.
    EXPECT_GT(wide.width(), wide.fontMetrics().horizontalAdvance(longTitle));
}

TEST_F(PrincipWindowTest, ToolBarCustomisation)
{
    ToolBarDialog d(defaultToolBar());
    EXPECT_EQ(d.keys(), defaultToolBar());
    // Remove the first button, add a listing button after the new first one, then reset.
    d.currentList()->setCurrentRow(0);
    // Removing row 0 leaves "Pause" first.
    d.removeSelected();
    EXPECT_EQ(d.keys().first(), QStringLiteral("Pause"));
    const auto found = d.availableList()->findItems(
        QStringLiteral("Regénère liste fichiers média suivant tous répertoires configurés"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    d.availableList()->setCurrentItem(found.first());
    d.currentList()->setCurrentRow(0);
    // addSelected inserts after the current row 0, so "ChansonRepertoires" becomes second.
    d.addSelected();
    EXPECT_EQ(d.keys().mid(0, 2), (QStringList{QStringLiteral("Pause"), QStringLiteral("ChansonRepertoires")}));

    MainSession session(nullptr);
    PrincipWindow w(session);
    // After setToolBarKeys, the window's tool bar has buttons only for the listed keys:
    // "ChansonRepertoires" now has one, and "Play" has none.
    w.controller()->setToolBarKeys(d.keys());
    EXPECT_NE(w.toolBar()->button(QStringLiteral("ChansonRepertoires")), nullptr);
    EXPECT_EQ(w.toolBar()->button(QStringLiteral("Play")), nullptr);
    ASSERT_TRUE(w.controller()->saveToolBarLayout());

    // Reset brings back the default key list whatever was edited.
    d.resetToDefault();
    EXPECT_EQ(d.keys(), defaultToolBar());
}

} // namespace

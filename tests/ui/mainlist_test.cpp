/*
 * Each test builds a MainSession and a PrincipWindow over a fixture folder holding one tagged MP3
 * and one blank MP3. It drives them through menu actions, tool keys, selection changes, synthetic
 * mouse events or the session's list commands. It then reads back the list's paths and cells, the
 * status-bar panels and the controller's state. FakeServices records what the shell, the prompter
 * and the event pump are asked for, instead of showing or running it. The configuration is reset
 * before and after each test, and a test sets the options that shape a window before building that
 * window.
 */
#include "app/listcoordinator.h"
// The media file list inside the main window: commands reach it, its state drives the rules, its panels
// show in the status bar, long listings hold the menus.
#include "app/princip.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "selector/collectionscan.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"
#include "ui/medialistview.h"
#include "ui/princip.h"
#include "ui/toolbar.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeView>
#include "support/qtprint.h"

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

const QString kTitle = QStringLiteral("Titre du fichier média");
const QString kArtist = QStringLiteral("Artiste\u00A0");
const QString kAlbum = QStringLiteral("Album\u00A0");
const QString kFileName = QStringLiteral("Nom fichier");

// Pads the text with zero bytes, or cuts it, to exactly size bytes, the fixed width of an ID3v1
// field; "Titre V1" (8 bytes) becomes 30 bytes, 22 of them zero.
QByteArray latinField(const char *text, int size)
{
    QByteArray b(text);
    b.resize(size, '\0');
    return b;
}

// An MP3 body with an ID3v2 tag in front and an ID3v1 block at the end, each with its own title.
QByteArray taggedMp3()
{
    // Each text frame starts with one zero byte, the ID3v2 text-encoding byte for Latin-1,
    // followed by its text.
    const QByteArray frames = id3Frame("TIT2", QByteArray(1, '\0') + "Titre V2")
        + id3Frame("TPE1", QByteArray(1, '\0') + "Artiste V2") + id3Frame("TALB", QByteArray(1, '\0') + "Album V2");
    // The ID3v1 block comes to 128 bytes: "TAG" (3), then title, artist and album (30 each), year
    // (4), comment (30), and the single genre byte appended below.
    QByteArray v1 = "TAG" + latinField("Titre V1", 30) + latinField("Artiste V1", 30) + latinField("Album V1", 30)
        + "1999" + latinField("", 30);
    v1.append(char(17));
    // The 2048 zero bytes stand for the audio between the two tags, so the ID3v1 block ends up in
    // the file's last 128 bytes, where ID3v1 readers look.
    return id3Tag(3, frames, 64) + QByteArray(2048, '\0') + v1;
}

class MainListTest : public ::testing::Test {
protected:
    // Logs and user configuration go into a fresh folder of the test's own. The two files are
    // written and their folder becomes the single, current media directory; if adding it fails,
    // ASSERT_EQ ends SetUp.
    void SetUp() override
    {
        config().resetDefaults();
        const QString root = freshDir(QStringLiteral("mainlist"));
        appDirs().logDir = root + u'/';
        appDirs().userCfgDir = root + QStringLiteral("/cfg/");
        config().set(u"SafeConfig", true);
        config().set(u"Media_File_ShowFilterOnly", true);
        music = root + QStringLiteral("/Musique/");
        // The name follows the "artist - album - title" pattern that the file-name display mode
        // splits into Art1, Alb1 and Tit1.
        tagged = writeFile(music + QStringLiteral("Art1 - Alb1 - Tit1.mp3"), taggedMp3());
        plain = writeFile(music + QStringLiteral("Seul.mp3"), QByteArray(512, '\0'));
        ASSERT_EQ(addMediaDirectory(music, -1, true), DirAdded);
        setCurrentMediaDirectory(music);
    }
    void TearDown() override { config().resetDefaults(); }

    // Header texts of the detail view's visible columns in model order; hidden columns are
    // skipped, so the result is the layout the user sees.
    static QStringList shownHeaders(PrincipWindow &w)
    {
        QTreeView *v = w.mediaListView()->details();
        QStringList h;
        for (int i = 0; i < v->model()->columnCount(); ++i)
            if (!v->isColumnHidden(i))
                h << v->model()->headerData(i, Qt::Horizontal).toString();
        return h;
    }
    static QString cell(PrincipWindow &w, int row, int column)
    {
        return w.mediaList()->data(w.mediaList()->index(row, column)).toString();
    }
    // Replaces the selection with whole rows and makes the first given row current without
    // changing the selection. It then calls click() so the list reacts as to a user's click. rows
    // must not be empty, since its first element is read.
    static void select(PrincipWindow &w, std::initializer_list<int> rows)
    {
        MediaList *l = w.mediaList();
        l->selection()->clearSelection();
        for (int r : rows)
            l->selection()->select(l->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        l->selection()->setCurrentIndex(l->index(*rows.begin(), 0), QItemSelectionModel::NoUpdate);
        l->click();
    }
    // Emitting aboutToShow without opening the menu runs what refreshes its entries before
    // display, such as the enabled state of MNAffichageLargeurAuto. ASSERT_NE here leaves only
    // this helper, not the calling test.
    static void openMenu(PrincipWindow &w, const char *name)
    {
        QMenu *m = w.menuBar()->findChild<QMenu *>(QString::fromLatin1(name));
        ASSERT_NE(m, nullptr);
        Q_EMIT m->aboutToShow();
    }

    FakeServices fakes;
    QString music, tagged, plain;
};

TEST_F(MainListTest, MenuAndToolBarReachTheListCommands)
{
    MainSession session(nullptr);
    PrincipWindow w(session);
    w.action(QStringLiteral("MNLectureAfficherRepertoire"))->trigger();
    // With one media directory the command lists it in "Répertoire" mode: panel 1 counts the two
    // lines, panel 2 names the mode and ModeListe is saved as "/0".
    EXPECT_EQ(w.mediaList()->paths(), (QStringList{tagged, plain}));
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("2 objet(s)"));
    EXPECT_EQ(w.statusPanel(2), QStringLiteral("Répertoire"));
    EXPECT_EQ(w.controller()->state().lineCount, 2);
    EXPECT_EQ(config().text(u"ModeListe"), QStringLiteral("/0"));

    // "Répertoires" from the tool bar waits while exactly one media directory is configured.
    Princip *p = w.controller();
    EXPECT_FALSE(p->toolEnabled(QStringLiteral("ChansonRepertoires")));
    const QString other = freshDir(QStringLiteral("autre")) + u'/';
    const QString third = writeFile(other + QStringLiteral("Trois.mp3"), QByteArray(64, '\0'));
    ASSERT_EQ(addMediaDirectory(other, -1, true), DirAdded);
    w.action(QStringLiteral("MNLectureAfficherRepertoire"))->trigger(); // the state learns the new count
    p->runToolKey(QStringLiteral("ChansonRepertoires"));
    // With two directories the tool lists both, the third file included, switches to selection
    // mode and stores "/1".
    EXPECT_EQ(w.mediaList()->paths(), (QStringList{tagged, plain, third}));
    EXPECT_EQ(w.statusPanel(2), QStringLiteral("Sélection"));
    EXPECT_EQ(p->state().listMode, QStringLiteral("/1"));

    // The same list, shown by icons, then back in details; the check marks follow.
    w.action(QStringLiteral("MNOptionSupplementGrandesIcones"))->trigger();
    EXPECT_EQ(w.mediaList()->view(), MediaList::View::LargeIcons);
    EXPECT_TRUE(w.action(QStringLiteral("MNOptionSupplementGrandesIcones"))->isChecked());
    EXPECT_FALSE(w.action(QStringLiteral("MNAffichageDetails"))->isChecked());
    w.action(QStringLiteral("MNAffichageDetails"))->trigger();
    EXPECT_EQ(w.mediaList()->view(), MediaList::View::Details);
    EXPECT_TRUE(w.action(QStringLiteral("MNAffichageDetails"))->isChecked());
}

TEST_F(MainListTest, ColumnsFollowTheDisplayMode)
{
    MainSession session(nullptr);
    PrincipWindow w(session);
    w.session().lists().listCurrentDirectory();
    // Four columns in the starting display mode, and the title comes from the file name, not from
    // either tag.
    EXPECT_EQ(shownHeaders(w), (QStringList{kTitle, kArtist, kAlbum, kFileName}));
    EXPECT_EQ(cell(w, 0, 0), QStringLiteral("Tit1"));
    EXPECT_EQ(w.statusPanel(3), QStringLiteral("Nom"));

    struct Case {
        const char *entry;
        QString panel, title, artist;
    };
    // The tagged file holds different titles and artists in its ID3v2 and ID3v1 blocks, so row 0,
    // the tagged file, shows which source each mode reads.
    const Case cases[] = {
        {"MNAffichageModeTagV2", QStringLiteral("Tag2"), QStringLiteral("Titre V2"), QStringLiteral("Artiste V2")},
        {"MNAffichageModeTagV1", QStringLiteral("Tag1"), QStringLiteral("Titre V1"), QStringLiteral("Artiste V1")},
        {"MNAffichageModeNomFichier", QStringLiteral("Nom"), QStringLiteral("Tit1"), QStringLiteral("Art1")},
    };
    for (const Case &c : cases) {
        QAction *a = w.action(QString::fromLatin1(c.entry));
        a->trigger();
        EXPECT_TRUE(a->isChecked()) << c.entry;
        EXPECT_EQ(w.statusPanel(3), c.panel) << c.entry;
        EXPECT_EQ(w.mediaList()->paths(), (QStringList{tagged, plain})) << c.entry;
        EXPECT_EQ(cell(w, 0, 0), c.title) << c.entry;
        EXPECT_EQ(cell(w, 0, 1), c.artist) << c.entry;
        const QStringList tagColumns{kTitle, kArtist, kAlbum, QStringLiteral("Genre"), QStringLiteral("Année"), kFileName};
        // Both tag modes show six columns, adding Genre and Année; the file-name mode keeps four.
        EXPECT_EQ(shownHeaders(w), c.panel == u"Nom" ? (QStringList{kTitle, kArtist, kAlbum, kFileName}) : tagColumns)
            << c.entry;
    }

    // The compact layout: one visible column holding title, artist and album, headers hidden.
    config().set(u"LV_ColsReduit", true);
    // The compact option takes effect on the open window through this call.
    w.session().lists().applyListDisplaySettings();
    EXPECT_EQ(shownHeaders(w), QStringList{kTitle});
    EXPECT_FALSE(w.mediaListView()->details()->header()->isVisibleTo(&w));
    // In compact layout the one column joins title, artist and album with " - ".
    EXPECT_EQ(cell(w, 0, 0), QStringLiteral("Tit1 - Art1 - Alb1"));
    EXPECT_EQ(w.mediaList()->count(), 2);
    openMenu(w, "MNAffichage");
    // Automatic width is not offered in compact layout, even with the menu refreshed.
    EXPECT_FALSE(w.action(QStringLiteral("MNAffichageLargeurAuto"))->isEnabled());
}

TEST_F(MainListTest, RulesFollowTheListAndItsSelection)
{
    config().set(u"SafeFileFM", true);
    config().set(u"LV_Col_AutoWidht", false);
    // The fake shell maps the mp3 extension to a program, which the external tool key names below.
    fakes.shell.defaultApps.insert(QStringLiteral("mp3"), QStringLiteral("/usr/bin/lecteur"));
    MainSession session(nullptr);
    PrincipWindow w(session);
    Princip *p = w.controller();
    // Gives rename an action that does nothing; only its enabled state is checked here.
    p->setAction(QStringLiteral("MNFichierRenFichier"), [] {});
    w.session().lists().listCurrentDirectory();
    // The row is taken as addLine's result minus one; Parti.mp3 is never written, so this line's
    // file is missing.
    const int missing = w.mediaList()->addLine(music + QStringLiteral("Parti.mp3")) - 1;
    QAction *rename = w.action(QStringLiteral("MNFichierRenFichier"));
    QAction *explore = w.action(QStringLiteral("MNOptionSupplementExplorer"));

    struct Case {
        std::initializer_list<int> rows;
        bool renameEnabled, exploreEnabled, externalEnabled;
    };
    // One existing line enables all three; one missing file disables only rename; two lines
    // disable all three.
    const Case cases[] = {
        {{0}, true, true, true},
        {{missing}, false, true, true},
        {{0, 1}, false, false, false},
    };
    for (const Case &c : cases) {
        select(w, c.rows);
        EXPECT_EQ(rename->isEnabled(), c.renameEnabled) << *c.rows.begin() << " of " << c.rows.size();
        EXPECT_EQ(explore->isEnabled(), c.exploreEnabled) << *c.rows.begin() << " of " << c.rows.size();
        EXPECT_EQ(p->toolEnabled(p->externalButtonKey()), c.externalEnabled) << c.rows.size();
    }
    select(w, {0});
    // The key joins "ProgramExternal" and the default application's path with '|'.
    EXPECT_EQ(p->externalButtonKey(), QStringLiteral("ProgramExternal|/usr/bin/lecteur"));
    explore->trigger();
    // Explore asks the shell to show the selected file, which the fake records.
    EXPECT_EQ(fakes.shell.shown, QStringList{tagged});

    // The automatic-width entry follows LV_Col_AutoWidht each time the menu is about to show:
    // enabled while the option is off, disabled once it is on.
    openMenu(w, "MNAffichage");
    EXPECT_TRUE(w.action(QStringLiteral("MNAffichageLargeurAuto"))->isEnabled());
    config().set(u"LV_Col_AutoWidht", true);
    openMenu(w, "MNAffichage");
    EXPECT_FALSE(w.action(QStringLiteral("MNAffichageLargeurAuto"))->isEnabled());

    // Forcing the selection mode leaves the lines as they are.
    w.action(QStringLiteral("MNOptionSupplementForcerSelection"))->trigger();
    EXPECT_EQ(w.statusPanel(2), QStringLiteral("Sélection"));
    // All three lines stay, the missing one included.
    EXPECT_EQ(w.mediaList()->count(), 3);
}

TEST_F(MainListTest, StatusBarCountsAndAnswersDoubleClicks)
{
    MainSession session(nullptr);
    PrincipWindow w(session);
    w.show();
    w.session().lists().listCurrentDirectory();
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("2 objet(s)"));
    w.mediaList()->selection()->select(w.mediaList()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QWidget *viewport = w.mediaListView()->details()->viewport();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // A left-button release on the viewport makes the list read the selection set above: panel 1
    // shows selected/total, 1/2, and the state holds row 1's path, plain.
    QApplication::sendEvent(viewport, &release);
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("1/2 objet(s)"));
    EXPECT_EQ(w.controller()->state().selectedCount, 1);
    EXPECT_EQ(w.controller()->state().selectedPath, plain);

    QLabel *panel2 = w.statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel2"));
    ASSERT_NE(panel2, nullptr);
    // A double-click on panel 2 opens exactly one information box naming the current directory,
    // with a non-breaking space before the colon.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), panel2->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel2, &dbl);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Répertoire\u00A0: ") + music);
    EXPECT_TRUE(fakes.prompter.last().title.endsWith(QStringLiteral(" : Information mode actuelle")));
}

TEST_F(MainListTest, MissingFileLine)
{
    config().set(u"Fichier_DateCreated", true);
    config().set(u"Fichier_DateModified", true);
    MainSession session(nullptr);
    PrincipWindow w(session);
    w.session().lists().restoreLastList(QString()); // the layout of the settings above
    // The folder does not exist; the title column takes the part after " - ", "Titre".
    const int row = w.mediaList()->addLine(QStringLiteral("/nulle/part/Art - Titre.mp3")) - 1;
    ASSERT_GE(row, 0);
    const QStringList headers = shownHeaders(w);
    const auto at = [&](const char *h) { return cell(w, row, int(headers.indexOf(QString::fromUtf8(h)))); };
    EXPECT_EQ(at("Titre du fichier média"), QStringLiteral("Titre"));
    // A missing file shows 01/01/0001 for its dates and carries the <Inexistant> prefix in its
    // name column.
    EXPECT_EQ(at("Date création"), QStringLiteral("01/01/0001"));
    EXPECT_EQ(at("Date modif."), QStringLiteral("01/01/0001"));
    EXPECT_EQ(at("Nom fichier"), QStringLiteral("<Inexistant>/nulle/part/Art - Titre.mp3"));
    // Row 0 is a file on disk, so its creation date differs from the placeholder.
    EXPECT_NE(at("Date création"), cell(w, 0, int(headers.indexOf(QStringLiteral("Date création")))));
}

TEST_F(MainListTest, LongListingHoldsTheMenusAndCanBeStopped)
{
    // Thirty more files make 32 with the fixture's two, enough for several pump steps during one
    // listing.
    for (int i = 0; i < 30; ++i)
        writeFile(music + QStringLiteral("n%1.mp3").arg(i, 2, 10, QLatin1Char('0')), QByteArray(16, '\0'));
    MainSession session(nullptr);
    PrincipWindow w(session);
    QAction *again = w.action(QStringLiteral("MNLectureAfficherRepertoires"));
    QShortcut *escape = nullptr;
    for (QShortcut *s : w.findChildren<QShortcut *>())
        if (s->key() == QKeySequence(Qt::Key_Escape))
            escape = s;
    ASSERT_NE(escape, nullptr);

    MediaLister lister(*w.mediaList());
    // An interval of 0 lets the fake pump run during the listing; the stop at 12 lines below
    // relies on it.
    lister.setPumpInterval(0);
    bool heldMenus = true;
    QString progress;
    // At each pump step the menus must stay held (re-list action disabled, state busy), panel 4's
    // progress text is kept, and at 12 lines Escape's shortcut fires as a key press would.
    fakes.pump.onPump = [&] {
        heldMenus = heldMenus && !again->isEnabled() && w.controller()->state().busy;
        progress = w.statusPanel(4);
        if (w.mediaList()->count() == 12)
            Q_EMIT escape->activated();
    };
    lister.listDirectory(music, QStringLiteral("*.mp3"), false, false, false);
    EXPECT_TRUE(heldMenus);
    EXPECT_TRUE(progress.startsWith(QStringLiteral("Chargement en cours : ")));
    // The listing stops where Escape fired: 12 lines, the stop message in panel 4, the count in
    // panel 1, and the menus released.
    EXPECT_EQ(w.mediaList()->count(), 12);
    EXPECT_EQ(w.statusPanel(4), QStringLiteral("Chargement interrompu"));
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("12 objet(s)"));
    EXPECT_FALSE(w.controller()->state().busy);
    EXPECT_TRUE(again->isEnabled());

    // The next listing runs to its end.
    fakes.pump.onPump = nullptr;
    w.session().lists().listCurrentDirectory();
    // 30 written here plus the fixture's two; panel 4 is empty when a listing ends normally.
    EXPECT_EQ(w.mediaList()->count(), 32);
    EXPECT_EQ(w.statusPanel(4), QString());
}

TEST_F(MainListTest, CounterGrowsWhileLinesLoadAndFollowsTheSelection)
{
    for (int i = 0; i < 30; ++i)
        writeFile(music + QStringLiteral("n%1.mp3").arg(i, 2, 10, QLatin1Char('0')), QByteArray(16, '\0'));
    MainSession session(nullptr);
    PrincipWindow w(session);
    // A stale count set first, so whatever seen collects comes from the listing itself.
    w.setStatusPanel(1, QStringLiteral("1 objet(s)"));
    MediaLister lister(*w.mediaList());
    lister.setPumpInterval(0);
    QStringList seen;
    fakes.pump.onPump = [&] { seen << w.statusPanel(1); };
    lister.listDirectory(music, QStringLiteral("*.mp3"), false, false, false);
    fakes.pump.onPump = nullptr;
    // Both 10 and 25 show panel 1 updated while lines arrive, not only at the end; seen is printed
    // on failure.
    EXPECT_TRUE(seen.contains(QStringLiteral("10 objet(s)"))) << seen.join(u',').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("25 objet(s)"))) << seen.join(u',').toStdString();
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("32 objet(s)"));

    // A plain count stays a count; a counter of the selection follows it however it changes.
    MediaList *l = w.mediaList();
    l->selection()->select(l->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("32 objet(s)"));
    // ForcerSelection turns the plain count into a selected/total counter that takes in the row 3
    // selected earlier.
    w.action(QStringLiteral("MNOptionSupplementForcerSelection"))->trigger();
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("1/32 objet(s)"));
    l->selection()->clearSelection();
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("0/32 objet(s)"));
    l->selection()->setCurrentIndex(l->index(5, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("1/32 objet(s)"));
    l->selection()->select(QItemSelection(l->index(0, 0), l->index(3, 0)),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows 0 to 3 join row 5: five selected out of 32.
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("5/32 objet(s)"));

    // Emptied by "Vider l'affichage": no count of lines that are gone.
    w.action(QStringLiteral("MNLectureViderAffichage"))->trigger();
    EXPECT_EQ(l->count(), 0);
    // The emptied list shows 0/0; the counter stays a selection counter.
    EXPECT_EQ(w.statusPanel(1), QStringLiteral("0/0 objet(s)"));
}

TEST_F(MainListTest, SelectorStatusTextEndsWithTheBuildWhateverWayItEnds)
{
    MainSession session(nullptr);
    PrincipWindow w(session);
    // The status a selector build would send: its text for argument 2, then a second line naming
    // the object being built.
    const QString building = CollectionScan::statusText(2) + QStringLiteral("\nObjet Années");
    const SelectorHooks &hooks = selectorHooks();
    ASSERT_TRUE(hooks.running && hooks.status);

    // A whole build, and F5 on the tree.
    w.setStatusPanel(4, QStringLiteral("Ma playlist"));
    // Whatever panel 4 held before a build is what it shows after; a whole build and F5 both leave
    // "Ma playlist".
    session.buildSelector(false);
    EXPECT_EQ(w.statusPanel(4), QStringLiteral("Ma playlist"));
    w.action(QStringLiteral("MNAffichageActualiser"))->trigger();
    EXPECT_EQ(w.statusPanel(4), QStringLiteral("Ma playlist"));

    // A build started while another one runs.
    hooks.running(true);
    hooks.status(building);
    hooks.running(true);
    hooks.status(building);
    // The status's two lines are joined with a space in panel 4.
    EXPECT_EQ(w.statusPanel(4), QStringLiteral("Initialisation du sélecteur hiérarchique... (Mode Tag v2.3) Objet Années"));
    hooks.running(false);
    hooks.running(false);
    // Two starts take two ends; after the second, panel 4 shows the text saved before the first.
    EXPECT_EQ(w.statusPanel(4), QStringLiteral("Ma playlist"));

    // A build stopped on its way (Escape, or a command that stops what runs).
    hooks.running(true);
    hooks.status(building);
    // A cancel during the build makes its end show the stop message instead of the saved text, and
    // it releases the busy state.
    session.lists().cancelListing();
    hooks.running(false);
    EXPECT_EQ(w.statusPanel(4), QStringLiteral("Chargement interrompu"));
    EXPECT_FALSE(w.controller()->state().busy);
}

TEST_F(MainListTest, StartUpRestoresTheDirectoryAndTheCommandLineFile)
{
    const QString outside = writeFile(freshDir(QStringLiteral("ailleurs")) + QStringLiteral("/Invité.mp3"), "x");
    struct Case {
        QString file;
        QStringList paths;
        QString mode;
        int selected; // -1: none
    };
    // ModeListe is "/3" before each start. With no command-line file, the directory is listed in
    // mode /0 and nothing is selected or played. A file inside it is selected and played within
    // that listing. A file outside it is appended as a third line in mode /1.
    const Case cases[] = {
        {QString(), {tagged, plain}, QStringLiteral("/0"), -1},
        {plain, {tagged, plain}, QStringLiteral("/0"), 1},
        {outside, {tagged, plain, outside}, QStringLiteral("/1"), 2},
    };
    for (const Case &c : cases) {
        config().set(u"ModeListe", QStringLiteral("/3"));
        MainSession session(nullptr);
        PrincipWindow w(session);
        QStringList played;
        // Records what start-up hands to the player instead of playing it.
        w.session().lists().setCommandLinePlayer([&](const QString &f) { played << f; });
        w.session().lists().restoreLastList(c.file);
        EXPECT_EQ(w.mediaList()->paths(), c.paths) << c.file.toStdString();
        EXPECT_EQ(w.controller()->state().listMode, c.mode) << c.file.toStdString();
        // Panel 2 shows the word that MediaList gives for the mode.
        EXPECT_EQ(w.statusPanel(2), MediaList::listModeWord(c.mode));
        if (c.selected < 0) {
            EXPECT_EQ(w.mediaList()->selectedCount(), 0);
            EXPECT_TRUE(played.isEmpty());
        } else {
            EXPECT_EQ(w.mediaList()->selectedPaths(), QStringList{c.file});
            EXPECT_EQ(w.controller()->state().selectedPath, c.file);
            EXPECT_EQ(played, QStringList{c.file});
        }
    }
}

} // namespace

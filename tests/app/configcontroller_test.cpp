/*
 * Tests for ConfigController, driven against a RecordingHost that stands in for the main window
 * and logs each request the dialog makes. Each test opens a controller and changes fields with
 * setValue or the page helpers. It then ends with accept (OK, on a given page) or cancel, and
 * checks the global config(), the profile session and the logged host calls. Some settings are
 * written at once ("live") and cancel must undo them; others are written only by accept, and only
 * after its checks pass. The last confirmed page is static state shared by every controller, so
 * SetUp forgets it before each test.
 */
#include "app/configcontroller.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/profiles.h"
#include "library/mediadirs.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace au;

namespace {

// Records what the dialog asks of the main window.
struct RecordingHost : ConfigHost {
    // Log of host requests in the order they arrived; tests compare the whole list, so both the
    // count and the order of the calls are checked.
    QStringList calls;
    // Widths that maxWidthsClicked(false) copies into the maximum-width settings: the tests expect
    // index 0 as LV_ColTitle_WidhtMax (1500) and index 1 as LV_ColArtist_WidhtMax (900).
    std::array<int, 3> widths{1500, 900, 1200};
    void redrawList() override { calls << QStringLiteral("redraw"); }
    void setDisplayMode(int mode) override
    {
        // Runs the base version first, so whatever ConfigHost keeps for the mode still happens
        // before the call is logged.
        ConfigHost::setDisplayMode(mode);
        calls << QStringLiteral("mode %1").arg(mode);
    }
    void layoutWindow() override { calls << QStringLiteral("layout"); }
    void fitColumns() override { calls << QStringLiteral("fit"); }
    void boundColumns() override { calls << QStringLiteral("bound"); }
    std::array<int, 3> firstColumnWidths() const override { return widths; }
    void rebuildIndexBranch(bool artists, bool grouped) override
    {
        // Logged as two words so a test can tell an "index artist flat" rebuild from an "index
        // artist grouped" one.
        calls << QStringLiteral("index %1 %2").arg(artists ? "artist" : "album").arg(grouped ? "grouped" : "flat");
    }
    void refreshCommands() override { calls << QStringLiteral("commands"); }
    void playlistDirectoryChanged() override { calls << QStringLiteral("playlists"); }
    void profilesChanged() override { calls << QStringLiteral("profiles"); }
};

// fakes supplies the prompter, whose queued answers reply to each box the controller shows and
// whose records keep the title, text, style and beep count.
struct ConfigControllerTest : ::testing::Test {
    test::FakeServices fakes;
    RecordingHost host;
    void SetUp() override
    {
        // Rebuilt before the paths are set, so no directory from a previous test survives; user
        // and common configuration share one fresh directory.
        appDirs() = AppDirs{};
        appDirs().userCfgDir = test::freshDir(QStringLiteral("cfg")) + u'/';
        appDirs().commonCfgDir = appDirs().userCfgDir;
        appDirs().logDir = test::freshDir(QStringLiteral("log")) + u'/';
        // Defaults first and SafeConfig after, so each test starts with the right to change the
        // configuration switched on.
        config().resetDefaults();
        config().set(u"SafeConfig", true);
        profileSession().reset();
        // The remembered page outlives controllers, so without this one test's OK would decide the
        // next test's initial page.
        ConfigController::forgetLastConfirmedPage();
    }
    void TearDown() override
    {
        // Leaves no borrowed or created profile and no changed setting for the next test.
        profileSession().reset();
        config().resetDefaults();
    }
};

// With no remembered page, the first page opened is the media files page under file access.
TEST_F(ConfigControllerTest, PageTreeAndTheLastConfirmedPage)
{
    ConfigController c(&host);
    c.open();
    const QStringList paths = c.pagePaths();
    // 26 pages with full rights; the profile page is one of them and drops out for a borrowed
    // profile, giving 25 below.
    ASSERT_EQ(paths.size(), 26);
    EXPECT_EQ(paths[2], QStringLiteral("Accès aux fichiers\\Fichiers média"));
    EXPECT_EQ(paths[13], QStringLiteral("Affichage\\Liste des fichiers média\\Généralité"));
    EXPECT_EQ(paths[25], QStringLiteral("Tag\\ID3v2\\Frame(s) à part"));
    EXPECT_TRUE(paths.contains(QStringLiteral("Profils de configuration")));
    EXPECT_EQ(c.initialPage(), QStringLiteral("Accès aux fichiers\\Fichiers média"));

    // An OK on a page makes it the page the next controller opens on.
    ASSERT_TRUE(c.accept(QStringLiteral("Affichage\\Sélecteur hiérarchique")));
    ConfigController again(&host);
    again.open();
    EXPECT_EQ(again.initialPage(), QStringLiteral("Affichage\\Sélecteur hiérarchique"));
    // A cancel leaves the remembered page untouched, so the third controller still opens on the
    // selector page.
    again.cancel();
    ConfigController third(&host);
    third.open();
    EXPECT_EQ(third.initialPage(), QStringLiteral("Affichage\\Sélecteur hiérarchique")) << "a cancel keeps the page of the last OK";

    // Only full rights see the profile page; a remembered page that is gone selects nothing.
    ASSERT_EQ(profileSession().create(QStringLiteral("Paul"), QString(), 2), ProfileSession::Refusal::None);
    // The OK here remembers the profile page, which the borrowed profile below cannot see.
    ASSERT_TRUE(third.accept(QStringLiteral("Profils de configuration")));
    // Borrowing switches the session to the level-2 profile "Paul", which lacks the full rights
    // needed for the profile page.
    ASSERT_TRUE(profileSession().borrow(QStringLiteral("Paul"), QString()));
    ConfigController borrowed(&host);
    borrowed.open();
    EXPECT_FALSE(borrowed.pagePaths().contains(QStringLiteral("Profils de configuration")));
    EXPECT_EQ(borrowed.pagePaths().size(), 25);
    // The remembered page is not in the shorter tree, so no page is preselected instead of falling
    // back to another one.
    EXPECT_TRUE(borrowed.initialPage().isEmpty());
}

// Filters are cleaned as they are left but keep their case on screen; only accept stores them in
// lower case.
TEST_F(ConfigControllerTest, FilterShownCleanStoredLowerCase)
{
    ConfigController c(&host);
    c.open();
    // Empty entries are dropped, including those made by leading, doubled and trailing ';'. For
    // example ";*.MP3;;*.Ogg;" becomes "*.MP3;*.Ogg", which accept stores as "*.mp3;*.ogg".
    EXPECT_EQ(c.filterLeft(QStringLiteral(";*.MP3;;*.Ogg;")), QStringLiteral("*.MP3;*.Ogg"));
    EXPECT_EQ(c.text(QStringLiteral("Media_File_Filter")), QStringLiteral("*.MP3;*.Ogg"));
    ASSERT_TRUE(c.accept(QString()));
    EXPECT_EQ(config().text(u"Media_File_Filter"), QStringLiteral("*.mp3;*.ogg"));
}

// accept works in steps: step 1 is applied, then the separator is checked, and a refusal keeps the
// dialog open with nothing after the check applied.
TEST_F(ConfigControllerTest, RefusedSeparatorKeepsTheDialogAndAppliesNothingAfterStartUp)
{
    ConfigController c(&host);
    c.open();
    c.setValue(QStringLiteral("Start_User_SearchPathFMAuto"), true);
    c.setValue(QStringLiteral("Media_File_SepField"), QStringLiteral("--"));
    c.setValue(QStringLiteral("Img_Path"), QStringLiteral("/Images/Pochettes"));
    c.setValue(QStringLiteral("UpdateInternet"), true);
    // "--" is refused as a field separator, so accept returns false and points at the media files
    // page, whatever page OK was pressed on.
    EXPECT_FALSE(c.accept(QStringLiteral("Démarrage")));
    EXPECT_EQ(c.pageToShow(), QStringLiteral("Accès aux fichiers\\Fichiers média"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Séparateur de champs"));
    // This start-up option belongs to step 1, which is already written when the separator check
    // fails.
    EXPECT_TRUE(config().flag(u"Start_User_SearchPathFMAuto")) << "step 1 comes before the test";
    EXPECT_EQ(config().text(u"Media_File_SepField"), QStringLiteral(" - "));
    EXPECT_NE(config().text(u"Img_Path"), QStringLiteral("/Images/Pochettes/"));
    EXPECT_FALSE(config().flag(u"UpdateInternet"));
    // A refused OK does not remember its page.
    EXPECT_TRUE(ConfigController::lastConfirmedPage().isEmpty());

    // Once the separator is valid, the same controller accepts and the later settings, such as
    // UpdateInternet, are applied.
    c.setValue(QStringLiteral("Media_File_SepField"), QStringLiteral(" _ "));
    ASSERT_TRUE(c.accept(QStringLiteral("Démarrage")));
    EXPECT_EQ(config().text(u"Media_File_SepField"), QStringLiteral(" _ "));
    EXPECT_TRUE(config().flag(u"UpdateInternet"));
}

// A text the configuration cannot store (here a path containing double quotes) is refused by
// accept, and the settings after the check are not applied.
TEST_F(ConfigControllerTest, ATextTheConfigurationCannotHoldKeepsTheDialogOpen)
{
    ConfigController c(&host);
    c.open();
    const QString before = config().text(u"Img_Path");
    c.setValue(QStringLiteral("Media_View_Path"), false);
    // Media_View_Path is set to false just before, so a later value of 1 shows it was never
    // written.
    c.setValue(QStringLiteral("Img_Path"), QStringLiteral("/home/\"x\"/"));
    EXPECT_FALSE(c.accept(QString()));
    // The refusal points at the page holding the refused path.
    EXPECT_EQ(c.pageToShow(), QStringLiteral("Accès aux fichiers\\Autres fichiers"));
    EXPECT_EQ(config().text(u"Img_Path"), before);
    EXPECT_EQ(config().number(u"Media_View_Path"), 1) << "nothing after the check was applied";
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Configuration"));
}

// Paths are trimmed and given a trailing '/', keep their case, and a playlist directory change
// notifies the host only when the result differs from the stored path.
TEST_F(ConfigControllerTest, PathsKeepTheirCaseAndTheCheckedPlaylistChangeRebuildsOnce)
{
    config().set(u"Playlist_Path", QStringLiteral("/home/Léa/Listes/"));
    ConfigController c(&host);
    c.open();
    c.setValue(QStringLiteral("Img_Path"), QStringLiteral("/home/Léa/Pochettes"));
    // " /home/Léa/Listes " trims and gains its '/' to become "/home/Léa/Listes/", the stored
    // value, so no "playlists" call is made.
    c.setValue(QStringLiteral("Playlist_Path"), QStringLiteral(" /home/Léa/Listes "));
    ASSERT_TRUE(c.accept(QString()));
    EXPECT_EQ(config().text(u"Img_Path"), QStringLiteral("/home/Léa/Pochettes/"));
    EXPECT_FALSE(host.calls.contains(QStringLiteral("playlists"))) << "the same directory, trimmed and with its '/'";

    c.open();
    // Differs from the stored path only in case, which still counts as a change, so the host is
    // told exactly once.
    c.setValue(QStringLiteral("Playlist_Path"), QStringLiteral("/home/Léa/LISTES"));
    ASSERT_TRUE(c.accept(QString()));
    EXPECT_EQ(config().text(u"Playlist_Path"), QStringLiteral("/home/Léa/LISTES/"));
    EXPECT_EQ(host.calls.count(QStringLiteral("playlists")), 1);
}

// Live settings change config() and the window while the dialog is open; cancel must put every one
// back and have the window follow.
TEST_F(ConfigControllerTest, CancelRestoresEveryLiveChange)
{
    config().set(u"Media_View_File", 0);
    config().set(u"LV_ColTaille_Visible", false);
    config().set(u"LV_ColTitle_Widht", 1800);
    config().set(u"LV_ColTitle_WidhtMax", 40000.0);
    config().set(u"GlobSecuEnrTagMP3V1", true);
    config().set(u"SafeChild_Text", QStringLiteral("x"));
    ConfigController c(&host);
    c.open();
    c.setValue(QStringLiteral("Media_View_File"), 2);
    c.setValue(QStringLiteral("LV_ColTaille_Visible"), true);
    c.setValue(QStringLiteral("ImgAssociated"), true);
    c.setValue(QStringLiteral("SafeChild_Activated"), true);
    c.childTextLeft(QStringLiteral("Horreur"));
    EXPECT_TRUE(c.setAuthorisation(QStringLiteral("GlobSecuEnrTagMP3V1"), false));
    EXPECT_TRUE(c.setAuthorisation(QStringLiteral("SafePlaylist"), true));
    c.setValue(QStringLiteral("TV_FM_FirstTrie_Artist"), false);
    c.maxWidthsClicked(false);
    // A width set outside the dialog after it opened; the check at the end expects cancel to
    // restore the width seen at open (1800), not this 3000.
    config().set(u"LV_ColTitle_Widht", 3000); // the user dragged a column meanwhile
    // Live: the settings changed at once and the window followed.
    EXPECT_EQ(config().number(u"Media_View_File"), 2);
    EXPECT_TRUE(config().flag(u"LV_ColTaille_Visible"));
    EXPECT_TRUE(config().flag(u"ImgAssociated"));
    EXPECT_TRUE(config().flag(u"SafeChild_Activated"));
    EXPECT_EQ(config().text(u"SafeChild_Text"), QStringLiteral("Horreur"));
    EXPECT_EQ(config().real(u"LV_ColTitle_WidhtMax"), 1500.0);
    // One entry per live change, in the order made: display mode, column visibility and so on,
    // then the commands, the index rebuild for the selector sort option and the column bounds.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("mode 2"), QStringLiteral("redraw"), QStringLiteral("layout"),
                                       QStringLiteral("redraw"), QStringLiteral("redraw"), QStringLiteral("commands"),
                                       QStringLiteral("index artist flat"), QStringLiteral("bound")}));
    host.calls.clear();

    // Cancel restores the values held at open and asks the window to refresh commands, mode,
    // layout and index, in that order.
    c.cancel();
    EXPECT_EQ(config().number(u"Media_View_File"), 0);
    EXPECT_FALSE(config().flag(u"LV_ColTaille_Visible"));
    EXPECT_FALSE(config().flag(u"ImgAssociated"));
    EXPECT_FALSE(config().flag(u"SafeChild_Activated"));
    EXPECT_EQ(config().text(u"SafeChild_Text"), QStringLiteral("x"));
    // Rights changed with setAuthorisation are restored too, both one switched off and one
    // switched on.
    EXPECT_TRUE(config().flag(u"GlobSecuEnrTagMP3V1"));
    EXPECT_FALSE(config().flag(u"SafePlaylist"));
    // Restoring the maximum width brings back 40000 even though the click above had stored 1500
    // from the host's widths.
    EXPECT_EQ(config().real(u"LV_ColTitle_WidhtMax"), 40000.0);
    EXPECT_EQ(config().number(u"LV_ColTitle_Widht"), 1800);
    EXPECT_TRUE(config().flag(u"TV_FM_FirstTrie_Artist"));
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("commands"), QStringLiteral("mode 0"), QStringLiteral("layout"),
                                       QStringLiteral("index artist grouped")}));
    EXPECT_TRUE(c.outcome().cancelled);
}

// OK-time settings are held in the dialog until accept, so cancelling after changing only them
// writes nothing and redraws nothing.
TEST_F(ConfigControllerTest, CancelAfterOnlyOkTimeChangesChangesNothing)
{
    ConfigController c(&host);
    c.open();
    c.setValue(QStringLiteral("Start_User_SearchPathFMAuto"), true);
    c.setValue(QStringLiteral("Start_User_TipOfDay"), false);
    c.cancel();
    EXPECT_FALSE(config().flag(u"Start_User_SearchPathFMAuto"));
    EXPECT_EQ(config().number(u"Start_User_TipOfDay"), 1);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("redraw")));
}

// Without the right to change the configuration, opening clears SafeConfig and disables every
// group, so setValue can no longer write live values.
TEST_F(ConfigControllerTest, WithoutTheRightToChangeTheConfigurationEverythingIsDisabled)
{
    config().set(u"GlobSecuAutorModifConfig", false);
    config().set(u"SafeConfig", true);
    ConfigController c(&host);
    c.open();
    EXPECT_FALSE(config().flag(u"SafeConfig"));
    EXPECT_FALSE(c.enabled(QStringLiteral("SafeConfig")));
    for (const char *key : {"Media_File_Filter", "Start_User_TipOfDay", "ImgAssociated", "SafeFileFM", "MediaDirs",
                            "Media_View_Path", "FrmMedia_Enabled", "UpdateInternet"})
        EXPECT_FALSE(c.enabled(QString::fromLatin1(key))) << key;
    c.setValue(QStringLiteral("SafeConfig"), true);
    c.setValue(QStringLiteral("ImgAssociated"), true);
    c.setValue(QStringLiteral("Start_User_SearchPathFMAuto"), true);
    EXPECT_FALSE(config().flag(u"SafeConfig"));
    EXPECT_FALSE(config().flag(u"ImgAssociated"));
    // accept still succeeds, but the held start-up option is not written and the window gets no
    // call.
    ASSERT_TRUE(c.accept(QStringLiteral("Variables")));
    EXPECT_FALSE(config().flag(u"Start_User_SearchPathFMAuto"));
    EXPECT_TRUE(host.calls.isEmpty());
}

// Ticking SafeConfig enables the groups, but each control then follows its own condition: the
// multiple-window count needs its option, tag columns need a tag display mode, reduced columns
// disable the single-column options, and the album options need Media_View_Path.
TEST_F(ConfigControllerTest, TickingTheRightEnablesTheGroupsByTheirOwnRules)
{
    config().set(u"SafeConfig", false);
    config().set(u"Media_View_File", 0);
    config().set(u"FrmMedia_Enabled", true);
    config().set(u"FrmMedia_Multiple_Enabled", false);
    ConfigController c(&host);
    c.open();
    EXPECT_FALSE(c.enabled(QStringLiteral("Media_File_Filter")));
    c.setValue(QStringLiteral("SafeConfig"), true);
    EXPECT_TRUE(config().flag(u"SafeConfig"));
    EXPECT_TRUE(c.enabled(QStringLiteral("Media_File_Filter")));
    EXPECT_TRUE(c.enabled(QStringLiteral("FrmMedia_RedimAuto")));
    EXPECT_FALSE(c.enabled(QStringLiteral("FrmMedia_Multiple_Count")));
    EXPECT_FALSE(c.enabled(QStringLiteral("LV_ColGenre_Visible"))) << "tag columns wait for a tag mode";
    // The child filter text stays disabled while its own activation switch is off.
    EXPECT_FALSE(c.enabled(QStringLiteral("SafeChild_Text")));
    c.setValue(QStringLiteral("Media_View_File"), 1);
    EXPECT_TRUE(c.enabled(QStringLiteral("LV_ColGenre_Visible")));
    // Reduced columns turn off the per-column controls and the auto width, and enable only their
    // label.
    c.setValue(QStringLiteral("LV_ColsReduit"), true);
    EXPECT_FALSE(c.enabled(QStringLiteral("LV_ColGenre_Visible")));
    EXPECT_FALSE(c.enabled(QStringLiteral("LV_Col_AutoWidht")));
    EXPECT_TRUE(c.enabled(QStringLiteral("ReducedColumnsLabel")));
    c.setValue(QStringLiteral("FrmMedia_Multiple_Enabled"), true);
    EXPECT_TRUE(c.enabled(QStringLiteral("FrmMedia_Multiple_Count")));
    // Switching Media_View_Path off disables the album extension and its default button.
    c.setValue(QStringLiteral("Media_View_Path"), false);
    EXPECT_FALSE(c.enabled(QStringLiteral("RepAlbum_Ext")));
    EXPECT_FALSE(c.enabled(QStringLiteral("AlbumDefault")));
}

// Column toggles redraw the list only in a tag display mode; in file-name mode (0) they change
// nothing on screen.
TEST_F(ConfigControllerTest, TagModeAndColumnsRedrawTheList)
{
    config().set(u"Media_View_File", 0);
    ConfigController c(&host);
    c.open();
    c.setValue(QStringLiteral("LV_ColGenre_Visible"), false); // file-name mode: nothing to draw
    EXPECT_TRUE(host.calls.isEmpty());
    c.setValue(QStringLiteral("Media_View_File"), 1);
    // With tag mode on, choosing version 2 moves the display mode to 2, hence "mode 1" then "mode
    // 2" in the log.
    c.setValue(QStringLiteral("TagVersion"), 2);
    c.setValue(QStringLiteral("LV_ColYear_Visible"), false);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("mode 1"), QStringLiteral("mode 2"), QStringLiteral("redraw")}));
    // Going back to file-name mode keeps the chosen tag version for a later switch to tag mode.
    c.setValue(QStringLiteral("Media_View_File"), 0);
    EXPECT_EQ(config().number(u"Media_View_File"), 0);
    EXPECT_EQ(c.value(QStringLiteral("TagVersion")).toInt(), 2) << "the option keeps the version chosen";
}

// Switching the ID3v2 write right on asks first, with No as the default button; No leaves the
// right and config() unchanged.
TEST_F(ConfigControllerTest, Id3v2WarningAnsweredNoLeavesTheRightOff)
{
    config().set(u"GlobSecuEnrTagMP3V2", false);
    ConfigController c(&host);
    c.open();
    fakes.prompter.answers.push_back(Answer::No);
    // Returns false because the change was not made.
    EXPECT_FALSE(c.setAuthorisation(QStringLiteral("GlobSecuEnrTagMP3V2"), true));
    EXPECT_FALSE(config().flag(u"GlobSecuEnrTagMP3V2"));
    const test::BoxRecord &box = fakes.prompter.last();
    EXPECT_EQ(box.title, QStringLiteral("Auralith 2012 : Avertissement"));
    EXPECT_EQ(box.text, QStringLiteral("La modification d'un Tag MP3 ID3v2 sous Auralith 2012 n'est pas toujours compatible "
                                       "avec un flux audio de type VBR (bitrate variable).\n"
                                       "Voulez-vous tout de même activer cette propriété ?"));
    EXPECT_EQ(box.buttons(), Box::YesNo);
    EXPECT_TRUE(box.style & Box::DefaultButton2);
    fakes.prompter.answers.push_back(Answer::Yes);
    EXPECT_TRUE(c.setAuthorisation(QStringLiteral("GlobSecuEnrTagMP3V2"), true));
    EXPECT_TRUE(config().flag(u"GlobSecuEnrTagMP3V2"));
}

// The default-extension button asks before it replaces the field; No keeps the typed text.
TEST_F(ConfigControllerTest, AlbumDefaultExtension)
{
    ConfigController c(&host);
    c.open();
    c.setValue(QStringLiteral("Media_View_Path"), true);
    c.setValue(QStringLiteral("RepAlbum_Ext"), QStringLiteral("Alb"));
    fakes.prompter.answers.push_back(Answer::No);
    c.albumDefaultExtension();
    EXPECT_EQ(c.text(QStringLiteral("RepAlbum_Ext")), QStringLiteral("Alb"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Modifier l'extension d'un Répertoire Album"));
    fakes.prompter.answers.push_back(Answer::Yes);
    c.albumDefaultExtension();
    // Yes puts the default "MAlb" in the field only; config() changes at accept.
    EXPECT_EQ(c.text(QStringLiteral("RepAlbum_Ext")), QStringLiteral("MAlb"));
    // " malb " equals the default once trimmed and with case ignored, so the button shows a
    // cancellation box instead of asking.
    c.setValue(QStringLiteral("RepAlbum_Ext"), QStringLiteral(" malb "));
    c.albumDefaultExtension();
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("L'extension de Répertoire Album configurée est identique à l'extension par défaut"));
    c.setValue(QStringLiteral("RepAlbum_Ext"), QStringLiteral("MAlb"));
    // The minimum count is read from the leading number, so "4 fichiers" is stored as 4.
    c.setValue(QStringLiteral("RepAlbum_NbMinObjets"), QStringLiteral("4 fichiers"));
    ASSERT_TRUE(c.accept(QString()));
    EXPECT_EQ(config().text(u"RepAlbum_Ext"), QStringLiteral("MAlb"));
    EXPECT_EQ(config().number(u"RepAlbum_NbMinObjets"), 4);
    EXPECT_TRUE(c.outcome().albumSettingsChanged);
}

// Which click on the maximum-width control resets rather than stores, and how the typed window
// count is held in range.
TEST_F(ConfigControllerTest, MaxWidthClicksAndWindowCount)
{
    struct Click {
        Qt::MouseButtons button;
        Qt::KeyboardModifiers modifiers;
        bool reset;
    } clicks[] = {
        {Qt::LeftButton, Qt::NoModifier, false},       {Qt::LeftButton, Qt::ShiftModifier, true},
        {Qt::LeftButton, Qt::ControlModifier, false},  {Qt::RightButton, Qt::ControlModifier, true},
        {Qt::RightButton, Qt::ShiftModifier, false},   {Qt::MiddleButton, Qt::AltModifier, true},
        {Qt::MiddleButton, Qt::NoModifier, false},
    };
    // Reset comes only with Shift+Left, Ctrl+Right or Alt+Middle; the other button and modifier
    // pairs listed store.
    for (const Click &k : clicks)
        EXPECT_EQ(ConfigController::maxWidthResetClick(k.button, k.modifiers), k.reset);

    ConfigController c(&host);
    c.open();
    // A reset sets each maximum width to 0 and says so in a box.
    c.maxWidthsClicked(true);
    EXPECT_EQ(config().real(u"LV_ColArtist_WidhtMax"), 0.0);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("La largeur maximum des colonnes est réinitialisée."));
    // A store copies the host's current first-column widths, so the artist column gets 900 from
    // widths[1].
    c.maxWidthsClicked(false);
    EXPECT_EQ(config().real(u"LV_ColArtist_WidhtMax"), 900.0);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("La largeur maximum des colonnes est mémorisée."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012"));

    // Each typed value is rounded and kept within 1 to 10, and text that is not a number gives 1.
    // For example "12" gives 10, "-3" gives 1 and "7.6" rounds to 8, the value saved at accept.
    const std::pair<const char *, int> counts[] = {{"0", 1}, {"4", 4}, {"12", 10}, {"abc", 1}, {"-3", 1}, {"7.6", 8}};
    for (const auto &[typed, kept] : counts)
        EXPECT_EQ(c.windowCountLeft(QString::fromLatin1(typed)), kept) << typed;
    ASSERT_TRUE(c.accept(QString()));
    EXPECT_EQ(config().number(u"FrmMedia_Multiple_Count"), 8);
}

// The media directory list is edited in a picker and written only at accept, in the picker's final
// order.
TEST_F(ConfigControllerTest, MediaDirectoriesAppliedInListOrder)
{
    const QString a = test::freshDir(QStringLiteral("a")) + u'/';
    const QString b = test::freshDir(QStringLiteral("b")) + u'/';
    addMediaDirectory(a, -1, true, QString(), false, false);
    setCurrentMediaDirectory(a);
    ConfigController c(&host);
    c.open();
    // Added without its trailing '/', and the list read after accept holds it with one.
    EXPECT_EQ(c.mediaDirs().add(b.chopped(1)), MediaDirPicker::AddResult::Added);
    // Removing a row shows a box that needs an answer, here Ok.
    fakes.prompter.answers.push_back(Answer::Ok);
    ASSERT_TRUE(c.mediaDirs().removeRows({0}));
    // The removed directory comes back at the end, so the final order is b then a.
    EXPECT_EQ(c.mediaDirs().add(a), MediaDirPicker::AddResult::Added);
    EXPECT_EQ(mediaDirectories(), QStringList{a}) << "nothing changes before OK";
    ASSERT_TRUE(c.accept(QString()));
    EXPECT_EQ(mediaDirectories(), (QStringList{b, a}));
}

// Profile forms: limits on the name, a confirmation check, a warning while the administrator has
// no password, and passwords that never come back into a form.
TEST_F(ConfigControllerTest, ProfileFormsNeverShowPasswordsAndEmptyKeepsTheStoredOne)
{
    ConfigController c(&host);
    c.open();
    ProfileForm f = ProfileForm::forNew();
    EXPECT_EQ(f.title(), QStringLiteral("Nouveau profil de configuration"));
    f.name = QString(60, u'n');
    // Leaving the name field cuts a 60-character name down to 50.
    f.nameLeft();
    EXPECT_EQ(f.name.size(), 50);
    f.name = QStringLiteral("Léa");
    f.password = QStringLiteral("Secret");
    f.confirmation = QStringLiteral("secret");
    // The confirmation must match exactly, case included; a mismatch beeps, empties the
    // confirmation and keeps OK disabled.
    EXPECT_FALSE(f.confirmationLeft());
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_TRUE(f.confirmation.isEmpty());
    EXPECT_FALSE(f.okEnabled());
    f.confirmation = QStringLiteral("Secret");
    f.level = 2;
    fakes.prompter.boxes.clear();
    // Creating the profile notifies the host once and shows one box, the warning that a
    // restriction can be lifted while the administrator has no password.
    ASSERT_TRUE(c.createProfile(f));
    EXPECT_EQ(host.calls.count(QStringLiteral("profiles")), 1);
    // A restricted profile while "administrateur" has no password: said plainly that anyone lifts it.
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.contains(restrictionsCanBeLiftedText()));
    const QList<ProfileRow> rows = c.profileRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("administrateur"));
    EXPECT_EQ(rows[1].levelName, rightsLevelName(2));
    // No profile directory exists yet for the new profile, and the row marks it.
    EXPECT_TRUE(rows[1].fileMissing);
    const QString stored = profileSession().table().entries[1].password;
    // The stored password does not hold the typed text as it is.
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret")));

    // An edit form starts with both password fields empty; leaving them empty keeps the stored
    // password.
    ProfileForm e = ProfileForm::forEdit(profileSession().table().entries[1]);
    EXPECT_EQ(e.okText(), QStringLiteral("&Modifier"));
    EXPECT_TRUE(e.password.isEmpty());
    EXPECT_TRUE(e.confirmation.isEmpty());
    e.level = 3;
    ASSERT_TRUE(c.editProfile(e));
    EXPECT_EQ(profileSession().table().entries[1].password, stored);
    EXPECT_EQ(profileSession().table().entries[1].level, 3);
    // Filling both fields replaces the password, which checkPassword then accepts.
    e.password = e.confirmation = QStringLiteral("Autre");
    ASSERT_TRUE(c.editProfile(e));
    EXPECT_TRUE(profileSession().checkPassword(QStringLiteral("Léa"), QStringLiteral("Autre")));
    // Once the administrator has a password, nothing more is said.
    ProfileForm admin = ProfileForm::forEdit(profileSession().table().entries[0]);
    admin.password = admin.confirmation = QStringLiteral("Racine");
    fakes.prompter.boxes.clear();
    // Once the administrator has a password, the warning box is no longer shown.
    ASSERT_TRUE(c.editProfile(admin));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    // The administrator's own level cannot be changed in its form.
    EXPECT_TRUE(ProfileForm::forEdit(profileSession().table().entries[0]).levelLocked());

    ProfileForm dup = ProfileForm::forNew();
    dup.name = QStringLiteral("ADMINISTRATEUR");
    // Names are compared without case, so "ADMINISTRATEUR" is refused as a duplicate and the
    // form's name is cleared.
    EXPECT_FALSE(c.createProfile(dup));
    EXPECT_TRUE(dup.name.isEmpty());
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Création d'un nouveau profil\r\nLe profil 'ADMINISTRATEUR' existe déjà."));
}

// The administrator profile cannot be deleted; any other profile is deleted only after a
// confirmation.
TEST_F(ConfigControllerTest, DeletingAProfileAsksFirst)
{
    ConfigController c(&host);
    c.open();
    ASSERT_EQ(profileSession().create(QStringLiteral("Paul"), QString(), 2), ProfileSession::Refusal::None);
    EXPECT_FALSE(c.canDeleteProfile(QStringLiteral("administrateur")));
    EXPECT_TRUE(c.canDeleteProfile(QStringLiteral("Paul")));
    fakes.prompter.answers.push_back(Answer::No);
    // No keeps the entry, so the table still holds two profiles.
    EXPECT_FALSE(c.deleteProfile(QStringLiteral("Paul")));
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Supprimer le profil Paul ?"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : COMMANDE IRREVERSIBLE"));
    EXPECT_EQ(profileSession().table().entries.size(), 2);
    fakes.prompter.answers.push_back(Answer::Yes);
    EXPECT_TRUE(c.deleteProfile(QStringLiteral("Paul")));
    EXPECT_EQ(profileSession().table().entries.size(), 1);
    // Yes removes both the table entry and the profile's directory.
    EXPECT_FALSE(QDir(RepertoireProfil(QStringLiteral("Paul"), false)).exists());
}

// The variables page lists names in case-insensitive order and marks values that are missing,
// disabled or at their limit.
TEST_F(ConfigControllerTest, VariablesSortedWithMissingMarks)
{
    config().set(u"MediaFile_CDA_DataBase", QStringLiteral("/nulle/part/cdPlayer.ini"));
    config().set(u"LV_ColAlbum_WidhtMax", 0.0);
    ConfigController c(&host);
    c.open();
    const QList<ConfigVariable> rows = c.variables();
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].name.compare(rows[i].name, Qt::CaseInsensitive), 0) << rows[i].name.toStdString();
    auto find = [&](const char *name) {
        for (const ConfigVariable &v : rows)
            if (v.name == QLatin1String(name))
                return v;
        return ConfigVariable{};
    };
    // A file that does not exist is shown with a marker after its path and flagged missing.
    EXPECT_EQ(find("File_CdPlayer").value, QStringLiteral("/nulle/part/cdPlayer.ini (<INCONNU>)"));
    EXPECT_TRUE(find("File_CdPlayer").missing);
    // A maximum width of 0 is shown as disabled.
    EXPECT_EQ(find("Maxi_LargeurColonne_Album").value, QStringLiteral("0 (Désactivé)"));
    EXPECT_EQ(find("MediaPath_Count_Max").value, QStringLiteral("32767 (max. variable)"));
    EXPECT_EQ(find("Sep_ChampsFichiers").value, QStringLiteral(" - "));
    // Genre rows are "number|name", indexed by the genre number.
    EXPECT_EQ(ConfigController::genreRows().value(17), QStringLiteral("17|Rock"));
    EXPECT_EQ(find("Maxi_Fichiers").value, QStringLiteral("3600"));
    // Every row of the page but those only a running session knows (screen memory).
    QStringList names;
    for (const ConfigVariable &v : rows)
        names << v.name;
    // Each of these names must appear exactly once, so a duplicated or dropped row fails here.
    for (const char *name :
         {"Rep_Instal", "Rep_FichierCmu", "Rep_JournalCmd", "Rep_FichierErreur", "Rep_FichiersCfg", "Rep_Temp",
          "Rep_Profils", "Rep_Prog", "RepAlbum_Affiche", "RepAlbum_NbMinObjets", "RepAlbum_Modif_ListeChansons",
          "RepAlbum_Ext", "RepAlbum_ImgFolder_CopyInPath", "Prog_PlayList", "Prog_EditTexte", "Prog_EditProg", "Prog_Player",
          "Prog_JournalCmd", "Session_Presenta", "Session_Name", "Session_Index", "EcranVeille_Enabled",
          "EcranVeille_ForceEnd_Enabled", "EcranVeille_ForceEnd_Value", "Lect_Pas", "Lect_Reprise",
          "Lect_CurrentPositionAudioHomeForward_Enabled", "Lect_CurrentPositionAudioHomeForward_Step",
          "Lect_Video_BackColor", "Maxi_Fichiers", "Maxi_FiltresFichiers", "Maxi_LargeurColonne_TitreMedia",
          "Maxi_LargeurColonne_Auteur", "Maxi_LargeurColonne_Album", "Sep_FiltresFichiers", "Sep_ChampsFichiers",
          "File_EnrEnCours", "File_CdPlayer", "File_Help", "File_ReadMe", "CmdOUVRIR_Fichier", "CmdOUVRIR_Rep",
          "Cda_Vol_Enabled", "Cda_Vol_NbChiffre", "Cda_Vol_Text", "File_CfgSession_FileName", "File_CfgSession_Version",
          "MediaPath_Count_Actual", "MediaPath_Count_Default", "MediaPath_Count_DimActual", "MediaPath_Count_Max",
          "MediaPicture_EnabledInMainForm(ID3v2)", "DxKey_Interval", "DxKey_Wait", "ID3v2_Frame_InFirstIndexIfModified",
          "ID3v2_TCON_ValueNumeric_Read", "ID3v2_TCON_ValueNumeric_Write", "ID3v2_TCON_ValueNumeric_FirstString_Read",
          "ID3v2_TCON_ValueNumeric_LastString_Read", "ID3v2_TCON_ValueNumeric_FirstString_Write",
          "ID3v2_TCON_ValueNumeric_LastString_Write", "ID3v2_Other_MP3_Mpeg_VBR_NotSave_Type_All"})
        EXPECT_EQ(names.count(QString::fromLatin1(name)), 1) << name;
}

} // namespace

/*
 * Checks the command table and Princip, the object that applies each command's rule to a
 * PrincipState and to the configuration to decide what is visible, enabled, checked and runnable.
 * The fixture resets the configuration, sends the log and user configuration folders to a fresh
 * directory and sets the journal right before each test. TearDown removes any installed app shell
 * and resets the configuration again, so rights set by one test never reach the next. FakeServices
 * catches launches, message boxes, file prompts and beeps, and the tests read back what Princip
 * asked of them. The free functions on the tool bar, window size, list-mode words and choice
 * dialog are tested directly.
 */
#include "app/appshell.h"
#include "app/commands.h"
#include "app/princip.h"
#include "library/medialist.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/journal.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include "support/qtprint.h"
#include "support/recordingshell.h"

#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// The rule of an entry alone, whether or not its feature is there yet.
CommandState ruleOf(const char *name, const PrincipState &s)
{
    // Looks the entry up by name and applies its rule to the given state. A missing name is
    // recorded as a failure but the test goes on. A missing entry or rule returns a default
    // CommandState, so the caller's expectation decides the result.
    const CommandDef *d = findCommand(QString::fromLatin1(name));
    EXPECT_NE(d, nullptr) << name;
    CommandState c;
    if (d && d->rule)
        d->rule(s, c);
    return c;
}

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting first means rights such as SafeFileFM start from their defaults in every test,
        // whatever the test before set.
        config().resetDefaults();
        dir = freshDir(QStringLiteral("cmd"));
        // Both folders sit inside the fresh directory. The log folder ends with a slash, so the
        // error log and journal paths built from it land inside it.
        appDirs().logDir = dir + u'/';
        appDirs().userCfgDir = dir + QStringLiteral("/cfg/");
        setJournalRight(true);
    }
    void TearDown() override
    {
        // The shell is a stack object of the test that installed it, so it is removed here before
        // it goes out of scope.
        setAppShell(nullptr);
        config().resetDefaults();
    }
    // Holds the fake shell and prompter that every Princip in these tests talks to. Their lists of
    // launches, boxes and beeps grow over a test and are checked by count.
    FakeServices fakes;
    QString dir;
};

TEST_F(CommandsTest, TableIsConsistent)
{
    // Each set collects the values already seen, so a second entry with the same name, shortcut or
    // tool key fails. Empty shortcuts and tool keys are left out because many entries have none.
    QSet<QString> names, shortcuts, toolKeys;
    for (const CommandDef &d : commandTable()) {
        EXPECT_FALSE(names.contains(d.name)) << "duplicate name " << d.name.toStdString();
        names.insert(d.name);
        if (!d.shortcut.isEmpty()) {
            EXPECT_FALSE(shortcuts.contains(d.shortcut)) << "duplicate shortcut " << d.shortcut.toStdString();
            shortcuts.insert(d.shortcut);
        }
        if (!d.toolKey.isEmpty()) {
            EXPECT_FALSE(toolKeys.contains(d.toolKey)) << d.toolKey.toStdString();
            toolKeys.insert(d.toolKey);
        }
        if (!d.menu.isEmpty()) {
            // An entry that names a menu must point to an existing entry of kind Menu. The
            // assertion stops the test at the first dangling parent.
            const CommandDef *parent = findCommand(d.menu);
            ASSERT_NE(parent, nullptr) << d.name.toStdString();
            EXPECT_EQ(parent->kind, CommandKind::Menu) << d.name.toStdString();
        }
        if (d.kind == CommandKind::Action) {
            // An action with neither an action nor a pending feature could never run. Menu actions
            // must also carry the MN prefix and a caption.
            EXPECT_TRUE(d.action || !d.feature.isEmpty()) << "no action and no feature: " << d.name.toStdString();
            if (!d.menu.isEmpty()) {
                EXPECT_TRUE(d.name.startsWith(u"MN")) << d.name.toStdString();
                EXPECT_FALSE(d.caption.isEmpty()) << d.name.toStdString();
            }
        }
    }
    // Every image of the tool bar (but spaces and separators) reaches a command, and so does every
    // default button.
    for (const ToolImage &img : toolImages()) {
        // Separators, spaces and the external-not-found image have no command of their own. Every
        // other image key goes through tool::commandKey before the lookup.
        if (tool::isSeparator(img.key) || tool::isSpace(img.key) || img.key == tool::externalNotFound)
            continue;
        EXPECT_NE(findCommandByToolKey(tool::commandKey(img.key)), nullptr) << img.key.toStdString();
    }
    for (const QString &key : defaultToolBar()) {
        // The default bar holds separators and the volume placeholder, and neither maps to a
        // command.
        if (!tool::isSeparator(key) && key != tool::volumePlaceholder) {
            EXPECT_NE(findCommandByToolKey(key), nullptr) << key.toStdString();
        }
    }
}

TEST_F(CommandsTest, ImageTableAndDefaultToolBar)
{
    // Index 7 and index 15 are fixed positions in a table of exactly 33 images, so inserting an
    // image before them moves these tool tips and fails the test.
    ASSERT_EQ(toolImages().size(), 33u);
    EXPECT_EQ(toolImages()[7].toolTip, QStringLiteral("Silence"));
    // The player's buttons say what they do in French.
    const std::pair<const char *, const char *> playerTips[] = {
        {"Play", "Lecture"}, {"Pause", "Pause"}, {"Stop", "Arrêt"}, {"Precedent", "Précédent"}, {"Suivant", "Suivant"}};
    for (const auto &[key, tip] : playerTips) {
        ASSERT_NE(findToolImage(QString::fromUtf8(key)), nullptr) << key;
        EXPECT_EQ(findToolImage(QString::fromUtf8(key))->toolTip, QString::fromUtf8(tip)) << key;
    }
    EXPECT_EQ(toolImages()[15].toolTip,
              QStringLiteral("Regénère Liste fichiers média  suivant répertoire média par défaut"));
    // The expected bar is written as one string and split on single spaces into 26 keys. It ends
    // with the bare "ProgramExternal|" key, which has no program after the bar yet.
    const QStringList expected = QStringLiteral(
        "Play Pause Stop Precedent Recule Avance Suivant VolOff VolNorm SEP1 FichierOuvrir AffichePlayListEnCour SEP3 "
        "ViderAffichage JoueSelectionCours EnrNouvPlaylist EnrExistPlaylist MonteSelection1 DescendSelection1 "
        "InfoChanson SEP4 SauveEcran.Precedent SauveEcran.Efface SauveEcran.Suivant SEP5 ProgramExternal|")
                                     .split(u' ');
    EXPECT_EQ(defaultToolBar(), expected);
    // A separator or space key with any number gets the generic description, and VolNorm gets the
    // one for the volume.
    EXPECT_EQ(tool::description(u"SEP4"), QStringLiteral("Séparateur"));
    EXPECT_EQ(tool::description(u"ESP2"), QStringLiteral("Espace"));
    EXPECT_EQ(tool::description(u"VolNorm"), QStringLiteral("Volume"));
}

TEST_F(CommandsTest, FichierRulesFollowSelectionAndRights)
{
    // Five lines with two selected, and the right to change files granted through SafeFileFM.
    PrincipState two;
    two.lineCount = 5;
    two.selectedCount = 2;
    config().set(u"SafeFileFM", true);
    // Renaming a file needs exactly one selected line, so it stays disabled with two selected even
    // with the right.
    EXPECT_FALSE(ruleOf("MNFichierRenFichier", two).enabled);
    for (const char *n : {"MNFichierRenTAG", "MNFichierDeplacer", "MNFichierSupprimerFichiers", "MNFichierExportSelect"})
        EXPECT_TRUE(ruleOf(n, two).enabled) << n;

    PrincipState one = two;
    one.selectedCount = 1;
    one.selectedFileExists = true;
    // With one selected line, renaming also depends on whether the selected file exists on disk.
    EXPECT_TRUE(ruleOf("MNFichierRenFichier", one).enabled);
    one.selectedFileExists = false;
    EXPECT_FALSE(ruleOf("MNFichierRenFichier", one).enabled);

    config().set(u"SafeFileFM", false);
    // Without SafeFileFM the entries that change files are disabled, while exporting the selection
    // stays enabled because it does not touch the files.
    for (const char *n : {"MNFichierRenTAG", "MNFichierDeplacer", "MNFichierSupprimerFichiers"})
        EXPECT_FALSE(ruleOf(n, two).enabled) << n;
    EXPECT_TRUE(ruleOf("MNFichierExportSelect", two).enabled);

    PrincipState none;
    // A default state has no lines and no selection, so export is disabled. Opening a file stays
    // visible, and the user session entry shows only when profileMenuVisible is set.
    EXPECT_FALSE(ruleOf("MNFichierExportSelect", none).enabled);
    EXPECT_TRUE(ruleOf("MNFichierOuvrir", none).visible);
    EXPECT_FALSE(ruleOf("MNSessionUtilisateur", none).visible);
    none.profileMenuVisible = true;
    EXPECT_TRUE(ruleOf("MNSessionUtilisateur", none).visible);
}

TEST_F(CommandsTest, OtherMenuRules)
{
    PrincipState s;
    s.lineCount = 3;
    s.selectedCount = 1;
    // In "/3" mode the now-playing list is the one shown, the mode StatusPanelWordsAndDoubleClick
    // labels "En cours".
    s.listMode = QStringLiteral("/3");
    // Quick play is enabled with one selected line and disabled with three. Playing the selection
    // accepts three.
    EXPECT_TRUE(ruleOf("MNLectureJouerRapide", s).enabled);
    EXPECT_FALSE(ruleOf("MNLectureAdditionnerEnCours", s).enabled);
    s.selectedCount = 3;
    EXPECT_FALSE(ruleOf("MNLectureJouerRapide", s).enabled);
    EXPECT_TRUE(ruleOf("MNLectureJouerSelection", s).enabled);

    // Emptying the now-playing list needs the right when it is the list shown.
    s.nowPlayingCount = 4;
    // With SafeDelInProgress off, emptying is refused while "/3" is shown. It is allowed once the
    // list mode is "/0".
    config().set(u"SafeDelInProgress", false);
    EXPECT_FALSE(ruleOf("MNLectureViderAffichage", s).enabled);
    s.listMode = QStringLiteral("/0");
    EXPECT_TRUE(ruleOf("MNLectureViderAffichage", s).enabled);

    // Checked state reads the configuration directly. Media_View_File 2 checks the tag v2 view and
    // unchecks the file-name view, so only one view mode is checked at a time.
    EXPECT_TRUE(ruleOf("MNOptionLectureBoucle", s).checked); // Play_Autoreverse defaults to true
    config().set(u"Play_Autoreverse", false);
    EXPECT_FALSE(ruleOf("MNOptionLectureBoucle", s).checked);
    config().set(u"Media_View_File", 2);
    EXPECT_TRUE(ruleOf("MNAffichageModeTagV2", s).checked);
    EXPECT_FALSE(ruleOf("MNAffichageModeNomFichier", s).checked);

    s.lastPlaylistShown = QStringLiteral("/pl/Soirée.m3u");
    s.lastPlaylistExists = true;
    // The caption takes only the file name of the last playlist, after the fixed text with its &
    // accelerator. When the file is gone the entry is disabled.
    EXPECT_EQ(ruleOf("MNListeAfficherDerniere", s).caption, QStringLiteral("Affic&her Soirée.m3u"));
    s.lastPlaylistExists = false;
    EXPECT_FALSE(ruleOf("MNListeAfficherDerniere", s).enabled);

    s.node = SelectorNode::Playlist;
    config().set(u"SafePlaylist", true);
    // On a playlist node, editing needs SafePlaylist and also a playlist that is not protected.
    EXPECT_TRUE(ruleOf("MNListeEditer", s).enabled);
    s.playlistProtected = true;
    EXPECT_FALSE(ruleOf("MNListeEditer", s).enabled);

    // Both extra menus stay hidden until their flags are set on the state.
    EXPECT_FALSE(ruleOf("MNOptionSupplement", s).visible);
    EXPECT_FALSE(ruleOf("MNAffichageCommandes", s).visible);
    s.supplementsVisible = s.systemCommandsVisible = true;
    EXPECT_TRUE(ruleOf("MNOptionSupplement", s).visible);
    EXPECT_TRUE(ruleOf("MNAffichageSepCommandes", s).visible);
}

TEST_F(CommandsTest, ToolBarEnabling)
{
    // A fresh Princip with no state, so Play is expected disabled before any state is set.
    Princip p;
    // Buttons of features not there yet stay disabled whatever the state; give them actions to see the rules.
    for (const char *n : {"MNLectureAfficherRepertoires", "MNLectureViderAffichage", "MNLectureJouerSelection",
                          "MNLectureAfficherEnCours", "MNLectureEnrNouvPlaylist"})
        p.setAction(QString::fromLatin1(n), [] {});
    EXPECT_FALSE(p.toolEnabled(QStringLiteral("Play")));

    // The button for the directories is enabled with zero or two media directories but not with
    // one. The loop checks all three counts in turn.
    struct Case { int dirs; bool enabled; } dirCases[] = {{0, true}, {1, false}, {2, true}};
    for (const Case &c : dirCases) {
        p.setMediaDirectories(c.dirs, QString());
        EXPECT_EQ(p.toolEnabled(QStringLiteral("ChansonRepertoires")), c.enabled) << c.dirs;
    }

    PrincipState s;
    s.lineCount = 2;
    s.selectedCount = 1;
    s.nowPlayingCount = 3;
    s.listMode = QStringLiteral("/3");
    // setState refreshes the bar. Two lines, one selected, three now playing and the now-playing
    // list shown.
    p.setState(s);
    EXPECT_TRUE(p.toolEnabled(QStringLiteral("JoueSelectionCours")));
    EXPECT_TRUE(p.toolEnabled(QStringLiteral("ViderAffichage")));
    EXPECT_FALSE(p.toolEnabled(QStringLiteral("AffichePlayListEnCour")));
    // A configuration change alone does not update the bar, so refreshToolBar is called before
    // reading the buttons again.
    config().set(u"SafeDelInProgress", false);
    p.refreshToolBar();
    EXPECT_FALSE(p.toolEnabled(QStringLiteral("JoueSelectionCours")));
    EXPECT_FALSE(p.toolEnabled(QStringLiteral("ViderAffichage")));
    // Changing the list mode updates the bar without an explicit refresh. Leaving "/3" enables
    // emptying and the button that shows the now-playing list.
    p.setListMode(QStringLiteral("/0"));
    EXPECT_TRUE(p.toolEnabled(QStringLiteral("ViderAffichage")));
    EXPECT_TRUE(p.toolEnabled(QStringLiteral("AffichePlayListEnCour")));

    // With both arguments false, saving a new playlist is disabled.
    p.setPlaylistDirectory(false, false);
    EXPECT_FALSE(p.toolEnabled(QStringLiteral("EnrNouvPlaylist")));

    // Unknown keys: nothing happens, nothing is enabled.
    p.enableTool(QStringLiteral("Nimporte"), true);
    EXPECT_FALSE(p.toolEnabled(QStringLiteral("Nimporte")));
    EXPECT_TRUE(p.toolTip(QStringLiteral("Nimporte")).isEmpty());
    p.setToolTip(QStringLiteral("InfoChanson"), QStringLiteral("autre"));
    EXPECT_EQ(p.toolTip(QStringLiteral("InfoChanson")), QStringLiteral("autre"));
}

TEST_F(CommandsTest, PendingAndBusyCommandsDoNotRun)
{
    Princip p;
    // A command with no action is neither available, enabled nor runnable. Running a menu or an
    // unknown name also returns false.
    EXPECT_FALSE(p.isAvailable(u"MNEditionRechercher"));
    EXPECT_FALSE(p.evaluate(u"MNEditionRechercher").enabled);
    EXPECT_FALSE(p.run(u"MNEditionRechercher"));
    EXPECT_FALSE(p.run(u"MNFichier"));
    EXPECT_FALSE(p.run(u"Inconnu"));

    int runs = 0;
    p.setAction(QStringLiteral("MNEditionRechercher"), [&runs] { ++runs; });
    EXPECT_TRUE(p.run(u"MNEditionRechercher"));
    EXPECT_EQ(runs, 1);

    // A shell is installed because the quit command reaches it. While busy, ordinary commands are
    // refused and quit still runs, so runs stays at 1.
    RecordingShell shell;
    setAppShell(&shell);
    p.setBusy(true);
    EXPECT_FALSE(p.run(u"MNEditionRechercher"));
    EXPECT_TRUE(p.run(u"MNFichierQuitter"));
    EXPECT_EQ(runs, 1);
}

TEST_F(CommandsTest, QuitCommandsReachTheShutDown)
{
    RecordingShell shell;
    setAppShell(&shell);
    Princip p;
    EXPECT_TRUE(p.run(u"MNFichierQuitter"));
    EXPECT_TRUE(p.run(u"MNFichierQuitterSansSauverConfig"));
    // The shell records one flag per quit, in order: false for MNFichierQuitter, then true for
    // MNFichierQuitterSansSauverConfig.
    EXPECT_EQ(shell.quits, (std::vector<bool>{false, true}));
}

TEST_F(CommandsTest, LogCommands)
{
    Princip p;
    // Both paths come from the log folder set in SetUp, inside the fresh directory.
    const QString log = appDirs().errorLogFile();
    const QString journal = appDirs().journalFile();

    // No log yet: the entries are disabled, the journal ones hidden while the journal is off.
    EXPECT_FALSE(p.evaluate(u"MNAideJournalErreurs").enabled);
    EXPECT_FALSE(p.evaluate(u"MNAideJournalCommandes").visible);
    EXPECT_FALSE(p.evaluate(u"MNFichierSupprimerLogCommandes").visible);

    // Once the error log exists, its command opens it through the fake shell with the log path as
    // the last argument.
    writeFile(log, "\"x\"\r\n");
    EXPECT_TRUE(p.run(u"MNAideJournalErreurs"));
    ASSERT_EQ(fakes.shell.launches.size(), 1u);
    EXPECT_EQ(fakes.shell.launches[0].arguments.last(), log);

    // Deleting needs the right to change files.
    EXPECT_FALSE(p.run(u"MNFichierSupprimerLogErreur"));
    EXPECT_TRUE(QFile::exists(log));
    config().set(u"SafeFileFM", true);
    EXPECT_TRUE(p.run(u"MNFichierSupprimerLogErreur"));
    EXPECT_FALSE(QFile::exists(log));

    // ConfigWriteJournalCmd makes the journal entry visible, but it stays disabled until the
    // journal file exists.
    config().set(u"ConfigWriteJournalCmd", true);
    EXPECT_TRUE(p.evaluate(u"MNAideJournalCommandes").visible);
    EXPECT_FALSE(p.evaluate(u"MNAideJournalCommandes").enabled);
    writeFile(journal, "<begin>a</begin>\r\n<begin>b</begin>\r\n");
    EXPECT_TRUE(p.run(u"MNAideJournalCommandes"));
    // The journal is launched with its path as the only argument.
    EXPECT_EQ(fakes.shell.launches.back().arguments, QStringList{journal});
    // Clearing the journal does not delete it. The file is rewritten as a single line that begins
    // with the fixed header checked below.
    EXPECT_TRUE(p.run(u"MNFichierSupprimerLogCommandes"));
    const QByteArray cleared = readFile(journal);
    EXPECT_TRUE(cleared.startsWith("' *** Donn")) << cleared.constData();
    EXPECT_EQ(cleared.count("\r\n"), 1);
}

TEST_F(CommandsTest, OpenFileChecksTheExtensionFirst)
{
    Princip p;
    QStringList playlists, media;
    // The first callback receives playlists and the second receives media files. The prompter
    // hands out the queued names one per openFile call.
    p.setOpeners([&](const QString &f) { playlists << f; }, [&](const QString &f) { media << f; });
    p.setListMode(QStringLiteral("/0"));

    fakes.prompter.files = {QStringLiteral("/m/notes.txt"), QString(), QStringLiteral("/m/Titre.MP3"),
                            QStringLiteral("/m/liste.m3u"), QStringLiteral("/m/Liste.M3U8")};
    // The first name has an unknown extension, so a box reports the cancelled operation and the
    // list mode stays "/0".
    p.openFile();
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Ouvrir un fichier\nExtension de fichier non reconnu."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));
    EXPECT_EQ(p.state().listMode, QStringLiteral("/0"));

    // An empty name from the prompter counts as a cancel: no box, no opener and no change of mode.
    p.openFile(); // cancelled
    EXPECT_EQ(p.state().listMode, QStringLiteral("/0"));
    EXPECT_TRUE(media.isEmpty());

    // The extension check ignores case. "Titre.MP3" goes to the media opener and switches the list
    // mode to "/1", while ".m3u" and ".M3U8" both go to the playlist opener.
    p.openFile();
    EXPECT_EQ(media, QStringList{QStringLiteral("/m/Titre.MP3")});
    EXPECT_EQ(p.state().listMode, QStringLiteral("/1"));
    p.openFile();
    EXPECT_EQ(playlists, QStringList{QStringLiteral("/m/liste.m3u")});
    p.openFile();
    EXPECT_EQ(playlists, QStringList({QStringLiteral("/m/liste.m3u"), QStringLiteral("/m/Liste.M3U8")}));
    EXPECT_EQ(media, QStringList{QStringLiteral("/m/Titre.MP3")});
    // Only the first, rejected file raised a box across all five calls.
    EXPECT_EQ(fakes.prompter.boxes.size(), 1u);

    // The filters are written the way the desktop's file dialog reads them.
    const QStringList filters = Princip::openFileFilters();
    ASSERT_EQ(filters.size(), 9);
    // Each filter must be a label followed by lower-case "*.ext" patterns separated by single
    // spaces inside parentheses. Any filter out of that form fails.
    const QRegularExpression form(QStringLiteral(R"(^\S.* \((\*\.[a-z0-9]+)( \*\.[a-z0-9]+)*\)$)"));
    for (const QString &f : filters)
        EXPECT_TRUE(form.match(f).hasMatch()) << f.toStdString();
    EXPECT_EQ(filters[2], QStringLiteral("PlayList m3u (*.m3u *.m3u8)"));
    EXPECT_TRUE(filters.last().startsWith(u"Tous médias (*.wav"));
    EXPECT_TRUE(filters.last().contains(u"*.rmvb"));
}

TEST_F(CommandsTest, ExternalProgramButton)
{
    Princip p;
    const QString program = writeFile(dir + QStringLiteral("/bin/lecteur-externe"), "#!/bin/sh\n");
    const QString song = dir + QStringLiteral("/a.mp3");

    // Three lines with one selected, and a selected file that exists. With these two conditions
    // the button key carries the program path after the bar.
    p.setListCounts(3, 1);
    p.setSelectedFile(song, true);
    p.setExternalProgram(program);
    EXPECT_EQ(p.externalButtonKey(), QStringLiteral("ProgramExternal|") + program);
    EXPECT_TRUE(p.toolEnabled(p.externalButtonKey()));
    EXPECT_EQ(p.toolTip(QStringLiteral("ProgramExternal|")), QStringLiteral("Lance le programme externe associé"));
    // Running the key launches the program directly with the selected song as its only argument,
    // not through a desktop entry.
    p.runToolKey(p.externalButtonKey());
    ASSERT_EQ(fakes.shell.launches.size(), 1u);
    EXPECT_EQ(fakes.shell.launches[0].program, program);
    EXPECT_EQ(fakes.shell.launches[0].arguments, QStringList{song});
    EXPECT_TRUE(fakes.shell.applicationLaunches.empty());

    // The desktop's program for the type starts through its desktop entry.
    fakes.shell.defaultApps.insert(QStringLiteral("mp3"), program);
    p.runToolKey(p.externalButtonKey());
    EXPECT_EQ(fakes.shell.launches.size(), 1u);
    ASSERT_EQ(fakes.shell.applicationLaunches.size(), 1u);
    EXPECT_EQ(fakes.shell.applicationLaunches[0].first, program.toLower() + QStringLiteral(".desktop"));
    EXPECT_EQ(fakes.shell.applicationLaunches[0].second, song);
    fakes.shell.defaultApps.clear();

    // This program itself, or a program that vanished, beeps instead.
    for (const QString &other : {QCoreApplication::applicationFilePath(), dir + QStringLiteral("/bin/parti")}) {
        p.setExternalProgram(other);
        p.runExternalProgram();
    }
    EXPECT_EQ(fakes.prompter.beeps, 2);
    EXPECT_EQ(fakes.shell.launches.size(), 1u);

    // Several lines, or no program: the button is bare and disabled.
    p.setListCounts(3, 2);
    p.setExternalProgram(program);
    EXPECT_EQ(p.externalButtonKey(), QStringLiteral("ProgramExternal|"));
    EXPECT_FALSE(p.toolEnabled(QStringLiteral("ProgramExternal|")));
    EXPECT_EQ(p.toolTip(QStringLiteral("ProgramExternal|")),
              QStringLiteral("programme externe associé non trouvé pour ce fichier"));
    p.runToolKey(QStringLiteral("ProgramExternal|"));
    EXPECT_EQ(fakes.shell.launches.size(), 1u);
}

TEST_F(CommandsTest, ToolBarLayoutIsSavedAndRestored)
{
    // The fresh user configuration folder holds no toolbar.ini yet, so loading gives the default
    // bar.
    EXPECT_EQ(loadToolBar(), defaultToolBar());
    const QStringList mine{QStringLiteral("Play"), QStringLiteral("SEP9"), QStringLiteral("ChansonRepertoire"),
                           QStringLiteral("Inconnu"), QStringLiteral("Play"), QStringLiteral("InfoChanson")};
    ASSERT_TRUE(saveToolBar(mine));
    EXPECT_TRUE(toolBarFile().startsWith(appDirs().userCfgDir));
    EXPECT_TRUE(toolBarFile().endsWith(u"/toolbar.ini"));
    // Saving drops the unknown "Inconnu" and the second "Play", keeping the first occurrence and
    // the order. SEP9 stays as it is.
    const QStringList expected{QStringLiteral("Play"), QStringLiteral("SEP9"), QStringLiteral("ChansonRepertoire"),
                               QStringLiteral("InfoChanson")};
    EXPECT_EQ(loadToolBar(), expected);

    Princip p;
    p.restoreToolBar();
    EXPECT_EQ(p.toolBarKeys(), expected);
    // When the bar cannot be customised, restore ignores the saved file and uses the default bar.
    p.setToolBarCustomizable(false);
    p.restoreToolBar();
    EXPECT_EQ(p.toolBarKeys(), defaultToolBar());

    // Every separator keeps a key of its own.
    EXPECT_EQ(sanitizeToolBar({QStringLiteral("SEP1"), QStringLiteral("Play"), QStringLiteral("SEP1"), QStringLiteral("SEP")}),
              (QStringList{QStringLiteral("SEP1"), QStringLiteral("Play"), QStringLiteral("SEP2"), QStringLiteral("SEP3")}));

    // A file that names nothing the tool bar knows gives the default bar.
    writeFile(toolBarFile(), "[Mnu]\nAuralith=rien, SEP2\n");
    EXPECT_EQ(loadToolBar(), defaultToolBar());
}

TEST_F(CommandsTest, WindowSizeCheck)
{
    // Geometry is in twips, in the order left, top, width, height, selector width, picture width,
    // followed by the screen size.
    struct Case {
        WindowGeometry in;
        int screenW, screenH;
        WindowGeometry out;
    } cases[] = {
        // Raised to the minimum size; selector and picture to 2,500 twips.
        {{0, 0, 100, 100, 70, 70}, 28800, 16200, {0, 0, 5100, 3630, 2500, 2500}},
        // Fits: unchanged.
        {{300, 450, 9090, 6340, 3000, 2600}, 28800, 16200, {300, 450, 9090, 6340, 3000, 2600}},
        // Too low on the screen: minimum height, centred vertically.
        {{0, 12000, 9090, 6340, 3000, 3000}, 28800, 16200, {0, 6285, 9090, 3630, 3000, 3000}},
        // Beyond 1.34 screen widths: minimum width, centred horizontally.
        {{30000, 0, 9090, 6340, 3000, 3000}, 28800, 16200, {11850, 0, 5100, 6340, 3000, 3000}},
    };
    // Worked numbers: in case three the window no longer fits below 16200, so height drops to 3630
    // and top becomes (16200 − 3630) / 2 = 6285. In case four left 30000 plus width 9090 is 39090,
    // past 1.34 × 28800 = 38592, so width drops to 5100 and left becomes (28800 − 5100) / 2 =
    // 11850.
    for (const Case &c : cases) {
        const WindowGeometry g = checkWindowSize(c.in, c.screenW, c.screenH);
        EXPECT_EQ(g.left, c.out.left);
        EXPECT_EQ(g.top, c.out.top);
        EXPECT_EQ(g.width, c.out.width);
        EXPECT_EQ(g.height, c.out.height);
        EXPECT_EQ(g.treeWidth, c.out.treeWidth);
        EXPECT_EQ(g.pictureWidth, c.out.pictureWidth);
    }
}

TEST_F(CommandsTest, RollingReturnsToTheSameHeight)
{
    // Fake view that stores the height it is given. It starts at 6000 twips and reports a frame of
    // 330.
    struct View : PrincipView {
        int height = 6000;
        int heightTwips() const override { return height; }
        int frameHeightTwips() const override { return 330; }
        void setRolledHeight(int twips, bool) override { height = twips; }
        void customizeToolBar() override {}
    } view;
    Princip p;
    p.setView(&view);
    // The supplement entries stay hidden unless supplements are shown, so they are made visible
    // before the command is run.
    p.setSupplementsVisible(true);
    // The first run rolls the window to the frame height and checks the entry. The second run
    // restores the 6000 kept from before and unchecks it.
    ASSERT_TRUE(p.run(u"MNOptionSupplementFenetreRoulee"));
    EXPECT_EQ(view.height, 330);
    EXPECT_TRUE(p.evaluate(u"MNOptionSupplementFenetreRoulee").checked);
    ASSERT_TRUE(p.run(u"MNOptionSupplementFenetreRoulee"));
    EXPECT_EQ(view.height, 6000);
    EXPECT_FALSE(p.evaluate(u"MNOptionSupplementFenetreRoulee").checked);
}

TEST_F(CommandsTest, StatusPanelWordsAndDoubleClick)
{
    // "/2" and any playlist name both give the word for a list, and an empty mode gives an empty
    // word.
    struct Case { const char16_t *mode; const char16_t *word; } cases[] = {
        {u"/0", u"Répertoire"}, {u"/1", u"Sélection"}, {u"/3", u"En cours"}, {u"/4", u"Juke box"},
        {u"/5", u"CD Audio"}, {u"/2", u"Liste"}, {u"rock.m3u", u"Liste"}, {u"", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MediaList::listModeWord(QString::fromUtf16(c.mode)), QString::fromUtf16(c.word));

    Princip p;
    p.setListMode(QStringLiteral("rock.m3u"));
    // Panel 2 in playlist mode shows the playlist name. After two directories are set, panel 2
    // shows the directory path. A double click on panel 1 shows nothing, so only two boxes appear.
    p.statusPanelDoubleClicked(2, QStringLiteral("Liste"));
    p.setMediaDirectories(2, QStringLiteral("/musique/"));
    p.statusPanelDoubleClicked(2, QStringLiteral("Répertoire"));
    p.statusPanelDoubleClicked(1, QStringLiteral("Liste"));
    ASSERT_EQ(fakes.prompter.boxes.size(), 2u);
    EXPECT_EQ(fakes.prompter.boxes[0].text, QStringLiteral("PlayList : rock.m3u"));
    // The directory message puts a no-break space before the colon, unlike the playlist message.
    EXPECT_EQ(fakes.prompter.boxes[1].text, QStringLiteral("Répertoire\u00a0: /musique/"));
    EXPECT_EQ(fakes.prompter.boxes[1].title, QStringLiteral("Auralith 2012 : Information mode actuelle"));
}

TEST_F(CommandsTest, ChoiceIsAskedThroughTheInstalledDialog)
{
    // With no asker installed, askChoice returns an empty key.
    EXPECT_TRUE(askChoice(QStringLiteral("T"), {{QStringLiteral("&A"), QStringLiteral("a")}}).isEmpty());
    size_t shown = 0;
    // The fake asker records how many entries it was shown and picks the last one.
    setChoiceAsker([&shown](const QString &, const std::vector<ChoiceEntry> &e, int) {
        shown = e.size();
        return e.back().key;
    });
    std::vector<ChoiceEntry> many;
    for (int i = 0; i < 12; ++i)
        many.push_back({QStringLiteral("e%1").arg(i), QString::number(i)});
    // Of the twelve entries passed, the asker sees only ten, so the last it can pick has the key
    // "9".
    EXPECT_EQ(askChoice(QStringLiteral("T"), many), QStringLiteral("9"));
    EXPECT_EQ(shown, 10u);
    // The asker is global, so it is cleared to keep it from answering later tests.
    setChoiceAsker({});
}

} // namespace

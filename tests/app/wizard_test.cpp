// The configuration wizard without its window: the steps and their tests, "&Terminer" applying the
// answers (and saving only a profile never configured), "Annu&ler" and its question.
#include "app/wizard.h"
#include "base/paths.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/profiledirs.h"
#include "config/report.h"
#include "fileops/sessiondirs.h"
#include "library/disksearch.h"
#include "library/mediadirs.h"
#include "library/worktable.h"
#include "support/fakes.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Each test gets fresh session directories and a configuration like the one a first automatic
// configuration leaves. Media are in dirs.media and pictures under dirs.root/Images. The wizard
// hooks count selector rebuilds and relayouts, so a test can tell whether finish applied its
// answers once or not at all.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        dirs = makeSessionDirs();
        config().set(u"SafeConfig", true); // as the automatic configuration of a first start leaves it
        config().set(u"Media_Path", QStringList{dirs.media});
        config().set(u"ConfigCheminSon", dirs.media);
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3;*.avi"));
        config().set(u"Img_Path", dirs.root + QStringLiteral("/Images/"));
        config().set(u"Img_Filter", QStringLiteral("*.JPG"));
        // The hooks are static and shared by every wizard. Clearing them first drops any hook left
        // by an earlier test. The lambdas capture this, so TearDown must clear them again before
        // the fixture is destroyed.
        ConfigWizard::hooks() = {};
        ConfigWizard::hooks().rebuildSelector = [this] { ++rebuilds; };
        ConfigWizard::hooks().relayout = [this] { ++relayouts; };
    }
    void TearDown() override
    {
        ConfigWizard::hooks() = {};
        // Resetting the defaults keeps the values set here and by the test out of the next test.
        config().resetDefaults();
    }
    // Ticks exactly the extensions named, in both lists.
    void tickOnly(ConfigWizard &w, const QStringList &wanted)
    {
        // The first argument of setTicked picks the list: false for audio, true for video. Every
        // index is written, so a name missing from wanted is unticked.
        for (int i = 0; i < w.audio().size(); ++i)
            w.setTicked(false, i, wanted.contains(w.audio()[i]));
        for (int i = 0; i < w.video().size(); ++i)
            w.setTicked(true, i, wanted.contains(w.video()[i]));
    }
    // The names come back in list order, audio first and then video, whatever order they were
    // ticked in. The expected lists in the tests follow that order.
    QStringList tickedNames(const ConfigWizard &w)
    {
        QStringList out;
        for (int i = 0; i < w.audio().size(); ++i)
            if (w.ticked(false, i))
                out << w.audio()[i];
        for (int i = 0; i < w.video().size(); ++i)
            if (w.ticked(true, i))
                out << w.video()[i];
        return out;
    }

    FakeServices fakes;
    SessionDirs dirs;
    // The fixture is built anew for each test, so both counters start at zero every time.
    int rebuilds = 0, relayouts = 0;
};

} // namespace

TEST_F(Wizard, StepsForwardAndBackWithTheirButtons)
{
    ConfigWizard w;
    w.load();
    EXPECT_TRUE(w.neverConfigured());
    // "Oui" at step 4: every step; "Non": 7 follows 4, and back from 7 returns to 4.
    w.setPictures(true);
    // The picture directory set in SetUp is created so that step 5 finds it and passes without
    // asking a question.
    QDir().mkpath(dirs.root + QStringLiteral("/Images"));
    std::vector<int> seen{w.step()};
    // The loop ends when next returns false at the last step. That is step 9, where finish shows
    // and next is disabled.
    while (w.next())
        seen.push_back(w.step());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(w.finishVisible());
    EXPECT_FALSE(w.nextEnabled());
    while (w.backEnabled())
        w.back();
    EXPECT_EQ(w.step(), 1); // "< &Précédent" is disabled at steps 0 and 1
    EXPECT_FALSE(w.finishVisible());

    ConfigWizard no;
    no.load();
    no.setPictures(false);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(no.next());
    ASSERT_EQ(no.step(), 4);
    ASSERT_TRUE(no.next());
    EXPECT_EQ(no.step(), 7);
    no.back();
    EXPECT_EQ(no.step(), 4);
    // Neither walk showed a box, so every step test passed silently with the fixture's values.
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

// A failing step test makes next return false and keeps the wizard on its step. The steps differ
// in whether a message box is shown.
TEST_F(Wizard, StepTestsKeepTheWizardWhereItIs)
{
    ConfigWizard w;
    w.load();
    ASSERT_TRUE(w.next());
    // Step 1 with nothing ticked: no way forward, no message.
    tickOnly(w, {});
    EXPECT_FALSE(w.next());
    EXPECT_EQ(w.step(), 1);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    tickOnly(w, {QStringLiteral("ogg")});
    ASSERT_TRUE(w.next());

    // Step 2: the separator test, then the focus on the box.
    w.setSeparator(QStringLiteral(" / "));
    // " / " is refused with a box, and the wizard then asks for the focus to go to the separator
    // box.
    EXPECT_FALSE(w.next());
    EXPECT_EQ(w.step(), 2);
    EXPECT_TRUE(w.focusSeparator());
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Séparateur de champs"));
    // "--" is refused as well. defaultSeparator restores a value that passes, and moving on clears
    // the focus request.
    w.setSeparator(QStringLiteral("--"));
    EXPECT_FALSE(w.next());
    w.defaultSeparator();
    ASSERT_TRUE(w.next());
    EXPECT_FALSE(w.focusSeparator());

    // Step 3: at least one directory.
    w.directories().load({});
    // With no directory listed, step 3 refuses to move on and says why in a box.
    EXPECT_FALSE(w.next());
    EXPECT_EQ(w.step(), 3);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Vous devez configurer AU MOINS UN répertoire!\nCliquez sur le bouton 'Ajouter...'."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Configuration des répertoires média"));
}

TEST_F(Wizard, MissingDirectoriesAreCreatedOnlyWhenTheUserSaysYes)
{
    // There are four cases: step 5 (pictures) and step 7 (playlists), each answered Non and then
    // Oui. The path is nested two levels under a folder that does not exist, so a Oui must create
    // the parents too.
    struct Case {
        int step;
        Answer answer;
        bool created;
        const char *question, *refusal;
    } cases[] = {
        {5, Answer::No, false, "Auralith 2012 : Configuration du répertoire des images", "Auralith 2012 : Configuration du répertoire d'images"},
        {5, Answer::Yes, true, "Auralith 2012 : Configuration du répertoire des images", nullptr},
        {7, Answer::No, false, "Auralith 2012 : Configuration du répertoire des Playlists", "Auralith 2012 : Configuration du répertoire des Playlists"},
        {7, Answer::Yes, true, "Auralith 2012 : Configuration du répertoire des Playlists", nullptr},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The number from ++n makes neuf1 to neuf4 distinct. A directory created by one Oui case
        // therefore never makes a later case's path exist already.
        const QString dir = dirs.root + QStringLiteral("/neuf") + QString::number(++n) + QStringLiteral("/a/b/");
        ConfigWizard w;
        w.load();
        w.setPictures(true);
        if (c.step == 5)
            w.setPicturePath(dir);
        else
            w.setPlaylistPath(dir);
        // In the step 7 cases the picture path stays the one from SetUp. Creating it lets the walk
        // get past step 5 to step 7.
        QDir().mkpath(dirs.root + QStringLiteral("/Images"));
        while (w.step() < c.step)
            ASSERT_TRUE(w.next()) << w.step();
        fakes.prompter.boxes.clear();
        // One answer is queued, for the question. The refusal box that follows a Non needs no
        // answer.
        fakes.prompter.answers = {c.answer};
        // next succeeds only when the directory was created. After Non it returns false and the
        // directory is not made.
        EXPECT_EQ(w.next(), c.created) << c.step;
        EXPECT_EQ(QFileInfo(dir).isDir(), c.created);
        ASSERT_GE(fakes.prompter.boxes.size(), 1u);
        const BoxRecord &q = fakes.prompter.boxes[0];
        EXPECT_EQ(q.text, QStringLiteral("Le répertoire '") + dir + QStringLiteral("'n'existe pas.\nVoulez-vous le créer?"));
        EXPECT_EQ(q.title, QString::fromUtf8(c.question));
        // The question offers Oui and Non with the second button, Non, as the default.
        EXPECT_EQ(q.style, Box::YesNo | Box::Question | Box::DefaultButton2);
        // After Non, a second box asks for an existing directory. At step 5 its title differs from
        // the question's title; at step 7 the two titles are the same.
        if (c.refusal) {
            ASSERT_EQ(fakes.prompter.boxes.size(), 2u);
            EXPECT_EQ(fakes.prompter.boxes[1].text,
                      QStringLiteral("Vous devez configurer un répertoire existant!\nCliquez sur le bouton à droite de la zone de texte."));
            EXPECT_EQ(fakes.prompter.boxes[1].title, QString::fromUtf8(c.refusal));
            EXPECT_EQ(w.step(), c.step);
        }
    }
}

TEST_F(Wizard, TypesTickedFromTheFilterAndTheDefaults)
{
    // The extensions are matched without regard to case, so ogg and mpg are ticked. The unknown
    // xyz ticks nothing.
    config().set(u"Media_File_Filter", QStringLiteral("*.OGG;*.Mpg;*.xyz"));
    ConfigWizard w;
    w.load();
    EXPECT_EQ(tickedNames(w), (QStringList{"ogg", "mpg"}));
    // defaultTypes asks whether there are video files. Oui gives wav and mp3 plus avi, mpeg and
    // mpg; Non gives wav and mp3 only.
    fakes.prompter.answers = {Answer::Yes};
    w.defaultTypes();
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Possédez-vous des fichiers vidéos?"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Fichiers média par défaut"));
    EXPECT_EQ(w.filterText(), QStringLiteral("*.wav;*.mp3;*.avi;*.mpeg;*.mpg"));
    fakes.prompter.answers = {Answer::No};
    w.defaultTypes();
    EXPECT_EQ(w.filterText(), QStringLiteral("*.wav;*.mp3"));
    // The filter follows the lists' order, audio first, whatever the order of the ticks.
    tickOnly(w, {QStringLiteral("rmvb"), QStringLiteral("ogg"), QStringLiteral("mov"), QStringLiteral("mid")});
    EXPECT_EQ(w.filterText(), QStringLiteral("*.mid;*.ogg;*.mov;*.rmvb"));
}

TEST_F(Wizard, FinishAppliesTheAnswersAndSavesAProfileNeverConfigured)
{
    const QString music = dirs.root + QStringLiteral("/Ma musique/");
    const QString images = dirs.root + QStringLiteral("/Pochettes/");
    QDir().mkpath(music);
    QDir().mkpath(images);
    ConfigWizard w;
    w.load();
    EXPECT_EQ(w.pictureTypeShown(), QStringLiteral("*.jpg"));
    tickOnly(w, {QStringLiteral("ogg"), QStringLiteral("mp3"), QStringLiteral("wmv")});
    w.setSeparator(QStringLiteral(" _ "));
    w.directories().load({music});
    w.setPictures(true);
    w.choosePicturePath(images);
    w.choosePicturePath(QString()); // a cancelled chooser changes nothing
    // Index 1 of the picture types is "*.gif", as the WizardTexts test lists them, so finish
    // writes that as Img_Filter.
    w.setPictureType(1);
    w.choosePlaylistPath(dirs.lists);
    w.setPlaylistEditor(QStringLiteral("/usr/bin/mousepad"));
    // No profile file exists, so the profile counts as never configured and finish must write one.
    ASSERT_FALSE(QFileInfo::exists(NomFichierCfg()));
    // Nothing is applied before "&Terminer".
    EXPECT_EQ(config().text(u"Media_File_SepField"), QStringLiteral(" - "));

    ASSERT_TRUE(w.finish());
    const Configuration &c = config();
    // The ticks were ogg, mp3 and wmv, but the filter follows the list order: mp3 before ogg in
    // the audio list, then wmv from the video list.
    EXPECT_EQ(c.text(u"Media_File_Filter"), QStringLiteral("*.mp3;*.ogg;*.wmv"));
    EXPECT_EQ(c.text(u"Media_File_SepField"), QStringLiteral(" _ "));
    EXPECT_EQ(mediaDirectories(), QStringList{music});
    EXPECT_EQ(currentMediaDirectory(), music);
    EXPECT_TRUE(c.flag(u"ImgAssociated"));
    EXPECT_EQ(c.text(u"Img_Path"), images);
    EXPECT_EQ(c.text(u"Img_Filter"), QStringLiteral("*.gif"));
    EXPECT_EQ(c.text(u"Playlist_Path"), dirs.lists);
    EXPECT_EQ(c.text(u"ProgExtern_Playlist_Edit"), QStringLiteral("/usr/bin/mousepad"));
    // Each hook ran exactly once for a single finish.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(relayouts, 1);
    const QString saved = QString::fromUtf8(readFile(NomFichierCfg()));
    // The saved file holds the music directory and the separator, each between double quotes.
    EXPECT_TRUE(saved.contains(QStringLiteral("\"") + music + u'"')) << saved.left(400).toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("\" _ \"")));
}

TEST_F(Wizard, FinishWithAProfileFileKeepsTheFileAndAStoredPictureDirectory)
{
    // A profile file that already exists makes neverConfigured false, so finish updates the
    // configuration without rewriting the file.
    writeFile(NomFichierCfg(), "\"V2.7.11\",existing\r\n");
    const QByteArray before = readFile(NomFichierCfg());
    const QString stored = dirs.root + QStringLiteral("/Images/");
    QDir().mkpath(stored);
    ConfigWizard w;
    w.load();
    EXPECT_FALSE(w.neverConfigured());
    w.setPictures(false);
    w.setPicturePath(dirs.root + QStringLiteral("/ailleurs/"));
    w.setSeparator(QStringLiteral(" + "));
    ASSERT_TRUE(w.finish());
    EXPECT_EQ(config().text(u"Media_File_SepField"), QStringLiteral(" + "));
    EXPECT_EQ(config().text(u"Img_Path"), stored); // exists, not empty, "Non": unchanged
    EXPECT_FALSE(config().flag(u"ImgAssociated"));
    EXPECT_EQ(readFile(NomFichierCfg()), before); // written at the next save

    // A stored directory that does not exist takes the box even with "Non".
    QDir(stored).removeRecursively();
    ConfigWizard again;
    again.load();
    again.setPictures(false);
    again.setPicturePath(dirs.root + QStringLiteral("/ailleurs/"));
    ASSERT_TRUE(again.finish());
    // Here the stored directory is gone, so the path typed in replaces it even though pictures
    // stay off.
    EXPECT_EQ(config().text(u"Img_Path"), dirs.root + QStringLiteral("/ailleurs/"));
}

TEST_F(Wizard, FinishShowsTheFirstStepThatFails)
{
    ConfigWizard w;
    w.load();
    // Six next calls with the fixture's values reach step 6. The separator and the directory list
    // are then emptied, so steps 2 and 3 now fail.
    for (int i = 0; i < 6; ++i)
        w.next();
    w.setSeparator(QString());
    w.directories().load({});
    // finish runs the step tests again from the start and stops at the first one that fails. It
    // moves the wizard to that step and shows that step's one box. It applies nothing: the
    // separator keeps " - " and no rebuild happens.
    EXPECT_FALSE(w.finish());
    EXPECT_EQ(w.step(), 2);
    EXPECT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(config().text(u"Media_File_SepField"), QStringLiteral(" - "));
    EXPECT_EQ(rebuilds, 0);
    w.defaultSeparator();
    EXPECT_FALSE(w.finish());
    // Once the separator is fixed, the next failure is the missing directory at step 3.
    EXPECT_EQ(w.step(), 3);
}

TEST_F(Wizard, CancelAsksOnlyOnAProfileNeverConfigured)
{
    ConfigWizard w;
    w.load();
    // With no profile file, cancel asks a Oui/Non question. Non keeps the wizard open and Oui asks
    // for the automatic configuration.
    fakes.prompter.answers = {Answer::No};
    EXPECT_EQ(w.cancel(), ConfigWizard::CancelOutcome::Stay);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Auralith n'a pas encore était configuré.\nPréférez-vous une configuration automatique (cela peut prendre "
                             "du temps)?\n\n   - Cliquez sur 'Oui' pour une configuration automatique.\n   - Cliquez sur 'Non' pour "
                             "revenir à l'Assistant de Configuration"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Configuration automatique"));
    EXPECT_EQ(fakes.prompter.last().buttons(), Box::YesNo);
    fakes.prompter.answers = {Answer::Yes};
    EXPECT_EQ(w.cancel(), ConfigWizard::CancelOutcome::AutoConfigure);

    // Once a profile file exists, cancel closes without asking and leaves the configuration as it
    // was.
    writeFile(NomFichierCfg(), "\"V2.7.11\"\r\n");
    fakes.prompter.boxes.clear();
    const QString before = config().text(u"Media_File_SepField");
    EXPECT_EQ(w.cancel(), ConfigWizard::CancelOutcome::Close);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_EQ(config().text(u"Media_File_SepField"), before);
}

TEST_F(Wizard, AutomaticConfigurationInsteadOfTheWizard)
{
    const QString disk = QFileInfo(freshDir(QStringLiteral("disk"))).canonicalFilePath() + u'/';
    // The search roots are narrowed to a fresh empty folder, so the automatic search sees only the
    // files written in this test. The override is removed at the end.
    setUserSearchRootsOverride(QStringList{disk});
    ConfigWizard w;
    w.load();
    fakes.prompter.answers = {Answer::Yes};
    ASSERT_EQ(w.cancel(), ConfigWizard::CancelOutcome::AutoConfigure);

    // Nothing on the disks: the configuration stays and the user is told.
    const QStringList before = mediaDirectories();
    // Finding nothing changes nothing: the media directories, the missing profile file and the
    // rebuild count all stay as they were, and a box tells the user.
    EXPECT_EQ(w.runAutomaticConfiguration({}).outcome, AutoConfigResult::Outcome::NothingFound);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Configuration automatique\nAucun fichier média n'a été trouvé dans votre dossier "
                             "personnel ni sur les supports montés qui vous appartiennent.\n\nPour ajouter le dossier de "
                             "votre musique : Option > Assistant de configuration..., étape 3, bouton « Ajouter... », ou "
                             "Edition > Rechercher d'autres répertoires média..."));
    EXPECT_EQ(mediaDirectories(), before);
    EXPECT_FALSE(QFileInfo::exists(NomFichierCfg()));
    EXPECT_EQ(rebuilds, 0);

    // Only Jazz holds a media file that counts. Rock's mp3 sits in a hidden .cache folder and
    // notes.txt does not match the filter, so Rock is not listed.
    writeFile(disk + QStringLiteral("Jazz/Mingus - Ah Um - Fables.mp3"), "x");
    writeFile(disk + QStringLiteral("Rock/.cache/x.mp3"), "x");
    writeFile(disk + QStringLiteral("Rock/notes.txt"), "x");
    const AutoConfigResult r = w.runAutomaticConfiguration({});
    EXPECT_EQ(r.outcome, AutoConfigResult::Outcome::Done);
    EXPECT_EQ(mediaDirectories(), QStringList{disk + QStringLiteral("Jazz/")});
    EXPECT_EQ(currentMediaDirectory(), disk + QStringLiteral("Jazz/"));
    EXPECT_TRUE(QFileInfo::exists(NomFichierCfg()));
    // A successful run writes the profile file and rebuilds the selector once.
    EXPECT_EQ(rebuilds, 1);
    setUserSearchRootsOverride(std::nullopt);
}

TEST_F(Wizard, DefaultEditorIsTheDesktopsTextEditor)
{
    ConfigWizard w;
    w.load();
    fakes.shell.editor = QStringLiteral("/usr/bin/mousepad");
    // defaultEditor takes the editor the shell reports when there is one.
    w.defaultEditor();
    EXPECT_EQ(w.playlistEditor(), QStringLiteral("/usr/bin/mousepad"));
    fakes.shell.editor.clear();
    // Nor any editor on the PATH.
    const QByteArray path = qgetenv("PATH");
    // PATH is pointed at the empty session root, where there is no editor. It is restored right
    // after the call so later code sees the real PATH. With no editor found, the editor text is
    // cleared and one beep sounds.
    qputenv("PATH", QFile::encodeName(dirs.root));
    w.defaultEditor();
    qputenv("PATH", path);
    EXPECT_EQ(w.playlistEditor(), QString());
    EXPECT_EQ(fakes.prompter.beeps, 1);
}

TEST_F(Wizard, EditorSuggestedIsTheDesktopsElseAnInstalledOneNeverNotepad)
{
    // Two folders of a fake PATH: the first has no editor (a non-executable "gedit"), the second two.
    const QString bin1 = dirs.root + QStringLiteral("/bin1/"), bin2 = dirs.root + QStringLiteral("/bin2/");
    writeFile(bin1 + QStringLiteral("gedit"), "not a program");
    for (const char *name : {"mousepad", "kate"}) {
        writeFile(bin2 + QString::fromLatin1(name), "#!/bin/sh\n");
        // Only bin2's files are made executable. The file in bin1 keeps its plain permissions, so
        // it is never taken as an editor.
        QFile::setPermissions(bin2 + QString::fromLatin1(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    fakes.shell.editor.clear();
    // Each path is a PATH string of colon-separated folders; expected is the editor found there,
    // or empty when there is none.
    struct Case {
        QString path;
        QString expected;
    } cases[] = {
        {bin1 + u':' + bin2, bin2 + QStringLiteral("kate")}, // kate comes before mousepad in the list
        {bin1, QString()},
        {QStringLiteral("bin2"), QString()}, // a relative folder is not looked in, even from its parent
        {QString(), QString()},
    };
    const QString cwd = QDir::currentPath();
    // The working folder is set to dirs.root, so the relative "bin2" would name the real folder.
    // The empty result shows that relative entries are skipped. The old folder is restored after
    // the loop.
    QDir::setCurrent(dirs.root);
    for (const Case &c : cases)
        EXPECT_EQ(installedTextEditor(c.path), c.expected) << c.path.toStdString();
    QDir::setCurrent(cwd);
    // An editor of the terminal would show nothing when started from the window: the PATH's instead.
    fakes.shell.editor = QStringLiteral("/usr/bin/vim");
    EXPECT_EQ(installedTextEditor(bin2), bin2 + QStringLiteral("kate"));
    // The desktop's own choice comes first.
    fakes.shell.editor = QStringLiteral("/usr/bin/gnome-text-editor");
    EXPECT_EQ(installedTextEditor(bin2), QStringLiteral("/usr/bin/gnome-text-editor"));

    // Step 8 names what "Par défaut" takes; no "NOTEPAD" anywhere.
    const QString text = wizardText::stepTexts(8).join(u'\n');
    EXPECT_FALSE(text.contains(QStringLiteral("NOTEPAD"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Si vous n'avez aucun éditeur de ce genre, vous pouvez choisir l'éditeur de "
                                             "texte installé sur ce système ('gnome-text-editor') en cliquant sur le bouton "
                                             "'Par défaut'.")))
        << text.toStdString();
}

TEST_F(Wizard, PictureTypeIsJpegUnlessTheConfigurationNamesAnother)
{
    // An empty or unsupported filter shows "*.jpg". A supported type is shown in lower case, so
    // "*.PNG" shows "*.png".
    struct Case {
        const char *filter;
        const char *shown;
    } cases[] = {{"", "*.jpg"}, {"*.tif", "*.jpg"}, {"*.PNG", "*.png"}, {"*.bmp", "*.bmp"}, {"*.gif", "*.gif"}};
    for (const Case &c : cases) {
        config().set(u"Img_Filter", QString::fromLatin1(c.filter));
        ConfigWizard w;
        w.load();
        EXPECT_EQ(w.pictureTypeShown(), QString::fromLatin1(c.shown)) << c.filter;
    }
}

TEST_F(Wizard, FinishWithoutAnyMusicSaysWhereToAddAFolder)
{
    const QString empty = dirs.root + QStringLiteral("/Vide/");
    writeFile(empty + QStringLiteral("notes.txt"), "x");
    ConfigWizard w;
    w.load();
    tickOnly(w, {QStringLiteral("mp3")});
    w.directories().load({empty});
    w.choosePlaylistPath(dirs.lists);
    // finish still succeeds when the directories hold no file of the filter. It then shows one box
    // naming the filter and the directories.
    ASSERT_TRUE(w.finish());
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Aucun fichier média (*.mp3) n'a été trouvé dans vos répertoires média :\n") + empty
                  + QStringLiteral("\n\nPour ajouter le dossier de votre musique : Option > Assistant de configuration..., "
                                   "étape 3, bouton « Ajouter... », ou Edition > Rechercher d'autres répertoires média..."));

    // A file of the filter in a folder under it: no box.
    writeFile(empty + QStringLiteral("Jazz/a.MP3"), "x");
    fakes.prompter.boxes.clear();
    // again is loaded from the configuration the first finish applied, so the filter and the
    // directory stay the same. The file a.MP3 in a subfolder is found, so the search looks in
    // subfolders and ignores the case of the extension.
    ConfigWizard again;
    again.load();
    again.choosePlaylistPath(dirs.lists);
    ASSERT_TRUE(again.finish());
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST(FirstStartMaximum, RoomForTheCollectionWithinTheSettingsLimits)
{
    // The cases agree with a quarter more than the file count, rounded up to a thousand, between
    // 3600 and 32730. For example, 4001 gives 5001.25, which becomes 6000; 100 gives 125, which is
    // raised to 3600. A negative count gives the minimum.
    const struct {
        qint64 files;
        int maximum;
    } cases[] = {{0, 3600},     {100, 3600},   {2880, 4000},  {3601, 5000},  {4000, 5000},
                 {4001, 6000},  {20000, 25000}, {26184, 32730}, {40000, 32730}, {-5, 3600}};
    for (const auto &c : cases)
        EXPECT_EQ(mediaCountMaxiForCollection(c.files), c.maximum) << c.files;
}

TEST_F(Wizard, FirstStartWritesTheMaximumForTheMusicFoundUnlessTheUserChoseOne)
{
    // The common settings file goes in a fresh folder, so its first write can be compared byte for
    // byte.
    appDirs().commonCfgDir = withSlash(freshDir(QStringLiteral("cmu")));
    const QString cmu = appDirs().commonSettingsFile();
    const QString music = dirs.root + QStringLiteral("/Musique/");
    // 4,100 media files (mp3 and ogg, one folder within another), and other files that do not count.
    QDir().mkpath(music + QStringLiteral("Album"));
    // Even i gives an mp3 in the music folder and odd i an ogg in Album, 2050 of each. Media_Path
    // names both folders, yet the count is 4100, so no file is counted twice. The second argument
    // of countMediaFilesUnder caps the count, which the 1000 case shows.
    for (int i = 0; i < 4100; ++i) {
        QFile f(music + (i % 2 ? QStringLiteral("Album/%1.ogg") : QStringLiteral("%1.mp3")).arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    writeFile(music + QStringLiteral("cover.jpg"), "x");
    config().set(u"Media_Path", QStringList{music, music + QStringLiteral("Album/")});
    EXPECT_EQ(countMediaFilesUnder(mediaDirectories(), 32730), 4100);
    EXPECT_EQ(countMediaFilesUnder(mediaDirectories(), 1000), 1000);

    // 4100 files plus a quarter is 5125, rounded up to 6000. The value is written under [Memory]
    // with CRLF line ends.
    EXPECT_EQ(setMediaCountMaxiAtFirstStart(), 6000);
    EXPECT_EQ(maxMediaFiles(), 6000);
    EXPECT_EQ(readFile(cmu), QByteArray("[Memory]\r\nMedia_View_CountMaxi=6000\r\n"));

    // The value in the file, the user's or an earlier start's, stays.
    writeFile(cmu, "[Memory]\r\nMedia_View_CountMaxi=2000\r\n");
    // A value already in the file wins: 2000 is returned and the file is left byte for byte as it
    // was.
    config().set(u"NbMaxiChansons", 2000);
    EXPECT_EQ(setMediaCountMaxiAtFirstStart(), 2000);
    EXPECT_EQ(readFile(cmu), QByteArray("[Memory]\r\nMedia_View_CountMaxi=2000\r\n"));
}

TEST(TooManyFiles, TheBoxNamesTheSettingAndWhereToFindIt)
{
    // The settings folder ends up in the text as the path to the settings file. It is cleared
    // afterwards so later tests do not see it.
    appDirs().commonCfgDir = QStringLiteral("/home/ana/.config/auralith/");
    EXPECT_EQ(tooManyFilesText(3600),
              QStringLiteral("Dépassement du nombre maximum de fichiers.\n Nombre maximum autorisé : 3600\n\n"
                             "Pour l'augmenter (jusqu'à 32730), modifiez la valeur « Media_View_CountMaxi » de la section "
                             "[Memory] du fichier des paramètres communs :\n/home/ana/.config/auralith/Auralith.cmu\n"
                             "Elle est affichée dans Option > Configuration..., page « Variables », ligne « Maxi_Fichiers » ; "
                             "un double-clic sur « Récapitulatif des variables principales : » ouvre ce fichier. "
                             "La nouvelle valeur vaut au démarrage suivant."));
    appDirs().commonCfgDir.clear();
}

TEST(WizardTexts, BandAndPictureTypes)
{
    EXPECT_EQ(wizardText::caption(), QStringLiteral("Assistant de configuration de Auralith 2012"));
    EXPECT_EQ(wizardText::counter(3), QStringLiteral("Etape : 3/9"));
    EXPECT_EQ(wizardText::stepTitle(9), QStringLiteral("Fin de la configuration de Auralith"));
    // Index i of this list is what setPictureType(i) stores as Img_Filter.
    const QStringList filters{"*.bmp", "*.gif", "*.jpg", "*.ico", "*.wmf", "*.dib", "*.png"};
    for (int i = 0; i < filters.size(); ++i)
        EXPECT_EQ(pictureTypeFilter(i), filters[i]);
}

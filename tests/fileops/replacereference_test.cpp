// The dialog "Remplacer la référence d'un fichier média" without its widgets: what it shows, the browse
// dialog it asks for, the files a browse may give, and "&Enregistrer" with its refusals (the dialog stays)
// and its replacement through the follow-up (the dialog closes, the list fits its columns).
#include "config/configuration.h"
#include "config/filetypes.h"
#include "fileops/fileops.h"
#include "fileops/replacereference.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// SetUp writes "a.mp3" as the old file. It then registers two updaters: NowPlaying changes are
// collected in lists and Playlists changes in playlists, each as "old>new".
class ReplaceReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        // The browse request's filters are compared with kFilters, so the file-type lists are
        // rebuilt here with empty arguments in each test.
        buildFileTypeLists({}, {});
        fileOpsHooks() = FileOpsHooks{};
        dir = QFileInfo(freshDir(QStringLiteral("m"))).canonicalFilePath() + u'/';
        old = writeFile(dir + QStringLiteral("a.mp3"), "A");
        setReferenceUpdater(ReferenceSlot::NowPlaying, [this](const ReferenceChange &c) { lists << c.oldPath + u'>' + c.newPath; });
        setReferenceUpdater(ReferenceSlot::Playlists, [this](const ReferenceChange &c) { playlists << c.oldPath + u'>' + c.newPath; });
    }
    void TearDown() override { fileOpsHooks() = FileOpsHooks{}; }

    FakeServices fakes;
    QString dir, old;
    QStringList lists, playlists;
};

// The filters come in this order. "*.wmv" appears both under video and under Windows Média, and
// the first filter that holds an extension is the one selected.
const QStringList kFilters{
    QStringLiteral("Fichier audio (*.wav *.snd *.au *.aif *.aifc *.aiff)"),
    QStringLiteral("Fichier MPEG (*.mp3 *.mpeg *.mpg *.mp1 *.mp2)"),
    QStringLiteral("Fichier vidéo (*.avi *.wmv)"),
    QStringLiteral("Fichier Windows Média (*.asf *.wm *.wma *.wmv)"),
    QStringLiteral("Fichier MIDI (*.mid *.rmi *.midi)"),
};

} // namespace

TEST_F(ReplaceReferenceTest, ShowsTheLinesPathAndThePlaylistsBoxByTheRight)
{
    for (const bool right : {true, false}) {
        // The right decides both whether the playlists box is checked and whether it is enabled.
        // While disabled, setPlaylists is ignored.
        ReplaceReferenceDialogState s(old, right);
        EXPECT_EQ(ReplaceReferenceDialogState::title(), QStringLiteral("Remplacer la référence d'un fichier média"));
        EXPECT_EQ(ReplaceReferenceDialogState::newLabel(), QStringLiteral("Nouveau nom de fichier :"));
        EXPECT_EQ(ReplaceReferenceDialogState::playlistsCaption(), QStringLiteral("Modifie le nom de fichier dans toutes les Playlists"));
        EXPECT_EQ(s.oldPath(), old);
        // The new path starts out equal to the old one.
        EXPECT_EQ(s.newPath(), old);
        EXPECT_EQ(s.playlistsChecked(), right);
        EXPECT_EQ(s.playlistsEnabled(), right);
        s.setPlaylists(true); // a disabled box does not change
        EXPECT_EQ(s.playlistsChecked(), right);
    }
}

TEST_F(ReplaceReferenceTest, TheBrowseDialogStartsWhereItWasUsedLastAndTakesOnlyMediaFiles)
{
    struct Case {
        const char *oldName;
        const char *fileName;
        int selectedFilter;
    } const cases[] = {
        {"a.mp3", "*.mp3", 1},
        {"b.WMA", "*.WMA", 3},
        {"c.wmv", "*.wmv", 2},  // the first filter that holds it
        {"d.ogg", "*.ogg", 0},  // in none: the first
        {"piste", "*.wav *.mp3 *.m3u *.avi *.mpg", 0},
    };
    for (const Case &c : cases) {
        const ReplaceReferenceDialogState s(dir + QString::fromLatin1(c.oldName), true);
        const ReplaceReferenceDialogState::BrowseRequest r = s.browseRequest();
        EXPECT_EQ(r.directory, dir) << c.oldName;
        EXPECT_EQ(r.fileName, QString::fromLatin1(c.fileName));
        EXPECT_EQ(r.filters, kFilters);
        EXPECT_EQ(r.selectedFilter, kFilters[c.selectedFilter]) << c.oldName;
        EXPECT_EQ(r.defaultSuffix, QStringLiteral("mp3"));
    }

    QString last;
    // last is shared between dialogs and holds the directory of the last accepted browse. Each
    // dialog built with it starts its browse there.
    ReplaceReferenceDialogState s(old, true, &last);
    // An empty result means the browse was cancelled. It returns false with no box, and the start
    // directory is unchanged.
    EXPECT_FALSE(s.browsed(QString())); // cancelled
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_EQ(s.browseRequest().directory, dir);
    // ".txt" is not a media extension, so an information box is shown and the new path stays the
    // old one.
    EXPECT_FALSE(s.browsed(QStringLiteral("/autre/notes.txt")));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Remplacer un fichier média\nExtension de fichier non reconnu."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012"));
    EXPECT_EQ(fakes.prompter.last().icon(), int(Box::Information));
    EXPECT_EQ(s.newPath(), old);
    // ".ogg" is accepted even though no filter lists it. The new path and last then take the
    // browsed file and its directory.
    EXPECT_TRUE(s.browsed(QStringLiteral("/ailleurs/b.ogg")));
    EXPECT_EQ(s.newPath(), QStringLiteral("/ailleurs/b.ogg"));
    // The next dialog of the run starts in the directory used last.
    EXPECT_EQ(ReplaceReferenceDialogState(old, true, &last).browseRequest().directory, QStringLiteral("/ailleurs/"));
}

TEST_F(ReplaceReferenceTest, SaveRefusesWithItsMessageAndReplacesOtherwise)
{
    const QString other = writeFile(dir + QStringLiteral("b.mp3"), "B");
    // Every refusal leaves the dialog open, and the references stay unchanged. The
    // forbidden-character box carries the dialog's own title instead of this one.
    const QString title = QStringLiteral("Auralith 2012 : Opération impossible");
    struct Case {
        QString newPath;
        QList<Answer> answers;
        bool closes;
        QString box; // the last box, empty when none
        QString boxTitle;
    } const cases[] = {
        {old, {}, false, QStringLiteral("Procédure : Remplacer fichier\nLes deux fichiers sont identiques!"), title},
        {QStringLiteral("   "), {}, false, QStringLiteral("Procédure : Remplacer fichier\nFichier de destination incorrect!"), title},
        {dir + QStringLiteral("x?y.mp3"), {}, false, QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\n\\/:*?\"<>|"),
         QStringLiteral("Auralith 2012 : Remplacer la référence d'un fichier média")},
        // Another case is another file; a missing one is asked about.
        {dir + QStringLiteral("A.mp3"), {Answer::No}, false,
         QStringLiteral("Procédure : Remplacer un fichier média\nFichier '") + dir
             + QStringLiteral("A.mp3' inexistant.\nContinuer la procédure ?"),
         QStringLiteral("Auralith 2012")},
        {other, {}, true, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.newPath.toStdString());
        // Each case starts with no boxes, only its own queued answers and an empty list.
        fakes.prompter.boxes.clear();
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        lists.clear();
        int fitted = 0;
        ReplaceReferenceDialogState s(old, true);
        // afterReplace runs exactly once, and only when save closes the dialog.
        s.afterReplace = [&] { ++fitted; };
        s.setNewPath(c.newPath);
        EXPECT_EQ(s.save(), c.closes);
        EXPECT_EQ(fitted, c.closes ? 1 : 0);
        // Only the closing case reaches the NowPlaying updater, with old>other.
        EXPECT_EQ(lists, c.closes ? QStringList{old + u'>' + c.newPath} : QStringList());
        if (c.box.isEmpty()) {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
        } else {
            ASSERT_FALSE(fakes.prompter.boxes.empty());
            EXPECT_EQ(fakes.prompter.last().text, c.box);
            EXPECT_EQ(fakes.prompter.last().title, c.boxTitle);
        }
    }
    // Save replaces only the references, so the files on disk keep their content.
    EXPECT_EQ(readFile(old), "A"); // the files themselves are not touched
    EXPECT_EQ(readFile(other), "B");
}

TEST_F(ReplaceReferenceTest, ThePlaylistsFollowOnlyWhenTicked)
{
    const QString other = writeFile(dir + QStringLiteral("b.mp3"), "B");
    for (const bool ticked : {true, false}) {
        playlists.clear();
        // The right is given, so the box is enabled and setPlaylists takes effect. The Playlists
        // updater is called only when the box is ticked.
        ReplaceReferenceDialogState s(old, true);
        s.setPlaylists(ticked);
        s.setNewPath(other);
        ASSERT_TRUE(s.save());
        EXPECT_EQ(playlists, ticked ? QStringList{old + u'>' + other} : QStringList()) << ticked;
    }
}

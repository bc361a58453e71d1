// The media file list's pop-up menu without widgets: the entries shown and enabled for a selection, the
// settings and the window (a table), the captions of "Ou&vrir avec" and of the last playlist, and the
// list clipboard file byte for byte (copy, a missing file, paste, the follow-up of a renamed file).
#include "app/listmenu.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace au;
using namespace au::test;
using I = ListMenuItem;

namespace {

// The entries by their place in the menu: "1" to "24", and "P" ("Programme1") and "V" ("[Vide]") of
// the "Ou&vrir avec" sub-menu.
QString code(I item)
{
    switch (item) {
    case I::OpenWithPlayer: return QStringLiteral("P");
    case I::OpenWithAssociated: return QStringLiteral("V");
    default: break;
    }
    // An item's code is its place in this array plus one, so separators have codes too: 4, 6, 10,
    // 14, 18 and 23. The two sub-menu items are answered before the search, and any other item
    // gives "?".
    static const I order[] = {I::QuickPlay, I::PlaySelection, I::AppendNowPlaying, I::PlaySeparator, I::OpenWith,
                              I::OpenSeparator, I::Cut, I::Copy, I::Paste, I::ClipboardSeparator, I::SaveNewPlaylist,
                              I::AddExistingPlaylist, I::AddLastPlaylist, I::PlaylistSeparator, I::SearchPlaylists,
                              I::GoTo, I::FileInfo, I::InfoSeparator, I::Delete, I::RenameFile, I::ReplaceReference,
                              I::ImportPicture, I::FileSeparator, I::AddDirectory};
    // The bound of 24 is the array's length, so adding an item means changing both.
    for (int i = 0; i < 24; ++i)
        if (order[i] == item)
            return QString::number(i + 1);
    return QStringLiteral("?");
}

struct Shown {
    QString visible, enabled;
};
// Visible entries are listed in menu order; hidden ones count in neither string. Separators can
// appear among the visible entries but never among the enabled ones.
Shown shown(const std::vector<ListMenuEntry> &menu)
{
    QStringList visible, enabled;
    for (const ListMenuEntry &e : menu) {
        if (!e.visible)
            continue;
        visible << code(e.item);
        if (!e.separator && e.enabled)
            enabled << code(e.item);
    }
    return {visible.join(u' '), enabled.join(u' ')};
}

// With none or several lines selected, entry 1 and "P" are hidden. With one line and an external
// player set, entry 2 gives way to 1 and "P" appears.
const QString allButOne = QStringLiteral("2 3 4 5 V 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24");
const QString oneLine = QStringLiteral("1 3 4 5 P V 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24");

} // namespace

TEST(ListMenu, EntriesShownAndEnabledBySelectionSettingsAndWindow)
{
    struct Case {
        const char *name;
        ListMenuFacts f;
        QString visible, enabled;
    };
    ListMenuFacts none;
    ListMenuFacts noneClip = none;
    noneClip.clipboardExists = true;
    ListMenuFacts oneFull;
    oneFull.selected = 1;
    oneFull.selectedFileExists = true;
    oneFull.externalPlayer = QStringLiteral("/opt/lecteur/vlc");
    oneFull.associatedProgram = QStringLiteral("/usr/bin/audacious");
    oneFull.lastPlaylist = QStringLiteral("/pl/Rock.m3u");
    oneFull.safeFile = true;
    ListMenuFacts oneBare;
    oneBare.selected = 1;
    ListMenuFacts several;
    several.selected = 3;
    several.safeFile = true;
    several.selectedFileExists = true;
    // Against `several`, this turns off 2, 3, 11 and 12.
    ListMenuFacts severalRefused = several;
    severalRefused.playlistDirFixed = false;
    severalRefused.nowPlayingView = true;
    severalRefused.safeDelInProgress = false;
    severalRefused.nowPlayingCount = 2;
    // Only the queue view and the queue count change from the previous case: 2 and 3 come back,
    // while 11 and 12 stay off, since playlistDirFixed is still false.
    ListMenuFacts severalEmptyQueue = severalRefused;
    severalEmptyQueue.nowPlayingCount = 0;
    severalEmptyQueue.nowPlayingView = false;
    // Without safeFile and the file, 20, 21 and 22 go off. Clearing associatedProgram disables V
    // but leaves it shown.
    ListMenuFacts oneNoRights = oneFull;
    oneNoRights.safeFile = false;
    oneNoRights.selectedFileExists = false;
    oneNoRights.associatedProgram.clear();
    // In an external window the menu shrinks to a few entries, and Paste (9) is hidden even though
    // a clipboard exists.
    ListMenuFacts external = oneFull;
    external.external = true;
    external.clipboardExists = true;
    ListMenuFacts externalNone;
    externalNone.external = true;
    externalNone.clipboardExists = true;
    // Against oneBare, only entry 3 goes off.
    ListMenuFacts queueShownOne = oneBare;
    queueShownOne.nowPlayingView = true;
    queueShownOne.safeDelInProgress = false;
    queueShownOne.nowPlayingCount = 4;

    const Case cases[] = {
        {"nothing selected", none, allButOne, QString()},
        {"nothing selected, a clipboard", noneClip, allButOne, QStringLiteral("9")},
        {"one line, every right", oneFull, oneLine,
         QStringLiteral("1 3 5 P V 7 8 11 12 13 15 16 17 19 20 21 22 24")},
        {"one line without file, program or list", oneBare,
         QStringLiteral("1 3 4 5 V 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24"),
         QStringLiteral("1 3 7 8 11 12 15 16 17 19 24")},
        {"one missing file without SafeFileFM", oneNoRights, oneLine,
         QStringLiteral("1 3 5 P 7 8 11 12 13 15 16 17 19 24")},
        {"several lines", several, allButOne, QStringLiteral("2 3 7 8 11 12 15 16 17 19")},
        {"several in the queue view, removable disk, queue kept", severalRefused, allButOne,
         QStringLiteral("7 8 15 16 17 19")},
        {"several, queue kept but empty", severalEmptyQueue, allButOne, QStringLiteral("2 3 7 8 15 16 17 19")},
        {"one line of the queue view, queue kept", queueShownOne,
         QStringLiteral("1 3 4 5 V 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24"),
         QStringLiteral("1 7 8 11 12 15 16 17 19 24")},
        {"external window, one line", external, QStringLiteral("5 P V 6 8 14 15 17 18 20 21 22"),
         QStringLiteral("5 P V 8 15 17 20 21 22")},
        {"external window, nothing selected", externalNone, QStringLiteral("5 V 6 8 14 15 17 18 20 21 22"),
         QString()},
    };
    for (const Case &c : cases) {
        const Shown s = shown(listMenu(c.f));
        EXPECT_EQ(s.visible, c.visible) << c.name;
        EXPECT_EQ(s.enabled, c.enabled) << c.name;
    }
}

TEST(ListMenu, CaptionsAndTargetsOfOpenWithAndTheLastPlaylist)
{
    // A missing item comes back as a hidden placeholder, so a check on an absent entry fails on
    // its fields instead of reading past the list. Entries are returned by copy.
    auto find = [](const std::vector<ListMenuEntry> &m, I item) {
        for (const ListMenuEntry &e : m)
            if (e.item == item)
                return e;
        ListMenuEntry none;
        none.item = item;
        none.visible = false;
        return none;
    };
    ListMenuFacts f;
    f.selected = 1;
    f.selectedFileExists = true;
    f.externalPlayer = QStringLiteral("/opt/lecteur/vlc");
    f.associatedProgram = QStringLiteral("/usr/bin/audacious");
    f.lastPlaylist = QStringLiteral("/pl/Rock des années 80.m3u");
    auto m = listMenu(f);
    // The caption is the program's file name and the target its full path.
    EXPECT_EQ(find(m, I::OpenWithPlayer).caption, QStringLiteral("vlc"));
    EXPECT_EQ(find(m, I::OpenWithPlayer).target, QStringLiteral("/opt/lecteur/vlc"));
    EXPECT_EQ(find(m, I::OpenWithAssociated).caption, QStringLiteral("audacious"));
    EXPECT_EQ(find(m, I::OpenWithAssociated).target, QStringLiteral("/usr/bin/audacious"));
    // The last playlist's file name, extension included, goes into the caption after the "&d"
    // mark.
    EXPECT_EQ(find(m, I::AddLastPlaylist).caption, QStringLiteral("A&dditionner sélection dans Rock des années 80.m3u"));

    // The same program twice: only the desktop's entry stays, under its file name.
    f.associatedProgram = f.externalPlayer;
    m = listMenu(f);
    EXPECT_FALSE(find(m, I::OpenWithPlayer).visible);
    EXPECT_TRUE(find(m, I::OpenWithAssociated).enabled);
    EXPECT_EQ(find(m, I::OpenWithAssociated).caption, QStringLiteral("vlc"));
    // Two names that differ by case are two programs here.
    f.associatedProgram = QStringLiteral("/opt/lecteur/VLC");
    EXPECT_TRUE(find(listMenu(f), I::OpenWithPlayer).visible);

    // Several lines: the sub-menu keeps its placeholders and is disabled; no last playlist keeps its own.
    f.selected = 2;
    f.lastPlaylist.clear();
    m = listMenu(f);
    EXPECT_EQ(find(m, I::OpenWithAssociated).caption, QStringLiteral("[Vide]"));
    EXPECT_FALSE(find(m, I::OpenWith).enabled);
    EXPECT_EQ(find(m, I::AddLastPlaylist).caption, QStringLiteral("A&dditionner sélection dans [NomPlaylist]"));
}

class ListClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        // The session directory is saved here and restored in TearDown, so other tests see the old
        // value.
        saved = appDirs().sessionDir;
        appDirs().sessionDir = freshDir(QStringLiteral("session")) + u'/';
        media = freshDir(QStringLiteral("media")) + u'/';
        a = writeFile(media + QStringLiteral("a.mp3"), "a");
        // The accented name checks that paths are written as UTF-8 bytes.
        b = writeFile(media + QStringLiteral("Été b.mp3"), "b");
        // The clipboard file has a fixed name inside the session directory, and the first copy
        // test checks that listClipboardFile() returns this path.
        clip = appDirs().sessionDir + QStringLiteral("~$$q1q8q.m3u");
    }
    void TearDown() override
    {
        // The failure hook is cleared so that it cannot make later tests' writes fail.
        setAtomicWriteFailureHook({});
        appDirs().sessionDir = saved;
    }
    // Returns 0 when stat fails. The tests treat a changed inode as the sign that the file was
    // written again, even when its bytes end up the same.
    static ino_t inode(const QString &path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }

    FakeServices fakes;
    QString saved, media, a, b, clip;
};

TEST_F(ListClipboardTest, CopyWritesThePathsJoinedByCrLfWithoutAFinalLineEnd)
{
    EXPECT_EQ(listClipboardFile(), clip);
    ASSERT_TRUE(copyToListClipboard({b, a}));
    // The order given, b then a, is kept, with CR LF between entries and none after the last.
    EXPECT_EQ(readFile(clip), (media + QStringLiteral("Été b.mp3\r\n") + media + QStringLiteral("a.mp3")).toUtf8());
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    // One line: no line end at all.
    ASSERT_TRUE(copyToListClipboard({a}));
    EXPECT_EQ(readFile(clip), (media + QStringLiteral("a.mp3")).toUtf8());
}

TEST_F(ListClipboardTest, CopyWithAMissingFileShowsItsBoxAndLeavesNoClipboard)
{
    // An old clipboard is written first to show that a failed copy removes it rather than leaving
    // it in place.
    writeFile(clip, "ancien contenu");
    const QString missing = media + QStringLiteral("parti.mp3");
    // The missing path sits between two existing ones, and the box names that path.
    EXPECT_FALSE(copyToListClipboard({a, missing, b}));
    EXPECT_FALSE(QFileInfo::exists(clip));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Fichier '") + missing + QStringLiteral("' inexistant !"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    EXPECT_EQ(fakes.prompter.last().icon(), int(Box::Information));
}

TEST_F(ListClipboardTest, AFailedWriteIsReportedAndLeavesNoHalfFile)
{
    // With the hook returning true, every atomic write fails.
    setAtomicWriteFailureHook([](const QString &) { return true; });
    EXPECT_FALSE(copyToListClipboard({a}));
    EXPECT_FALSE(QFileInfo::exists(clip));
    EXPECT_FALSE(fakes.prompter.boxes.empty());
    // Hidden files are counted too, so no leftover temporary file of the failed write can go
    // unnoticed.
    EXPECT_EQ(QDir(appDirs().sessionDir).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(ListClipboardTest, PasteTakesTheLinesWhoseFilesExist)
{
    // Starting with "x" in the list, a missing clipboard still returns true and clears the list.
    QStringList paths{QStringLiteral("x")};
    EXPECT_TRUE(listClipboardPaths(paths));
    EXPECT_TRUE(paths.isEmpty());
    // The missing "parti.mp3" and the empty line are dropped, leaving the existing files in file
    // order.
    writeFile(clip, (a + QStringLiteral("\r\n") + media + QStringLiteral("parti.mp3\r\n\r\n") + b).toUtf8());
    EXPECT_TRUE(listClipboardPaths(paths));
    EXPECT_EQ(paths, (QStringList{a, b}));
    // Lines ending with LF alone read the same.
    writeFile(clip, (b + u'\n' + a + u'\n').toUtf8());
    EXPECT_TRUE(listClipboardPaths(paths));
    EXPECT_EQ(paths, (QStringList{b, a}));
}

TEST_F(ListClipboardTest, ARenamedFileIsFollowedExactlyAndOnlyAMatchRewritesTheFile)
{
    const QString upper = media + QStringLiteral("A.mp3");
    struct Case {
        const char *name;
        QString oldPath, newPath;
        QByteArray expected;
        bool rewritten;
    };
    // a appears twice, so a rename must replace every matching line, not just the first.
    const QByteArray start = (a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n") + a).toUtf8();
    const Case cases[] = {
        {"renamed", a, media + QStringLiteral("z.mp3"),
         (media + QStringLiteral("z.mp3\r\n") + b + QStringLiteral("\r\n") + media + QStringLiteral("z.mp3")).toUtf8(),
         true},
        {"deleted", a, QString(), b.toUtf8(), true},
        {"another case is another file", upper, media + QStringLiteral("z.mp3"), start, false},
        {"not listed", media + QStringLiteral("autre.mp3"), media + QStringLiteral("z.mp3"), start, false},
    };
    for (const Case &c : cases) {
        writeFile(clip, start);
        // The inode is read after each fresh write, so the comparison reflects only what
        // replaceListClipboardReferences does.
        const ino_t before = inode(clip);
        EXPECT_TRUE(replaceListClipboardReferences(c.oldPath, c.newPath)) << c.name;
        EXPECT_EQ(readFile(clip), c.expected) << c.name;
        EXPECT_EQ(inode(clip) != before, c.rewritten) << c.name;
    }
    // A failed rewrite keeps the old file and says so.
    writeFile(clip, start);
    setAtomicWriteFailureHook([](const QString &) { return true; });
    // The failed rewrite returns false and leaves the bytes exactly as they were.
    EXPECT_FALSE(replaceListClipboardReferences(a, media + QStringLiteral("z.mp3")));
    EXPECT_EQ(readFile(clip), start);
    // No clipboard: nothing to do.
    QFile::remove(clip);
    // With no clipboard file, the call returns true and creates none.
    EXPECT_TRUE(replaceListClipboardReferences(a, b));
    EXPECT_FALSE(QFileInfo::exists(clip));
}

// Rights on playlists and the commands that change a playlist as a file: the two rights lists renamed and
// pruned byte for byte, the check before a playlist is written (the protection of the target always
// tested), renaming with its input box and refusals, deleting with its question and the trash, the editor
// started with one argument, and the removal from every playlist passing over the protected ones.
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "playback/playlist.h"
#include "playback/playlistmanage.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// A null array, which is not the same as an empty one: setFile takes it to mean the file must be
// removed, and contentOf returns it for a missing file. A comparison with kNone therefore tells a
// deleted list apart from a list that exists but is empty.
const QByteArray kNone; // a list that does not exist (a null array)

// Each test gets a fresh playlist directory and a fresh configuration directory, with the
// configuration reset before and after the test. plb is the changeable list in the configuration
// directory and pl1 the protected list in the playlist directory. The tests write both lists byte
// for byte and then read them back.
class PlaylistManageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        // The canonical path is used so that the paths the code returns compare equal to the ones
        // built here. The trailing slash lets file names be joined by plain concatenation.
        dir = QFileInfo(freshDir(QStringLiteral("listes"))).canonicalFilePath() + u'/';
        config().set(u"Playlist_Path", dir);
        // Off by default, so only playlists named in plb may change. The tests turn it on where
        // every playlist must be changeable.
        config().set(u"SafePlaylist", false);
        appDirs().userCfgDir = freshDir(QStringLiteral("cfg")) + u'/';
        // The changeable list sits in the configuration directory, while the protected list (pl1)
        // lives beside the playlists themselves.
        plb = appDirs().userCfgDir + QStringLiteral("Auralith.plb");
        pl1 = dir + QStringLiteral("Auralith.pl1");
    }
    // The configuration is global, so it is reset here to keep one suite's settings from reaching
    // the next.
    void TearDown() override { config().resetDefaults(); }

    // Null bytes: the file is removed.
    static void setFile(const QString &path, const QByteArray &bytes)
    {
        // Removing first means that both outcomes, a null array and written bytes, start from no
        // file at all.
        QFile::remove(path);
        if (!bytes.isNull())
            writeFile(path, bytes);
    }
    // A missing file reads as kNone rather than as an empty array, so the expectation can say "the
    // list was deleted".
    static QByteArray contentOf(const QString &path) { return QFileInfo::exists(path) ? readFile(path) : kNone; }

    // The prompter records every box, input, answer and beep, and the shell records every launch,
    // trash and open; the tests read these records.
    FakeServices fakes;
    QString dir, plb, pl1;
};

// Picks which of the three list functions a case calls. Only RenameProtected works on pl1; the
// other two work on plb.
enum class ListOp { RenameChangeable, RemoveChangeable, RenameProtected };

struct ListCase {
    const char *name;
    ListOp op;
    QByteArray before;
    const char *oldName;
    const char *newName;
    QByteArray after; // null: the list does not exist afterwards
};

// Each case writes its list, runs one call, and compares the whole file. In the second case, "
// SOIR.m3u \r\n matin.m3u\nsoir.m3u" renamed from soir.m3u to nuit.m3u matches both lines once
// they are trimmed and compared without case. Both lines become "nuit.m3u", " matin.m3u" keeps its
// leading blank, and every line, the last one included, ends in CR LF.
TEST_F(PlaylistManageTest, RightsListsFollowARenameOrARemovalByteForByte)
{
    // A list with no matching line is left as written, LF included, so a rewrite happens only on a
    // match. In the Windows-1252 case the lone byte of the accented name comes back as its two
    // UTF-8 bytes. The protected list keeps a directory written in front of a name and replaces
    // only the file name.
    const std::vector<ListCase> cases = {
        {"the only name renamed", ListOp::RenameChangeable, "soir.m3u\r\n", "soir.m3u", "nuit.m3u", "nuit.m3u\r\n"},
        {"every matching line, trimmed and without case; others kept as written", ListOp::RenameChangeable,
         "  SOIR.m3u \r\n matin.m3u\nsoir.m3u", "soir.m3u", "nuit.m3u", "nuit.m3u\r\n matin.m3u\r\nnuit.m3u\r\n"},
        {"names given with their directory are reduced", ListOp::RenameChangeable, "soir.m3u\r\n",
         "/ailleurs/soir.m3u", "/ailleurs/nuit.m3u", "nuit.m3u\r\n"},
        {"a case-only rename is a rename", ListOp::RenameChangeable, "soir.m3u\r\n", "soir.m3u", "Soir.m3u",
         "Soir.m3u\r\n"},
        {"no line matched: not rewritten (LF stays)", ListOp::RenameChangeable, "matin.m3u\n", "soir.m3u",
         "nuit.m3u", "matin.m3u\n"},
        {"the same names: nothing", ListOp::RenameChangeable, "soir.m3u\n", "soir.m3u", "soir.m3u", "soir.m3u\n"},
        {"a missing list stays missing", ListOp::RenameChangeable, kNone, "soir.m3u", "nuit.m3u", kNone},
        {"Windows-1252 list rewritten in UTF-8", ListOp::RenameChangeable, "Caf\xE9.m3u\r\nsoir.m3u\r\n", "soir.m3u",
         "nuit.m3u", "Caf\xC3\xA9.m3u\r\nnuit.m3u\r\n"},
        {"an empty new name removes", ListOp::RenameChangeable, "a.m3u\r\nsoir.m3u\r\n", "soir.m3u", "", "a.m3u\r\n"},
        {"removal keeps the other names", ListOp::RemoveChangeable, "a.m3u\r\nSOIR.M3U\r\nb.m3u\r\n", "soir.m3u", "",
         "a.m3u\r\nb.m3u\r\n"},
        {"removing the only name deletes the list", ListOp::RemoveChangeable, "soir.m3u\r\n", "soir.m3u", "", kNone},
        {"blank lines alone left: the list is deleted", ListOp::RemoveChangeable, "\r\nsoir.m3u\r\n  \r\n", "soir.m3u",
         "", kNone},
        {"protected list: a directory written in front stays", ListOp::RenameProtected,
         "/vieux/soir.m3u\r\nsoir.m3u\r\nmatin.m3u\r\n", "soir.m3u", "nuit.m3u",
         "/vieux/nuit.m3u\r\nnuit.m3u\r\nmatin.m3u\r\n"},
        {"protected list: no match, not rewritten", ListOp::RenameProtected, "matin.m3u", "soir.m3u", "nuit.m3u",
         "matin.m3u"},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the protected rename works on pl1; the other operations work on plb.
        const QString list = c.op == ListOp::RenameProtected ? pl1 : plb;
        // Null before-bytes leave no list at all, which is how the "missing list" case is set up.
        setFile(list, c.before);
        const QString oldName = QString::fromUtf8(c.oldName), newName = QString::fromUtf8(c.newName);
        bool ok = false;
        switch (c.op) {
        case ListOp::RenameChangeable: ok = renameInChangeableList(oldName, newName); break;
        case ListOp::RemoveChangeable: ok = removeFromChangeableList(oldName); break;
        case ListOp::RenameProtected: ok = renameInProtectedList(oldName, newName); break;
        }
        // Every case, including a missing list or one with no match, is expected to report
        // success.
        EXPECT_TRUE(ok);
        EXPECT_EQ(contentOf(list), c.after);
        // None of these list operations shows a message box.
        EXPECT_TRUE(fakes.prompter.boxes.empty());
    }
}

// Adding reduces the name to its file name, ignores trimmed case-insensitive duplicates, and
// appends with CR LF. It adds nothing while every playlist may change.
TEST_F(PlaylistManageTest, AddingToTheChangeableListAppendsOnceAndNotWhileEveryPlaylistMayChange)
{
    // The configuration directory is made when missing.
    appDirs().userCfgDir = sandboxRoot() + QStringLiteral("/cfg-neuf/");
    // plb has to be rebuilt because the configuration directory changed just above and does not
    // exist yet.
    plb = appDirs().userCfgDir + QStringLiteral("Auralith.plb");
    // The first addition creates the missing directory and a list holding the one name followed by
    // CR LF.
    EXPECT_TRUE(addChangeablePlaylist(QStringLiteral("soir.m3u")));
    EXPECT_EQ(readFile(plb), QByteArray("soir.m3u\r\n"));
    // " SOIR.m3u" equals "soir.m3u" once trimmed and compared without case, so nothing is
    // appended. The full path on the next line is reduced to "matin.m3u".
    EXPECT_TRUE(addChangeablePlaylist(QStringLiteral(" SOIR.m3u")));
    EXPECT_TRUE(addChangeablePlaylist(dir + QStringLiteral("matin.m3u")));
    EXPECT_EQ(readFile(plb), QByteArray("soir.m3u\r\nmatin.m3u\r\n"));
    // While every playlist may change, the call still returns true but leaves plb as it was.
    config().set(u"SafePlaylist", true);
    EXPECT_TRUE(addChangeablePlaylist(QStringLiteral("nuit.m3u")));
    EXPECT_EQ(readFile(plb), QByteArray("soir.m3u\r\nmatin.m3u\r\n"));
}

// One rights setup for soir.m3u: the setting, both lists, and the expected answer and message box.
struct CheckCase {
    const char *name;
    bool safePlaylist;
    QByteArray changeable;
    QByteArray protectedList;
    bool allowed;
    const char *detail; // null: no box; "" a box without detail
};

// Shows that the protection of soir.m3u is tested even when the setting lets every playlist
// change. It also shows that a protected entry written with its full directory still matches.
TEST_F(PlaylistManageTest, TheCheckBeforeWritingAlwaysTestsTheTargetsProtection)
{
    // writeFile returns the written path, and that path is used as the target of every check.
    const QString soir = writeFile(dir + QStringLiteral("soir.m3u"), "/x/a.mp3\r\n");
    // In the "neither right" case the refusal from the changeable list comes without the
    // protection line, although soir.m3u is also named in pl1.
    const std::vector<CheckCase> cases = {
        {"every playlist may change", true, kNone, kNone, true, nullptr},
        {"named in the changeable list", false, "matin.m3u\r\n SOIR.M3U\r\n", kNone, true, nullptr},
        {"not named, every playlist may not change", false, "matin.m3u\r\n", kNone, false, ""},
        {"no changeable list", false, kNone, kNone, false, ""},
        {"protected although not shown, every playlist may change", true, kNone, "soir.m3u\r\n", false,
         "Playlist protégée"},
        {"protected with its directory written", true, kNone, (soir + QStringLiteral("\r\n")).toUtf8(), false,
         "Playlist protégée"},
        {"neither right: the changeable list answers first", false, kNone, "soir.m3u\r\n", false, ""},
        {"another playlist protected", true, kNone, "matin.m3u\r\n", true, nullptr},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        config().set(u"SafePlaylist", c.safePlaylist);
        // Both lists are rewritten, or removed when the case holds kNone, so that nothing carries
        // over from the previous case.
        setFile(plb, c.changeable);
        setFile(pl1, c.protectedList);
        fakes.prompter.boxes.clear();
        // The second argument is the name of the procedure, and it is echoed in the box text.
        EXPECT_EQ(playlistWriteAllowed(soir, QStringLiteral("Effacer une playlist")), c.allowed);
        // A null detail means the write is allowed and no box is shown.
        if (!c.detail) {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
            continue;
        }
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
        // The refusal box is the procedure line, a blank line and the refusal line, followed by
        // the detail on its own line when the detail is not empty.
        QString text = QStringLiteral("Procédure : Effacer une playlist\n\nAutorisation(s) non accordée(s).");
        if (*c.detail)
            text += u'\n' + QString::fromUtf8(c.detail);
        EXPECT_EQ(fakes.prompter.last().text, text);
        EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));
        EXPECT_EQ(fakes.prompter.last().icon(), Box::Information);
        // Without a message the same answer, silently.
        fakes.prompter.boxes.clear();
        // Passing false as the third argument only suppresses the box; the answer is still a
        // refusal.
        EXPECT_FALSE(playlistWriteAllowed(soir, QStringLiteral("x"), false));
        EXPECT_TRUE(fakes.prompter.boxes.empty());
    }
}

// A playlist saved through the save-as path is added to plb, which makes it writable even though
// the setting is off. The older playlist stays refused.
TEST_F(PlaylistManageTest, WithoutRightsASavedPlaylistJoinsTheChangeableListAndMayThenChange)
{
    const QString music = QFileInfo(freshDir(QStringLiteral("music"))).canonicalFilePath() + u'/';
    writeFile(music + QStringLiteral("a.mp3"), "x");
    const QString soir = dir + QStringLiteral("soir.m3u");
    // vieux.m3u is in neither right, and the setting is off, so the write is refused.
    EXPECT_FALSE(playlistWriteAllowed(writeFile(dir + QStringLiteral("vieux.m3u"), "a\r\n"), QString(), false));
    // The queued answer is what the save-as input box receives. The ".m3u" extension and the
    // playlist directory are added to it.
    fakes.prompter.inputs = {QStringLiteral("soir")};
    ASSERT_EQ(saveAsNewPlaylist({music + QStringLiteral("a.mp3")}, true), soir);
    EXPECT_EQ(readFile(plb), QByteArray("soir.m3u\r\n"));
    EXPECT_TRUE(playlistWriteAllowed(soir, QString(), false));
    EXPECT_FALSE(playlistWriteAllowed(dir + QStringLiteral("vieux.m3u"), QString(), false));
}

// One rename scenario: the queued answers to the input boxes, the file name expected afterwards,
// and the boxes shown after the first one.
struct RenameCase {
    const char *name;
    std::vector<std::optional<QString>> inputs;
    const char *result;                // the new file name, "" when nothing is renamed
    std::vector<const char *> boxes;   // texts of the boxes after the first input box ("?" another input box)
};

// Rename keeps asking until a name is usable, refuses existing names, and ends on an empty, blank
// or cancelled answer. On success both lists follow the new name and the file's bytes are
// unchanged.
TEST_F(PlaylistManageTest, RenameAsksANameUntilItIsUsableAndTheListsFollow)
{
    // Boxes showing this text are recorded as "!" so that the expected sequences in the cases stay
    // short.
    const QString forbidden = QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\n\\/:*?\"<>|");
    // Each of the eight forbidden characters gives one error box and then another input box, which
    // makes 16 entries. '/' is not among them, since the second case shows a typed path being cut
    // down to its last part. A tab only beeps and asks again. Renaming to "soir", the file's own
    // name, also ends on the "existing" box.
    const std::vector<RenameCase> cases = {
        {"a plain name", {QStringLiteral("nuit")}, "nuit.m3u", {}},
        {"a typed path and extension are reduced, blanks trimmed", {QStringLiteral("/tmp/x/ Nuit blanche .txt")},
         "Nuit blanche.m3u", {}},
        {"each forbidden character asks again",
         {QStringLiteral("a\\b"), QStringLiteral("a:b"), QStringLiteral("a*b"), QStringLiteral("a?b"),
          QStringLiteral("a\"b"), QStringLiteral("a<b"), QStringLiteral("a>b"), QStringLiteral("a|b"),
          QStringLiteral("nuit")},
         "nuit.m3u", {"!", "?", "!", "?", "!", "?", "!", "?", "!", "?", "!", "?", "!", "?", "!", "?"}},
        {"a control character beeps and asks again", {QStringLiteral("a\tb"), QStringLiteral("nuit")}, "nuit.m3u",
         {"?"}},
        {"an existing playlist ends the command", {QStringLiteral("matin")}, "", {"Fichier matin existant!"}},
        {"its own name exists too", {QStringLiteral("soir")}, "", {"Fichier soir existant!"}},
        {"an empty answer ends", {QStringLiteral("")}, "", {}},
        {"blanks only end", {QStringLiteral("   ")}, "", {}},
        {"cancel ends", {std::nullopt}, "", {}},
    };
    const QByteArray bytes = "#EXTM3U\r\n#EXTINF:1,a\r\n/x/a.mp3\r\n";
    for (const RenameCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every file in the playlist directory is removed, pl1 included, so that a rename from the
        // previous case leaves nothing behind. The lists are rewritten just below.
        for (const QString &f : QDir(dir).entryList(QDir::Files))
            QFile::remove(dir + f);
        const QString soir = writeFile(dir + QStringLiteral("soir.m3u"), bytes);
        writeFile(dir + QStringLiteral("matin.m3u"), "m\r\n");
        setFile(plb, "matin.m3u\r\nsoir.m3u\r\n");
        // The directory written in front of the name in pl1 must survive the rename.
        setFile(pl1, "/vieux/soir.m3u\r\n");
        fakes.prompter.boxes.clear();
        fakes.prompter.beeps = 0;
        // The fake takes the answers in order, and std::nullopt answers as a cancel.
        fakes.prompter.inputs.assign(c.inputs.begin(), c.inputs.end());

        const QString result = renamePlaylist(soir);

        // The first box is always the input box asking for the name, whatever the outcome.
        ASSERT_FALSE(fakes.prompter.boxes.empty());
        const BoxRecord &ask = fakes.prompter.boxes.front();
        EXPECT_EQ(ask.title, QStringLiteral("Renommer playlist"));
        EXPECT_EQ(ask.text, QStringLiteral("Inscrire le nom du fichier à renommer (sans l'extension). Ce fichier sera "
                                           "enregistrer dans le réperoire par défaut avec l'extension du fichier source"));
        QStringList texts;
        for (size_t i = 1; i < fakes.prompter.boxes.size(); ++i) {
            const BoxRecord &b = fakes.prompter.boxes[i];
            // A style of -1 marks a further input box in the record, and it is written as "?".
            if (b.style == -1) {
                texts << QStringLiteral("?");
                continue;
            }
            texts << (b.text == forbidden ? QStringLiteral("!") : b.text);
            EXPECT_EQ(b.title, QStringLiteral("Auralith 2012 : Opération impossible"));
        }
        QStringList expected;
        for (const char *t : c.boxes)
            expected << QString::fromUtf8(t);
        EXPECT_EQ(texts, expected);
        // A beep is expected only in the case whose name contains "beeps".
        EXPECT_EQ(fakes.prompter.beeps, QString::fromUtf8(c.name).contains(QStringLiteral("beeps")) ? 1 : 0);
        // Every queued answer must be used up, so a missing or extra prompt fails the test.
        EXPECT_TRUE(fakes.prompter.inputs.empty());
        // When nothing is renamed, the file and both lists must be exactly as they were set up.
        if (!*c.result) {
            EXPECT_TRUE(result.isEmpty());
            EXPECT_EQ(readFile(soir), bytes);
            EXPECT_EQ(readFile(plb), QByteArray("matin.m3u\r\nsoir.m3u\r\n"));
            EXPECT_EQ(readFile(pl1), QByteArray("/vieux/soir.m3u\r\n"));
            continue;
        }
        const QString name = QString::fromUtf8(c.result);
        EXPECT_EQ(result, dir + name);
        EXPECT_FALSE(QFileInfo::exists(soir));
        EXPECT_EQ(readFile(dir + name), bytes);
        // The matching line of plb is replaced in place, after matin.m3u, and pl1 keeps its
        // "/vieux/" prefix in front of the new name.
        EXPECT_EQ(readFile(plb), "matin.m3u\r\n" + name.toUtf8() + "\r\n");
        EXPECT_EQ(readFile(pl1), "/vieux/" + name.toUtf8() + "\r\n");
    }
}

// The rights are checked before any name is asked for, and a missing file is refused with its full
// path. In both cases exactly one box is shown and no input box.
TEST_F(PlaylistManageTest, NoNameIsAskedForAPlaylistThatMayNotChangeOrIsMissing)
{
    const QString soir = writeFile(dir + QStringLiteral("soir.m3u"), "a\r\n");
    // Without soir.m3u in plb, and with the setting off, rename is refused at once.
    setFile(plb, "matin.m3u\r\n");
    EXPECT_TRUE(renamePlaylist(soir).isEmpty());
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Renommer playlist\n\nAutorisation(s) non accordée(s)."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));
    EXPECT_EQ(readFile(soir), QByteArray("a\r\n"));

    // Once the setting is on the rights pass, so the refusal that follows comes from the missing
    // file.
    config().set(u"SafePlaylist", true);
    fakes.prompter.boxes.clear();
    EXPECT_TRUE(renamePlaylist(dir + QStringLiteral("parti.m3u")).isEmpty());
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Fichier '") + dir + QStringLiteral("parti.m3u' inexistant !"));
}

// One delete scenario. "Q" stands for the confirmation question and "E" for the error box; any
// other text is expected to be a refusal with the cancelled-operation title.
struct DeleteCase {
    const char *name;
    bool safePlaylist;
    QByteArray protectedList;
    bool trash;
    bool trashFails;
    Answer answer;
    bool deleted;
    std::vector<const char *> boxes; // "Q" the question
};

// Deleting checks the rights, asks a question whose default button is Cancel, and then either
// trashes the file or removes it. A refusal by the trash keeps the file and shows an error.
TEST_F(PlaylistManageTest, DeleteChecksAsksThenDeletesToTheTrashOrForGood)
{
    // The two refusal texts: not changeable, and changeable but protected.
    const char *refused = "Procédure : Effacer une playlist\n\nAutorisation(s) non accordée(s).";
    const char *archive = "Procédure : Effacer une playlist\n\nAutorisation(s) non accordée(s).\nPlaylist protégée";
    const std::vector<DeleteCase> cases = {
        {"to the trash", false, kNone, true, false, Answer::Ok, true, {"Q"}},
        {"for good", false, kNone, false, false, Answer::Ok, true, {"Q"}},
        {"cancelled", false, kNone, true, false, Answer::Cancel, false, {"Q"}},
        {"not changeable", false, kNone, true, false, Answer::Ok, false, {refused}},
        {"protected", true, "soir.m3u\r\n", true, false, Answer::Ok, false, {archive}},
        {"the trash refuses: the file stays", false, kNone, true, true, Answer::Ok, false, {"Q", "E"}},
    };
    for (const DeleteCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString soir = writeFile(dir + QStringLiteral("soir.m3u"), "/x/a.mp3\r\n");
        // Only the "not changeable" case leaves soir.m3u out of plb. This flag picks both the plb
        // setup and its expected content.
        const bool listed = QString::fromUtf8(c.name) != u"not changeable";
        setFile(plb, listed ? QByteArray("soir.m3u\r\n") : QByteArray("matin.m3u\r\n"));
        setFile(pl1, c.protectedList);
        config().set(u"SafePlaylist", c.safePlaylist);
        // When SafeWinCorbeil is on, the file goes through the shell's trash; when it is off, it
        // is removed for good.
        config().set(u"SafeWinCorbeil", c.trash);
        // Makes the fake trash fail, so the file has to stay and an error box has to follow the
        // question.
        fakes.shell.failTrash = c.trashFails;
        fakes.shell.trashed.clear();
        fakes.prompter.boxes.clear();
        // The single queued answer goes to the question. In refused cases the question is never
        // asked.
        fakes.prompter.answers = {c.answer};

        EXPECT_EQ(deletePlaylist(soir), c.deleted);

        ASSERT_EQ(fakes.prompter.boxes.size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            const BoxRecord &b = fakes.prompter.boxes[i];
            const QString want = QString::fromUtf8(c.boxes[i]);
            if (want == u"Q") {
                EXPECT_EQ(b.text, QStringLiteral("Supprimer la playlist soir?"));
                EXPECT_EQ(b.title, QStringLiteral("Auralith 2012 : Supprimer fichier  soir"));
                EXPECT_EQ(b.buttons(), Box::OkCancel);
                // The second button is the default, so pressing Enter does not delete.
                EXPECT_TRUE(b.style & Box::DefaultButton2);
            } else if (want == u"E") {
                EXPECT_TRUE(b.text.startsWith(QStringLiteral("Erreur n°"))) << b.text.toStdString();
                EXPECT_TRUE(b.text.contains(QStringLiteral("File=") + soir)) << b.text.toStdString();
            } else {
                EXPECT_EQ(b.text, want);
                EXPECT_EQ(b.title, QStringLiteral("Auralith 2012 : Opération annulée"));
            }
        }
        EXPECT_EQ(QFileInfo::exists(soir), !c.deleted);
        // The trash record holds the file only when it was deleted with the trash setting on.
        EXPECT_EQ(fakes.shell.trashed, c.deleted && c.trash ? QStringList{soir} : QStringList{});
        // The name leaves the changeable list (deleted with its only name) only when the file went.
        if (listed)
            EXPECT_EQ(contentOf(plb), c.deleted ? kNone : QByteArray("soir.m3u\r\n"));
        else
            EXPECT_EQ(contentOf(plb), QByteArray("matin.m3u\r\n"));
        // Clears the file before the next case, which rewrites it anyway.
        QFile::remove(soir);
    }
}

// A shell whose start of a program fails.
struct RefusingShell : FakeShell {
    // The base call still records the launch, so the test can see that a start was tried, and then
    // the start reports failure.
    bool launch(const QString &program, const QStringList &arguments) override
    {
        FakeShell::launch(program, arguments);
        return false;
    }
};

// The editor is started directly with the playlist path as its single argument. Quotes, "$(...)"
// and ';' in the name must stay inside that one argument.
TEST_F(PlaylistManageTest, TheEditorGetsThePlaylistAsItsOneArgumentWithoutAShell)
{
    // Editing needs every playlist changeable, as the test further down requires.
    config().set(u"SafePlaylist", true);
    // A name that a shell would take apart.
    const QString odd = writeFile(dir + QStringLiteral("soir \"x\" $(touch y); z.m3u"), "a\r\n");
    // The editor path contains a space and a non-ASCII character, and the file is made executable
    // by its owner just below.
    const QString editor = writeFile(sandboxRoot() + QStringLiteral("/prog dir/mon éditeur"), "#!/bin/sh\n");
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The blanks around the path are trimmed, so the program launched is exactly the editor file.
    config().set(u"ProgExtern_Playlist_Edit", QStringLiteral(" ") + editor + QStringLiteral(" "));

    EXPECT_TRUE(editPlaylist(odd));
    ASSERT_EQ(fakes.shell.launches.size(), 1u);
    EXPECT_EQ(fakes.shell.launches[0].program, editor);
    // The odd name arrives as one whole argument, not split at its blanks or quotes.
    EXPECT_EQ(fakes.shell.launches[0].arguments, QStringList{odd});
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    // A bare name is looked for in PATH.
    config().set(u"ProgExtern_Playlist_Edit", QStringLiteral("sh"));
    // The record is cleared so that the next size check counts only the PATH lookup.
    fakes.shell.launches.clear();
    EXPECT_TRUE(editPlaylist(odd));
    ASSERT_EQ(fakes.shell.launches.size(), 1u);
    // The bare name is resolved to an absolute path before the launch.
    EXPECT_TRUE(fakes.shell.launches[0].program.endsWith(QStringLiteral("/sh")));
    EXPECT_EQ(fakes.shell.launches[0].arguments, QStringList{odd});
}

// A configured program that cannot be started, and the first line of the error box it must
// produce.
struct EditFailCase {
    const char *name;
    QString program;
    bool refusingShell;
    const char *error; // "Erreur n°..." line
};

// Every failure shows one error box with the program, the file and the quoted command. Only a
// start that the shell itself refuses reaches launch.
TEST_F(PlaylistManageTest, AnEditorThatCannotStartGoesToTheErrorReport)
{
    config().set(u"SafePlaylist", true);
    const QString soir = writeFile(dir + QStringLiteral("soir.m3u"), "a\r\n");
    const QString plain = writeFile(sandboxRoot() + QStringLiteral("/pas-un-programme"), "texte");
    // A plain file without the execute bit, expected to give the permission error.
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner);
    const QString runnable = writeFile(sandboxRoot() + QStringLiteral("/editeur"), "#!/bin/sh\n");
    QFile::setPermissions(runnable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A missing absolute path and a name not found in PATH give the same line. A non-executable
    // file and a directory give the permission line, and only a failed start gives the third line.
    const std::vector<EditFailCase> cases = {
        {"missing program", QStringLiteral("/nulle/part/editeur"), false, "Erreur n°53: Fichier introuvable"},
        {"not in PATH", QStringLiteral("aucun-editeur-de-ce-nom"), false, "Erreur n°53: Fichier introuvable"},
        {"not a program", plain, false, "Erreur n°70: Permission refusée"},
        {"a directory", sandboxRoot(), false, "Erreur n°70: Permission refusée"},
        {"the start fails", runnable, true, "Erreur n°75: Erreur d'accès au chemin ou au fichier"},
    };
    for (const EditFailCase &c : cases) {
        SCOPED_TRACE(c.name);
        RefusingShell refusing;
        // The refusing shell is installed for its case alone.
        Shell *saved = services().shell;
        if (c.refusingShell)
            services().shell = &refusing;
        config().set(u"ProgExtern_Playlist_Edit", c.program);
        fakes.prompter.boxes.clear();
        fakes.shell.launches.clear();

        EXPECT_FALSE(editPlaylist(soir));

        // The shell is restored before the ASSERT below, so that a failing assert cannot leave the
        // service pointing at the local object.
        services().shell = saved;
        // The normal shell never sees a launch, because the first four cases fail before starting
        // anything.
        EXPECT_EQ(fakes.shell.launches.size(), 0u);
        EXPECT_EQ(refusing.launches.size(), c.refusingShell ? 1u : 0u);
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
        // Prog and Command both repeat the configured text as given, and Command adds the playlist
        // path in double quotes.
        EXPECT_EQ(fakes.prompter.last().text, QString::fromUtf8(c.error) + QStringLiteral("\n\nProcédure : PlaylistEditer\nProg=")
                                                  + c.program + QStringLiteral(" - Fichier=") + soir
                                                  + QStringLiteral(" - Command=") + c.program + QStringLiteral(" \"")
                                                  + soir + u'"');
        EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : ERREUR PROGRAMME"));
    }
}

// A configured editor value, possibly empty or blank, and what the desktop offers for the
// extension.
struct NoEditorCase {
    const char *name;
    QString program;        // "Editeur de playlist :"
    const char *defaultApp; // the desktop's application for ".m3u"
    bool started;
};

// An empty or blank editor setting hands the playlist to the desktop's default application. A
// configured editor still comes first, and when the desktop offers none a box explains where to
// set one.
TEST_F(PlaylistManageTest, WithoutAnEditorTheDesktopsApplicationOpensThePlaylist)
{
    config().set(u"SafePlaylist", true);
    const QString soir = writeFile(dir + QStringLiteral("soir $(x).m3u"), "a\r\n");
    const NoEditorCase cases[] = {
        {"the desktop's application", QString(), "Audacious", true},
        {"blanks only", QStringLiteral("  "), "Audacious", true},
        {"none on the desktop either", QString(), nullptr, false},
        {"a configured editor comes first", QStringLiteral("sh"), "Audacious", true},
    };
    for (const NoEditorCase &c : cases) {
        SCOPED_TRACE(c.name);
        fakes.prompter.boxes.clear();
        fakes.shell.launches.clear();
        fakes.shell.opened.clear();
        fakes.shell.defaultApps.clear();
        // Default applications are keyed by the extension without its dot.
        if (c.defaultApp)
            fakes.shell.defaultApps[QStringLiteral("m3u")] = QString::fromUtf8(c.defaultApp);
        config().set(u"ProgExtern_Playlist_Edit", c.program);

        EXPECT_EQ(editPlaylist(soir), c.started);

        // A non-blank setting launches that program and never opens the file through the desktop.
        if (!c.program.trimmed().isEmpty()) {
            ASSERT_EQ(fakes.shell.launches.size(), 1u);
            EXPECT_TRUE(fakes.shell.launches[0].program.endsWith(QStringLiteral("/sh")));
            EXPECT_EQ(fakes.shell.launches[0].arguments, QStringList{soir});
            EXPECT_TRUE(fakes.shell.opened.isEmpty());
        } else {
            EXPECT_TRUE(fakes.shell.launches.empty());
            EXPECT_EQ(fakes.shell.opened, c.started ? QStringList{soir} : QStringList());
        }
        if (c.started) {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
        } else {
            // When no program can open the file, exactly one box says so, naming the file.
            ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
            EXPECT_EQ(fakes.prompter.last().text,
                      QStringLiteral("Impossible d'ouvrir le fichier :\n") + soir
                          + QStringLiteral("\n\nAucun programme n'est configuré pour l'ouvrir et le bureau n'a pas "
                                           "d'application par défaut pour ce type de fichier.\n\nIndiquez-en un dans "
                                           "Option > Configuration..., page « Programmes annexes », réglage « Editeur de "
                                           "playlist : »."));
            EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Ouvrir un fichier"));
        }
    }
}

// Editing needs the setting on and the playlist absent from pl1. Being named in plb is not enough.
TEST_F(PlaylistManageTest, EditingNeedsEveryPlaylistChangeableAndAnUnprotectedOne)
{
    const QString soir = writeFile(dir + QStringLiteral("soir.m3u"), "a\r\n");
    config().set(u"ProgExtern_Playlist_Edit", QStringLiteral("sh"));
    const QString base = QStringLiteral("Procédure : Editer la playlist\n\nAutorisation(s) non accordée(s).");
    // Named in the changeable list is not enough while `SafePlaylist` is off.
    setFile(plb, "soir.m3u\r\n");
    EXPECT_FALSE(editPlaylist(soir));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, base);
    config().set(u"SafePlaylist", true);
    // pl1 names the playlist in capitals, and it still matches.
    setFile(pl1, "SOIR.m3u\r\n");
    EXPECT_FALSE(editPlaylist(soir));
    // The second refusal adds the protection line, so the box count reaches two.
    ASSERT_EQ(fakes.prompter.boxes.size(), 2u);
    EXPECT_EQ(fakes.prompter.last().text, base + QStringLiteral("\nPlaylist protégée"));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));
    // Neither refusal launched the editor.
    EXPECT_TRUE(fakes.shell.launches.empty());
}

// Removing a title from every playlist skips the protected archive.m3u and returns 2. Each entry
// of a is removed from both other playlists, so soir.m3u loses two lines.
TEST_F(PlaylistManageTest, RemovalFromEveryPlaylistPassesOverTheProtectedOnes)
{
    config().set(u"SafePlaylist", true);
    const QString a = QStringLiteral("/musique/a.mp3"), b = QStringLiteral("/musique/b.mp3");
    // a appears twice, so both lines must go.
    const QByteArray standard = "/musique/a.mp3\r\n/musique/b.mp3\r\n/musique/a.mp3\r\n";
    const QByteArray extended = "#EXTM3U\n#EXTINF:1,A\n/musique/a.mp3\n#EXTINF:1,B\n/musique/b.mp3\n";
    const QString soir = writeFile(dir + QStringLiteral("soir.m3u"), standard);
    const QString matin = writeFile(dir + QStringLiteral("matin.m3u"), extended);
    const QString archive = writeFile(dir + QStringLiteral("archive.m3u"), standard);
    // The protected name is written in capitals and still matches archive.m3u.
    writeFile(pl1, "ARCHIVE.M3U\r\n");

    EXPECT_EQ(removeFromAllPlaylists(dir, {a}, QStringLiteral("Effacer/Supprimer fichiers sélectionnés")), 2);
    EXPECT_EQ(readFile(soir), QByteArray("/musique/b.mp3\r\n"));
    // The "#EXTINF:" line of a removed entry stays; the lines kept keep their LF.
    EXPECT_EQ(readFile(matin), QByteArray("#EXTM3U\n#EXTINF:1,A\n#EXTINF:1,B\n/musique/b.mp3\n"));
    EXPECT_EQ(readFile(archive), standard);
    // Called directly on the protected playlist, the removal changes nothing and returns 0.
    EXPECT_EQ(removeFromPlaylist(archive, {a, b}, QStringLiteral("x")), 0);
    EXPECT_EQ(readFile(archive), standard);
    // Passing over protected playlists is silent: no box is shown.
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

} // namespace

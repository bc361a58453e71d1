// The file operations in the process: the path and file helpers from tables, the rename, copy, move and
// delete with their refusals (nothing on disk changes), the boxes they show, the journal records, the
// trash that never turns into a permanent delete, and the order and the flags of the follow-up.
#include "base/err.h"
#include "base/product.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "config/journal.h"
#include "base/tempname.h"
#include "fileops/fileops.h"
#include "fileops/filesystem.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

// Fixture shared by the file operation tests. SetUp rebuilds settings, file type lists, log
// directory, journal switch and hooks before each test, and TearDown clears the hooks and the
// journal right again, so hooks or journal state set in one test do not reach the next.
class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Defaults come back first, so a setting changed by an earlier test cannot change this
        // test's outcome before the journal switch below is set again.
        config().resetDefaults();
        // Both file type lists start empty; the replaceReference cases still accept ".mp3" but
        // reject ".txt" with these lists.
        buildFileTypeLists({}, {});
        // Each test gets a new log directory, and the trailing slash lets code under test join
        // file names onto it directly.
        appDirs().logDir = freshDir(QStringLiteral("log")) + u'/';
        // Both the setting and the journal right are switched on, because the journal assertions
        // expect records to be written; TearDown withdraws the right.
        config().set(u"ConfigWriteJournalCmd", true);
        setJournalRight(true);
        // The canonical form is used because the expected texts of boxes, console lines and
        // journal records are built from this prefix and compared as exact strings. The trailing
        // slash lets tests join names by plain concatenation.
        dir = QFileInfo(freshDir(QStringLiteral("m"))).canonicalFilePath() + u'/';
        // Hooks such as branchesStale are captured by reference inside single tests, so they are
        // replaced by an empty set before each test.
        fileOpsHooks() = FileOpsHooks{};
    }
    void TearDown() override
    {
        fileOpsHooks() = FileOpsHooks{};
        setJournalRight(false);
    }
    // Returns the full path that writeFile gives back. The bookmark test passes "sub/a.sg2" in a
    // new directory and then reads it back, so parent directories are made on the way.
    QString make(const QString &name, const QByteArray &bytes) { return writeFile(dir + name, bytes); }
    // Files only, hidden and system ones included, so dot-named temporaries and leftovers count
    // while subdirectories such as "sub" do not. QDir's default order is by name, and the list
    // comparisons rely on that order.
    QStringList names(const QString &d) const { return QDir(d).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // Reads the whole journal file as UTF-8 text, so assertions can search for one record's fields
    // with contains().
    QString journal() const { return QString::fromUtf8(readFile(appDirs().journalFile())); }

    // fakes.prompter records every box and beep and hands out queued answers; fakes.shell records
    // the paths sent to the trash and can be made to fail.
    FakeServices fakes;
    QString dir;
};

// Path splitting. Input is trimmed first, the directory part keeps its trailing slash, and the
// extension keeps its case. A name that starts with a full stop counts whole as its extension, so
// "/a/.hidden" loses all of it and leaves "/a/". Empty input gives empty parts throughout.
TEST(FileOpsHelpers, PathPartsTrimAndKeepEmptyInputEmpty)
{
    // One row per input. noExt is the full path without the extension and without the full stop
    // before it.
    struct Case {
        const char *in, *dir, *name, *ext, *noExt;
    } const cases[] = {
        {"  /a/b.c/d.Mp3 ", "/a/b.c/", "d.Mp3", "Mp3", "/a/b.c/d"},
        {"/a/b.c/d", "/a/b.c/", "d", "", "/a/b.c/d"},
        {"name", "", "name", "", "name"},
        {"/a/.hidden", "/a/", ".hidden", "hidden", "/a/"},
        {"", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(directoryPart(in), QString::fromUtf8(c.dir));
        EXPECT_EQ(fileNamePart(in), QString::fromUtf8(c.name));
        EXPECT_EQ(extensionPart(in), QString::fromUtf8(c.ext));
        EXPECT_EQ(nameWithoutExtension(in), QString::fromUtf8(c.noExt));
    }
    // withSuffix trims first and appends the suffix only when it is missing. An empty input stays
    // empty rather than turning into a lone "/".
    EXPECT_EQ(withSuffix(QStringLiteral(" /a "), QStringLiteral("/")), QStringLiteral("/a/"));
    EXPECT_EQ(withSuffix(QStringLiteral("/a/"), QStringLiteral("/")), QStringLiteral("/a/"));
    EXPECT_EQ(withSuffix(QString(), QStringLiteral("/")), QString());
    EXPECT_EQ(drivePart(QString()), QString());
    // On this platform the drive of the root path is the root itself.
    EXPECT_EQ(drivePart(QStringLiteral("/")), QStringLiteral("/"));
}

// The unit switches only when the size is strictly above 1024 of the smaller unit. 1024 stays
// "1024,00 Oct" while 1025 becomes "1,00 Ko". 1536/1024 gives "1,50 Ko", and 5767168/1048576 gives
// "5,50 Mo". Gigabytes have no larger unit after them, so 5000 GiB stays in Go. Sizes 0 and 1 give
// empty text.
TEST(FileOpsHelpers, SizeTextTakesTheLargestUnitBelowTheSize)
{
    // The default locale is saved and put back at the end. French is set so that the decimal comma
    // and the French unit names appear. EXPECT failures do not stop the loop, so the reset always
    // runs.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const std::pair<qint64, const char *> cases[] = {
        {0, ""},
        {1, ""},
        {2, "2,00 Oct"},
        {1024, "1024,00 Oct"},
        {1025, "1,00 Ko"},
        {1536, "1,50 Ko"},
        {1048576, "1024,00 Ko"},
        {5 * 1048576 + 524288, "5,50 Mo"},
        {3LL << 30, "3,00 Go"},
        {5000LL << 30, "5000,00 Go"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(sizeText(bytes), QString::fromUtf8(text)) << bytes;
    QLocale::setDefault(saved);
}

// validName in path mode checks only the base name and ignores colons in the directory and the
// extension. Whole-name mode also refuses the full stop. Control characters and empty text always
// fail. With its second argument false no box is shown; with true, one information box names the
// refused characters under the given procedure title.
TEST_F(FileOpsTest, ForbiddenCharactersByNameModeAndNewNames)
{
    struct Case {
        const char *text;
        // Whole-name mode applies the character rules to the entire text instead of only the base
        // name.
        bool whole;
        bool valid;
    } const cases[] = {
        {"/m/a:b.mp3", false, false},  // the base name holds a colon
        {"/m:x/ab.mp3", false, true},  // a colon of the directory does not count
        {"/m/ab.c:d", false, true},    // nor one of the extension
        {"/m/a*b?.mp3", false, false},
        {"/m/a\"b.mp3", false, false},
        {"/m/a\tb.mp3", false, false}, // control characters never pass
        {"ab.mp3", true, false},       // whole-name mode: the full stop too
        {"Album 1", true, true},
        {"a|b", true, false},
        {"", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(validName(QString::fromUtf8(c.text), false, QString(), c.whole), c.valid) << c.text;
    // All rows above passed false for messages, so no box may have appeared.
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    EXPECT_FALSE(validName(QStringLiteral("/m/a<b.mp3"), true, QStringLiteral("Renommer")));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().title, product::title(QStringLiteral("Renommer")));
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\n\\/:*?\"<>|"));
    EXPECT_EQ(fakes.prompter.last().icon(), Box::Information);

    // isValidNewFileName wants one plain name. It refuses separators, "." and "..", climbing
    // paths, forbidden and control characters, and empty text, but accepts a leading full stop and
    // non-ASCII letters.
    const std::pair<const char *, bool> newNames[] = {
        {"x.mp3", true},  {"../../x", false}, {"..", false}, {".", false},  {"a/b.mp3", false},
        {"a:b", false},   {"", false},        {"a\nb", false}, {".cache", true}, {"é ü.ogg", true},
    };
    for (const auto &[name, valid] : newNames)
        EXPECT_EQ(isValidNewFileName(QString::fromUtf8(name)), valid) << name;
}

// fileExists is true only for a non-empty regular file. An empty file, a directory with a
// file-like name, a missing path, placeholder text and an empty string are all false, and the
// second argument changes none of these. directoryExists accepts a trailing slash and is false for
// a file.
TEST_F(FileOpsTest, FileExistsNeedsANonEmptyFile)
{
    make(QStringLiteral("full.mp3"), "x");
    make(QStringLiteral("empty.mp3"), "");
    QDir().mkpath(dir + QStringLiteral("sub.mp3"));
    const std::pair<QString, bool> cases[] = {
        {dir + QStringLiteral("full.mp3"), true},  {dir + QStringLiteral("empty.mp3"), false},
        {dir + QStringLiteral("sub.mp3"), false},  {dir + QStringLiteral("absent.mp3"), false},
        {QStringLiteral("<Inexistant>"), false},   {QString(), false},
    };
    for (const auto &[path, exists] : cases) {
        EXPECT_EQ(fileExists(path), exists) << path.toStdString();
        EXPECT_EQ(fileExists(path, true), exists) << path.toStdString();
    }
    EXPECT_TRUE(directoryExists(dir + QStringLiteral("sub.mp3/")));
    EXPECT_FALSE(directoryExists(dir + QStringLiteral("full.mp3")));
}

// A user file already named like the write probe must keep its content, and no probe file may
// remain after either call. A missing directory, or a probe name that climbs out with "..", makes
// canWriteIn fail.
TEST_F(FileOpsTest, WriteTestNeverTouchesAFileOfItsNameAndLeavesNothing)
{
    make(QStringLiteral("CanSaveInPath.bin"), "mine");
    EXPECT_TRUE(canWriteIn(dir));
    EXPECT_TRUE(canWriteIn(dir, QStringLiteral("essai.dat")));
    EXPECT_EQ(names(dir), QStringList{QStringLiteral("CanSaveInPath.bin")});
    EXPECT_EQ(readFile(dir + QStringLiteral("CanSaveInPath.bin")), "mine");
    EXPECT_FALSE(canWriteIn(dir + QStringLiteral("absent/")));
    EXPECT_FALSE(canWriteIn(dir, QStringLiteral("../escape.bin")));
}

// Only the exact form built by ownTemporaryName counts as ours. Truncating it, dropping characters
// 14–15, replacing character 16 with '_', or dropping the first character all make it a user's
// name. removeOwnTemporaries then deletes just the one matching file and returns 1, leaving the
// real file and other dot-names.
TEST_F(FileOpsTest, TemporaryNamesAreRecognisedAndCleared)
{
    const QString own = ownTemporaryName(QStringLiteral("song.mp3"));
    const std::pair<QString, bool> cases[] = {
        {own, true}, {own.left(17), false}, {own.left(14) + own.mid(16), false},
        {own.left(16) + u'_' + own.mid(17), false}, {own.mid(1), false}, {QStringLiteral(".auralith-a!B2c3-x"), false},
        {QStringLiteral(".auralith-a1B2c3-song.mp3"), false}, // our form without its check letters: a user's file
    };
    for (const auto &[name, mine] : cases)
        EXPECT_EQ(fs::isOwnTemporaryName(name), mine) << name.toStdString();
    make(ownTemporaryName(QStringLiteral("a.mp3")), "partial");
    make(QStringLiteral("a.mp3"), "whole");
    make(QStringLiteral(".auralith-notes"), "other");
    EXPECT_EQ(fs::removeOwnTemporaries(dir), 1);
    EXPECT_EQ(names(dir), (QStringList{QStringLiteral(".auralith-notes"), QStringLiteral("a.mp3")}));
}

// With overwrite off, all three primitives return EEXIST when the target exists, and both files
// keep their bytes. No third file, such as a temporary, is left behind.
TEST_F(FileOpsTest, RenameNeverReplacesAFile)
{
    const QString a = make(QStringLiteral("a.mp3"), "A"), b = make(QStringLiteral("b.mp3"), "B");
    EXPECT_EQ(fs::renameNoReplace(a, b), EEXIST);
    EXPECT_EQ(fs::moveFile(a, b, false), EEXIST);
    EXPECT_EQ(fs::copyFile(a, b, false), EEXIST);
    EXPECT_EQ(readFile(a), "A");
    EXPECT_EQ(readFile(b), "B");
    EXPECT_EQ(names(dir).size(), 2);
}

// Each row: the files before, the rename, its result, the files after, the box (title kind and a line).
TEST_F(FileOpsTest, RenameRefusalsLeaveEveryFileAsItWas)
{
    // Each row describes a whole rename scenario, checked on disk, in the box and through the
    // stale hook.
    struct Case {
        const char *name;
        QStringList before;   // "path=content", paths relative to the directory
        const char *from, *to;
        // 0 on success and -2 for the same file. The other values are asserted exactly as the
        // rename returns them, whether negative or positive.
        int result;
        QStringList after;
        const char *boxKind;  // empty: no box
        const char *boxLine;
    } const cases[] = {
        {"same path", {"a.mp3=A"}, "a.mp3", "a.mp3", -2, {"a.mp3=A"}, "Opération annulée", "Les deux fichiers sont identiques !"},
        {"same file by another way", {"a.mp3=A"}, "a.mp3", "./a.mp3", -2, {"a.mp3=A"}, "Opération annulée",
         "Les deux fichiers sont identiques !"},
        {"name taken in the same directory", {"a.mp3=A", "b.mp3=B"}, "a.mp3", "b.mp3", 58, {"a.mp3=A", "b.mp3=B"},
         "ERREUR PROGRAMME", "Ancien fichier:@a.mp3 - Nouveau fichier:@b.mp3"},
        {"name taken in another directory", {"a.mp3=A", "sub/a.mp3=B"}, "a.mp3", "sub/a.mp3", -1,
         {"a.mp3=A", "sub/a.mp3=B"}, "Opération annulée", "Le nouveau nom de fichier est déjà existant !"},
        {"an empty file of the new name is not replaced either", {"a.mp3=A", "sub/a.mp3="}, "a.mp3", "sub/a.mp3", 58,
         {"a.mp3=A", "sub/a.mp3="}, "ERREUR PROGRAMME", "Procédure : RenommeFichier"},
        {"a second link of the file", {"a.mp3=A", "b.mp3>a.mp3"}, "a.mp3", "b.mp3", 58, {"a.mp3=A", "b.mp3=A"},
         "ERREUR PROGRAMME", "Nouveau fichier:@b.mp3"},
        {"a parent for a name", {"a.mp3=A"}, "a.mp3", "sub/..", 52, {"a.mp3=A"}, "ERREUR PROGRAMME", "Erreur n°52"},
        {"missing source", {"b.mp3=B"}, "a.mp3", "c.mp3", 53, {"b.mp3=B"}, "ERREUR PROGRAMME", "Erreur n°53: Fichier introuvable"},
        {"temporary name taken", {"a.mp3=A", "a.mp3.BPY_REN=T", "b.mp3>a.mp3"}, "a.mp3", "b.mp3", 58,
         {"a.mp3=A", "a.mp3.BPY_REN=T", "b.mp3=A"}, "Opération annulée", "Erreur interne : .BPY_REN"},
        {"a name that differs by case only is another file here", {"a.mp3=A"}, "a.mp3", "A.mp3", 0, {"A.mp3=A"}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory per row keeps one row's files out of the next. "sub" is always made so
        // the listing below can read it.
        const QString d = QFileInfo(freshDir(QStringLiteral("r"))).canonicalFilePath() + u'/';
        QDir().mkpath(d + QStringLiteral("sub"));
        for (const QString &f : c.before) {
            if (f.contains(u'>')) {
                // For "new>existing", link() adds the left name as a second hard link to the
                // right-hand file; both then show the same content.
                ASSERT_EQ(::link(QFile::encodeName(d + f.section(u'>', 1)).constData(), QFile::encodeName(d + f.section(u'>', 0, 0)).constData()), 0);
                continue;
            }
            // Text after '=' is the content, so "sub/a.mp3=" makes an empty file.
            writeFile(d + f.section(u'=', 0, 0), f.section(u'=', 1).toUtf8());
        }
        // Boxes from earlier rows are dropped, so the single-box check below concerns only this
        // rename.
        fakes.prompter.boxes.clear();
        bool stale = false;
        // Set per row; the last check expects the hook to fire exactly when the rename returned 0.
        fileOpsHooks().branchesStale = [&] { stale = true; };
        EXPECT_EQ(RenommeFichier(d + QString::fromUtf8(c.from), d + QString::fromUtf8(c.to)), c.result);
        QStringList after;
        // Every file in both directories is collected as "relative path=content" and sorted on
        // both sides, so listing order does not matter.
        for (const QString &sub : {QString(), QStringLiteral("sub/")})
            for (const QString &n : names(d + sub))
                after << sub + n + u'=' + QString::fromUtf8(readFile(d + sub + n));
        QStringList expected = c.after;
        expected.sort();
        after.sort();
        EXPECT_EQ(after, expected);
        if (*c.boxKind) {
            ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
            EXPECT_EQ(fakes.prompter.last().title, product::title(QString::fromUtf8(c.boxKind)));
            // '@' stands for the row's directory, because the boxes show full paths.
            EXPECT_TRUE(fakes.prompter.last().text.contains(QString::fromUtf8(c.boxLine).replace(u'@', d)))
                << fakes.prompter.last().text.toStdString();
        } else {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
        }
        EXPECT_EQ(stale, c.result == 0);
    }
}

// With messages on, the box for the same file gives the procedure name, the reason, then the
// source and destination paths. With messages off the same refusal adds no box. A refused rename
// writes no journal record, while a successful move records both paths under its description.
TEST_F(FileOpsTest, RenameBoxOfTheSameFileAndJournalOfARename)
{
    const QString a = make(QStringLiteral("a.mp3"), "A");
    EXPECT_EQ(RenommeFichier(a, a, true, QStringLiteral("Renommer/Déplacer fichier")), -2);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Renommer/Déplacer fichier\nLes deux fichiers sont identiques !\nSource : ")
                                              + a + QStringLiteral("\nDestination : ") + a);
    EXPECT_EQ(RenommeFichier(a, a, false), -2);
    EXPECT_EQ(fakes.prompter.boxes.size(), 1u); // without messages, no box
    EXPECT_TRUE(journal().isEmpty());

    QDir().mkpath(dir + QStringLiteral("sub"));
    EXPECT_EQ(RenommeFichier(a, dir + QStringLiteral("sub/b.mp3")), 0);
    EXPECT_EQ(readFile(dir + QStringLiteral("sub/b.mp3")), "A");
    EXPECT_TRUE(journal().contains(QStringLiteral("|RenommeFichier|||FileSource=") + a + QStringLiteral(" FileTarget=") + dir
                                   + QStringLiteral("sub/b.mp3|Nouveau nom / Déplacement de fichier|")))
        << journal().toStdString();
}

// Each refusal must leave the source, the existing "OLD" target and both directories exactly as
// they were. It must not create the "absent" directory, and it returns its own status.
TEST_F(FileOpsTest, CopyRefusalsAndTheirStatus)
{
    const QString s = make(QStringLiteral("s.mp3"), "SOURCE");
    const QString other = QFileInfo(freshDir(QStringLiteral("o"))).canonicalFilePath() + u'/';
    writeFile(other + QStringLiteral("s.mp3"), "OLD");
    struct Case {
        const char *name;
        QString directory;
        // Options built with the opts helper from a default CopyOptions.
        CopyOptions options;
        QList<Answer> answers;
        int status;
        const char *boxLine; // empty: no box
    };
    // Starts from default options and lets each row change only the fields it needs.
    auto opts = [](auto change) {
        CopyOptions o;
        change(o);
        return o;
    };
    // Copying onto itself is refused by the program even with overwrite set or a queued yes. An
    // existing target without interaction is refused silently. The user's no gives a different
    // status from the question asked before copying.
    const std::vector<Case> cases = {
        {"blank directory", QStringLiteral("  "), {}, {}, CopyDirectoryInvalid, ""},
        {"root alone", QStringLiteral("/"), {}, {}, CopyDirectoryInvalid, ""},
        {"directory that must exist", other + QStringLiteral("absent"), opts([](CopyOptions &o) { o.mustExist = true; }), {},
         CopyDirectoryMissing, ""},
        {"a new name that climbs out", other, opts([](CopyOptions &o) { o.newName = QStringLiteral("../../x.mp3"); }), {},
         CopyTargetInvalid, "Le nom de fichier de destination n'est pas valide !"},
        {"a new name with a slash", other, opts([](CopyOptions &o) { o.newName = QStringLiteral("a/x.mp3"); }), {},
         CopyTargetInvalid, "Le nom de fichier de destination n'est pas valide !"},
        {"onto itself, overwriting without asking", dir, opts([](CopyOptions &o) { o.overwrite = true; }), {},
         CopyOverwriteRefusedByProgram, "Les deux fichiers sont identiques !"},
        {"onto itself, the user would say yes", dir, {}, {Answer::Yes}, CopyOverwriteRefusedByProgram,
         "Les deux fichiers sont identiques !"},
        {"moving onto itself", dir, opts([](CopyOptions &o) { o.move = true; o.overwrite = true; }), {},
         CopyOverwriteRefusedByProgram, "Les deux fichiers sont identiques !"},
        {"existing target, not interactive", other, opts([](CopyOptions &o) { o.interactive = false; }), {},
         CopyOverwriteRefusedByProgram, ""},
        {"existing target, the user says no", other, {}, {Answer::No}, CopyOverwriteRefusedByUser, "Ecraser le fichier ?"},
        {"the question before copying, no", other, opts([](CopyOptions &o) { o.newName = QStringLiteral("n.mp3"); o.askBefore = true; }),
         {Answer::No}, CopyCancelledByUser, "Copier le fichier ?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakes.prompter.boxes.clear();
        // Assigning replaces answers the previous row did not use.
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(CopieFichier(s, c.directory, c.options), c.status);
        EXPECT_EQ(readFile(s), "SOURCE");
        EXPECT_EQ(readFile(other + QStringLiteral("s.mp3")), "OLD");
        EXPECT_EQ(names(dir), QStringList{QStringLiteral("s.mp3")});
        EXPECT_EQ(names(other), QStringList{QStringLiteral("s.mp3")});
        EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("absent")));
        if (*c.boxLine) {
            ASSERT_FALSE(fakes.prompter.boxes.empty());
            // Every copy box starts with the procedure header, followed by the reason line from
            // the row.
            EXPECT_TRUE(fakes.prompter.last().text.startsWith(QStringLiteral("Procédure : copier fichier\n") + QString::fromUtf8(c.boxLine)))
                << fakes.prompter.last().text.toStdString();
        } else {
            EXPECT_TRUE(fakes.prompter.boxes.empty());
        }
    }
    // The climbing new name did not create a file two levels above the other directory.
    EXPECT_FALSE(QFileInfo::exists(other + QStringLiteral("../../x.mp3")));
    // A missing source is reported by its own status, and the box names the source path.
    EXPECT_EQ(CopieFichier(dir + QStringLiteral("absent.mp3"), other), CopySourceMissing);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : copier fichier\nLe fichier est inexistant !\nSource : ") + dir + QStringLiteral("absent.mp3"));
}

// One source is copied, overwritten and moved in turn. Content, modification time and mode must
// survive, and the console, journal and box texts are checked for success and failure.
TEST_F(FileOpsTest, CopyMoveAndOverwriteKeepContentModeAndDates)
{
    const QString s = make(QStringLiteral("s.mp3"), "SOURCE");
    ::chmod(QFile::encodeName(s).constData(), 0640);
    QFile f(s);
    // A fixed past date lets the check tell a copied modification time from the moment of copying.
    const QDateTime when = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    // "new/" does not exist yet, so the first copy must create the target directory.
    const QString target = QFileInfo(freshDir(QStringLiteral("t"))).canonicalFilePath() + QStringLiteral("/new/");
    QString console;
    CopyOptions o;
    // Each CopieFichier call appends one line to this string.
    o.console = &console;
    bool stale = false;
    fileOpsHooks().branchesStale = [&] { stale = true; };

    // Copy into a directory made on the way.
    EXPECT_EQ(CopieFichier(s, target, o), 0);
    // A successful copy signals branchesStale.
    EXPECT_TRUE(stale);
    EXPECT_EQ(readFile(target + QStringLiteral("s.mp3")), "SOURCE");
    EXPECT_EQ(QFileInfo(target + QStringLiteral("s.mp3")).lastModified(), when);
    EXPECT_EQ(QFileInfo(target + QStringLiteral("s.mp3")).permissions(), QFileInfo(s).permissions());
    EXPECT_EQ(console, QStringLiteral("\nCopieFichier : Source=") + s + QStringLiteral(" Destination=") + target + QStringLiteral("s.mp3 : OK"));

    // Overwrite after the user's yes: the journal has the delete of the old target and the copy.
    writeFile(target + QStringLiteral("s.mp3"), "OLD");
    // The answer to the overwrite question that the existing "OLD" target causes.
    fakes.prompter.answers = {Answer::Yes};
    EXPECT_EQ(CopieFichier(s, target, o), 0);
    EXPECT_EQ(readFile(target + QStringLiteral("s.mp3")), "SOURCE");
    EXPECT_TRUE(journal().contains(QStringLiteral("|KillFichier|||File=") + target + QStringLiteral("s.mp3|Suppression de fichiers (sans corbeille)|")));
    // Two copy records: the first copy and the overwrite.
    EXPECT_EQ(journal().count(QStringLiteral("|Copie de fichier|")), 2);

    // A move under a new name; the source goes.
    o.move = true;
    o.newName = QStringLiteral("moved.mp3");
    EXPECT_EQ(CopieFichier(s, target, o), 0);
    EXPECT_FALSE(QFileInfo::exists(s));
    EXPECT_EQ(readFile(target + QStringLiteral("moved.mp3")), "SOURCE");
    EXPECT_EQ(QFileInfo(target + QStringLiteral("moved.mp3")).lastModified(), when);
    EXPECT_TRUE(journal().contains(QStringLiteral("|Déplacement de fichier|")));
    // s.mp3 from the earlier copies stays beside the moved file.
    EXPECT_EQ(names(target), (QStringList{QStringLiteral("moved.mp3"), QStringLiteral("s.mp3")}));

    // A failed copy: the status, the console line and the journal's error number.
    console.clear();
    o.move = false;
    o.newName.clear();
    // With overwrite set no question is asked. The directory made next takes the target's name, so
    // the copy must fail instead of replacing it.
    o.overwrite = true;
    QDir().mkpath(target + QStringLiteral("d/moved.mp3"));
    EXPECT_EQ(CopieFichier(target + QStringLiteral("moved.mp3"), target + QStringLiteral("d"), o), 58);
    EXPECT_TRUE(console.endsWith(QStringLiteral(" Erreur n°58:Erreur compilateur"))) << console.toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("|Copie de fichier Erreur n°58|")));
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Procédure : CopieFichier\nFichier source : ")));
    // The failed copy left the blocking directory in place and put no file in "d".
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("d/moved.mp3")).isDir());
    EXPECT_EQ(names(target + QStringLiteral("d")), QStringList());
}

// FileCopyPlus replaces an existing target. Copying a file onto itself returns 0 and keeps its
// content. A missing source returns 53 with a box naming both paths and leaves the target and the
// directory listing unchanged.
TEST_F(FileOpsTest, FileCopyPlusReplacesAndLeavesItsOwnFileAlone)
{
    const QString s = make(QStringLiteral("s.mp3"), "NEW"), t = make(QStringLiteral("t.mp3"), "OLD");
    EXPECT_EQ(FileCopyPlus(s, t), 0);
    EXPECT_EQ(readFile(t), "NEW");
    EXPECT_EQ(FileCopyPlus(s, s), 0);
    EXPECT_EQ(readFile(s), "NEW");
    EXPECT_EQ(FileCopyPlus(dir + QStringLiteral("absent"), t), 53);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Erreur n°53: Fichier introuvable\n\nProcédure : FileCopyPlus\nFichier source : ") + dir
                  + QStringLiteral("absent\nFichier destination : ") + t);
    EXPECT_EQ(readFile(t), "NEW");
    EXPECT_EQ(names(dir).size(), 2);
}

// When the trash fails, KillFichier with trash chosen returns an error and keeps the file. It does
// not delete permanently instead and writes no trash record. Without any shell it returns 75 with
// its own text. Once the fake trash works, the path is recorded as trashed and journaled, and a
// later delete of the same path gets 53.
TEST_F(FileOpsTest, TrashNeverFallsBackToAPermanentDelete)
{
    const QString a = make(QStringLiteral("a.mp3"), "A");
    fakes.shell.failTrash = true;
    QString text;
    EXPECT_NE(KillFichier(a, true, true, false, &text), 0);
    EXPECT_EQ(readFile(a), "A");
    EXPECT_EQ(text, QStringLiteral("corbeille indisponible"));
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Procédure : KillFichier\nFile=") + a));
    EXPECT_FALSE(journal().contains(QStringLiteral("EffaceVersCorbeille")));

    // Without a shell service the trash path is unavailable; the original shell is put back before
    // the later calls.
    Shell *shell = services().shell;
    services().shell = nullptr;
    EXPECT_EQ(KillFichier(a, false, true, false, &text), 75);
    EXPECT_EQ(text, QStringLiteral("La corbeille n'est pas disponible."));
    services().shell = shell;
    EXPECT_EQ(readFile(a), "A");

    fakes.shell.failTrash = false;
    EXPECT_EQ(KillFichier(a, true, true, false, &text), 0);
    EXPECT_EQ(fakes.shell.trashed, QStringList{a});
    EXPECT_TRUE(journal().contains(QStringLiteral("|EffaceVersCorbeille|||File=") + a + QStringLiteral("|Suppression de fichiers (avec corbeille)|")));
    EXPECT_EQ(KillFichier(a, false, true, false, &text), 53);
}

// A permanent delete is journaled unless noJournal is set. Names ending in ".TMP" or starting with
// '~' are left out of the journal as well, even though the file is deleted.
TEST_F(FileOpsTest, PermanentDeleteAndItsJournal)
{
    struct Case {
        const char *name;
        bool noJournal;
        bool journaled;
    } const cases[] = {{"a.mp3", false, true}, {"b.mp3", true, false}, {"c.TMP", false, false}, {"~d.mp3", false, false}};
    for (const Case &c : cases) {
        const QString p = make(QString::fromUtf8(c.name), "x");
        EXPECT_EQ(KillFichier(p, true, false, c.noJournal), 0);
        EXPECT_FALSE(QFileInfo::exists(p));
        EXPECT_EQ(journal().contains(QStringLiteral("|KillFichier|||File=") + p + u'|'), c.journaled) << c.name;
    }
    // A missing file returns 53 and shows a box with the program error title.
    EXPECT_EQ(KillFichier(dir + QStringLiteral("absent.mp3"), true, false), 53);
    EXPECT_EQ(fakes.prompter.last().title, product::title(QStringLiteral("ERREUR PROGRAMME")));
}

// An empty list returns false without asking. A no to the warning deletes nothing and returns
// false. Through the trash, the call returns true even though one of two files failed, and errors
// holds one entry per file in list order: 0 for the trashed file, 53 for the missing one.
TEST_F(FileOpsTest, DeletingAListAsksFirstAndKeepsEachError)
{
    const QString a = make(QStringLiteral("a.mp3"), "A"), b = dir + QStringLiteral("absent.mp3");
    QList<int> errors;
    EXPECT_FALSE(deleteFiles({}, &errors, true, false));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    fakes.prompter.answers = {Answer::No};
    EXPECT_FALSE(deleteFiles({a, b}, &errors, true, false));
    EXPECT_EQ(fakes.prompter.last().title, product::title(QStringLiteral("COMMANDE IRREVERSIBLE - Suppression SANS corbeille!")));
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Supprimer physiquement le(s) fichier(s) demandé(s)?\n\n[2 fichier(s) supprimé(s) de la mémoire de masse ]"));
    EXPECT_EQ(fakes.prompter.last().style, Box::YesNo | Box::Exclamation);
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_TRUE(deleteFiles({a, b}, &errors, true, true));
    // boxes[1] is the question of the trash call, after the refused permanent one.
    EXPECT_EQ(fakes.prompter.boxes[1].title, product::title(QStringLiteral("COMMANDE SUPPRESSION (vers corbeille)")));
    EXPECT_EQ(errors, (QList<int>{0, 53}));
    EXPECT_EQ(fakes.shell.trashed, QStringList{a});
}

// With every slot recording its name and the two paths, runReferenceUpdates must call the slots in
// one fixed order. albumFile and playlists run only when both flags are true. When the new path
// differs only by surrounding spaces, mediaLists is skipped, and the updaters still receive the
// paths untrimmed.
TEST_F(FileOpsTest, FollowUpRunsTheSlotsInOrderWithTheirFlags)
{
    QStringList calls;
    // Each slot index from 0 to kReferenceSlots-1 gets an updater.
    for (int i = 0; i < kReferenceSlots; ++i)
        setReferenceUpdater(ReferenceSlot(i), [&calls, i](const ReferenceChange &c) {
            calls << referenceSlotName(ReferenceSlot(i)) + u':' + c.oldPath + u'>' + c.newPath;
        });
    const QString all = QStringLiteral("nowPlaying resumeFile albumFile mediaLists screenMemory pictures bookmarks internalLists playlists");
    const QString noPlaylists = QStringLiteral("nowPlaying resumeFile mediaLists screenMemory pictures bookmarks internalLists");
    struct Case {
        FollowUpFlags flags;
        const char *oldPath, *newPath;
        QString slots;
    } const cases[] = {
        {{true, true}, "/m/a.mp3", "/m/b.mp3", all},
        {{true, false}, "/m/a.mp3", "/m/b.mp3", noPlaylists},
        {{false, true}, "/m/a.mp3", "/m/b.mp3", noPlaylists},
        {{false, false}, "/m/a.mp3", "/m/b.mp3", noPlaylists},
        {{true, true}, "/m/a.mp3", " /m/a.mp3 ", QString(all).remove(QStringLiteral("mediaLists "))},
    };
    for (const Case &c : cases) {
        calls.clear();
        // The paths go in exactly as written in the row, spaces included, and the expected entries
        // below are built the same way.
        runReferenceUpdates(QString::fromUtf8(c.oldPath), QString::fromUtf8(c.newPath), c.flags, true);
        QStringList expected;
        for (const QString &s : c.slots.split(u' '))
            expected << s + u':' + QString::fromUtf8(c.oldPath) + u'>' + QString::fromUtf8(c.newPath);
        EXPECT_EQ(calls, expected);
    }
    // Every slot is set and SetUp emptied the hooks, so only branchesStale is reported missing.
    // Setting a slot to an empty updater makes it missing again.
    EXPECT_EQ(missingReferenceUpdaters(), QStringList{QStringLiteral("fileops.branchesStale")});
    setReferenceUpdater(ReferenceSlot::Bookmarks, {});
    EXPECT_EQ(missingReferenceUpdaters(), (QStringList{QStringLiteral("fileops.bookmarks"), QStringLiteral("fileops.branchesStale")}));
}

// An updater that could not rewrite a file: the window says which one in a box, a caller that takes the
// outcome gets it instead; the rename stays done.
TEST_F(FileOpsTest, AFollowUpThatLeftAFileSaysWhichOne)
{
    // An updater may return nothing; only the playlists one reports a file it could not rewrite.
    setReferenceUpdater(ReferenceSlot::NowPlaying, [](const ReferenceChange &) {});
    setReferenceUpdater(ReferenceSlot::Playlists, [](const ReferenceChange &) {
        ReferenceOutcome o;
        o.stale << QStringLiteral("/p/Rock.m3u");
        return o;
    });
    const QString a = make(QStringLiteral("a.mp3"), "A");
    fakes.prompter.boxes.clear();
    // Without a caller outcome, the stale file ends up in one box. The rename still returns 0.
    EXPECT_EQ(renameWithFollowUp(a, dir + QStringLiteral("b.mp3"), {}), 0);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.boxes.front().text.endsWith(
        QStringLiteral("Ce fichier n'a pas pu être mis à jour et nomme encore l'ancien chemin :\n/p/Rock.m3u")))
        << fakes.prompter.boxes.front().text.toStdString();

    fakes.prompter.boxes.clear();
    ReferenceOutcome outcome;
    // With the outcome pointer, the stale list is handed back instead of a box. The file is still
    // renamed.
    EXPECT_EQ(renameWithFollowUp(dir + QStringLiteral("b.mp3"), dir + QStringLiteral("c.mp3"), {}, true, &outcome), 0);
    EXPECT_EQ(outcome.stale, QStringList{QStringLiteral("/p/Rock.m3u")});
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_EQ(readFile(dir + QStringLiteral("c.mp3")), "A");
}

// A rename refused because the name is taken returns 58 and reaches no updater; a successful one
// passes the old and new paths. replaceReference then checks the new path's characters, its
// extension and its existence. On a yes for a missing file it returns 0 and runs the updaters, but
// never touches the file itself.
TEST_F(FileOpsTest, RenameWithFollowUpAndReplacingAReference)
{
    QStringList seen;
    setReferenceUpdater(ReferenceSlot::Playlists, [&](const ReferenceChange &c) { seen << c.oldPath + u'>' + c.newPath; });
    const QString a = make(QStringLiteral("a.mp3"), "A"), b = make(QStringLiteral("b.mp3"), "B");
    EXPECT_EQ(renameWithFollowUp(a, b, {}), 58);
    EXPECT_TRUE(seen.isEmpty()); // a refused rename has no follow-up
    EXPECT_EQ(renameWithFollowUp(a, dir + QStringLiteral("c.mp3"), {}), 0);
    EXPECT_EQ(seen, QStringList{a + u'>' + dir + QStringLiteral("c.mp3")});

    seen.clear();
    fakes.prompter.boxes.clear();
    struct Case {
        const char *newPath;
        QList<Answer> answers;
        int result;
        const char *box;
    } const cases[] = {
        {"/m/x:y.mp3", {}, 52, "Vous ne pouvez pas utiliser les caractères suivants :\n\\/:*?\"<>|"},
        {"/m/x.txt", {}, 53, "Procédure : Remplacer un fichier média\nExtension de fichier non reconnu."},
        {"/m/absent.mp3", {Answer::No}, 53,
         "Procédure : Remplacer un fichier média\nFichier '/m/absent.mp3' inexistant.\nContinuer la procédure ?"},
        {"/m/absent.mp3", {Answer::Yes}, 0,
         "Procédure : Remplacer un fichier média\nFichier '/m/absent.mp3' inexistant.\nContinuer la procédure ?"},
    };
    for (const Case &c : cases) {
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(replaceReference(b, QString::fromUtf8(c.newPath), {}), c.result) << c.newPath;
        // Each row leaves exactly this text in the last box, either the refusal or the question.
        EXPECT_EQ(fakes.prompter.last().text, QString::fromUtf8(c.box));
    }
    // The question for a missing file offers yes and no, and the second button is the default.
    EXPECT_EQ(fakes.prompter.last().style, Box::YesNo | Box::Question | Box::DefaultButton2);
    // Only the row answered yes reached the updaters.
    EXPECT_EQ(seen, QStringList{b + QStringLiteral(">/m/absent.mp3")});
    EXPECT_EQ(readFile(b), "B"); // the file itself is not touched
}

} // namespace

namespace {

// renameBookmarkFiles takes paths separated by '*', with a trailing '*' allowed. Each file gets
// the media file's base name in its own directory and keeps its own extension, and the return
// value counts the renames. When the new name is taken, the bookmark file stays, the taken file
// keeps its content, 0 is returned and RenommeFichier's box appears.
TEST_F(FileOpsTest, BookmarkFilesFollowTheirMediaFile)
{
    const QString one = make(QStringLiteral("a.sig"), "1"), two = make(QStringLiteral("sub/a.sg2"), "2");
    make(QStringLiteral("b.sig"), "taken");
    EXPECT_EQ(renameBookmarkFiles(one + u'*' + two + u'*', dir + QStringLiteral("Nouveau titre.mp3")), 2);
    EXPECT_EQ(readFile(dir + QStringLiteral("Nouveau titre.sig")), "1");
    EXPECT_EQ(readFile(dir + QStringLiteral("sub/Nouveau titre.sg2")), "2");
    // A bookmark file whose new name is taken stays, and says so.
    const QString three = make(QStringLiteral("c.sig"), "3");
    EXPECT_EQ(renameBookmarkFiles(three, dir + QStringLiteral("b.mp3")), 0);
    EXPECT_EQ(readFile(three), "3");
    EXPECT_EQ(readFile(dir + QStringLiteral("b.sig")), "taken");
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Procédure : RenommeFichier")));
}

// The ".RenTmp" backup is restored only when the file itself is missing. A restore beeps once and
// removes the backup. In every other case both files stay as they were, and no case shows a box.
TEST_F(FileOpsTest, ALeftoverBackupComesBackOnlyWhenTheFileIsMissing)
{
    struct Case {
        const char *name;
        bool file, backup;
        bool recovered;
        QByteArray after; // the file's content afterwards
    } const cases[] = {
        {"file missing, backup there", false, true, true, "BACKUP"},
        {"both there", true, true, false, "FILE"},
        {"file alone", true, false, false, "FILE"},
        {"neither", false, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The row's name becomes the file name, so every row works on its own files.
        const QString path = dir + QString::fromUtf8(c.name) + QStringLiteral(".mp3");
        if (c.file)
            writeFile(path, "FILE");
        if (c.backup)
            writeFile(path + QStringLiteral(".RenTmp"), "BACKUP");
        // The count of beeps before the call, so only this call's beeps are compared.
        const int beeps = fakes.prompter.beeps;
        EXPECT_EQ(recoverLeftoverBackup(path), c.recovered);
        EXPECT_EQ(fakes.prompter.beeps - beeps, c.recovered ? 1 : 0);
        // In the "neither" row readFile of the missing path is expected to give empty bytes.
        EXPECT_EQ(readFile(path), c.after);
        EXPECT_EQ(QFileInfo::exists(path + QStringLiteral(".RenTmp")), c.backup && !c.recovered);
    }
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

// createDirectoryPath makes nested levels at once, and fails with error 75 when a regular file
// sits in the path. removeDirectory removes the leaf and returns true for a missing one. For
// fileDate, kind 2 gives the modification date and kind 3 the access date, kinds 1 and 7 give the
// same valid date, and a missing file gives an invalid one.
TEST_F(FileOpsTest, DirectoriesMadeAndRemovedAndFileDates)
{
    EXPECT_TRUE(createDirectoryPath(dir + QStringLiteral("x/y/z")));
    EXPECT_TRUE(directoryExists(dir + QStringLiteral("x/y/z/")));
    make(QStringLiteral("file"), "f");
    // The stored error is cleared first, so the number checked next comes from this call alone.
    clearError();
    EXPECT_FALSE(createDirectoryPath(dir + QStringLiteral("file/sub")));
    EXPECT_EQ(currentError().number, 75);
    EXPECT_TRUE(removeDirectory(dir + QStringLiteral("x/y/z")));
    EXPECT_FALSE(directoryExists(dir + QStringLiteral("x/y/z")));
    EXPECT_TRUE(removeDirectory(dir + QStringLiteral("absent")));
    // Clears the error left by the failed directory creation, so it does not reach the date
    // checks.
    clearError();

    const QString p = make(QStringLiteral("d.mp3"), "d");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2003, 4, 5), QTime(6, 7, 8)), QFileDevice::FileModificationTime));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9)), QFileDevice::FileAccessTime));
    f.close();
    EXPECT_EQ(fileDate(p, 2), QDate(2003, 4, 5));
    EXPECT_EQ(fileDate(p, 3), QDate(2004, 5, 6));
    EXPECT_EQ(fileDate(p, 1), fileDate(p, 7));
    EXPECT_TRUE(fileDate(p, 1).isValid());
    EXPECT_FALSE(fileDate(dir + QStringLiteral("absent"), 2).isValid());
}

} // namespace

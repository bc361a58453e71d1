// Copying and moving the selected files into a directory: the kind of a copy and the target names from
// tables; the folder dialog that opens where it was left; then the two commands on real files, each
// against the same four situations (the same file, a name already taken, another file system, a
// read-only file system), with the boxes, the files on disk, the lines that follow a copy, the follow-up
// of a move, the progress in the status bar and the stop at the first failure; the quiet move of the
// console with its error texts and a target written without a final "/".
#include "config/configuration.h"
#include "fileops/copymove.h"
#include "fileops/fileops.h"
#include "fileops/fileopshome.h"
#include "platform/volumes.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace au;
using namespace au::test;

namespace {

// Adds a final '/' only when it is missing: "/t" becomes "/t/" and "/t/" stays. CopyTable needs
// this for its link path, which has none.
QString withSlashTest(const QString &d) { return d.endsWith(u'/') ? d : d + u'/'; }

// The folder dialog's starting directory is kept too.
class FolderPrompter : public FakePrompter {
public:
    // Records each directory chooseFolder was opened at, in call order. The answer itself still
    // comes from the queue in prompter.files.
    QStringList startDirs;
    QString chooseFolder(const QString &title, const QString &dir) override
    {
        startDirs << dir;
        return FakePrompter::chooseFolder(title, dir);
    }
};

// Each test works on fresh real directories and records what the code reports through the host
// callbacks and the prompter. SetUp and TearDown reset the global state the tests change:
// configuration, services, hooks and the last chosen directory.
class CopyMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        // SafeFileFM is the right to change media files; the refusal tests set it to false
        // themselves.
        config().set(u"SafeFileFM", true);
        // Boxes and folder dialogs go to this prompter, and TearDown puts back the one held by
        // fakes.
        services().prompter = &prompter;
        fileOpsHooks() = FileOpsHooks{};
        // Follow-ups on the media lists are recorded as "old -> new" in followed, which the move
        // tests compare.
        setReferenceUpdater(ReferenceSlot::MediaLists,
                            [this](const ReferenceChange &c) { followed << c.oldPath + QStringLiteral(" -> ") + c.newPath; });
        // canonicalFilePath resolves any link in the fresh directory's path, so the paths built
        // here match those derived from the real files.
        root = QFileInfo(freshDir(QStringLiteral("cm"))).canonicalFilePath() + u'/';
        media = root + QStringLiteral("Musique/");
        target = root + QStringLiteral("Cible/");
        QDir().mkpath(media);
        QDir().mkpath(target);
        a = writeFile(media + QStringLiteral("a.mp3"), "AAAA");
        b = writeFile(media + QStringLiteral("b.mp3"), "BBBB");
        // Cleared so the first folder dialog starts from the home directory, as
        // FolderDialogOpensWhereItWasLeft expects.
        setLastChosenDirectory(QString());

        // "avant" stands for the status shown before an operation. The tests expect it as the last
        // status entry, after the "Copie" or "Déplacement" lines.
        host.statusText = [] { return QStringLiteral("avant"); };
        host.setStatus = [this](const QString &t) { status << t; };
        host.lineFollows = [this](const QString &from, const QString &to) { lines << from + QStringLiteral(" -> ") + to; };
        host.finishList = [this] { ++finished; };
        // Both finishList and boundWidths count into finished, so the tests see their total number
        // of calls.
        host.boundWidths = [this] { ++finished; };
        // Console lines are joined without a separator, so the expected text carries the newlines
        // itself.
        host.consoleLine = [this](const QString &l) { console += l; };
    }
    void TearDown() override
    {
        fileOpsHooks() = FileOpsHooks{};
        services().prompter = &fakes.prompter;
        setLastChosenDirectory(QString());
    }
    // Returns the texts of the boxes shown so far, in order, to compare in one go or print on
    // failure.
    QStringList boxTexts() const
    {
        QStringList out;
        for (const BoxRecord &r : prompter.boxes)
            out << r.text;
        return out;
    }

    // fakes provides the volumes table used by the import test, and its prompter is the one put
    // back after each test.
    FakeServices fakes;
    FolderPrompter prompter;
    CopyMoveHost host;
    QString root, media, target, a, b;
    QStringList status, lines, followed;
    QString console;
    int finished = 0;
};

} // namespace

TEST(CopyMovePieces, KindNamesAndTargets)
{
    // One configured directory ends with '/' and one does not, so both forms are exercised.
    const QStringList dirs{QStringLiteral("/home/u/Musique/"), QStringLiteral("/srv/Films")};
    struct KindCase {
        QStringList files;
        std::optional<DriveKind> drive;
        CopyKind kind;
    } const kinds[] = {
        {{QStringLiteral("/media/cd/x.mp3"), QStringLiteral("/home/u/MUSIQUE/y.mp3")}, DriveKind::Optical, CopyKind::Export},
        {{QStringLiteral("/srv/Films/f.avi")}, DriveKind::LocalFixed, CopyKind::Export},
        {{QStringLiteral("/srv/Films/sub/f.avi")}, DriveKind::Removable, CopyKind::Import},
        {{QStringLiteral("/media/cd/x.mp3")}, DriveKind::Optical, CopyKind::Import},
        {{QStringLiteral("/media/cd/x.mp3")}, DriveKind::LocalFixed, CopyKind::Simple},
        {{QStringLiteral("/media/cd/x.mp3")}, std::nullopt, CopyKind::Simple},
        {{}, DriveKind::Removable, CopyKind::Simple},
    };
    // A file directly in a configured directory, in any letter case, makes an export, even beside
    // a file from a disc. Otherwise a removable or optical drive makes an import, and a fixed
    // drive, an unknown drive or an empty selection makes a simple copy. /srv/Films/sub is not
    // /srv/Films, so its file is imported. The kinds are compared through copyKindWord so a
    // failure prints words.
    for (const KindCase &c : kinds)
        EXPECT_EQ(copyKindWord(copyKindOf(c.files, dirs, c.drive)), copyKindWord(c.kind)) << c.files.join(u' ').toStdString();

    // The comparison ignores letter case and a final '/'. Only the directory itself matches, not a
    // parent such as /home/u/, and an empty path matches nothing.
    EXPECT_TRUE(isConfiguredDirectory(QStringLiteral("/SRV/films/"), dirs));
    EXPECT_TRUE(isConfiguredDirectory(QStringLiteral("/home/u/musique"), dirs));
    EXPECT_FALSE(isConfiguredDirectory(QStringLiteral("/home/u/"), dirs));
    EXPECT_FALSE(isConfiguredDirectory(QString(), dirs));

    struct MoveCase {
        const char *dir, *file, *expected;
    } const moves[] = {
        {"/t", "/m/a.mp3", "/t/a.mp3"}, // the quiet move's directory without a final "/"
        {"/t/", "/m/a.mp3", "/t/a.mp3"},
        {" /t/u ", "/m/x y.mp3", "/t/u/x y.mp3"},
    };
    // For example, " /t/u " with "/m/x y.mp3" gives "/t/u/x y.mp3". Spaces around the directory
    // go, spaces inside the file name stay, and only the file's own name is kept.
    for (const MoveCase &c : moves)
        EXPECT_EQ(moveTargetPath(QString::fromUtf8(c.dir), QString::fromUtf8(c.file)), QString::fromUtf8(c.expected));
}

TEST_F(CopyMoveTest, AlbumFileIsCopiedUnderItsFullName)
{
    // An album directory here is a folder that holds an .ini and an .m3u named like the folder
    // itself.
    const QString album = media + QStringLiteral("Queen - Innuendo/");
    writeFile(album + QStringLiteral("Queen - Innuendo.ini"), "[Album]\r\n");
    writeFile(album + QStringLiteral("Queen - Innuendo.m3u"), "");
    const QString song = writeFile(album + QStringLiteral("03 Bijou.mp3"), "SONG");
    // A song of an album is copied as "<album> - <song name>", while a.mp3, in no album, keeps its
    // own name.
    EXPECT_EQ(copyTargetName(song), QStringLiteral("Queen - Innuendo - 03 Bijou.mp3"));
    EXPECT_EQ(copyTargetName(a), QStringLiteral("a.mp3"));

    // Answers to the folder dialogs, used in order.
    prompter.files = {target};
    // The return value is the number of files copied.
    EXPECT_EQ(copySelectedFiles({song}, {media}, host), 1);
    EXPECT_EQ(readFile(target + QStringLiteral("Queen - Innuendo - 03 Bijou.mp3")), "SONG");
    // The album directory lies under the media directory, not in the list of them: a simple copy.
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.last().text.contains(QStringLiteral("Fonction 'Simple' activée")));
}

TEST_F(CopyMoveTest, FolderDialogOpensWhereItWasLeft)
{
    // Three answers: a directory written without its final '/', then two cancels.
    prompter.files = {root + QStringLiteral("Cible"), QString(), QString()};
    // The chosen directory comes back with a final '/', equal to target.
    EXPECT_EQ(askDirectory(), target);
    EXPECT_EQ(askDirectory(), QString()); // cancelled
    // A cancel leaves the last chosen directory as it was.
    EXPECT_EQ(lastChosenDirectory(), target);
    askDirectory();
    ASSERT_EQ(prompter.startDirs.size(), 3);
    // The first dialog opens at the home directory; later ones open where the last choice was
    // made, even after a cancel.
    EXPECT_EQ(prompter.startDirs[0], QDir::homePath());
    EXPECT_EQ(prompter.startDirs[1], target);
    EXPECT_EQ(prompter.startDirs[2], target);
    EXPECT_EQ(prompter.dialogTitles[0], QStringLiteral("Sélectionner un répertoire"));
}

TEST_F(CopyMoveTest, ExportRefusesAMediaDirectoryAndAsksAgain)
{
    // The first answer is the media directory in capitals, which is refused as a configured
    // directory. The dialog then asks again and target is accepted.
    prompter.files = {media.toUpper(), target};
    EXPECT_EQ(copySelectedFiles({a, b}, {media}, host), 2);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Procédure : Copier fichier(s)\n\nLe répertoire de destination ne doit "
                                                     "pas être un répertoire configuré.\nVeuillez choisir un autre "
                                                     "répertoire de destination.")});
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Auralith 2012"));
    EXPECT_EQ(readFile(target + QStringLiteral("a.mp3")), "AAAA");
    EXPECT_EQ(readFile(target + QStringLiteral("b.mp3")), "BBBB");
    EXPECT_EQ(readFile(a), "AAAA"); // a copy leaves its source
    // An export reports a followed line for each file it copies.
    EXPECT_EQ(lines, (QStringList{a + QStringLiteral(" -> ") + target + QStringLiteral("a.mp3"),
                                  b + QStringLiteral(" -> ") + target + QStringLiteral("b.mp3")}));
    // One status entry per file, "Copie i/n path", and then the earlier text is put back.
    EXPECT_EQ(status, (QStringList{QStringLiteral("Copie 1/2 ") + a, QStringLiteral("Copie 2/2 ") + b, QStringLiteral("avant")}));
    // The whole batch makes one call in total across finishList and boundWidths.
    EXPECT_EQ(finished, 1);
    // Each console record starts on a new line and ends with " : OK".
    EXPECT_EQ(console, QStringLiteral("\nCopieFichier : Source=") + a + QStringLiteral(" Destination=") + target
                           + QStringLiteral("a.mp3 : OK\nCopieFichier : Source=") + b + QStringLiteral(" Destination=")
                           + target + QStringLiteral("b.mp3 : OK"));
}

TEST_F(CopyMoveTest, ImportAndSimpleCopiesFromOutsideTheMediaDirectories)
{
    const QString outside = root + QStringLiteral("cle/");
    const QString c = writeFile(outside + QStringLiteral("c.mp3"), "CCCC");
    // The volumes fake maps this prefix to a removable drive, so copying from it is an import: no
    // box, and its line follows.
    fakes.volumes.byPrefix.insert(outside, DriveKind::Removable);
    prompter.files = {target};
    EXPECT_EQ(copySelectedFiles({c}, {media}, host), 1);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(lines, QStringList{c + QStringLiteral(" -> ") + target + QStringLiteral("c.mp3")});

    // The same from a fixed disk: "Simple", said once, and the lines stay as they are.
    fakes.volumes.byPrefix.clear();
    // With the table empty, the fake no longer reports cle/ as removable, so the same copy becomes
    // Simple.
    lines.clear();
    const QString other = root + QStringLiteral("Autre/");
    prompter.files = {other};
    QDir().mkpath(other);
    EXPECT_EQ(copySelectedFiles({c}, {media}, host), 1);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Procédure : Copier fichier(s)\nFonction 'Simple' activée : Pas de mise "
                                                     "à jour dans les liste des fichiers média")});
    EXPECT_EQ(readFile(other + QStringLiteral("c.mp3")), "CCCC");
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(CopyMoveTest, CopyRefusalsWithoutRightOrSelection)
{
    // Without the right, the copy stops before any folder dialog and returns 0.
    config().set(u"SafeFileFM", false);
    prompter.files = {target};
    EXPECT_EQ(copySelectedFiles({a}, {media}, host), 0);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Procédure : Copier fichier(s)\n\nAutorisation(s) non accordée(s)."));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));
    config().set(u"SafeFileFM", true);
    EXPECT_EQ(copySelectedFiles({}, {media}, host), 0);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Aucune chanson n'a été sélectionnée."));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    // The one answer is still queued, so neither refusal opened the folder dialog.
    EXPECT_EQ(prompter.files.size(), 1u); // no folder dialog
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("a.mp3")));
}

// The four situations, for the copy (an export: the files lie in the media directory).
TEST_F(CopyMoveTest, CopyTable)
{
    TmpfsMount other;
    if (!other.ok)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // A link to the media directory makes the target reach the source files themselves; this is
    // the "same file" case.
    const QString linkToMedia = root + QStringLiteral("lien");
    ASSERT_EQ(::symlink(QFile::encodeName(media).constData(), QFile::encodeName(linkToMedia).constData()), 0);
    const QString fs = other.path + u'/';
    struct Case {
        const char *name;
        QString dir;
        QByteArray existing; // a file "a.mp3" already in the target
        std::deque<Answer> answers;
        bool readOnly;
        int copied;
        QByteArray afterA;   // "a.mp3" in the target afterwards ("" none)
        int boxes;           // each holds `box`
        QString box;
        bool followed;       // the line of a.mp3 shows the target
        bool secondTried;    // b.mp3 was tried after it
    } const cases[] = {
        {"same file", linkToMedia, "", {}, false, 0, "AAAA", 2, QStringLiteral("Les deux fichiers sont identiques !"), true, true},
        {"name taken, kept", target, "OLD", {Answer::No}, false, 1, "OLD", 1, QStringLiteral("Ecraser le fichier ?"), true, true},
        {"name taken, replaced", target, "OLD", {Answer::Yes}, false, 2, "AAAA", 1, QStringLiteral("Ecraser le fichier ?"), true, true},
        {"other file system", fs, "", {}, false, 2, "AAAA", 0, QString(), true, true},
        {"read-only", fs, "", {}, true, 0, "", 1, QStringLiteral("Erreur n°70: Permission refusée"), false, false},
    };
    // The cases share the tmpfs. The read-only case comes last because nothing here makes the
    // mount writable again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The link path has no final '/'. File names are built on the slashed form, while the
        // dialog receives c.dir as written.
        const QString dir = withSlashTest(c.dir);
        // Only target and the tmpfs are emptied between cases, never the media directory, which
        // "same file" reaches through the link.
        for (const QString &d : {target, fs})
            for (const char *n : {"a.mp3", "b.mp3"})
                QFile::remove(d + QString::fromLatin1(n));
        if (c.readOnly) {
            other.makeReadOnly();
            ASSERT_TRUE(other.ok);
        }
        if (!c.existing.isEmpty())
            writeFile(dir + QStringLiteral("a.mp3"), c.existing);
        prompter.boxes.clear();
        // Answers to "Ecraser le fichier ?": No keeps the old file, Yes replaces it.
        prompter.answers = c.answers;
        prompter.files = {c.dir};
        lines.clear();
        console.clear();
        // In "same file" both files are refused with a box each and nothing is copied, yet a.mp3
        // reads AAAA there because the target is the source. In "read-only" the first failure
        // stops the batch, so b.mp3 is never tried and no line follows.
        EXPECT_EQ(copySelectedFiles({a, b}, {media}, host), c.copied);
        EXPECT_EQ(readFile(a), "AAAA");
        EXPECT_EQ(readFile(b), "BBBB");
        EXPECT_EQ(QFileInfo::exists(dir + QStringLiteral("a.mp3")) ? readFile(dir + QStringLiteral("a.mp3")) : QByteArray(), c.afterA);
        EXPECT_EQ(lines.contains(a + QStringLiteral(" -> ") + dir + QStringLiteral("a.mp3")), c.followed);
        EXPECT_EQ(console.contains(QStringLiteral("Source=") + b), c.secondTried);
        ASSERT_EQ(int(prompter.boxes.size()), c.boxes) << boxTexts().join(u'|').toStdString();
        for (const BoxRecord &r : prompter.boxes)
            EXPECT_TRUE(r.text.contains(c.box)) << r.text.toStdString();
        // No temporary file named ".auralith-…" stays in the target after any case.
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".auralith-")), QStringList());
    }
}

// The four situations, for the move, interactive and quiet.
TEST_F(CopyMoveTest, MoveTable)
{
    TmpfsMount other;
    if (!other.ok)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString fs = other.path + u'/';
    struct Case {
        const char *name;
        QString dir;
        QByteArray existing;
        bool readOnly;
        int moved;
        QString box;       // a word of the first box
        QString quietError;
    } const cases[] = {
        {"same file", media, "", false, 0, QStringLiteral("Les deux fichiers sont identiques !"),
         QStringLiteral("Erreur n°58: Ce fichier existe déjà")},
        {"name taken", target, "OLD", false, 0, QStringLiteral("Le nouveau nom de fichier est déjà existant !"),
         QStringLiteral("Erreur n°58: Ce fichier existe déjà")},
        {"other file system", fs, "", false, 2, QString(), QString()},
        {"read-only", fs, "", true, 0, QStringLiteral("Erreur n°70"), QStringLiteral("Erreur n°70: Permission refusée")},
    };
    for (const Case &c : cases) {
        // Each case runs both interactively and quietly. The quiet run returns an error text; the
        // interactive run returns an empty string.
        for (bool quiet : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (quiet ? " (quiet)" : ""));
            for (const QString &d : {target, fs})
                for (const char *n : {"a.mp3", "b.mp3"})
                    QFile::remove(d + QString::fromLatin1(n));
            // The previous run may have moved the sources away, so they are written back.
            writeFile(a, "AAAA");
            writeFile(b, "BBBB");
            if (c.readOnly) {
                other.makeReadOnly();
                ASSERT_TRUE(other.ok);
            }
            if (!c.existing.isEmpty())
                writeFile(c.dir + QStringLiteral("a.mp3"), c.existing);
            prompter.boxes.clear();
            prompter.files = {c.dir};
            followed.clear();
            status.clear();
            // Starts at -1 so a count that was never written shows up as a failure.
            int moved = -1;
            const QString error = moveSelectedFiles({a, b}, quiet, c.dir, host, &moved);
            EXPECT_EQ(moved, c.moved);
            EXPECT_EQ(error, quiet ? c.quietError : QString());
            // Only the other-file-system case moves both files; every other case fails on a.mp3.
            if (c.moved == 2) {
                EXPECT_EQ(readFile(c.dir + QStringLiteral("a.mp3")), "AAAA");
                EXPECT_EQ(readFile(c.dir + QStringLiteral("b.mp3")), "BBBB");
                EXPECT_FALSE(QFileInfo::exists(a));
                EXPECT_EQ(followed, (QStringList{a + QStringLiteral(" -> ") + c.dir + QStringLiteral("a.mp3"),
                                                 b + QStringLiteral(" -> ") + c.dir + QStringLiteral("b.mp3")}));
                EXPECT_EQ(status, (QStringList{QStringLiteral("Déplacement 1/2 ") + a, QStringLiteral("Déplacement 2/2 ") + b,
                                               QStringLiteral("avant")}));
                EXPECT_TRUE(prompter.boxes.empty());
            } else {
                // The first file failed: nothing moved, the second not even tried.
                EXPECT_EQ(readFile(a), "AAAA");
                EXPECT_EQ(readFile(b), "BBBB");
                EXPECT_TRUE(followed.isEmpty());
                EXPECT_EQ(status, (QStringList{QStringLiteral("Déplacement 1/2 ") + a, QStringLiteral("avant")}));
                if (!c.existing.isEmpty()) {
                    EXPECT_EQ(readFile(c.dir + QStringLiteral("a.mp3")), c.existing);
                }
                // Whether quiet or not, the failure shows exactly one box.
                ASSERT_EQ(prompter.boxes.size(), 1u) << boxTexts().join(u'|').toStdString();
                EXPECT_TRUE(prompter.boxes.front().text.contains(c.box)) << prompter.boxes.front().text.toStdString();
            }
        }
    }
}

TEST_F(CopyMoveTest, QuietMoveRefusalsAndATargetWithoutFinalSlash)
{
    // The same album layout as in AlbumFileIsCopiedUnderItsFullName, so song counts as a file of
    // an album directory.
    const QString album = media + QStringLiteral("Queen - Innuendo/");
    writeFile(album + QStringLiteral("Queen - Innuendo.ini"), "[Album]\r\n");
    writeFile(album + QStringLiteral("Queen - Innuendo.m3u"), "");
    const QString song = writeFile(album + QStringLiteral("03 Bijou.mp3"), "SONG");
    struct Case {
        const char *name;
        bool right;
        QStringList selected;
        QString error;
        QString box; // "" none
    } const cases[] = {
        {"no right", false, {a}, QStringLiteral("Autorisation non accordée : commande annulée"), QString()},
        {"no selection", true, {}, QStringLiteral("Aucune sélection : commande annulée"),
         QStringLiteral("Aucun fichier média n'a été sélectionné.")},
        {"missing file", true, {a, media + QStringLiteral("absent.mp3")}, QStringLiteral("Aucune sélection : commande annulée"),
         QStringLiteral("Fichier '") + media + QStringLiteral("absent.mp3' inexistant !")},
        {"album directory", true, {a, song}, QStringLiteral("Procédure non développée : commande annulée"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The right is set per case, and the last case leaves it granted for the moves that
        // follow.
        config().set(u"SafeFileFM", c.right);
        prompter.boxes.clear();
        // Every refusal leaves a.mp3 in place with no follow-up. In quiet mode only an empty or
        // missing selection also shows a box, and a missing file is refused with the same text as
        // an empty selection.
        EXPECT_EQ(moveSelectedFiles(c.selected, true, target, host), c.error);
        EXPECT_EQ(boxTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(readFile(a), "AAAA");
        EXPECT_TRUE(followed.isEmpty());
    }
    // Interactive, the album directory is said in a box.
    prompter.boxes.clear();
    // With an empty target, the interactive run ends at the album box and returns an empty string.
    EXPECT_EQ(moveSelectedFiles({song}, false, QString(), host), QString());
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Cette procédure n'est pas encore développée dans ce contexte.\nUn fichier "
                                                     "média faisant partie d'un Répertoire-Album a été sélectionné.\n\n"
                                                     "Contexte : Déplacer les fichiers sélectionnés.")});
    EXPECT_EQ(prompter.last().title, QStringLiteral("Auralith 2012 : Opération annulée"));

    // A directory written without its final "/" receives the file under its own name.
    const QString bare = root + QStringLiteral("Cible");
    EXPECT_EQ(moveSelectedFiles({a}, true, bare, host), QString());
    EXPECT_EQ(readFile(target + QStringLiteral("a.mp3")), "AAAA");
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("Ciblea.mp3")));
    EXPECT_EQ(followed, QStringList{a + QStringLiteral(" -> ") + target + QStringLiteral("a.mp3")});
}

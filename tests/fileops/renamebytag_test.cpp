// Rename after the tags: the names built from hostile tag values (refused with their marker, never a
// name outside the directory), the markers of the batch, the check marks that choose the rows, and the
// runs over exchanged, chained and taken names: every file's content is still there under exactly one
// name, and a list kept by the follow-up registry names each file where it went.
#include "base/paths.h"
#include "base/product.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "fileops/references.h"
#include "fileops/renamebytag.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace au;
using namespace au::test;

namespace {

TagInfo tag(const QString &artist, const QString &album, const QString &title)
{
    TagInfo t;
    t.artist = artist;
    t.album = album;
    t.title = title;
    return t;
}

class RenameByTagTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        config().set(u"SafeFileFM", true);
        config().set(u"SafePlaylist", true);
        dir = QFileInfo(freshDir(QStringLiteral("m"))).canonicalFilePath() + u'/';
        fileOpsHooks() = FileOpsHooks{};
        // A list of the run that the follow-up keeps, as the now-playing list is kept.
        setReferenceUpdater(ReferenceSlot::NowPlaying, [this](const ReferenceChange &c) {
            for (QString &p : kept)
                if (p == c.oldPath)
                    p = c.newPath;
        });
        setReferenceUpdater(ReferenceSlot::Pictures, [this](const ReferenceChange &c) { pictures << c.oldPath + u'>' + c.newPath; });
    }
    void TearDown() override { fileOpsHooks() = FileOpsHooks{}; }

    // name -> content of every entry of the directory.
    std::map<QString, QByteArray> contents() const
    {
        std::map<QString, QByteArray> m;
        for (const QString &n : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
            m[n] = readFile(dir + n);
        return m;
    }
    static QStringList hashes(const std::map<QString, QByteArray> &m)
    {
        QStringList h;
        for (const auto &[name, bytes] : m)
            h << QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        h.sort();
        return h;
    }

    // Entries of files named in `tags` (file name -> tag), read through a reader over that table.
    QList<RenameEntry> entriesFor(const std::vector<std::pair<QString, TagInfo>> &tags)
    {
        QStringList sources;
        auto table = std::make_shared<std::map<QString, TagInfo>>();
        for (const auto &[name, t] : tags) {
            sources << dir + name;
            (*table)[dir + name] = t;
        }
        return buildRenameEntries(sources, 2, [table](const QString &path, int, TagInfo &info) {
            info = table->count(path) ? table->at(path) : TagInfo();
            return true;
        });
    }

    FakeServices fakes;
    QString dir;
    QStringList kept;
    QStringList pictures;
};

TEST_F(RenameByTagTest, HostileTagValuesGiveANameInTheDirectoryOrAReason)
{
    const QString nb = QStringLiteral("<Inconnu>") + QChar(0x00A0);
    const QString e300 = QString(150, QChar(0x00E9)); // 300 bytes in UTF-8
    const QString fits = QString(255 - 9, u'x');     // "A - " + 246 + ".mp3" = 254 bytes
    struct Case {
        const char *name;
        TagInfo tag;
        QString source;      // file name in the directory
        QString target;      // the new file name, or empty
        QString marker;      // the target's marker
    } const cases[] = {
        {"artist and title", tag("A", "", "T"), "s1.mp3", "A - T.mp3", ""},
        {"with album", tag("A", "L", "T"), "s2.mp3", "A - L - T.mp3", ""},
        {"blanks and NULs trimmed", tag(QString::fromLatin1(" A \0", 4), "  ", QString::fromLatin1("\0 T ", 4)), "s3.mp3", "A - T.mp3", ""},
        {"no artist", tag("", "L", "T"), "s4.mp3", "", markerTagMissing()},
        {"artist of blanks only", tag("   ", "", "T"), "s5.mp3", "", markerTagMissing()},
        {"title of NULs only", tag("A", "", QString(3, QChar(0))), "s6.mp3", "", markerTagMissing()},
        {"title of no-break spaces", tag("A", "", QString(2, QChar(0x00A0))), "s7.mp3", "", markerTagMissing()},
        {"unknown artist", tag(nb, "", "T"), "s8.mp3", "", markerTagMissing()},
        {"unknown album left out", tag("A", nb, "T"), "s9.mp3", "A - T.mp3", ""},
        {"slash", tag("AC/DC", "", "T"), "s10.mp3", "", markerBadName()},
        {"dot dot alone stays a name of the directory", tag("..", "", ".."), "s11.mp3", ".. - ...mp3", ""},
        {"NUL inside", tag("A", "", QString::fromLatin1("x\0y", 3)), "s12.mp3", "", markerBadName()},
        {"line break", tag("A", "", "T\n2"), "s13.mp3", "", markerBadName()},
        {"colon", tag("A", "", "T: 2"), "s14.mp3", "", markerBadName()},
        {"300 bytes", tag("A", "", e300), "s15.mp3", "", markerBadName()},
        {"255 bytes fit", tag("A", "", fits + u'y'), "s16.mp3", "A - " + fits + "y.mp3", ""},
        {"256 bytes do not", tag("A", "", fits + "yz"), "s17.mp3", "", markerBadName()},
        {"no extension", tag("A", "", "T"), "s18", "A - T", ""},
        {"already so named", tag("A", "", "Same"), "A - Same.mp3", "", markerSameName()},
        {"case only is a new name", tag("A", "", "CASE"), "A - case.mp3", "A - CASE.mp3", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir + c.source, "x");
        const RenameEntry e = renameEntryFor(dir + c.source, c.tag, QStringLiteral(" - "));
        EXPECT_EQ(e.sourceMarker, QString());
        EXPECT_EQ(e.targetMarker, c.marker);
        if (c.marker.isEmpty()) {
            EXPECT_EQ(e.target, dir + c.target);
            EXPECT_EQ(directoryOf(e.target), dir);
            EXPECT_TRUE(isSafeComponent(fileNameOf(e.target)));
        }
        EXPECT_EQ(e.renamable(), c.marker.isEmpty());
    }
}

TEST_F(RenameByTagTest, SourceMarkersComeFirst)
{
    const RenameEntry missing = renameEntryFor(dir + QStringLiteral("gone.mp3"), tag("A", "", "T"), QStringLiteral(" - "));
    EXPECT_EQ(missing.text(), QStringLiteral("<Inexistant>") + dir + QStringLiteral("gone.mp3|") + dir + QStringLiteral("A - T.mp3"));
    // An album directory: "Artiste - Album" holding its album INI.
    const QString album = dir + QStringLiteral("Art - Alb/");
    writeFile(album + QStringLiteral("Art - Alb.ini"), "[Album]\r\n");
    writeFile(album + QStringLiteral("Art - Alb.m3u"), "t.mp3\r\n");
    writeFile(album + QStringLiteral("t.mp3"), "x");
    const RenameEntry inAlbum = renameEntryFor(album + QStringLiteral("t.mp3"), tag("A", "", "T"), QStringLiteral(" - "));
    EXPECT_EQ(inAlbum.sourceMarker, markerAlbumDirectory());
    EXPECT_FALSE(inAlbum.renamable());
}

TEST_F(RenameByTagTest, BatchMarksDuplicatesAndTakenNamesAndCountsThem)
{
    writeFile(dir + QStringLiteral("1.mp3"), "1");
    writeFile(dir + QStringLiteral("2.mp3"), "2");
    writeFile(dir + QStringLiteral("3.mp3"), "3");
    writeFile(dir + QStringLiteral("4.mp3"), "4");
    writeFile(dir + QStringLiteral("B - Y.mp3"), "other"); // not in the batch
    RenameBatch batch(entriesFor({{QStringLiteral("1.mp3"), tag("A", "", "X")},
                                  {QStringLiteral("2.mp3"), tag("a", "", "x")},
                                  {QStringLiteral("3.mp3"), tag("B", "", "Y")},
                                  {QStringLiteral("4.mp3"), tag("", "", "")}}),
                      2, true);
    EXPECT_EQ(batch.caption(), QStringLiteral("Renommer des fichiers média par lot suivant Tag v2"));
    ASSERT_EQ(batch.rowCount(), 4);
    // The first of two equal names (ignoring case) is marked; the second is renamed.
    EXPECT_EQ(batch.targetText(0), QStringLiteral("<Tag identique>A - X.mp3"));
    EXPECT_EQ(batch.targetText(1), QStringLiteral("a - x.mp3"));
    EXPECT_EQ(batch.targetText(2), QStringLiteral("<Fichier déjà existant>B - Y.mp3"));
    EXPECT_EQ(batch.targetText(3), QStringLiteral("<Tag insuffisant>"));
    EXPECT_EQ(batch.sourceText(0), QStringLiteral("1.mp3"));
    EXPECT_EQ(batch.statusText(), QStringLiteral("4 objet(s) dont 3 mauvais !"));
    EXPECT_EQ((QList<bool>{batch.checked(0), batch.checked(1), batch.checked(2), batch.checked(3)}),
              (QList<bool>{false, true, false, false}));
    batch.setChecked(2, true); // an excluded row cannot be checked
    EXPECT_FALSE(batch.checked(2));
    EXPECT_EQ(batch.confirmText(), QStringLiteral("Renommer les fichiers suivant TAG?\n\nPour votre information, 3 fichiers ne seront pas renommés."));
    EXPECT_TRUE(batch.renameEnabled());
    batch.setChecked(1, false);
    EXPECT_FALSE(batch.renameEnabled());
    EXPECT_TRUE(batch.anyRenamable());
}

TEST_F(RenameByTagTest, OnlyCheckedRowsAreRenamedAfterTheQuestion)
{
    writeFile(dir + QStringLiteral("1.mp3"), "1");
    writeFile(dir + QStringLiteral("2.mp3"), "2");
    RenameBatch batch(entriesFor({{QStringLiteral("1.mp3"), tag("A", "", "X")}, {QStringLiteral("2.mp3"), tag("B", "", "Y")}}), 1, true);
    batch.setChecked(0, false);
    EXPECT_EQ(batch.confirmText(), QStringLiteral("Renommer les fichiers suivant TAG?\n\nPour votre information, 1 fichier ne sera pas renommé."));
    // Cancel (the default): nothing happens and the dialog stays.
    fakes.prompter.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(batch.renameAll());
    EXPECT_EQ(fakes.prompter.last().title, product::title(QStringLiteral("COMMANDE IRREVERSIBLE!")));
    EXPECT_EQ(fakes.prompter.last().style, Box::OkCancel | Box::Question | Box::DefaultButton2);
    EXPECT_EQ(contents().size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("1.mp3")));
    // OK: the checked row alone.
    QStringList progress;
    EXPECT_TRUE(batch.renameAll([&](int i, int n, const QString &f) { progress << QString::number(i) + u'/' + QString::number(n) + u' ' + f; }));
    EXPECT_EQ(progress, QStringList{QStringLiteral("1/1 ") + dir + QStringLiteral("2.mp3")});
    EXPECT_EQ(contents(), (std::map<QString, QByteArray>{{QStringLiteral("1.mp3"), "1"}, {QStringLiteral("B - Y.mp3"), "2"}}));
    ASSERT_EQ(batch.outcomes().size(), 1);
    EXPECT_EQ(batch.outcomes()[0].result, 0);
}

TEST_F(RenameByTagTest, ExchangedChainedAndTakenNamesLoseNothing)
{
    // Files named after each other's tags: a swap (p <-> q), a three-cycle (c1 -> c2 -> c3 -> c1), a
    // chain onto a free name (d1 -> d2 -> "free") and a chain onto a file outside the batch (e1 -> e2 ->
    // "kept"): the last two of that one cannot move.
    const std::vector<std::pair<QString, TagInfo>> tags = {
        {QStringLiteral("A - p.mp3"), tag("A", "", "q")}, {QStringLiteral("A - q.mp3"), tag("A", "", "p")},
        {QStringLiteral("A - c1.mp3"), tag("A", "", "c2")}, {QStringLiteral("A - c2.mp3"), tag("A", "", "c3")},
        {QStringLiteral("A - c3.mp3"), tag("A", "", "c1")},
        {QStringLiteral("A - d1.mp3"), tag("A", "", "d2")}, {QStringLiteral("A - d2.mp3"), tag("A", "", "free")},
        {QStringLiteral("A - e1.mp3"), tag("A", "", "e2")}, {QStringLiteral("A - e2.mp3"), tag("A", "", "kept")},
    };
    int n = 0;
    for (const auto &[name, t] : tags)
        writeFile(dir + name, "content " + QByteArray::number(++n));
    writeFile(dir + QStringLiteral("A - kept.mp3"), "outside");
    const auto before = contents();
    for (const auto &[name, t] : tags)
        kept << dir + name;

    RenameBatch batch(entriesFor(tags), 2, true);
    EXPECT_EQ(batch.targetText(7), QStringLiteral("<Fichier déjà existant>A - e2.mp3"));
    EXPECT_EQ(batch.targetText(8), QStringLiteral("<Fichier déjà existant>A - kept.mp3"));
    ASSERT_TRUE(batch.renameAll());

    const auto after = contents();
    EXPECT_EQ(hashes(after), hashes(before));
    const std::map<QString, QByteArray> expected = {
        {QStringLiteral("A - q.mp3"), "content 1"},  {QStringLiteral("A - p.mp3"), "content 2"},
        {QStringLiteral("A - c2.mp3"), "content 3"}, {QStringLiteral("A - c3.mp3"), "content 4"},
        {QStringLiteral("A - c1.mp3"), "content 5"}, {QStringLiteral("A - d2.mp3"), "content 6"},
        {QStringLiteral("A - free.mp3"), "content 7"}, {QStringLiteral("A - e1.mp3"), "content 8"},
        {QStringLiteral("A - e2.mp3"), "content 9"}, {QStringLiteral("A - kept.mp3"), "outside"},
    };
    EXPECT_EQ(after, expected);
    // The kept list names every file where it went, the exchanged ones included.
    EXPECT_EQ(kept, (QStringList{dir + QStringLiteral("A - q.mp3"), dir + QStringLiteral("A - p.mp3"),
                                 dir + QStringLiteral("A - c2.mp3"), dir + QStringLiteral("A - c3.mp3"),
                                 dir + QStringLiteral("A - c1.mp3"), dir + QStringLiteral("A - d2.mp3"),
                                 dir + QStringLiteral("A - free.mp3"), dir + QStringLiteral("A - e1.mp3"),
                                 dir + QStringLiteral("A - e2.mp3")}));
    // The pictures are offered once per file, from its old name to its new one, never a temporary one.
    EXPECT_EQ(pictures.size(), 7);
    for (const QString &p : std::as_const(pictures))
        EXPECT_FALSE(p.contains(QStringLiteral("BPY_REN"))) << p.toStdString();
    EXPECT_TRUE(pictures.contains(dir + QStringLiteral("A - p.mp3>") + dir + QStringLiteral("A - q.mp3")));
}

// A list that takes whole batches hears of the run once, after the renames, each old name with the name
// its file ended under (an exchange and a chain as they are, no temporary name); one it could not
// rewrite is said in a box that names it.
TEST_F(RenameByTagTest, AListThatTakesBatchesHearsTheWholeRunOnce)
{
    const std::vector<std::pair<QString, TagInfo>> tags = {
        {QStringLiteral("A - p.mp3"), tag("A", "", "q")}, {QStringLiteral("A - q.mp3"), tag("A", "", "p")},
        {QStringLiteral("A - c1.mp3"), tag("A", "", "c2")}, {QStringLiteral("A - c2.mp3"), tag("A", "", "c3")},
        {QStringLiteral("A - x.mp3"), tag("A", "", "y")},
    };
    for (const auto &[name, t] : tags)
        writeFile(dir + name, name.toUtf8());
    std::vector<PathChanges> heard;
    setReferenceUpdater(
        ReferenceSlot::Playlists,
        [&heard](const ReferenceChange &c) {
            heard.push_back(c.pairs());
            ReferenceOutcome o;
            o.stale << QStringLiteral("/listes/Rock.m3u");
            return o;
        },
        true);
    RenameBatch batch(entriesFor(tags), 2, true);
    fakes.prompter.boxes.clear();
    ASSERT_TRUE(batch.renameAll());
    ASSERT_EQ(heard.size(), 1u);
    const auto pair = [this](const char *from, const char *to) {
        return std::pair{dir + QString::fromLatin1(from), dir + QString::fromLatin1(to)};
    };
    PathChanges expected = {pair("A - p.mp3", "A - q.mp3"), pair("A - q.mp3", "A - p.mp3"), pair("A - c1.mp3", "A - c2.mp3"),
                            pair("A - c2.mp3", "A - c3.mp3"), pair("A - x.mp3", "A - y.mp3")};
    PathChanges got = heard.front();
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(batch.staleReferences().stale, QStringList{QStringLiteral("/listes/Rock.m3u")});
    ASSERT_FALSE(fakes.prompter.boxes.empty());
    EXPECT_TRUE(fakes.prompter.last().text.endsWith(QStringLiteral("nomme encore l'ancien chemin :\n/listes/Rock.m3u")))
        << fakes.prompter.last().text.toStdString();
}

TEST_F(RenameByTagTest, AnUncheckedRowKeepsTheNameItsNeighbourWanted)
{
    // d1 -> d2 waits for d2 to leave; d2 unchecked stays, so d1 is refused at the run and nothing moves.
    writeFile(dir + QStringLiteral("A - d1.mp3"), "1");
    writeFile(dir + QStringLiteral("A - d2.mp3"), "2");
    const auto entries = entriesFor({{QStringLiteral("A - d1.mp3"), tag("A", "", "d2")}, {QStringLiteral("A - d2.mp3"), tag("A", "", "free")}});
    const QList<RenameOutcome> out = runRenames(entries, {0}, FollowUpFlags{}, false);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].result, 58);
    EXPECT_EQ(out[0].reason, QStringLiteral("un autre fichier porte déjà le nouveau nom"));
    EXPECT_EQ(contents(), (std::map<QString, QByteArray>{{QStringLiteral("A - d1.mp3"), "1"}, {QStringLiteral("A - d2.mp3"), "2"}}));
}

TEST_F(RenameByTagTest, ATargetMadeAfterTheListWasBuiltIsNotReplaced)
{
    writeFile(dir + QStringLiteral("1.mp3"), "1");
    const auto entries = entriesFor({{QStringLiteral("1.mp3"), tag("A", "", "X")}});
    ASSERT_TRUE(entries[0].renamable());
    writeFile(dir + QStringLiteral("A - X.mp3"), "newcomer");
    const QList<RenameOutcome> out = runRenames(entries, {0}, FollowUpFlags{}, true);
    EXPECT_NE(out[0].result, 0);
    EXPECT_EQ(contents(), (std::map<QString, QByteArray>{{QStringLiteral("1.mp3"), "1"}, {QStringLiteral("A - X.mp3"), "newcomer"}}));
}

TEST_F(RenameByTagTest, TheCommandAsksTheTagVersionForMp3FilesOnly)
{
    QList<int> asked;
    RenameBatch *shown = nullptr;
    setRenameBatchAsker([&](RenameBatch &b) {
        shown = &b;
        asked << b.rowCount();
    });
    writeFile(dir + QStringLiteral("a.ogg"), "x");
    writeFile(dir + QStringLiteral("b.mp3"), "x");
    int modeAsked = 0;
    // An OGG file alone: version 1, no question.
    renameByTag({dir + QStringLiteral("a.ogg")}, [&] { return ++modeAsked, 2; });
    EXPECT_EQ(modeAsked, 0);
    EXPECT_EQ(asked, QList<int>{1});
    // An MP3 file: the question; no choice stops.
    renameByTag({dir + QStringLiteral("a.ogg"), dir + QStringLiteral("b.mp3")}, [&] { return ++modeAsked, 0; });
    EXPECT_EQ(modeAsked, 1);
    EXPECT_EQ(asked, QList<int>{1});
    // One missing file: the box, no dialog.
    renameByTag({dir + QStringLiteral("none.mp3")}, [&] { return 1; });
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Fichier '") + dir + QStringLiteral("none.mp3' inexistant !"));
    EXPECT_EQ(fakes.prompter.last().title, product::title(QStringLiteral("Opération impossible")));
    // Without the right nothing at all.
    config().set(u"SafeFileFM", false);
    const size_t boxes = fakes.prompter.boxes.size();
    renameByTag({dir + QStringLiteral("b.mp3")}, [&] { return ++modeAsked, 1; });
    EXPECT_EQ(fakes.prompter.boxes.size(), boxes);
    EXPECT_EQ(modeAsked, 1);
    setRenameBatchAsker({});
}

TEST_F(RenameByTagTest, TheTagsAreReadInTheChosenVersion)
{
    if (!haveMutagen())
        GTEST_SKIP() << "mutagen missing";
    const QString f = writeFile(dir + QStringLiteral("t.mp3"), QByteArray(512, '\0'));
    // ID3v2 and ID3v1 tags with different values, written by mutagen.
    ASSERT_TRUE(runPython(QStringLiteral(
                              "import sys\n"
                              "from mutagen.id3 import ID3, TIT2, TPE1, TALB\n"
                              "t = ID3()\n"
                              "t.add(TIT2(encoding=3, text='Été'))\n"
                              "t.add(TPE1(encoding=3, text='Ärtist'))\n"
                              "t.add(TALB(encoding=3, text='Alb'))\n"
                              "t.save(sys.argv[1], v1=0)\n"
                              "b = bytearray(128); b[0:3] = b'TAG'; b[3:8] = b'Titre'; b[33:37] = b'Moi '\n"
                              "open(sys.argv[1], 'ab').write(bytes(b))\n"),
                          {f}));
    TagInfo v2, v1;
    ASSERT_TRUE(readRenameTags(f, 2, v2));
    readRenameTags(f, 1, v1);
    EXPECT_EQ(baseNameFromTag(v2.artist, v2.album, v2.title, QStringLiteral(" - ")), QStringLiteral("Ärtist - Alb - Été"));
    EXPECT_EQ(baseNameFromTag(v1.artist, v1.album, v1.title, QStringLiteral(" - ")), QStringLiteral("Moi - Titre"));
}

} // namespace

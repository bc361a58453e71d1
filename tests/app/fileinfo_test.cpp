// "Info fichier(s)" without its widgets, on real MP3 files made by lame and tagged by mutagen: the pages
// of each kind of file, single and multiple saves (read back by mutagen), the questions of the multiple
// mode, rights refused, a failed save leaving the file as it was, the rewrite of every file from its
// name, the frame deletion and the tag transplant through the saving procedures, and the pictures.
#include "app/fileinfo.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/id3v2settings.h"
#include "base/textfile.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/tagsavefixture.h"
#include "support/testenv.h"
#include "tags/id3v2.h"
#include "tags/tagsave.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Each test gets its own directory from tagSaveTestDir and is skipped when the external tools are
// missing. TearDown puts the global save hooks, the atomic-write failure hook, the picture size
// reader and the configuration back to their defaults, so a refusal or hook set by one test does
// not carry into the next.
class FileInfoTest : public ::testing::Test {
protected:
    // The tests queue answers and file names on its prompter, read the boxes and beeps it
    // recorded, set default programs on its shell and read the paths the shell was asked to show.
    FakeServices fakes;
    // Used as ending with a separator: names are appended directly (dir + "a.mp3"), and the
    // general page's location is expected to equal it exactly.
    QString dir;

    void SetUp() override
    {
        // An empty result means a tool is missing, and the test is skipped rather than failed.
        dir = tagSaveTestDir(QStringLiteral("fileinfo"));
        if (dir.isEmpty())
            GTEST_SKIP() << "lame, sox or mutagen missing";
    }
    void TearDown() override
    {
        // The hooks are process-wide, and several tests set openInPlayers, displayMode or
        // refreshRow; without this reset a later save would still see the file as played.
        tagSaveHooks() = TagSaveHooks{};
        setAtomicWriteFailureHook(nullptr);
        setPictureSizeReader(nullptr);
        config().resetDefaults();
    }

    // An MP3 tagged by mutagen: ID3v2.3 frames "ID=text" (COMM and USLT as "ID=lang|text"), and an ID3v1
    // block when `v1` is given ("title|artist|album|year|comment|track|genre number").
    QString tagged(const QString &name, const QStringList &frames, const QString &v1 = QString())
    {
        // makeMp3 gives an untagged MP3, then the script adds the frames. Each argument is split
        // on its first "=", and for COMM and USLT again on its first "|". For example "USLT=eng|la
        // la" gives language "eng" and text "la la" with an empty description. v1=0 keeps mutagen
        // from writing its own ID3v1 block, so the only v1 block is the one appended below.
        const QString path = makeMp3(dir + name);
        EXPECT_TRUE(runPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, Frames, COMM, USLT
t = ID3()
for frame in sys.argv[2:]:
    fid, text = frame.split("=", 1)
    if fid in ("COMM", "USLT"):
        lang, value = text.split("|", 1)
        t.add((COMM if fid == "COMM" else USLT)(encoding=1, lang=lang, desc="", text=value))
    else:
        t.add(Frames[fid](encoding=1, text=[text]))
t.save(sys.argv[1], v2_version=3, v1=0)
)"),
                              QStringList{path} + frames));
        // Builds the 128-byte ID3v1.1 block: "TAG" (3) plus title, artist and album (30 each),
        // year (4) and comment (28) make 125 bytes. A zero byte, the track byte and the genre byte
        // bring it to 128, so the genre is the file's last byte.
        if (!v1.isEmpty()) {
            const QStringList f = v1.split(u'|');
            QByteArray block("TAG");
            // Each field is converted to Latin-1, padded with zero bytes and cut to exactly n
            // bytes, so a longer value cannot shift the later fields.
            auto field = [&](const QString &s, int n) { block += s.toLatin1().leftJustified(n, '\0', true); };
            field(f[0], 30);
            field(f[1], 30);
            field(f[2], 30);
            field(f[3], 4);
            field(f[4], 28);
            block += '\0';
            // toInt then char keeps values up to 255 in one byte: "255" becomes 0xFF, which later
            // tests read back as the last byte.
            block += char(f[5].toInt());
            block += char(f[6].toInt());
            // Appending after mutagen's save puts the block at the very end of the file, where
            // ID3v1 is looked for.
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::Append));
            file.write(block);
        }
        return path;
    }
    // Lists every file in the directory, hidden ones included, sorted. A backup or temporary file
    // left behind by a save therefore makes the list differ from the expected names.
    QStringList leftovers() const
    {
        QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    // Matches a substring of any box recorded since the prompter's boxes were last cleared, so a
    // test can check one phrase of a long message.
    bool boxSaid(const QString &text) const
    {
        for (const BoxRecord &b : fakes.prompter.boxes)
            if (b.text.contains(text))
                return true;
        return false;
    }
};

// QJsonValue::toString gives an empty string for an absent key, so a missing frame compares as "".
QString s(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toString(); }

} // namespace

// Each row gives the pages expected for one kind of file. The loop checks every page index up to
// Count, so a page shown by mistake fails as well as a page missing. Only the Ogg file opens on
// its tag page; the others open on the general page.
TEST_F(FileInfoTest, PagesFollowTheKindOfTheFileShown)
{
    const QString mp3 = tagged(QStringLiteral("a.mp3"), {"TIT2=Un"});
    // The playlist is written with CRLF endings, and its content is expected with LF endings and a
    // "<FIN>" marker at the end.
    const QString m3u = writeFile(dir + "l.m3u", "#EXTM3U\r\n/x/a.mp3\r\n/x/b.mp3\r\n");
    // The JPEG, Ogg and WAV files hold only a few leading bytes; the page sets are expected from
    // these alone.
    const QString jpg = writeFile(dir + "p.jpg", "\xff\xd8\xff");
    const QString ogg = writeFile(dir + "o.ogg", "OggS");
    const QString wav = writeFile(dir + "w.wav", "RIFF");
    using P = InfoPage;
    const struct {
        QString path;
        QList<P> shown;
        P first;
    } rows[] = {
        {mp3, {P::General, P::TagV1, P::TagV2, P::Header, P::Lyrics, P::TagPictures}, P::General},
        {m3u, {P::General, P::Content}, P::General},
        {jpg, {P::General, P::Picture}, P::General},
        {ogg, {P::General, P::TagOgg}, P::TagOgg},
        {wav, {P::General}, P::General},
    };
    // One FileInfo holds all five paths, and select(i) changes which file the pages describe.
    FileInfo info({mp3, m3u, jpg, ogg, wav});
    for (int i = 0; i < 5; ++i) {
        info.select(i);
        for (int p = 0; p < int(P::Count); ++p)
            EXPECT_EQ(info.pageShown(P(p)), rows[i].shown.contains(P(p))) << i << " page " << p;
        EXPECT_EQ(info.firstPage(), rows[i].first) << i;
    }
    info.select(1);
    EXPECT_EQ(info.playlistKind(), "Type playlist : Winamp 'm3u'");
    EXPECT_EQ(info.playlistContent(), "#EXTM3U\n/x/a.mp3\n/x/b.mp3\n<FIN>");
}

TEST_F(FileInfoTest, GeneralPageAndTagPagesOfAnMp3)
{
    // The file name "Artiste - Titre" is used again further down by the file-name mode. The v1
    // block gives track 7 and genre byte 13.
    const QString f = tagged(QStringLiteral("Artiste - Titre.mp3"),
                             {"TIT2=Été", "TPE1=Joe", "TALB=Jardin", "TCOM=Moi", "USLT=eng|la la", "COMM=fre|face A"},
                             "V1 titre|V1 art|V1 alb|1975|c1|7|13");
    // Keyed by extension: the general page's program description is expected to be the program
    // registered for "mp3".
    fakes.shell.defaultApps.insert(QStringLiteral("mp3"), QStringLiteral("Lecteur"));
    FileInfo info({f});
    const GeneralFacts &g = info.general();
    EXPECT_EQ(g.name, "Artiste - Titre");
    EXPECT_EQ(g.type, "mp3");
    EXPECT_EQ(g.location, dir);
    EXPECT_EQ(g.programDescription, "Lecteur");
    // The volume as findmnt names it: its label, if any, and its mount point.
    auto findmnt = [&f](const char *column) {
        QProcess p;
        p.start(QStringLiteral("findmnt"), {QStringLiteral("-n"), QStringLiteral("-o"), QString::fromLatin1(column),
                                            QStringLiteral("-T"), f});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    const QString label = findmnt("LABEL"), target = findmnt("TARGET");
    ASSERT_FALSE(target.isEmpty());
    // With an empty label the guillemet part is left out, giving "Disque local, monté sur "
    // followed by the mount point. With a label it is wrapped in « » with non-breaking spaces.
    EXPECT_EQ(g.drive, QStringLiteral("Disque local")
                           + (label.isEmpty() ? QString() : QStringLiteral(" «\u00A0") + label + QStringLiteral("\u00A0»"))
                           + QStringLiteral(", monté sur ") + target);
    const qint64 size = QFileInfo(f).size();
    // Worked case: a 4608-byte file gives 4608 / 1024 = 4.50, written "4,50" with a decimal comma,
    // so the text must end in " octets (4,50 Ko)".
    EXPECT_TRUE(g.size.endsWith(" octets (" + QString::number(size / 1024.0, 'f', 2).replace('.', ',') + " Ko)"))
        << g.size.toStdString();
    EXPECT_EQ(g.modified, QFileInfo(f).lastModified().toString("dd/MM/yyyy"));

    const TagPage &v1 = info.page(InfoPage::TagV1);
    EXPECT_EQ(v1.fields[InfoField::Title], "V1 titre");
    EXPECT_EQ(v1.fields[InfoField::Track], "7");
    EXPECT_EQ(v1.fields[InfoField::Genre], "Pop");
    // The page shows the genre name while v1GenreNumber gives the raw byte as text.
    EXPECT_EQ(info.v1GenreNumber(), "13");
    const TagPage &v2 = info.page(InfoPage::TagV2);
    EXPECT_EQ(v2.fields[InfoField::Title], "Été");
    EXPECT_EQ(v2.fields[InfoField::Composer], "Moi");
    EXPECT_EQ(v2.fields[InfoField::Comment], "face A");
    EXPECT_EQ(v2.commentLanguage, "fre");
    EXPECT_EQ(info.v2VersionText(), "ID3v2.3.0");
    // The six frames are TIT2, TPE1, TALB, TCOM, USLT and COMM, and the frame rows list the same
    // six.
    EXPECT_EQ(info.v2FrameCount(), 6);
    EXPECT_EQ(info.lyricsText(), "la la<FIN>");
    ASSERT_EQ(info.frameRows().size(), 6);
    EXPECT_EQ(info.frameRows()[0].position, "11");
    EXPECT_EQ(info.frameRows()[0].flags, "0|0");
    const QList<QPair<QString, QString>> header = info.headerProperties();
    ASSERT_FALSE(header.isEmpty());
    EXPECT_EQ(header[0].first, "Valide");

    // The file-name mode of a page shows the name's fields, and the tag's again once unticked.
    info.setFromFileName(InfoPage::TagV2, true);
    EXPECT_EQ(info.page(InfoPage::TagV2).fields[InfoField::Artist], "Artiste");
    EXPECT_EQ(info.page(InfoPage::TagV2).fields[InfoField::Album], ""); // "<Inconnu>" is no value
    EXPECT_EQ(info.page(InfoPage::TagV2).fields[InfoField::Title], "Titre");
    info.setFromFileName(InfoPage::TagV2, false);
    EXPECT_EQ(info.page(InfoPage::TagV2).fields[InfoField::Artist], "Joe");
}

TEST_F(FileInfoTest, SingleSavesWriteThePageAndKeepWhatThePageDoesNotShow)
{
    const QString f = tagged(QStringLiteral("a.mp3"), {"TIT2=Ancien", "TPE1=Joe", "USLT=eng|la la", "COMM=deu|alt"});
    FileInfo info({f});
    info.setField(InfoPage::TagV2, InfoField::Title, QStringLiteral("Nouveau"));
    info.setField(InfoPage::TagV2, InfoField::Year, QStringLiteral("1999"));
    // Only title and year were changed on the page. TPE1 and both language-bearing frames must
    // come back as they were.
    ASSERT_TRUE(info.saveV2());
    const QJsonObject m = mutagenId3v2(f);
    EXPECT_EQ(s(m, "TIT2"), "Nouveau");
    EXPECT_EQ(s(m, "TPE1"), "Joe");
    // The test file creates mutagen's ID3v2.3 year frame, and reading it back checks that the
    // value typed on the page was written.
    EXPECT_EQ(s(m, "TDRC"), "1999"); // mutagen reads TYER as 2.4's TDRC
    // The lyrics page shows a display form ("<FIN>"); the tag keeps its own lyrics and languages.
    EXPECT_EQ(s(m, "USLT"), "eng|la la");
    EXPECT_EQ(s(m, "COMM"), "deu|alt");
    EXPECT_EQ(leftovers(), QStringList{"a.mp3"}); // the backup went with the success

    info.setField(InfoPage::TagV1, InfoField::Title, QStringLiteral("Titre v1"));
    info.setField(InfoPage::TagV1, InfoField::Track, QStringLiteral("12"));
    info.setField(InfoPage::TagV1, InfoField::Genre, QStringLiteral("Jazz"));
    // The second save works on the same FileInfo after the ID3v2 save, so the v1 block must still
    // be found after the tag was rewritten.
    ASSERT_TRUE(info.saveV1());
    const QJsonObject v1 = mutagenId3v1(f);
    EXPECT_EQ(s(v1, "TIT2"), "Titre v1");
    EXPECT_EQ(s(v1, "TRCK"), "12");
    EXPECT_EQ(s(v1, "TCON"), "8"); // Jazz is genre 8

    // A track the ID3v1 block cannot hold: said, the field to correct, nothing written.
    const QByteArray before = readFile(f);
    int focused = -1;
    // Keeps the last field index sent, so the check below sees which field the save asked to
    // focus.
    QObject::connect(&info, &FileInfo::focusField, [&](InfoPage, int field) { focused = field; });
    info.setField(InfoPage::TagV1, InfoField::Track, QStringLiteral("300"));
    EXPECT_FALSE(info.saveV1());
    EXPECT_EQ(focused, InfoField::Track);
    EXPECT_TRUE(boxSaid("Le numéro de piste doit être compris"));
    EXPECT_EQ(readFile(f), before);
}

TEST_F(FileInfoTest, MultipleModeChangesOnlyTheTickedFieldsOfEveryMp3)
{
    const QString a = tagged(QStringLiteral("a.mp3"), {"TIT2=A", "TALB=X", "TCOM=ca"}, "A|art a|X|2001|ca|1|13");
    const QString b = tagged(QStringLiteral("b.mp3"), {"TIT2=B", "TALB=Y", "TCOM=cb"}, "B|art b|Y|2002|cb|2|8");
    // Not a real Ogg file, and never written to: the multiple-mode saves must touch only the MP3
    // files, which the unchanged bytes prove.
    const QString o = writeFile(dir + "c.ogg", "OggS not really");
    const QByteArray oggBytes = readFile(o);
    FileInfo info({a, b, o});

    // ID3v1: only the album.
    info.setField(InfoPage::TagV1, InfoField::Album, QStringLiteral("Commun"));
    // Only ticked fields are applied to every file. Unticked ones keep each file's own value, as
    // the loop below checks for title, artist, year and track.
    info.setTicked(InfoPage::TagV1, InfoField::Album, true);
    ASSERT_TRUE(info.saveV1());
    // For each MP3, the album is the common value while the other v1 fields stay that file's own.
    for (const auto &[path, title, artist, year, track] :
         {std::tuple{a, "A", "art a", "2001", "1"}, std::tuple{b, "B", "art b", "2002", "2"}}) {
        const QJsonObject m = mutagenId3v1(path);
        EXPECT_EQ(s(m, "TALB"), "Commun");
        EXPECT_EQ(s(m, "TIT2"), title);
        EXPECT_EQ(s(m, "TPE1"), artist);
        EXPECT_EQ(s(m, "TDRC"), year);
        EXPECT_EQ(s(m, "TRCK"), track);
    }
    EXPECT_EQ(readFile(o), oggBytes);
    EXPECT_EQ(info.current(), 0); // the file shown is written last and shown again

    // ID3v2: album and composer; the titles stay each file's own.
    info.setTicked(InfoPage::TagV1, InfoField::Album, false);
    info.setField(InfoPage::TagV2, InfoField::Album, QStringLiteral("Album 2"));
    info.setField(InfoPage::TagV2, InfoField::Composer, QStringLiteral("Tous"));
    info.setTicked(InfoPage::TagV2, InfoField::Album, true);
    info.setTicked(InfoPage::TagV2, InfoField::Composer, true);
    // Album and composer are ticked and become common; TIT2 stays "A" and "B".
    ASSERT_TRUE(info.saveV2());
    for (const auto &[path, title] : {std::pair{a, "A"}, std::pair{b, "B"}}) {
        const QJsonObject m = mutagenId3v2(path);
        EXPECT_EQ(s(m, "TALB"), "Album 2");
        EXPECT_EQ(s(m, "TCOM"), "Tous");
        EXPECT_EQ(s(m, "TIT2"), title);
    }
    EXPECT_EQ(readFile(o), oggBytes);
}

// Each row uses a new FileInfo with cleared boxes and its own queued answers. It checks that
// saveV1 returns false, how many boxes were shown, one phrase, and that neither file changed.
TEST_F(FileInfoTest, MultipleModeQuestionsAndRefusals)
{
    const QString a = tagged(QStringLiteral("a.mp3"), {"TIT2=A"}, "A|x|X|2001|c|1|13");
    const QString b = tagged(QStringLiteral("b.mp3"), {"TIT2=B"}, "B|y|Y|2002|c|2|8");
    const QByteArray ba = readFile(a), bb = readFile(b);
    // answers are served in order, one per question. boxes counts every box, questions and notices
    // alike.
    const struct {
        const char *why;
        std::deque<Answer> answers;
        bool fromFileName;
        const char *said;
        int boxes;
    } rows[] = {
        {"first question No", {Answer::No}, false, "Opération annulée suivant votre demande.", 2},
        {"track question No", {Answer::Yes, Answer::No}, false, "Tous les fichiers de la liste auront la même valeur de piste.", 3},
        {"file-name mode", {}, true, "Y compris Tag suivant Nom de fichier.", 1},
    };
    for (const auto &r : rows) {
        // A fresh FileInfo per row, so ticks and the file-name mode of one row do not carry into
        // the next.
        FileInfo info({a, b});
        fakes.prompter.boxes.clear();
        fakes.prompter.answers = r.answers;
        // A ticked track makes every file get the same track number, which is what the second
        // row's question is about.
        info.setField(InfoPage::TagV1, InfoField::Track, QStringLiteral("5"));
        info.setTicked(InfoPage::TagV1, InfoField::Track, true);
        if (r.fromFileName)
            info.setFromFileName(InfoPage::TagV1, true);
        EXPECT_FALSE(info.saveV1()) << r.why;
        EXPECT_EQ(int(fakes.prompter.boxes.size()), r.boxes) << r.why;
        EXPECT_TRUE(boxSaid(QString::fromUtf8(r.said))) << r.why;
        EXPECT_EQ(readFile(a), ba) << r.why;
        EXPECT_EQ(readFile(b), bb) << r.why;
    }
}

// Each row sets one refusal, then runs one operation that must return false, say why, and leave
// both files byte for byte. The picture row expects the rights message although these files carry
// no picture.
TEST_F(FileInfoTest, RightsRefusedAndFileInUseWriteNothing)
{
    const QString a = tagged(QStringLiteral("a.mp3"), {"TIT2=A"});
    const QString b = tagged(QStringLiteral("b.mp3"), {"TIT2=B"});
    const QByteArray ba = readFile(a), bb = readFile(b);
    const struct {
        const char *why;
        std::function<void()> setUp;
        std::function<bool(FileInfo &)> run;
        const char *said;
    } rows[] = {
        {"no ID3v2 right", [] { config().set(u"GlobSecuEnrTagMP3V2", false); },
         [](FileInfo &i) { return i.saveV2(); }, "Modifier un TAG ID3v2"},
        {"no ID3v1 right", [] { config().set(u"GlobSecuEnrTagMP3V1", false); },
         [](FileInfo &i) { return i.saveV1(); }, "Modifier un TAG ID3v1"},
        {"rewrite all without the right", [] { config().set(u"GlobSecuEnrTagMP3V2", false); },
         [](FileInfo &i) { return i.rewriteAll(InfoPage::TagV2); }, "Modifier un TAG ID3v2"},
        {"rewrite all on another page", [] {}, [](FileInfo &i) { return i.rewriteAll(InfoPage::General); },
         "Veuillez sélectionner un onglet correspondant au type de tag à modifier."},
        {"deleting without the right", [] { config().set(u"GlobSecuEnrTagMP3V2", false); },
         [](FileInfo &i) { return i.deleteV2(); }, "Modifier un TAG ID3v2"},
        {"played by the program",
         [a] { tagSaveHooks().openInPlayers = [a](const QString &p) { return p == a; }; },
         [](FileInfo &i) { return i.saveV2(); }, "Procédure : Sauvegarde Tag ID3v2\n\nFichier : \n'"},
        {"exporting a picture without the file right", [] { config().set(u"SafeFileFM", false); },
         [](FileInfo &i) {
             i.setPictureType(3);
             return i.exportPicture();
         },
         "vous n'avez pas les droits suffisants."},
    };
    for (const auto &r : rows) {
        // Both rights are put back to true and the hooks cleared before each row's setUp, so only
        // that row's refusal is in force.
        config().set(u"GlobSecuEnrTagMP3V1", true);
        config().set(u"GlobSecuEnrTagMP3V2", true);
        tagSaveHooks() = TagSaveHooks{};
        r.setUp();
        fakes.prompter.boxes.clear();
        FileInfo info({a, b});
        // Both pages are changed, so any write that got past the refusal would show as a changed
        // file.
        info.setField(InfoPage::TagV2, InfoField::Title, QStringLiteral("Changé"));
        info.setField(InfoPage::TagV1, InfoField::Title, QStringLiteral("Changé"));
        EXPECT_FALSE(r.run(info)) << r.why;
        EXPECT_TRUE(boxSaid(QString::fromUtf8(r.said))) << r.why;
        EXPECT_EQ(readFile(a), ba) << r.why;
        EXPECT_EQ(readFile(b), bb) << r.why;
    }
}

// The hook makes the atomic write of this one path fail. Both saves must return false, keep the
// original bytes, leave no backup or temporary file, and keep the typed values on the pages.
TEST_F(FileInfoTest, AFailedSaveLeavesTheFileAsItWas)
{
    const QString f = tagged(QStringLiteral("a.mp3"), {"TIT2=Ancien"}, "A|x|X|2001|c|1|13");
    const QByteArray before = readFile(f);
    FileInfo info({f});
    info.setField(InfoPage::TagV2, InfoField::Title, QStringLiteral("Nouveau"));
    info.setField(InfoPage::TagV1, InfoField::Title, QStringLiteral("Nouveau"));
    // The rewrite of the file itself is interrupted before its new content takes the name.
    setAtomicWriteFailureHook([f](const QString &p) { return p == f; });
    EXPECT_FALSE(info.saveV2());
    EXPECT_FALSE(info.saveV1());
    setAtomicWriteFailureHook(nullptr);
    EXPECT_EQ(readFile(f), before);
    EXPECT_EQ(leftovers(), QStringList{"a.mp3"});
    EXPECT_FALSE(fakes.prompter.boxes.empty()); // said, not silent
    // The pages still hold what was typed, for another try.
    EXPECT_EQ(info.page(InfoPage::TagV2).fields[InfoField::Title], "Nouveau");
    EXPECT_EQ(info.page(InfoPage::TagV1).fields[InfoField::Title], "Nouveau");
}

// Names give the fields by position: "Art - Alb - Un" gives artist Art, album Alb and title Un.
// "Solo - Deux" gives artist Solo and title Deux with no album, so TALB is dropped. TCOM is not
// taken from names and is kept.
TEST_F(FileInfoTest, RewriteAllFromTheFileNamesOnTheId3v2Page)
{
    const QString a = tagged(QStringLiteral("Art - Alb - Un.mp3"), {"TIT2=x", "TPE1=y", "TALB=z", "TCOM=garde"});
    const QString b = tagged(QStringLiteral("Solo - Deux.mp3"), {"TIT2=x", "TPE1=y", "TALB=z"});
    const QString o = writeFile(dir + "c.ogg", "OggS");
    FileInfo info({a, b, o});
    info.setFromFileName(InfoPage::TagV2, true);
    // The Ogg file in the list is the reason for the first question.
    fakes.prompter.answers = {Answer::Yes, Answer::Yes}; // only the MP3 files; yes, from the names
    ASSERT_TRUE(info.rewriteAll(InfoPage::TagV2));
    EXPECT_TRUE(boxSaid("Voulez-vous modifier uniquement les Tag 'Mp3' ?"));
    EXPECT_TRUE(boxSaid("Attention : vous êtes en mode 'TAG suivant Nom de fichiers' !"));
    QJsonObject m = mutagenId3v2(a);
    EXPECT_EQ(s(m, "TIT2"), "Un");
    EXPECT_EQ(s(m, "TPE1"), "Art");
    EXPECT_EQ(s(m, "TALB"), "Alb");
    EXPECT_EQ(s(m, "TCOM"), "garde");
    m = mutagenId3v2(b);
    EXPECT_EQ(s(m, "TIT2"), "Deux");
    EXPECT_EQ(s(m, "TPE1"), "Solo");
    EXPECT_FALSE(m.contains("TALB")); // no album in the name: none in the tag
}

// copyV2ToV1 copies title and track "3/12" as they are. The genre "Chanson réaliste" is not in the
// genre list and leaves the v1 genre at the value read from byte 13. Copying back turns the v1
// track "07" into "7".
TEST_F(FileInfoTest, CopiesBetweenTheTagPages)
{
    const QString f = tagged(QStringLiteral("a.mp3"), {"TIT2=T2", "TCON=Chanson réaliste", "TRCK=3/12"},
                             "T1|A1|B1|1980|c1|7|13");
    FileInfo info({f});
    info.copyV2ToV1();
    const TagPage &v1 = info.page(InfoPage::TagV1);
    EXPECT_EQ(v1.fields[InfoField::Title], "T2");
    EXPECT_EQ(v1.fields[InfoField::Track], "3/12");
    EXPECT_EQ(v1.fields[InfoField::Genre], "Pop"); // not a genre of the list: left as it was
    info.setField(InfoPage::TagV1, InfoField::Track, QStringLiteral("07"));
    info.copyV1ToV2();
    EXPECT_EQ(info.page(InfoPage::TagV2).fields[InfoField::Track], "7");
    EXPECT_EQ(info.page(InfoPage::TagV2).fields[InfoField::Genre], "Pop");
}

// The frame rows are searched by id because mutagen decides the frame order in the file.
TEST_F(FileInfoTest, FrameDeletionAndTransplantGoThroughTheSavingProcedure)
{
    const QString f = tagged(QStringLiteral("a.mp3"), {"TIT2=Un", "TCOM=Moi", "TPE1=Joe"});
    const QString donor = tagged(QStringLiteral("d.mp3"), {"TIT2=Donné", "TALB=Autre", "TENC=enc"});
    FileInfo info({f});
    int tcom = -1;
    for (int i = 0; i < info.frameRows().size(); ++i)
        if (info.frameRows()[i].id == "TCOM")
            tcom = i;
    ASSERT_GE(tcom, 0);

    // Without the setting a double click marks nothing.
    info.toggleFrameMark(tcom);
    EXPECT_FALSE(info.frameRows()[tcom].marked);
    CfgID3v2V1_CLS::setProperty(u"LineCommand_Safe_DeleteFrame", true);
    info.toggleFrameMark(tcom);
    EXPECT_TRUE(info.frameRows()[tcom].marked);
    EXPECT_TRUE(boxSaid("La frame de nom 'TCOM' sera effacé lors de l'enregistrement du tag"));
    info.toggleFrameMark(tcom);
    EXPECT_TRUE(boxSaid("L'effacement de la frame de nom 'TCOM' est annulé"));
    info.toggleFrameMark(tcom);

    // Played by the program: nothing is removed.
    tagSaveHooks().openInPlayers = [f](const QString &p) { return p == f; };
    const QByteArray before = readFile(f);
    EXPECT_FALSE(info.saveV2());
    EXPECT_EQ(readFile(f), before);
    tagSaveHooks() = TagSaveHooks{};
    ASSERT_TRUE(info.frameRows()[tcom].marked);
    // A marked frame whose value was changed on the page takes the new value.
    for (int i = 0; i < info.frameRows().size(); ++i)
        if (info.frameRows()[i].id == "TPE1")
            info.toggleFrameMark(i);
    // TPE1 is now marked too, but its field was changed. The save writes the new artist instead of
    // deleting it, while TCOM goes although the composer field still held "Moi".
    info.setField(InfoPage::TagV2, InfoField::Artist, QStringLiteral("Nouvel"));
    ASSERT_TRUE(info.saveV2());
    QJsonObject m = mutagenId3v2(f);
    EXPECT_FALSE(m.contains("TCOM")); // the composer field still showed it: it does not come back
    EXPECT_EQ(s(m, "TIT2"), "Un");
    EXPECT_EQ(s(m, "TPE1"), "Nouvel");

    // The donor's tag is shown, then put in place of the file's own with the audio kept.
    ASSERT_TRUE(info.dropTagFrom(donor));
    EXPECT_EQ(info.page(InfoPage::TagV2).fields[InfoField::Album], "Autre");
    EXPECT_TRUE(info.transplantPending());
    ASSERT_TRUE(info.saveV2());
    EXPECT_FALSE(info.transplantPending());
    m = mutagenId3v2(f);
    EXPECT_EQ(s(m, "TIT2"), "Donné");
    EXPECT_EQ(s(m, "TALB"), "Autre");
    EXPECT_EQ(s(m, "TENC"), "enc");
    // The file ends with only the donor's frames: its own TPE1 and the already deleted TCOM are
    // absent.
    EXPECT_FALSE(m.contains("TPE1"));
    EXPECT_FALSE(m.contains("TCOM"));
    // The tag's total length is read from the file, so everything after it can be compared with
    // plainMp3Bytes() to show the audio was kept.
    ID3v2_CLS t;
    t.setFullFileName(f);
    EXPECT_EQ(readFile(f).mid(int(t.tagTotalLength())), plainMp3Bytes());
    // The donor is still there and no backup remains after the transplant.
    EXPECT_EQ(leftovers(), (QStringList{"a.mp3", "d.mp3"}));

    // The transplant waits for the file it was dropped on only.
    const QString other = tagged(QStringLiteral("o.mp3"), {"TIT2=Autre"});
    FileInfo two({f, other});
    // The drop happens while f (index 0) is shown. After selecting the other file no transplant is
    // pending.
    ASSERT_TRUE(two.dropTagFrom(other));
    two.select(1);
    EXPECT_FALSE(two.transplantPending());
}

TEST_F(FileInfoTest, DeletingTheId3v2TagKeepsTheAudio)
{
    const QString f = tagged(QStringLiteral("a.mp3"), {"TIT2=Un"});
    // displayMode returns 2 and refreshRow counts its calls; deleting the tag is expected to
    // refresh the row exactly once.
    int refreshed = 0;
    tagSaveHooks().displayMode = [] { return 2; };
    tagSaveHooks().refreshRow = [&](const QString &) { ++refreshed; };
    FileInfo info({f});
    fakes.prompter.answers = {Answer::Yes};
    ASSERT_TRUE(info.deleteV2());
    // The helper's "none" key reports that mutagen found no ID3v2 tag. After that, the whole file
    // is expected to equal plainMp3Bytes().
    EXPECT_EQ(s(mutagenId3v2(f), "none"), "1");
    EXPECT_EQ(readFile(f), plainMp3Bytes());
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(info.v2FrameCount(), 0);
}

TEST_F(FileInfoTest, PicturesOfTheTag)
{
    const QString f = tagged(QStringLiteral("a.mp3"), {"TIT2=Un", "TPE1=Joe", "TALB=Disque"});
    // Two pictures written by mutagen: a front cover (3) and a back cover (4).
    const QByteArray front = "\xff\xd8\xff\xe0" + pseudoRandomBytes(300, 1), back = "\xff\xd8\xff\xe0" + pseudoRandomBytes(200, 2);
    const QString frontFile = writeFile(dir + "front.bin", front), backFile = writeFile(dir + "back.bin", back);
    ASSERT_TRUE(runPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, APIC
t = ID3(sys.argv[1])
t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="recto", data=open(sys.argv[2], "rb").read()))
t.add(APIC(encoding=0, mime="image/jpeg", type=4, desc="verso", data=open(sys.argv[3], "rb").read()))
t.save(v2_version=3)
)"),
                          {f, frontFile, backFile}));
    // The stub reports the byte count as width and 1 as height. The front picture is 4 + 300 = 304
    // bytes, hence "JPG:304x1".
    setPictureSizeReader([](const QByteArray &b) { return PictureSize{QStringLiteral("JPG"), int(b.size()), 1}; });
    FileInfo info({f});
    // Choosing type 3 shows the front cover. nextPicture moves to the back cover, and the shown
    // type follows to 4.
    info.setPictureType(3);
    EXPECT_EQ(info.picture().data, front);
    EXPECT_EQ(info.picture().description, "recto");
    EXPECT_EQ(info.picture().sizeText, "JPG:304x1");
    const QString frontPosition = info.picture().position;
    info.nextPicture();
    EXPECT_EQ(info.picture().data, back);
    EXPECT_EQ(info.pictureType(), 4);
    // Positions in tag order, whichever of the two mutagen wrote first.
    EXPECT_EQ(QSet<QString>({frontPosition, info.picture().position}), QSet<QString>({"1-2", "2-2"}));

    // Exported under the name a picture import gives, after the compilation question.
    config().set(u"SafeFileFM", true);
    fakes.prompter.answers = {Answer::No};
    fakes.prompter.files = {dir + "mauvais.png", dir + "Joe - Disque.jpg"};
    ASSERT_TRUE(info.exportPicture());
    EXPECT_EQ(readFile(dir + "Joe - Disque.jpg"), back);
    EXPECT_EQ(fakes.prompter.beeps, 1); // the name with another extension

    // Never into the program's own directories, by name or through a link to them.
    const QString cfgDir = dir + QStringLiteral("cfg/");
    QDir().mkpath(cfgDir);
    appDirs().userCfgDir = cfgDir;
    ASSERT_TRUE(QFile::link(cfgDir, dir + QStringLiteral("lien")));
    for (const QString &target : {cfgDir + QStringLiteral("Auralith.jpg"), dir + QStringLiteral("lien/Auralith.jpg"),
                                  appDirs().logDir + QStringLiteral("../cfg/Auralith.jpg")}) {
        fakes.prompter.answers = {Answer::No};
        fakes.prompter.files = {target};
        EXPECT_FALSE(info.exportPicture()) << target.toStdString();
        EXPECT_TRUE(boxSaid(target)) << target.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(cfgDir + QStringLiteral("Auralith.jpg")));
    // The directory setting is global; clearing it keeps the refusal from affecting later exports.
    appDirs().userCfgDir.clear();

    // "Effacer" asks, then the back cover leaves at the next save; the front cover stays.
    EXPECT_EQ(info.picturesModifiedText(), "Image(s) non modifiée(s)");
    fakes.prompter.answers = {Answer::Yes};
    ASSERT_TRUE(info.removePicture());
    EXPECT_TRUE(boxSaid("Désirez-vous réellement supprimer cette frame de type '"));
    EXPECT_EQ(info.picturesModifiedText(), "Image(s) modifiée(s)");
    ASSERT_TRUE(info.saveV2());
    EXPECT_FALSE(info.picturesModified());
    EXPECT_TRUE(runPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
pics = t.getall("APIC")
assert [p.type for p in pics] == [3], [p.type for p in pics]
assert pics[0].data == open(sys.argv[2], "rb").read()
)"),
                          {f, frontFile}));
}

TEST_F(FileInfoTest, OpeningAndTheListOfFiles)
{
    const QString a = tagged(QStringLiteral("a.mp3"), {"TIT2=A"});
    const QString b = tagged(QStringLiteral("b.mp3"), {"TIT2=B"});
    int asked = 0;
    // The asker is called once per successful open with the FileInfo about to be shown. The check
    // inside confirms the first existing path is the one shown.
    setFileInfoAsker([&](FileInfo &i) {
        ++asked;
        EXPECT_EQ(i.currentPath(), a);
    });
    // A single absent file fails with a box and never reaches the asker. A list with one existing
    // file opens, and the absent one is left out.
    EXPECT_FALSE(openFileInfo({dir + "absent.mp3"}));
    EXPECT_EQ(fakes.prompter.last().text, "Fichier '" + dir + "absent.mp3' inexistant !");
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(openFileInfo({a, dir + "absent.mp3"}));
    EXPECT_EQ(asked, 1);
    setFileInfoAsker(nullptr);

    const QString c = tagged(QStringLiteral("c.mp3"), {"TIT2=C"});
    FileInfo info({a, b, c});
    bool emptied = false;
    QObject::connect(&info, &FileInfo::emptied, [&] { emptied = true; });
    info.select(1);
    // Removing the shown middle entry shows the one that moved into its place. Removing the last
    // entry then falls back to the previous one, and removing the only one left emits emptied.
    info.removeFromList(1); // the next one is shown
    EXPECT_EQ(info.files(), (QStringList{a, c}));
    EXPECT_EQ(info.currentPath(), c);
    info.removeFromList(1); // the last one
    EXPECT_EQ(info.currentPath(), a);
    info.removeFromList(0);
    EXPECT_TRUE(emptied);
    EXPECT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b) && QFileInfo::exists(c)); // never the disk

    // The file kind's double click shows the file in the file manager with the supplements flag only.
    FileInfo one({a});
    // Without supplements the shell is asked to show nothing; with it, the file's path is passed
    // once.
    one.showInFileManager();
    EXPECT_TRUE(fakes.shell.shown.isEmpty());
    one.supplements = true;
    one.showInFileManager();
    EXPECT_EQ(fakes.shell.shown, QStringList{a});
}

TEST_F(FileInfoTest, OggPageWithItsExtras)
{
    for (const char *t : {"oggenc", "sox"})
        if (!haveTool(QLatin1String(t)))
            GTEST_SKIP() << t << " missing";
    const QString wav = dir + "s.wav";
    // sox makes 0.2 s of a 440 Hz mono tone, which oggenc encodes with title, artist, track 4 and
    // two extra comments.
    ASSERT_TRUE(runTool("sox", {"-n", "-r", "44100", "-b", "16", "-c", "1", wav, "synth", "0.2", "sine", "440"}));
    const QString ogg = dir + "o.ogg";
    ASSERT_TRUE(runTool("oggenc", {"-Q", "-t", "Le titre", "-a", "L'artiste", "-N", "4", "-c", "TLEN=3725000",
                                   "-c", "MOOD=calme", "-o", ogg, wav}));
    FileInfo info({ogg});
    EXPECT_EQ(info.firstPage(), InfoPage::TagOgg);
    const TagPage &p = info.page(InfoPage::TagOgg);
    EXPECT_EQ(p.fields[InfoField::Title], "Le titre");
    EXPECT_EQ(p.fields[InfoField::Artist], "L'artiste");
    EXPECT_EQ(p.fields[InfoField::Track], "4");
    const QList<QPair<QString, QString>> extras = info.oggExtras();
    // TLEN is read as milliseconds: 3725000 gives 3725 seconds, which is 1 h 2 min 5 s (3600 + 120
    // + 5), hence "01:02:05". MOOD has no special form and is shown as written.
    EXPECT_TRUE(extras.contains(qMakePair(QStringLiteral("TLEN"), QStringLiteral("3725000 (3725 secondes (01:02:05))"))));
    EXPECT_TRUE(extras.contains(qMakePair(QStringLiteral("MOOD"), QStringLiteral("calme"))));
}

TEST_F(FileInfoTest, AJpegDroppedOnThePictureGoesInAtTheNextSave)
{
    // ImageMagick itself: a "convert" elsewhere in the path may be something else.
    const QString convert = QStringLiteral("/usr/bin/convert-im6.q16");
    if (!QFileInfo(convert).isExecutable())
        GTEST_SKIP() << "ImageMagick missing";
    const QString f = tagged(QStringLiteral("a.mp3"), {"TIT2=Un"});
    const QString big = dir + "grande.jpg", small = dir + "petite.jpg";
    // Two solid images of different sizes. Only the 40x36 one is expected to be accepted; the
    // 20x20 one is refused as not meeting the import criteria.
    ASSERT_TRUE(runTool(convert, {"-size", "40x36", "xc:red", big}));
    ASSERT_TRUE(runTool(convert, {"-size", "20x20", "xc:red", small}));
    // Type 4 is chosen before dropping, and the written APIC frame is expected with that type.
    FileInfo info({f});
    info.setPictureType(4);

    // Refused without the setting, and for a picture the tag does not take.
    EXPECT_FALSE(info.dropPicture(big));
    CfgID3v2V1_CLS::setProperty(u"APIC_Safe_Import_ImgForFile", true);
    EXPECT_FALSE(info.dropPicture(small));
    EXPECT_TRUE(boxSaid("L'image à importer ne correspond pas aux critères."));
    EXPECT_FALSE(info.picturesModified());

    // No size reader stub is set here, so the size text comes from the real image.
    ASSERT_TRUE(info.dropPicture(big));
    EXPECT_TRUE(info.picture().pending);
    EXPECT_EQ(info.picture().sizeText, "JPG:40x36");
    // The dropped picture is pending until saveV2. After it, the tag holds one APIC frame of type
    // 4 with the file's exact bytes, and the picture shown is read back from the tag.
    ASSERT_TRUE(info.saveV2());
    EXPECT_FALSE(info.picturesModified());
    EXPECT_TRUE(runPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
pics = ID3(sys.argv[1]).getall("APIC")
assert [(p.type, p.mime) for p in pics] == [(4, "image/jpeg")], pics
assert pics[0].data == open(sys.argv[2], "rb").read()
)"),
                          {f, big}));
    EXPECT_EQ(info.picture().data, readFile(big)); // shown from the tag now
    EXPECT_FALSE(info.picture().pending);
}

TEST_F(FileInfoTest, MultipleCommentTakesAValidLanguage)
{
    // The file shown has a comment whose language is no language ("xx "); the other a German one.
    const QString a = writeFile(dir + "a.mp3", id3Tag(3, id3Frame("COMM", QByteArray("\0xx \0ancien", 11))) + plainMp3Bytes());
    const QString b = tagged(QStringLiteral("b.mp3"), {"TIT2=B", "COMM=deu|alt"});
    FileInfo info({a, b});
    ASSERT_EQ(info.page(InfoPage::TagV2).fields[InfoField::Comment], "ancien");
    info.setField(InfoPage::TagV2, InfoField::Comment, QStringLiteral("Nouveau"));
    info.setTicked(InfoPage::TagV2, InfoField::Comment, true);
    // In multiple mode the comment's language is checked. The invalid one is replaced by "fre" for
    // every file, so b's German comment also ends up "fre".
    ASSERT_TRUE(info.saveV2());
    EXPECT_TRUE(boxSaid("' de la propriété 'Language' n'est pas acceptée.\nCette valeur a été remplacée par 'fre'"));
    EXPECT_EQ(s(mutagenId3v2(a), "COMM"), "fre|Nouveau");
    EXPECT_EQ(s(mutagenId3v2(b), "COMM"), "fre|Nouveau");
    EXPECT_EQ(s(mutagenId3v2(b), "TIT2"), "B");
}

TEST_F(FileInfoTest, TheId3v1PageSaysWhatTheBlockCannotHoldBeforeSaving)
{
    // "Łódź" has two letters Windows-1252 has not; the title is 35 characters, cut inside "écrire".
    const QString f = tagged(QStringLiteral("a.mp3"), {"TIT2=A"}, "Ancien|art|alb|2001|c|1|13");
    // The title has 35 characters, five more than the block's 30, and two letters the v1 code page
    // lacks. One box names both losses before anything is written.
    const QString title = QString::fromUtf8("Łódź, une nuit trop longue à écrire");
    const struct {
        const char *why;
        std::deque<Answer> answers;
        bool written;
    } rows[] = {
        {"No keeps the file", {Answer::No}, false},
        {"Yes writes what the block holds", {Answer::Yes}, true},
    };
    for (const auto &r : rows) {
        // The FileInfo and the "before" bytes are taken again each row, so the Yes row starts from
        // the file the No row left unchanged.
        FileInfo info({f});
        const QByteArray before = readFile(f);
        fakes.prompter.boxes.clear();
        fakes.prompter.answers = r.answers;
        int focused = -1;
        QObject::connect(&info, &FileInfo::focusField, [&](InfoPage, int field) { focused = field; });
        info.setField(InfoPage::TagV1, InfoField::Title, title);
        EXPECT_EQ(info.saveV1(), r.written) << r.why;
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u) << r.why;
        const BoxRecord &box = fakes.prompter.boxes.front();
        EXPECT_TRUE(box.title.endsWith(QStringLiteral(" : Enregistrement du TAG v1"))) << r.why;
        // The second button is the default, so simply confirming the box keeps the file.
        EXPECT_EQ(box.style & Box::DefaultButton2, Box::DefaultButton2) << r.why;
        EXPECT_TRUE(box.text.contains(QString::fromUtf8("- Titre : « Łź » n'existent pas dans le TAG v1 et deviendront « ? »")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromUtf8("- Titre : limité à 30 caractères, la fin « crire » sera perdue")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromUtf8("Fichier : ") + f)) << r.why;
        if (!r.written) {
            EXPECT_EQ(readFile(f), before) << r.why;
            EXPECT_EQ(focused, InfoField::Title) << r.why;
            continue;
        }
        // The block as written, byte for byte: "?" for the letters the code page has not, cut at 30.
        const QByteArray block = readFile(f).right(128);
        EXPECT_EQ(block.mid(3, 30), QByteArray("?\xF3" "d?, une nuit trop longue \xE0 \xE9"));
        EXPECT_EQ(quint8(block[127]), 13);
    }
}

TEST_F(FileInfoTest, Id3v1GenreNoneIsShownEmptyAndWrittenAs255)
{
    // Genre byte 255 means no genre: the page shows it empty, v1GenreNumber still gives "255", and
    // a save writes 0xFF again, with mutagen reporting no TCON.
    const QString none = tagged(QStringLiteral("n.mp3"), {"TIT2=A"}, "Ancien|art|alb|2001|c|1|255");
    const QString rock = tagged(QStringLiteral("r.mp3"), {"TIT2=A"}, "Ancien|art|alb|2001|c|1|17");
    FileInfo info({none, rock});
    EXPECT_EQ(info.page(InfoPage::TagV1).fields[InfoField::Genre], "");
    EXPECT_EQ(info.v1GenreNumber(), "255");
    info.setField(InfoPage::TagV1, InfoField::Title, QStringLiteral("Nouveau"));
    ASSERT_TRUE(info.saveV1());
    EXPECT_EQ(quint8(readFile(none).right(1)[0]), 0xFF);
    EXPECT_FALSE(mutagenId3v1(none).contains(QStringLiteral("TCON")));

    // The genre emptied by the user: no genre, not "Blues".
    info.select(1);
    EXPECT_EQ(info.page(InfoPage::TagV1).fields[InfoField::Genre], "Rock");
    // An emptied genre field is written as 0xFF, not as genre 0, and without any box.
    info.setField(InfoPage::TagV1, InfoField::Genre, QString());
    ASSERT_TRUE(info.saveV1());
    EXPECT_EQ(quint8(readFile(rock).right(1)[0]), 0xFF);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(FileInfoTest, LyricsAreEditedOnTheirPageAndSavedWithTheId3v2Tag)
{
    const QString f = tagged(QStringLiteral("a.mp3"), {"TIT2=A", "USLT=eng|la la", "COMM=fre|face A"});
    FileInfo info({f});
    // lyrics() gives the raw text, while lyricsText() is the display form with "<FIN>" appended.
    EXPECT_EQ(info.lyrics(), "la la");
    EXPECT_EQ(info.lyricsLanguageCode(), "eng");
    info.setLyrics(QStringLiteral("premier couplet\nrefrain"));
    ASSERT_TRUE(info.saveV2());
    QJsonObject m = mutagenId3v2(f);
    EXPECT_EQ(s(m, "USLT"), "eng|premier couplet\nrefrain");
    EXPECT_EQ(s(m, "COMM"), "fre|face A");
    EXPECT_EQ(s(m, "TIT2"), "A");
    EXPECT_EQ(info.lyricsText(), "premier couplet\nrefrain<FIN>");

    // A language that is not a 3-letter code: said, and the default one is used.
    info.setLyricsLanguage(QStringLiteral("fr"));
    info.setLyrics(QStringLiteral("autre"));
    ASSERT_TRUE(info.saveV2());
    EXPECT_TRUE(boxSaid(QStringLiteral("La valeur 'fr' de la propriété 'Language' n'est pas acceptée.")));
    m = mutagenId3v2(f);
    EXPECT_EQ(s(m, "USLT"), "fre|autre");

    // Lyrics added to a file without any.
    const QString g = tagged(QStringLiteral("b.mp3"), {"TIT2=B"});
    FileInfo other({g});
    EXPECT_EQ(other.lyrics(), "");
    other.setLyrics(QStringLiteral("nouvelles"));
    ASSERT_TRUE(other.saveV2());
    // A file without lyrics gets a new USLT frame, and with no language set it uses "fre".
    EXPECT_EQ(s(mutagenId3v2(g), "USLT"), "fre|nouvelles");
}

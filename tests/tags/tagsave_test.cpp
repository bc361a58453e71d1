// The tag saving procedures on real MP3 files made by lame: what SaveTagFm writes (read back by mutagen),
// in which order, with which journal records; the rights; the ID3v2 tag kept out of anything but MPEG
// audio; the backup copy "<file>.RenTmp"; the in-use test (the program's players, other processes);
// and the ID3v2 settings object with its language list.
#include "base/fileinuse.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/cfgobject.h"
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "config/id3v2settings.h"
#include "config/journal.h"
#include "support/fakes.h"
#include "support/tagfixtures.h"
#include "support/tagsavefixture.h"
#include "support/testenv.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/tagsave.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace au;
using namespace au::test;

namespace {

// A fixture for the save tests. Each test works in the directory given by tagSaveTestDir, with the
// journal command on and the journal right granted. TearDown withdraws that right, clears every
// hook a test installed and resets the configuration, so no later test inherits a player hook, a
// failing write or a changed setting.
class TagSave : public ::testing::Test {
protected:
    // Its prompter records the message boxes and beeps instead of showing them; the tests read its
    // boxes, last() and beeps to check what the user would have been told.
    FakeServices fakes;
    QString dir;

    void SetUp() override
    {
        // An empty name means one of the outside tools is not there, so the test is skipped rather
        // than failed.
        dir = tagSaveTestDir(QStringLiteral("tagsave"));
        if (dir.isEmpty())
            GTEST_SKIP() << "lame, sox or mutagen missing";
        // With this on and the right granted just below, every test can compare the journal's
        // records with what SaveTagFm did.
        config().set(u"ConfigWriteJournalCmd", true);
        setJournalRight(true);
    }
    void TearDown() override
    {
        setJournalRight(false);
        // Assigning a default TagSaveHooks drops openInPlayers, displayMode and refreshRow
        // together, whichever of them the test set.
        tagSaveHooks() = TagSaveHooks{};
        // A failure hook left in place would make every later write whose path it matches fail, in
        // this test file and beyond.
        setAtomicWriteFailureHook(nullptr);
        config().resetDefaults();
    }

    // The name is appended to dir with no separator, as with "b.ogg" below, so dir must already
    // end in one; leftovers() then lists "a.mp3" inside it.
    QString mp3(const QString &name = QStringLiteral("a.mp3")) { return makeMp3(dir + name); }
    // The journal's records as "description|parameters".
    QStringList journal() const
    {
        QStringList out;
        const QString text = QString::fromUtf8(readFile(appDirs().journalFile()));
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // Each record is CRLF-terminated; 7 characters are cut in front and 8 at the end, e.g.
            // a 60-character line keeps characters 7 to 51. Only a line that then splits into
            // exactly 10 fields counts, and fields 4, 7 and 8 are joined.
            const QStringList f = line.mid(7, line.size() - 15).split(u'|');
            if (f.size() == 10)
                out << f[4] + u'|' + f[7] + u'|' + f[8];
        }
        return out;
    }
    QStringList leftovers() const
    {
        // Hidden names are listed too, so a dot-named leftover of a rewrite would also fail the
        // comparison. Sorting makes the result independent of directory order.
        QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    static TagInfo record()
    {
        // The accented title checks that the non-ASCII text survives both the ID3v2 and the ID3v1
        // read-back.
        TagInfo t;
        t.title = QStringLiteral("Été indien");
        t.artist = QStringLiteral("Joe Dassin");
        t.album = QStringLiteral("Le Jardin");
        t.year = QStringLiteral("1975");
        t.track = QStringLiteral("3");
        t.genre = QStringLiteral("Pop");
        t.comment = QStringLiteral("face A");
        return t;
    }
};

} // namespace

// TagModeText gives a mode's configuration key when its flag is false and its label when it is
// true. Only 0, 1, 2, 4, -2 and -1 have either; 3, 8 and -3 give two empty strings, so the mask 3
// used by the saves below has no key of its own.
TEST(TagModes, KeysAndLabels)
{
    const struct {
        int mode;
        const char *key;
        const char *label;
    } rows[] = {
        {0, "TagFmFileName", "mode Nom de fichier"}, {1, "TagFmMp3V1", "mode Tag ID3 v1"},
        {2, "TagFmMp3V2", "mode Tag ID3 v2"},        {4, "TagFmOgg", "mode Tag Ogg"},
        {-2, "TagCurrent", "mode 'courant'"},        {-1, "TagFmInconnu", "mode inconnu"},
        {3, "", ""},                                 {8, "", ""},
        {-3, "", ""},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(TagModeText(r.mode, false), QString::fromUtf8(r.key)) << r.mode;
        EXPECT_EQ(TagModeText(r.mode, true), QString::fromUtf8(r.label)) << r.mode;
    }
}

// Mask 3 asks for both parts, 2 for ID3v2 and 1 for ID3v1, as the keys in the journal records
// show.
TEST_F(TagSave, BothPartsWriteVersion2FirstThenVersion1WithOneJournalRecordEach)
{
    const QString f = mp3();
    const TagSaveResult r = SaveTagFm(f, 3, record(), false);
    EXPECT_TRUE(r.ok());
    // written counts parts, one per tag version written.
    EXPECT_EQ(r.written, 2);
    const QJsonObject v2 = mutagenId3v2(f);
    EXPECT_EQ(v2["TIT2"].toString(), "Été indien");
    EXPECT_EQ(v2["TPE1"].toString(), "Joe Dassin");
    EXPECT_EQ(v2["TALB"].toString(), "Le Jardin");
    EXPECT_EQ(v2["TRCK"].toString(), "3");
    EXPECT_EQ(v2["TCON"].toString(), "Pop");
    EXPECT_EQ(v2["COMM"].toString(), "fre|face A"); // no language given, none in the file: the default
    const QJsonObject v1 = mutagenId3v1(f);
    EXPECT_EQ(v1["TIT2"].toString(), "Été indien");
    EXPECT_EQ(v1["TALB"].toString(), "Le Jardin");
    EXPECT_EQ(v1["TRCK"].toString(), "3");
    // The record order is the write order: ID3v2 first, then ID3v1, each with its own mode key.
    EXPECT_EQ(journal(), (QStringList{"SaveTagFm|FileSource=" + f + "|TagFmMp3V2",
                                      "SaveTagFm|FileSource=" + f + "|TagFmMp3V1"}));
    EXPECT_EQ(leftovers(), QStringList{"a.mp3"}); // the backup went with the success
    // A clean save shows no box at all.
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

// The file starts with "OggS", so it is not MP3, and allowNoMp3 is false in every row. The file
// must stay byte for byte as it was whatever the mask.
TEST_F(TagSave, FileTypesModesAndJournal)
{
    const QString ogg = writeFile(dir + QStringLiteral("b.ogg"), "OggS" + QByteArray(200, '\1'));
    const QByteArray before = readFile(ogg);
    const struct {
        int mask;
        bool allowNoMp3;
        const char *journal; // the key recorded, empty for none
        int skipped;
    } rows[] = {
        {2, false, "", 1},          // not an mp3 file: skipped, nothing recorded
        {1, false, "", 1},
        {3, false, "", 2},
        {4, false, "TagFmOgg", 0},  // a mode without writer is recorded and writes nothing
        {0, false, "", 0},
        {8, false, "", 0},          // no such mode
    };
    // Per row: masks 1 and 2 each skip one part and mask 3 skips two. Mode 4 has a key but no
    // writer, so it is journaled and writes nothing. 0 and 8 neither skip nor record.
    for (const auto &row : rows) {
        // The journal is removed before each row so journal() sees only this row's record.
        QFile::remove(appDirs().journalFile());
        const TagSaveResult r = SaveTagFm(ogg, row.mask, record(), row.allowNoMp3);
        EXPECT_EQ(r.skipped, row.skipped) << row.mask;
        EXPECT_EQ(r.written, 0) << row.mask;
        EXPECT_EQ(readFile(ogg), before) << row.mask;
        // An empty key means no record; *row.journal tests only its first character.
        const QStringList want = *row.journal ? QStringList{"SaveTagFm|FileSource=" + ogg + "|" + row.journal} : QStringList{};
        EXPECT_EQ(journal(), want) << row.mask;
    }
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

// Every save here passes allowNoMp3 as true, yet the ID3v2 part is still refused unless the bytes
// are MPEG audio. The .mp3 name with Ogg bytes is refused, and the lame stream named .mpa is
// accepted, so the content decides, not the extension.
TEST_F(TagSave, Version2TagGoesOnlyInFrontOfMpegAudioWhateverTheSettingSays)
{
    QByteArray wav;
    // sox writes a real 0.1 s, 8000 Hz mono WAV to standard output ("-"), which runTool collects
    // into wav.
    ASSERT_TRUE(runTool(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-t", "wav", "-", "synth", "0.1", "sine", "300"}, &wav));
    const struct {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"c.ogg", "OggS" + QByteArray(4000, '\xff')},
        {"d.wav", wav},
        {"e.flac", "fLaC" + QByteArray(4000, '\xff')},
        {"f.mkv", QByteArray("\x1a\x45\xdf\xa3", 4) + QByteArray(4000, '\xff')},
        {"g.mp4", QByteArray("\0\0\0\x18", 4) + "ftypmp42" + QByteArray(4000, '\xff')},
        {"h.mp3", "OggS" + QByteArray(4000, '\xff')}, // the name does not make it MPEG audio
        {"i.mp2", QByteArray(4000, '\x55')},
    };
    // Each refusal counts one failure, leaves the bytes unchanged, shows exactly one box and
    // leaves no backup. The check therefore runs before the backup copy is made.
    for (const auto &row : rows) {
        const QString f = writeFile(dir + QString::fromUtf8(row.name), row.bytes);
        fakes.prompter.boxes.clear();
        const TagSaveResult r = SaveTagFm(f, 2, record(), true);
        EXPECT_EQ(r.failed, 1) << row.name;
        EXPECT_EQ(readFile(f), row.bytes) << row.name;
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u) << row.name;
        EXPECT_TRUE(fakes.prompter.last().text.contains("qu'à un fichier audio MPEG")) << row.name;
        EXPECT_FALSE(QFileInfo::exists(f + ".RenTmp")) << row.name;
    }
    // No refusal in the loop left a journal record.
    EXPECT_TRUE(journal().isEmpty());
    // A lame stream under another name is MPEG audio.
    const QString mpa = mp3(QStringLiteral("j.mpa"));
    EXPECT_TRUE(SaveTagFm(mpa, 2, record(), true).ok());
    EXPECT_EQ(mutagenId3v2(mpa)["TIT2"].toString(), "Été indien");
}

// The rights are the GlobSecuEnrTagMP3V1 and GlobSecuEnrTagMP3V2 settings. With mask 3 and only
// the ID3v1 right, the ID3v2 refusal is boxed and the ID3v1 part is still written. With neither
// right, the first box names the ID3v2 procedure.
TEST_F(TagSave, EachPartNeedsItsRight)
{
    const struct {
        bool v1, v2;
        int mask;
        const char *procedure; // of the permission box, empty for none
        int written;
    } rows[] = {
        {true, false, 2, "Modifier un TAG ID3v2", 0},
        {false, true, 1, "Modifier un TAG ID3v1", 0},
        {true, false, 3, "Modifier un TAG ID3v2", 1}, // the ID3v1 part still goes on
        {false, false, 3, "Modifier un TAG ID3v2", 0},
    };
    for (const auto &row : rows) {
        // The file is made again for each row, so a part written in an earlier row cannot change
        // this row's before-bytes.
        const QString f = mp3(QStringLiteral("r.mp3"));
        const QByteArray before = readFile(f);
        QFile::remove(appDirs().journalFile());
        fakes.prompter.boxes.clear();
        config().set(u"GlobSecuEnrTagMP3V1", row.v1);
        config().set(u"GlobSecuEnrTagMP3V2", row.v2);
        const TagSaveResult r = SaveTagFm(f, row.mask, record(), false);
        EXPECT_EQ(r.written, row.written) << row.mask;
        EXPECT_FALSE(r.ok());
        // Only the first box is checked, since a row may raise more than one.
        ASSERT_FALSE(fakes.prompter.boxes.empty());
        EXPECT_EQ(fakes.prompter.boxes[0].text,
                  QStringLiteral("Procédure : ") + row.procedure + "\n\nAutorisation(s) non accordée(s).");
        EXPECT_TRUE(fakes.prompter.boxes[0].title.endsWith(" : Opération annulée"));
        // A refused part leaves neither bytes nor a record. When ID3v1 alone went through, its
        // record is the only one.
        if (row.written == 0) {
            EXPECT_EQ(readFile(f), before);
            EXPECT_TRUE(journal().isEmpty());
        } else {
            EXPECT_EQ(journal(), QStringList{"SaveTagFm|FileSource=" + f + "|TagFmMp3V1"});
        }
    }
    // Deleting the ID3v2 tag needs the same right.
    const QString f = mp3(QStringLiteral("s.mp3"));
    config().set(u"GlobSecuEnrTagMP3V2", true);
    // The tag is first written while the right is held, so the refused deletion below has a real
    // tag to keep.
    ASSERT_TRUE(SaveTagFm(f, 2, record(), false).ok());
    config().set(u"GlobSecuEnrTagMP3V2", false);
    const QByteArray tagged = readFile(f);
    // An empty TagInfo deletes the ID3v2 tag, as DeletingTheVersion2TagKeepsTheAudio shows.
    // Without the right it returns TagRefused and the tagged bytes stay.
    EXPECT_EQ(SaveMp3TagV2(f, TagInfo(), false), int(TagRefused));
    EXPECT_EQ(readFile(f), tagged);
}

// The default language is set to "deu". One file gets an English COMM and an Italian USLT from
// mutagen; the other has neither. A value saved without a language keeps the language of the frame
// already in the file and otherwise takes the default.
TEST_F(TagSave, CommentAndLyricsWithoutLanguageKeepTheFilesOrTakeTheDefault)
{
    config().set(u"Frame_Language_Default", QStringLiteral("deu"));
    const QString withEng = mp3(QStringLiteral("eng.mp3"));
    // The script replaces any tag in the file with one holding only these two frames. The empty
    // descriptions match the ones the save writes, so the save finds these frames' languages.
    ASSERT_TRUE(runPython(QStringLiteral("import sys\nfrom mutagen.id3 import ID3, COMM, USLT\nt = ID3()\n"
                                         "t.add(COMM(encoding=0, lang='eng', desc='', text='old'))\n"
                                         "t.add(USLT(encoding=0, lang='ita', desc='', text='la la'))\nt.save(sys.argv[1])\n"),
                          {withEng}));
    const QString bare = mp3(QStringLiteral("bare.mp3"));
    TagInfo info = record();
    info.lyrics = QStringLiteral("do re mi");
    for (const QString &f : {withEng, bare})
        ASSERT_TRUE(SaveTagFm(f, 2, info, false).ok()) << f.toStdString();
    EXPECT_EQ(mutagenId3v2(withEng)["COMM"].toString(), "eng|face A");
    EXPECT_EQ(mutagenId3v2(withEng)["USLT"].toString(), "ita|do re mi");
    EXPECT_EQ(mutagenId3v2(bare)["COMM"].toString(), "deu|face A");
    EXPECT_EQ(mutagenId3v2(bare)["USLT"].toString(), "deu|do re mi");
    // A language given with the value wins.
    info.commentLang = QStringLiteral("spa");
    ASSERT_TRUE(SaveTagFm(bare, 2, info, false).ok());
    EXPECT_EQ(mutagenId3v2(bare)["COMM"].toString(), "spa|face A");
}

// Deleting with an empty TagInfo must return exactly the bytes of a plain lame file, with no
// backup or other file beside it.
TEST_F(TagSave, DeletingTheVersion2TagKeepsTheAudio)
{
    const QString f = mp3();
    ASSERT_TRUE(SaveTagFm(f, 2, record(), false).ok());
    EXPECT_EQ(SaveMp3TagV2(f, TagInfo(), false), int(TagSaved));
    EXPECT_EQ(readFile(f), plainMp3Bytes());
    EXPECT_EQ(mutagenId3v2(f)["none"].toString(), "1");
    EXPECT_EQ(leftovers(), QStringList{"a.mp3"});
}

// Two pictures are pending. Only the first, the one with true in its last field, ends up in the
// tag; its empty MIME type comes back as image/jpeg. The vector is emptied either way.
TEST_F(TagSave, PendingPicturesGoInAndTheListEmpties)
{
    const QString f = mp3();
    std::vector<PendingPicture> pictures{{QByteArray("\xff\xd8\xff\xe0 jpeg bytes", 15), 0, QString(), 3, "Recto", true},
                                         {QByteArray("not this one"), 0, QStringLiteral("image/png"), 4, "Verso", false}};
    ASSERT_TRUE(SaveTagFm(f, 2, record(), false, &pictures).ok());
    EXPECT_TRUE(pictures.empty());
    QByteArray out;
    ASSERT_TRUE(runPython(QStringLiteral("import sys\nfrom mutagen.id3 import ID3\n"
                                         "for p in ID3(sys.argv[1]).getall('APIC'): print(int(p.type), p.mime, p.desc, len(p.data))\n"),
                          {f}, &out));
    // The expected line is type 3, MIME, description and the 15 data bytes: 4 marker bytes plus "
    // jpeg bytes".
    EXPECT_EQ(out.trimmed(), "3 image/jpeg Recto 15");
}

TEST_F(TagSave, BackupCopyAroundTheRewrite)
{
    // A stale backup of an earlier, interrupted save is replaced, then removed with the success.
    const QString f = mp3();
    // A stale backup already sits at the backup name. The save must still succeed and leave only
    // a.mp3, so the old backup is overwritten and then removed.
    writeFile(f + ".RenTmp", "stale");
    ASSERT_TRUE(SaveTagFm(f, 2, record(), false).ok());
    EXPECT_EQ(leftovers(), QStringList{"a.mp3"});

    // The backup cannot be made: nothing is written, the failure names the backup.
    writeFile(dir + QStringLiteral("victim"), "keep me");
    // Three ways to make the backup fail: a directory at its name, a symbolic link at its name
    // pointing to "victim", or an atomic write that fails for any path ending in ".RenTmp".
    const struct {
        const char *why;
        std::function<void(const QString &)> prepare;
    } cases[] = {
        {"name taken by a directory", [](const QString &b) { QDir().mkpath(b); }},
        {"name taken by a link", [this](const QString &b) { QFile::link(dir + QStringLiteral("victim"), b); }},
        {"write interrupted", [](const QString &) {
             setAtomicWriteFailureHook([](const QString &p) { return p.endsWith(u".RenTmp"); });
         }},
    };
    for (const auto &c : cases) {
        const QString g = mp3(QStringLiteral("b.mp3"));
        const QString backup = g + ".RenTmp";
        // prepare runs before the save so the backup name is already taken, or the hook already
        // armed, when the save tries to copy.
        c.prepare(backup);
        fakes.prompter.boxes.clear();
        QFile::remove(appDirs().journalFile());
        const TagSaveResult r = SaveTagFm(g, 2, record(), false);
        // The hook is cleared right after the save so it affects only this case's save.
        setAtomicWriteFailureHook(nullptr);
        EXPECT_EQ(r.failed, 1) << c.why;
        EXPECT_NE(r.error, 0) << c.why;
        EXPECT_EQ(readFile(g), plainMp3Bytes()) << c.why;
        ASSERT_EQ(fakes.prompter.boxes.size(), 1u) << c.why;
        // The box names the copy procedure with the source and the backup path. No journal record
        // shows that the save stopped before writing anything.
        EXPECT_TRUE(fakes.prompter.last().text.contains("Procédure : FileCopyPlus\nFichier source : " + g
                                                         + "\nFichier destination : " + backup))
            << fakes.prompter.last().text.toStdString();
        EXPECT_TRUE(journal().isEmpty()) << c.why;
        QFileInfo bi(backup);
        // A link or a file is removed by name, and removing the link leaves its target alone. A
        // directory needs removeRecursively. Either way the next case starts with the name free.
        if (bi.isSymLink() || bi.isFile())
            QFile::remove(backup);
        else
            QDir(backup).removeRecursively();
    }
    EXPECT_EQ(readFile(dir + QStringLiteral("victim")), "keep me"); // a link is never written through

    // The rewrite fails before its rename: the original was not touched, so no alarm, and no backup left.
    const QString h = mp3(QStringLiteral("c.mp3"));
    fakes.prompter.boxes.clear();
    // This time only the write to the tagged file itself fails, so the backup copy is made and the
    // rewrite is what fails.
    setAtomicWriteFailureHook([&](const QString &p) { return p == h; });
    const TagSaveResult r = SaveTagFm(h, 2, record(), false);
    setAtomicWriteFailureHook(nullptr);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(readFile(h), plainMp3Bytes());
    EXPECT_FALSE(QFileInfo::exists(h + ".RenTmp"));
    // The original was untouched, so no box may claim the file was erased or replaced.
    for (const auto &b : fakes.prompter.boxes)
        EXPECT_FALSE(b.text.contains("fichier effacé") || b.text.contains("remplacé")) << b.text.toStdString();

    // The rewrite fails and the file under the name is no longer the original (something removed or
    // replaced it meanwhile): the alarm says which, and the backup stays, a whole copy of the original.
    const struct {
        const char *what;
        std::function<void(const QString &)> meanwhile;
        const char *alarm;
    } touched[] = {
        {"removed", [](const QString &p) { QFile::remove(p); },
         "Enregistrement de l'ID3v2 : fichier effacé !!!\n\nRécupération manuelle du fichier\n"},
        {"replaced", [](const QString &p) { QFile::remove(p); writeFile(p, "other"); },
         "Enregistrement de l'ID3v2 : fichier remplacé sans confirmation du disque !!!"},
    };
    // The hook runs the "meanwhile" action on the file just before failing its write, so the file
    // has been removed or replaced by the time the save checks it.
    for (const auto &t : touched) {
        const QString g = mp3(QStringLiteral("d.mp3"));
        // A private file's backup is private too.
        ASSERT_TRUE(QFile::setPermissions(g, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        fakes.prompter.boxes.clear();
        setAtomicWriteFailureHook([&](const QString &p) {
            if (p == g)
                t.meanwhile(g);
            return p == g;
        });
        const TagSaveResult r2 = SaveTagFm(g, 2, record(), false);
        setAtomicWriteFailureHook(nullptr);
        EXPECT_EQ(r2.failed, 1) << t.what;
        // The backup is still a complete copy of the plain lame file, so the audio can be
        // recovered by hand.
        EXPECT_EQ(readFile(g + ".RenTmp"), plainMp3Bytes()) << t.what;
        struct stat backupStat {};
        ASSERT_EQ(::stat(QFile::encodeName(g + ".RenTmp").constData(), &backupStat), 0) << t.what;
        EXPECT_EQ(backupStat.st_mode & 07777, 0600u) << t.what;
        ASSERT_FALSE(fakes.prompter.boxes.empty()) << t.what;
        EXPECT_TRUE(fakes.prompter.last().text.startsWith(QString::fromUtf8(t.alarm))) << fakes.prompter.last().text.toStdString();
        EXPECT_TRUE(fakes.prompter.last().text.contains(g)) << t.what;
        EXPECT_TRUE(fakes.prompter.last().title.endsWith(" : Erreur critique")) << t.what;
        EXPECT_EQ(fakes.prompter.last().icon(), Box::Critical) << t.what;
        EXPECT_TRUE(journal().isEmpty()) << t.what;
        // Both files are removed so the next case's mp3("d.mp3") and its backup start from
        // nothing.
        QFile::remove(g);
        QFile::remove(g + ".RenTmp");
    }
}

TEST_F(TagSave, AFileInUseIsNeverRewritten)
{
    const QString f = mp3();
    // The refusal must show exactly one box, with this exact text, a title ending in " : Commande
    // annulée" and the Exclamation icon.
    const auto inUseBox = [&] {
        return fakes.prompter.boxes.size() == 1
               && fakes.prompter.last().text
                      == "Procédure : SaveMp3TagV2 :\n\nLe fichier '" + f
                             + "' est actuellement en lecture ou utilisé par un autre programme"
               && fakes.prompter.last().title.endsWith(" : Commande annulée")
               && fakes.prompter.last().icon() == Box::Exclamation;
    };
    // The program's own player.
    tagSaveHooks().openInPlayers = [&](const QString &p) { return p == f; };
    EXPECT_EQ(SaveMp3TagV2(f, record(), true), int(TagRefused));
    EXPECT_TRUE(inUseBox());
    // The refusal also beeps once.
    EXPECT_EQ(fakes.prompter.beeps, 1);
    tagSaveHooks().openInPlayers = nullptr;

    // Another process reading it (its standard input is the file).
    QProcess reader;
    // A sleeping process with the file as its standard input holds it open from another process
    // for up to 30 seconds.
    reader.setStandardInputFile(f);
    reader.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(reader.waitForStarted());
    fakes.prompter.boxes.clear();
    EXPECT_EQ(SaveMp3TagV2(f, record(), true), int(TagRefused));
    EXPECT_TRUE(inUseBox());
    // Both detection routes, the general one and the /proc scan, see the open file.
    EXPECT_TRUE(fileOpenByAnyProcess(f).open);
    EXPECT_TRUE(fileOpenByProcScan(f).open);
    reader.kill();
    // Waiting for the process to end makes sure its descriptor is closed before the checks that
    // follow.
    reader.waitForFinished();
    EXPECT_EQ(readFile(f), plainMp3Bytes());
    EXPECT_EQ(leftovers(), QStringList{"a.mp3"}); // the file kept its name, nothing beside it

    // Once it let go, the save goes through.
    EXPECT_FALSE(fileOpenByAnyProcess(f).open);
    EXPECT_FALSE(fileOpenByProcScan(f).open);
    fakes.prompter.boxes.clear();
    EXPECT_EQ(SaveMp3TagV2(f, record(), true), int(TagSaved));
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    // A file that is not there is reported, and counts as in use.
    fakes.prompter.boxes.clear();
    // One missing path makes IsFichierUtilise1 return true and raise one box, which starts with
    // error 53 and names the procedure and the file.
    EXPECT_TRUE(IsFichierUtilise1({dir + "missing.mp3"}, QString()));
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_TRUE(fakes.prompter.last().text.startsWith("Erreur n°53"));
    EXPECT_TRUE(fakes.prompter.last().text.contains("Procédure : IsFichierUtilise1\nFichier : " + dir + "missing.mp3"));
}

TEST_F(TagSave, RowOfTheSavedFileIsRefreshedWhenTheListShowsThatMode)
{
    const QString f = mp3();
    QStringList refreshed;
    int shown = 1;
    // displayMode gives the mode the list shows; refreshRow records each path whose row is
    // refreshed.
    tagSaveHooks().displayMode = [&] { return shown; };
    tagSaveHooks().refreshRow = [&](const QString &p) { refreshed << p; };
    ASSERT_TRUE(SaveTagFm(f, 3, record(), false).ok());
    // With mode 1 shown, saving mask 3 refreshes the row exactly once, though both parts were
    // written.
    EXPECT_EQ(refreshed, QStringList{f});
    shown = 0;
    refreshed.clear();
    ASSERT_TRUE(SaveTagFm(f, 3, record(), false).ok());
    // With mode 0 shown, which neither part of mask 3 matches, no row is refreshed.
    EXPECT_TRUE(refreshed.isEmpty());
}

TEST(Id3v2SettingsObject, PropertiesChecksAndTheRunningConfiguration)
{
    FakeServices fakes;
    config().resetDefaults();
    CfgID3v2V1_CLS o;
    // The two item names are methods in any case and with surrounding spaces. Any other name, even
    // an unknown one, reports as a property.
    EXPECT_EQ(o.CallType(u"framename_bold_additem"), CfgCallMethod);
    EXPECT_EQ(o.CallType(u" FrameName_Bold_ClearItems "), CfgCallMethod);
    EXPECT_EQ(o.CallType(u"APIC_Type_Default"), CfgCallProperty);
    EXPECT_EQ(o.CallType(u"Whatever"), CfgCallProperty);

    // Each invoke returns true even when the value is refused. A refused value beeps and stores
    // the default, not the previous value: -1 after 20 gives back 3. A language is trimmed and
    // lowered, and "fr" or "fran" falls back to "fre". Booleans take TRUE, faux or 1, and names
    // match in any case.
    const struct {
        const char *name;
        const char *value;
        QVariant stored;
        int beeps;
    } rows[] = {
        {"APIC_Type_Default", "21", 3, 1},
        {"APIC_Type_Default", "20", 20, 0},
        {"APIC_Type_Default", "-1", 3, 1},
        {"Frame_Language_Default", " ENG ", "eng", 0},
        {"Frame_Language_Default", "fr", "fre", 1},
        {"Frame_Language_Default", "fran", "fre", 1},
        {"TCON_ValueNumeric_Write", "TRUE", true, 0},
        {"tcon_valuenumeric_read", "faux", false, 0},
        {"USLT_Font_Size", "12", 12, 0},
        {"OtherFrames_Font_Name", "DejaVu Sans", "DejaVu Sans", 0},
        {"Other_MP3_Mpeg_VBR_NotSave_Type_All", "1", true, 0},
    };
    for (const auto &r : rows) {
        // Beeps are counted per row.
        fakes.prompter.beeps = 0;
        ErrorInfo e;
        EXPECT_TRUE(o.invoke(QString::fromUtf8(r.name), CfgCallProperty, {QString::fromUtf8(r.value)}, &e))
            << r.name << " " << e.description.toStdString();
        // The static property and the running configuration must hold the same value.
        EXPECT_EQ(CfgID3v2V1_CLS::property(QString::fromUtf8(r.name)), r.stored) << r.name << "=" << r.value;
        EXPECT_EQ(config().value(QString::fromUtf8(r.name)), r.stored) << r.name;
        EXPECT_EQ(fakes.prompter.beeps, r.beeps) << r.name << "=" << r.value;
    }
    ErrorInfo e;
    // A word that is not a boolean fails with number 13; an unknown property fails with 438.
    EXPECT_FALSE(o.invoke(u"USLT_Font_Bold", CfgCallProperty, {QStringLiteral("peut-être")}, &e));
    EXPECT_EQ(e.number, 13);
    EXPECT_FALSE(o.invoke(u"NoSuchProperty", CfgCallProperty, {QStringLiteral("1")}, &e));
    EXPECT_EQ(e.number, 438);

    // Items are kept in call order, and ClearItems empties the list.
    ASSERT_TRUE(o.invoke(u"FrameName_Bold_AddItem", CfgCallMethod, {QStringLiteral("TIT2")}, &e));
    ASSERT_TRUE(o.invoke(u"FrameName_Bold_AddItem", CfgCallMethod, {QStringLiteral("APIC")}, &e));
    EXPECT_EQ(CfgID3v2V1_CLS::FrameName_Bold_Items(), (QStringList{"TIT2", "APIC"}));
    ASSERT_TRUE(o.invoke(u"FrameName_Bold_ClearItems", CfgCallMethod, {}, &e));
    EXPECT_TRUE(CfgID3v2V1_CLS::FrameName_Bold_Items().isEmpty());

    // Defaults of a start.
    config().resetDefaults();
    const std::pair<const char *, QVariant> defaults[] = {
        {"Other_MP3_Mpeg_VBR_NotSave_Type_All", false}, {"USLT_Font_Name", "arial"}, {"USLT_Font_Size", 8},
        {"OtherFrames_Font_Italic", false}, {"Frame_InFirstIndexIfModified", true}, {"Frames_InLV_Name_Translate", false},
        {"APIC_Type_Default", 3}, {"Tag_Write_MsgBoxDisplay_APIC_Remove", true}, {"LineCommand_Safe_DeleteFrame", false},
        {"Gen_MsgBoxDisplay_AccesInFile", false}, {"Tag_Write_MsgBoxDisplay_Mpeg_BadHeader", true},
        {"Tag_Write_MsgBoxDisplay_Mpeg_Vbr", true}, {"Frame_Data_SaveNotEncoding", false},
        {"Frame_Language_Default", "fre"}, {"TCON_ValueNumeric_Read", true}, {"TCON_ValueNumeric_Write", false},
    };
    for (const auto &[name, value] : defaults)
        EXPECT_EQ(CfgID3v2V1_CLS::property(QString::fromUtf8(name)), value) << name;
    // The object has 22 property names, more than the defaults checked above.
    EXPECT_EQ(CfgID3v2V1_CLS::propertyNames().size(), 22);
}

TEST(Id3v2SettingsObject, TheCommonSettingsSectionReachesTheTagReader)
{
    FakeServices fakes;
    config().resetDefaults();
    // Registering the kind is what lets the section's ObjectDefault route the {Frames} lines to
    // this object.
    registerId3v2SettingsKind();
    const QString cmu = writeFile(freshDir(QStringLiteral("cmu")) + QStringLiteral("/Auralith.cmu"),
                                  "[ID3v2]\r\nObjectDefault=\"CfgID3v2V1\"\r\n\r\n{Frames}\r\n"
                                  "   Frame_Language_Default=\"ITA\"\r\n   TCON_ValueNumeric_Read=FALSE\r\n"
                                  "   APIC_Type_Default=4\r\n   FrameName_Bold_AddItem=\"TALB\"\r\n");
    // The file gives an upper-case language, a FALSE boolean, a number and one AddItem line, which
    // is run as a method.
    readCommonSettingsFile(cmu);
    EXPECT_EQ(CfgID3v2V1_CLS::Frame_Language_Default(), "ita");
    EXPECT_EQ(CfgID3v2V1_CLS::FrameName_Bold_Items(), QStringList{"TALB"});
    // The snapshot handed to the tag reader reflects what the file set.
    const Id3v2Settings reader = Id3v2Settings::current();
    EXPECT_EQ(reader.frameLanguageDefault, "ita");
    EXPECT_FALSE(reader.tconValueNumericRead);
    EXPECT_EQ(reader.apicTypeDefault, 4);
    // Unregistering and resetting keep the kind and these values from reaching later tests.
    unregisterCfgKind(CfgID3v2V1_CLS::Kind);
    config().resetDefaults();
}

TEST(FrameLanguages, ListInOrderWithItsTellingRows)
{
    FakeServices fakes;
    const QString order = QStringLiteral(
        "afr sqi deu eng ara hye asm aze eus ben bel bul cat zho chi kor hrv dan div egy spa esl est per fao fin frb frc "
        "fre frl frm frs gla glg kat ell guj heb hin hun ind isl ita jpn kan kaz kir kok lav ltz lit mke msa mal mlt mar "
        "mon dut nep nor ori urd uzb PAN pol por rum ron rus san srp slk slo wen sve swa syr tam tat ces tel tha tso tsn "
        "tur ukr vie xho yid zul");
    QStringList codes;
    for (const FrameLanguage &l : frameLanguages())
        codes << QString::fromLatin1(l.code);
    // The list is kept in its own order, not sorted, and "PAN" alone is upper case.
    EXPECT_EQ(codes.join(u' '), order);
    const std::pair<const char *, const char *> telling[] = {
        {"eng", "Anglais [eng]"}, {"fre", "Français (France) [fre]"}, {"frb", "Français (Belgique) [frb]"},
        {"frc", "Français (Canada) [frc]"}, {"frl", "Français (Luxembourg) [frl]"}, {"frm", "Français (Monaco) [frm]"},
        {"frs", "Français (Suisse) [frs]"}, {"deu", "Allemand [deu]"}, {"PAN", "Pendjabi [PAN]"},
        {"ron", "Roumian [ron]"}, {"rum", "Rhéto-roman [rum]"},
    };
    // A choice index is a position in the list: text, code and index convert in both directions
    // for each row.
    for (const auto &[code, text] : telling) {
        const int i = int(codes.indexOf(QString::fromLatin1(code)));
        EXPECT_EQ(frameLanguageChoiceText(i), QString::fromUtf8(text));
        EXPECT_EQ(frameLanguageOfChoice(i), QString::fromLatin1(code));
        EXPECT_EQ(frameLanguageChoiceIndex(QString::fromLatin1(code)), i);
    }
    // The setting is kept in lower case: it still finds "PAN".
    EXPECT_EQ(frameLanguageChoiceIndex(QStringLiteral("pan")), codes.indexOf(QStringLiteral("PAN")));
    EXPECT_EQ(fakes.prompter.beeps, 0);
    // An unknown code falls back to index 0 and beeps once.
    EXPECT_EQ(frameLanguageChoiceIndex(QStringLiteral("xyz")), 0);
    EXPECT_EQ(fakes.prompter.beeps, 1);
}

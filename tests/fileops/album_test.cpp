// Album directories: the album file (its count bounded by its lines, the order it gives, a renamed or
// moved-out song), the album information dialog's rules and the bytes it writes, the creation of an
// album directory from the listed files (with a failure in the middle that gives every file its name
// back), and the batch rename of an artist or album in file names.
#include "base/paths.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "fileops/albumcommands.h"
#include "fileops/albumfile.h"
#include "fileops/albuminfo.h"
#include "fileops/fileops.h"
#include "fileops/references.h"
#include "base/textfile.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace au;
using namespace au::test;

namespace {

// Artist, album and title as the list reads them: from an album directory's name, else from the file
// name cut at " - ".
NameParts partsOf(const QString &path)
{
    // When albumFields recognises the path as lying in an album directory, the directory's name
    // supplies all three parts and the file name is not split.
    AlbumFields a;
    if (albumFields(path, a))
        return {a.artist, a.album, a.title};
    // Worked example: base name "A - B - C - D" splits into four pieces, giving artist "A", album
    // "B" and title "C - D".
    const QStringList pieces = baseNameOf(path).split(QStringLiteral(" - "));
    NameParts p;
    // A name without " - " is all title; artist and album stay empty here and are filled with the
    // unknown texts below.
    if (pieces.size() == 1) {
        p.title = pieces[0];
    } else if (pieces.size() == 2) {
        p.artist = pieces[0];
        p.title = pieces[1];
    } else {
        // The rest is joined again so that a title that itself holds " - " survives whole.
        p.artist = pieces[0];
        p.album = pieces[1];
        p.title = pieces.mid(2).join(QStringLiteral(" - "));
    }
    // A blank or whitespace-only part, for example the empty artist that " - X" gives, becomes the
    // unknown text.
    if (p.artist.trimmed().isEmpty())
        p.artist = unknownArtistText();
    if (p.album.trimmed().isEmpty())
        p.album = unknownAlbumText();
    return p;
}

// An MPEG file with an ID3v2.3 tag holding only its track number.
QByteArray withTrack(const QByteArray &track)
{
    // ID3v2.3 frame: a four-byte id, a four-byte big-endian size with only its last byte used, two
    // flag bytes, an encoding byte of 0, then the text. The size counts the encoding byte, so
    // "2/2" gives 4 and a 14-byte frame; the track must stay under 255 bytes.
    QByteArray frame = "TRCK" + QByteArray(3, '\0') + char(track.size() + 1) + QByteArray(2, '\0') + '\0' + track;
    // Ten-byte tag header whose size field is synchsafe and only its last byte is set, so the
    // frame must stay under 128 bytes.
    QByteArray tag = QByteArray("ID3\x03\x00\x00\x00\x00\x00", 9) + char(frame.size()) + frame;
    // A four-byte header and 413 filler bytes follow the tag as the file's audio part.
    return tag + QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(413, '\x55');
}

// Each test gets a fresh directory tree and global configuration, and installs or removes hooks
// that other suites must not see.
class AlbumTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config().resetDefaults();
        // GlobSecuRepAlbum_Cree gates album creation: CreationRefusals turns it off and expects a
        // refusal.
        config().set(u"SafeFileFM", true);
        config().set(u"GlobSecuRepAlbum_Cree", true);
        // Every album directory in these tests ends in ".MAlb", so this extension must match them.
        config().set(u"RepAlbum_Ext", QStringLiteral("MAlb"));
        // The canonical path is used so that paths built here compare equal as strings to resolved
        // ones, even if the temporary location passes through a symlink.
        root = QFileInfo(freshDir(QStringLiteral("album"))).canonicalFilePath() + u'/';
        src = root + QStringLiteral("Musique/");
        QDir().mkpath(src);
        // Without this updater, renameWithFollowUp would leave the album file untouched in the
        // rename test.
        installAlbumFileUpdater();
        // The album information dialog is replaced by an immediate save, so creation runs without
        // any user interaction.
        setAlbumInfoAsker([](AlbumInfo &info) { info.save(); });
    }
    void TearDown() override
    {
        // Both global hooks are cleared so they do not leak into later tests.
        setAlbumInfoAsker({});
        setReferenceUpdater(ReferenceSlot::AlbumFile, {});
    }

    // A host over a list the test holds.
    AlbumCommandHost host()
    {
        // Every callback captures the fixture, so the host reads and changes the test's list,
        // status and counters directly.
        AlbumCommandHost h;
        h.parts = partsOf;
        h.listFiles = [this] { return list; };
        h.firstMediaDirectory = [this] { return src; };
        h.mediaDirectories = {src};
        h.setBusy = [this](bool b) { busy << b; };
        // onStatus lets a test act in the middle of a command, at the moment a given status text
        // appears.
        h.setStatus = [this](const QString &t) {
            status << t;
            if (onStatus)
                onStatus(t);
        };
        // listDirectory replaces the held list with the directory's .mp3 files, sorted by name,
        // and returns it.
        h.listDirectory = [this](const QString &dir) {
            list.clear();
            for (const QString &n : QDir(dir).entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name))
                list << dir + n;
            return list;
        };
        // showFiles overwrites the list, so after creation it holds the order the command chose.
        // In CreationFromTheListedFiles that order is Un before Deux, by track number, not by
        // name.
        h.showFiles = [this](const QStringList &f) { list = f; };
        // The dialog gets the right to edit and the current list; the installed asker saves it at
        // once.
        h.albumInfo = [this](const QString &dir) { showAlbumInfo(dir, true, list); };
        h.rebuildSelector = [this] { ++rebuilds; };
        return h;
    }

    FakeServices fakes;
    QString root, src;
    QStringList list, status;
    QList<bool> busy;
    int rebuilds = 0;
    std::function<void(const QString &)> onStatus;
};

// CreationRefusals builds its other nodes from a default value and from the unknown album text.
const AlbumNodeChoice albumNode{true, true, true, QStringLiteral("Album")};

} // namespace

TEST_F(AlbumTest, AlbumFileCountIsBoundedByItsLinesAndGivesTheOrder)
{
    const QString dir = src + QStringLiteral("Artiste - Album.MAlb/");
    QDir().mkpath(dir);
    const QString ini = dir + QStringLiteral("Artiste - Album.ini");
    // A damaged count: it cannot run past the lines.
    writeFile(ini, "artist=Artiste\r\n\r\nNUMTRACKS=2000000000\r\n0= B \r\n1=a\r\n");
    // The count of 2000000000 is cut down to the number of read lines, so four entries exist.
    // Entries 2 and 3 have no line and read as empty. " B " is trimmed, and the uppercase
    // NUMTRACKS key is still taken as the count.
    const AlbumIni read = readAlbumIni(ini);
    EXPECT_EQ(read.lines.size(), 4);
    EXPECT_EQ(read.numTracks, 4);
    EXPECT_EQ(albumTrackEntries(read), (QStringList{QStringLiteral("B"), QStringLiteral("a"), QString(), QString()}));

    struct Case {
        const char *what;
        QByteArray file;
        QStringList listed, expected;
    };
    const QString a = dir + QStringLiteral("a.mp3"), b = dir + QStringLiteral("b.mp3"), B = dir + QStringLiteral("B.ogg"),
                  c = dir + QStringLiteral("c.mp3");
    // The entries come first, in entry order, then the unlisted files in listing order. "B"
    // matches B.ogg but not b.mp3, ignoring the extension. A repeated entry is used once. With no
    // count, or a negative one, no entry is taken, even when an "0=" line exists.
    const Case cases[] = {
        {"entries first, the rest in listing order", "numtracks=2\r\n0=c\r\n1=a\r\n", {a, b, c}, {c, a, b}},
        {"names compared exactly", "numtracks=1\r\n0=B\r\n", {a, b, B}, {B, a, b}},
        {"a file taken once", "numtracks=2\r\n0=a\r\n1=a\r\n", {a, b}, {a, b}},
        {"no count: listing order", "0=c\r\n", {a, c}, {a, c}},
        {"a negative count", "numtracks=-3\r\n0=c\r\n", {a, c}, {a, c}},
    };
    for (const Case &k : cases) {
        writeFile(ini, k.file);
        EXPECT_EQ(albumOrder(readAlbumIni(ini), k.listed), k.expected) << k.what;
    }
}

TEST_F(AlbumTest, RenamedSongFollowsInTheAlbumFileAndMovedOutSongLeavesIt)
{
    const QString dir = src + QStringLiteral("Artiste - Album.MAlb/");
    QDir().mkpath(dir);
    const QString ini = dir + QStringLiteral("Artiste - Album.ini");
    writeFile(ini, "artist=Artiste\r\ntitle=Album\r\nnumtracks=3\r\nimg_default=x.jpg\r\n0=Un\r\n1=Titre\r\n2=Trois\r\n");
    const QString titre = writeFile(dir + QStringLiteral("Titre.mp3"), "T");
    // Only the matching entry line changes; the other keys, including img_default, keep their
    // bytes and order.
    EXPECT_EQ(renameWithFollowUp(titre, dir + QStringLiteral("Deux.mp3"), FollowUpFlags{true, true}), 0);
    EXPECT_EQ(readFile(ini), "artist=Artiste\r\ntitle=Album\r\nnumtracks=3\r\nimg_default=x.jpg\r\n0=Un\r\n1=Deux\r\n2=Trois\r\n");
    // Without the playlist option the album file is left alone.
    EXPECT_EQ(renameWithFollowUp(dir + QStringLiteral("Deux.mp3"), titre, FollowUpFlags{true, false}), 0);
    EXPECT_EQ(readFile(ini), "artist=Artiste\r\ntitle=Album\r\nnumtracks=3\r\nimg_default=x.jpg\r\n0=Un\r\n1=Deux\r\n2=Trois\r\n");

    // Moved out to another directory: the entry goes, the others move up and are numbered from 0.
    EXPECT_TRUE(removeSongFromAlbumIni(ini, QStringLiteral("deux")));
    EXPECT_EQ(readFile(ini), "artist=Artiste\r\ntitle=Album\r\nnumtracks= 2\r\nimg_default=x.jpg\r\n0=Un\r\n1=Trois\r\n");
    const QByteArray before = readFile(ini);
    // Removing a name that has no entry still reports success and leaves the bytes as they were.
    EXPECT_TRUE(removeSongFromAlbumIni(ini, QStringLiteral("Absent")));
    EXPECT_EQ(readFile(ini), before);
}

TEST_F(AlbumTest, AFailedRewriteOfTheAlbumFileLeavesItAsItWasAndIsReported)
{
    const QString dir = src + QStringLiteral("Artiste - Album.MAlb/");
    QDir().mkpath(dir);
    const QString ini = dir + QStringLiteral("Artiste - Album.ini");
    const QByteArray before = "artist=Artiste\r\ntitle=Album\r\nnumtracks=2\r\n0=Un\r\n1=Deux\r\n";
    writeFile(ini, before);
    // From here on, every atomic write of the album file fails. Each of the three writers must
    // report the failure with its own text and keep the old content.
    setAtomicWriteFailureHook([ini](const QString &path) { return path == ini; });
    EXPECT_FALSE(renameSongInAlbumIni(dir + QStringLiteral("Un.mp3"), dir + QStringLiteral("Uno.mp3")));
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("RepAlbumINI_ModifNomChanson")));
    EXPECT_FALSE(removeSongFromAlbumIni(ini, QStringLiteral("Un")));
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("SaveTab_FichierTexte")));
    AlbumInfo info(dir, true, {});
    info.moveUp({1});
    // The dialog's save returns true even though the write failed; the failure shows only through
    // the box.
    EXPECT_TRUE(info.save());
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("BtnEnregistrer_Click")));
    setAtomicWriteFailureHook({});
    EXPECT_EQ(readFile(ini), before);
    // Hidden files are listed too, so any temporary file left by the failed writes would show up
    // here.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Artiste - Album.ini")});
}

TEST_F(AlbumTest, MoveOutOfAlbumNamesTheFileAfterItsAlbumAgain)
{
    const QString dir = src + QStringLiteral("Artiste - Album.MAlb/"), out = root + QStringLiteral("Autre/");
    QDir().mkpath(dir);
    QDir().mkpath(out);
    const QString ini = dir + QStringLiteral("Artiste - Album.ini");
    writeFile(ini, "artist=Artiste\r\ntitle=Album\r\nnumtracks=2\r\n0=Titre\r\n1=Fin\r\n");
    const QString titre = writeFile(dir + QStringLiteral("Titre.mp3"), "T");
    // The prompter's queued directory answers the request for a destination.
    fakes.prompter.files.push_back(out);
    // The return value counts the files actually moved: Titre moves, and the absent file costs one
    // box and is skipped. The moved file is named "artist - album - title", and the album file
    // drops its entry and renumbers.
    EXPECT_EQ(moveOutOfAlbum({titre, dir + QStringLiteral("Absent.mp3")}, host()), 1);
    EXPECT_EQ(readFile(out + QStringLiteral("Artiste - Album - Titre.mp3")), "T");
    EXPECT_EQ(readFile(ini), "artist=Artiste\r\ntitle=Album\r\nnumtracks= 1\r\n0=Fin\r\n");
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Le fichier suivant n'existe pas.")));
    // A configured media directory is refused.
    const QString fin = writeFile(dir + QStringLiteral("Fin.mp3"), "F");
    // src is one of the host's media directories, so choosing it refuses the move: 0 files moved
    // and Fin stays.
    fakes.prompter.files.push_back(src);
    EXPECT_EQ(moveOutOfAlbum({fin}, host()), 0);
    EXPECT_TRUE(QFileInfo::exists(fin));
}

TEST_F(AlbumTest, AlbumInfoDialogRules)
{
    const QString dir = src + QStringLiteral("Artiste - Album.MAlb/");
    QDir().mkpath(dir);
    const QString ini = dir + QStringLiteral("Artiste - Album.ini");
    writeFile(ini, "artist=Artiste\r\ntitle=Album\r\nnumtracks=2\r\nmodified=True\r\nlabel=X\r\n0=Un\r\n1=Deux\r\n");
    AlbumInfo info(dir, true, {});
    EXPECT_EQ(info.caption(), QStringLiteral("Info album"));
    EXPECT_EQ(info.titles(), (QStringList{QStringLiteral("Un"), QStringLiteral("Deux")}));
    // The four shown rows are artist, title, numtracks and label. Row 3 is the label, as the later
    // edit that writes label=Y shows.
    ASSERT_EQ(info.general().size(), 4); // "modified" is not shown
    EXPECT_TRUE(info.movesEnabled());    // ... but lets the titles move
    EXPECT_FALSE(info.changeEnabled(0));
    EXPECT_FALSE(info.changeEnabled(2));
    EXPECT_TRUE(info.changeEnabled(3));

    struct Case {
        const char *what;
        AlbumKeyEdit edit;
        bool closes;
    };
    // Row -1 means adding a key. The result says whether the editor closes: keys that are empty,
    // already present in any case, numeric like the track entries, or holding "=" keep it open.
    const Case cases[] = {
        {"an empty key", {QString(), QStringLiteral("v"), false}, false},
        {"a key already there, other case", {QStringLiteral("LABEL"), QStringLiteral("v"), false}, false},
        {"a track key", {QStringLiteral("1"), QStringLiteral("v"), false}, false},
        {"a key holding the separator", {QStringLiteral("a=b"), QStringLiteral("v"), false}, false},
        {"a new key", {QStringLiteral("genre"), QStringLiteral("Jazz"), false}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(info.applyEditor(c.edit, -1), c.closes) << c.what;
    AlbumKeyEdit change = info.changeEditor(3);
    EXPECT_TRUE(change.changeMode);
    EXPECT_FALSE(change.keyEnabled());
    change.value = QStringLiteral("Y");
    EXPECT_TRUE(info.applyEditor(change, 3));
    // Moving row 1 up returns the new selection, row 0. The save writes the hidden key after the
    // shown ones and the track entries last, in their new order.
    EXPECT_EQ(info.moveUp({1}), QList<int>{0});
    EXPECT_TRUE(info.save());
    EXPECT_EQ(readFile(ini), "artist=Artiste\r\ntitle=Album\r\nnumtracks=2\r\nlabel=Y\r\ngenre=Jazz\r\nmodified=True\r\n"
                             "0=Deux\r\n1=Un\r\n");

    // Without the right to edit: nothing moves, nothing is saved.
    AlbumInfo readOnly(dir, false, {});
    EXPECT_FALSE(readOnly.movesEnabled());
    EXPECT_FALSE(readOnly.save());
}

TEST_F(AlbumTest, CreationFromTheListedFilesWritesTheAlbumFile)
{
    // The track tags, not the names, give the order: "1" puts Un first, and "2/2" is read as track
    // 2, so the album file lists Un then Deux.
    list = {writeFile(src + QStringLiteral("Artiste - Album - Deux.mp3"), withTrack("2/2")),
            writeFile(src + QStringLiteral("Artiste - Album - Un.mp3"), withTrack("1"))};
    const QStringList sources = list;
    // The queued answer picks root as the parent of the new album directory.
    fakes.prompter.files.push_back(root);
    EXPECT_EQ(createAlbumDirectory(albumNode, host()), AlbumCreation::Done);

    const QString dir = root + QStringLiteral("Artiste - Album.MAlb/");
    // Inside the album directory each file keeps only its title as its name; the sources are gone.
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("Deux.mp3")).isFile());
    for (const QString &f : sources)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(list, (QStringList{dir + QStringLiteral("Un.mp3"), dir + QStringLiteral("Deux.mp3")}));
    EXPECT_EQ(readFile(dir + QStringLiteral("Artiste - Album.ini")),
              QByteArray("artist=Artiste\r\ntitle=Album\r\nnumtracks=2\r\n0=Un\r\n1=Deux\r\n"));
    QStringList texts;
    for (const BoxRecord &b : fakes.prompter.boxes)
        texts << b.text;
    // Exactly four boxes: the confirmation whose full text is checked, then three informational
    // boxes.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0], QStringLiteral("Artiste  : Artiste\nAlbum   : Album\nNb chansons ou fichiers : 2\n\n"
                                       "Nom Répertoire-Album : Artiste - Album.MAlb/\nNom répertoire parent : ")
                            + root + QStringLiteral("\nExemple du nom de fichier : Deux.mp3\n\nExemple du nom entier de "
                                                    "fichier, y compris répertoire(s) :              \n   ")
                            + dir + QStringLiteral("Deux.mp3\n\nLa procédure va déplacer les fichiers de l'album en les "
                                                   "renommant\net en créant un nouveau répertoire.\nContinuer la procédure?"));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Félicitations")));
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("Pour votre information")));
    EXPECT_TRUE(texts[3].startsWith(QStringLiteral("La création du Répertoire-Album s'est terminée avec succés.")));
    // The selector is rebuilt once, busy is set and then cleared, and the last status is empty.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_EQ(status.constLast(), QString());
}

TEST_F(AlbumTest, CreationOfACompilationNamesEachFileAfterItsArtist)
{
    // Two artists under one album name that differs only in case form a single compilation.
    list = {writeFile(src + QStringLiteral("A1 - Album - T1.mp3"), "1"), writeFile(src + QStringLiteral("A2 - album - T2.mp3"), "2"),
            writeFile(src + QStringLiteral("A1 - Album - T3.mp3"), "3")};
    fakes.prompter.files.push_back(root);
    // With this script of answers, each file is named "artist - title", the directory is "Compil -
    // Album", and the selector is not rebuilt.
    fakes.prompter.answers = {Answer::Yes, Answer::Ok, Answer::No};
    EXPECT_EQ(createAlbumDirectory(albumNode, host()), AlbumCreation::Done);
    const QString dir = root + QStringLiteral("Compil - Album.MAlb/");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("A1 - T1.mp3"), QStringLiteral("A1 - T3.mp3"), QStringLiteral("A2 - T2.mp3"),
                           QStringLiteral("Compil - Album.ini")}));
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(AlbumTest, CreationRefusals)
{
    struct Case {
        const char *what;
        QStringList names;
        AlbumNodeChoice node;
        QString message;
    };
    // "no artist" names have only two parts, so their album is the unknown text, which gives the
    // empty-name message. In the last case both files would become "1.mp3".
    const Case cases[] = {
        {"no album node", {QStringLiteral("A - B - 1.mp3"), QStringLiteral("A - B - 2.mp3")}, {}, QStringLiteral("Aucun album n'est précisé.")},
        {"the unknown album", {QStringLiteral("A - B - 1.mp3"), QStringLiteral("A - B - 2.mp3")},
         {true, true, true, unknownAlbumText()}, QStringLiteral("Album inconnu.")},
        {"too few files", {QStringLiteral("A - B - 1.mp3")}, albumNode,
         QStringLiteral("Suivant configuration, le nombre minimum de fichier média doit être de 2 !")},
        {"two albums", {QStringLiteral("A - B - 1.mp3"), QStringLiteral("A - C - 2.mp3")}, albumNode,
         QStringLiteral("L'album que vous voulez créer contient plusieurs noms d'albums différents !")},
        {"no artist", {QStringLiteral("B - 1.mp3"), QStringLiteral("B - 2.mp3")}, albumNode,
         QStringLiteral("Nom d'album vide !")},
        {"two files would take one name", {QStringLiteral("A - B - 1.mp3"), QStringLiteral("Sub/A - B - 1.mp3")}, albumNode,
         QStringLiteral("Le fichier suivant existe déjà !")},
    };
    // Each case starts from new files, no boxes and one queued directory. A refusal must leave
    // every listed file in place.
    for (const Case &c : cases) {
        list.clear();
        for (const QString &n : c.names)
            list << writeFile(src + n, "x");
        fakes.prompter.boxes.clear();
        fakes.prompter.files = {root};
        EXPECT_EQ(createAlbumDirectory(c.node, host()), AlbumCreation::Refused) << c.what;
        ASSERT_FALSE(fakes.prompter.boxes.empty()) << c.what;
        EXPECT_TRUE(fakes.prompter.last().text.contains(c.message)) << c.what << " " << fakes.prompter.last().text.toStdString();
        for (const QString &f : std::as_const(list))
            EXPECT_TRUE(QFileInfo(f).isFile()) << c.what;
    }
    // The leftover files of the last case are listed again; with the option off, the command
    // refuses before looking at them.
    config().set(u"GlobSecuRepAlbum_Cree", false);
    EXPECT_EQ(createAlbumDirectory(albumNode, host()), AlbumCreation::Refused);
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Création/modification d'un Répertoire-Album")));
}

// Names that say artist and title only: the album comes from the ID3v2 tag, else the ID3v1 block, or
// from the Ogg comments; files whose tags do not give it either are named in the refusal.
TEST_F(AlbumTest, AnAlbumMissingFromTheNamesIsTakenFromTheTags)
{
    if (!haveMutagen() || !haveTool(QStringLiteral("oggenc")) || !haveTool(QStringLiteral("sox")))
        GTEST_SKIP() << "mutagen, oggenc or sox missing";
    // 512 zero bytes stand in for audio; only the tags written below matter.
    const QString un = writeFile(src + QStringLiteral("Groupe - Un.mp3"), QByteArray(512, '\0'));
    const QString deux = writeFile(src + QStringLiteral("Groupe - Deux.mp3"), QByteArray(512, '\0'));
    const QString quatre = writeFile(src + QStringLiteral("Groupe - Quatre.mp3"), QByteArray(512, '\0'));
    const QString wav = root + QStringLiteral("silence.wav"), trois = src + QStringLiteral("Groupe - Trois.ogg");
    ASSERT_TRUE(runTool(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
                                                QStringLiteral("1"), wav, QStringLiteral("synth"), QStringLiteral("0.2"),
                                                QStringLiteral("sine"), QStringLiteral("440")}));
    ASSERT_TRUE(runTool(QStringLiteral("oggenc"), {QStringLiteral("-Q"), QStringLiteral("-o"), trois, wav}));
    // Un: the ID3v2 album before another one in the ID3v1 block; Deux: the ID3v1 block alone; Trois: the
    // Ogg comment; Quatre: no tag.
    ASSERT_TRUE(runPython(QStringLiteral("import sys\n"
                                         "from mutagen.id3 import ID3, TALB\n"
                                         "from mutagen.oggvorbis import OggVorbis\n"
                                         "t = ID3()\n"
                                         "t.add(TALB(encoding=3, text='Été indien'))\n"
                                         "t.save(sys.argv[1], v1=0)\n"
                                         "def v1(path, album):\n"
                                         "    b = bytearray(128); b[0:3] = b'TAG'; b[63:63 + len(album)] = album\n"
                                         "    open(path, 'ab').write(bytes(b))\n"
                                         "v1(sys.argv[1], b'Autre')\n"
                                         "v1(sys.argv[2], b'Ete indien')\n"
                                         "o = OggVorbis(sys.argv[3]); o['ALBUM'] = 'Été indien'; o.save()\n"),
                          {un, deux, trois}));

    // Deux's ID3v1 album is another spelling: two albums.
    list = {un, trois, deux};
    fakes.prompter.files = {root};
    EXPECT_EQ(createAlbumDirectory(albumNode, host()), AlbumCreation::Refused);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Création d'un Répertoire-Album :\n\nL'album que vous "
                                                         "voulez créer contient plusieurs noms d'albums différents !"));

    // A file whose tags say nothing is named.
    list = {un, quatre, trois};
    fakes.prompter.boxes.clear();
    EXPECT_EQ(createAlbumDirectory(albumNode, host()), AlbumCreation::Refused);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Création d'un Répertoire-Album :\n\nNom d'album vide !\n"
                                                         "Ni le nom ni les tags de ces fichiers ne donnent leur album :\n")
                                              + quatre);
    EXPECT_TRUE(QFileInfo(quatre).isFile());

    // ID3v2 and Ogg agree: the album directory takes that album.
    list = {un, trois};
    fakes.prompter.boxes.clear();
    fakes.prompter.files = {root};
    fakes.prompter.answers = {Answer::Yes, Answer::Ok, Answer::No};
    EXPECT_EQ(createAlbumDirectory(albumNode, host()), AlbumCreation::Done);
    const QString dir = root + QStringLiteral("Groupe - Été indien.MAlb/");
    EXPECT_EQ(QDir(dir).entryList({QStringLiteral("*.mp3"), QStringLiteral("*.ogg")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Trois.ogg"), QStringLiteral("Un.mp3")}));
    EXPECT_FALSE(QFileInfo::exists(un));

    // Deux alone and a file of the same ID3v1 album in its name.
    const QString cinq = writeFile(src + QStringLiteral("Groupe - Ete indien - Cinq.mp3"), "5");
    list = {deux, cinq};
    fakes.prompter.files = {root};
    fakes.prompter.answers = {Answer::Yes, Answer::Ok, Answer::No};
    EXPECT_EQ(createAlbumDirectory(albumNode, host()), AlbumCreation::Done);
    EXPECT_EQ(QDir(root + QStringLiteral("Groupe - Ete indien.MAlb/")).entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Cinq.mp3"), QStringLiteral("Deux.mp3")}));
}

TEST_F(AlbumTest, AFileThatCannotTakeItsTemporaryNameGivesTheOthersTheirNamesBack)
{
    list = {writeFile(src + QStringLiteral("A - B - 1.mp3"), "1"), writeFile(src + QStringLiteral("A - B - 2.mp3"), "2"),
            writeFile(src + QStringLiteral("A - B - 3.mp3"), "3")};
    // The second file's temporary name is taken: it counts as in use.
    writeFile(list[1] + QStringLiteral(".BPY_REN"), "other");
    fakes.prompter.files.push_back(root);
    EXPECT_EQ(createAlbumDirectory(albumNode, host()), AlbumCreation::Failed);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Procédure : Création d'un Répertoire-Album :\n\nLe fichier '") + list[1]
                  + QStringLiteral("' est actuellement en lecture ou utilisé par un autre programme"));
    EXPECT_EQ(readFile(list[0]), "1");
    EXPECT_EQ(readFile(list[1]), "2");
    EXPECT_EQ(readFile(list[2]), "3");
    // The foreign file under the temporary name is left untouched, and no album directory remains.
    EXPECT_EQ(readFile(list[1] + QStringLiteral(".BPY_REN")), "other");
    EXPECT_FALSE(QFileInfo::exists(list[0] + QStringLiteral(".BPY_REN")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("A - B.MAlb")));
}

TEST_F(AlbumTest, AFailureInTheMiddleLeavesNoTemporaryNameAndIsNotCalledASuccess)
{
    list = {writeFile(src + QStringLiteral("A - B - 1.mp3"), "1"), writeFile(src + QStringLiteral("A - B - 2.mp3"), "2"),
            writeFile(src + QStringLiteral("A - B - 3.mp3"), "3")};
    const QStringList original = list;
    const QString dir = root + QStringLiteral("A - B.MAlb/");
    // While the second file moves, another program puts a file under its new name.
    onStatus = [&](const QString &t) {
        if (t.startsWith(QStringLiteral("Déplacement 2/3")))
            writeFile(dir + QStringLiteral("2.mp3"), "intrus");
    };
    fakes.prompter.files.push_back(root);
    // Files 1 and 3 still arrive, file 2 stays at its source, and the result is Incomplete rather
    // than Done.
    EXPECT_EQ(createAlbumDirectory(albumNode, host()), AlbumCreation::Incomplete);
    EXPECT_EQ(readFile(dir + QStringLiteral("1.mp3")), "1");
    EXPECT_EQ(readFile(dir + QStringLiteral("3.mp3")), "3");
    EXPECT_EQ(readFile(dir + QStringLiteral("2.mp3")), "intrus");
    EXPECT_EQ(readFile(original[1]), "2");
    for (const QString &f : original)
        EXPECT_FALSE(QFileInfo::exists(f + QStringLiteral(".BPY_REN"))) << f.toStdString();
    // No box may claim success, and the last one names the file left behind with the exclamation
    // icon.
    for (const BoxRecord &b : fakes.prompter.boxes)
        EXPECT_FALSE(b.text.contains(QStringLiteral("avec succés"))) << b.text.toStdString();
    EXPECT_TRUE(fakes.prompter.last().text.contains(original[1]));
    EXPECT_EQ(fakes.prompter.last().icon(), int(Box::Exclamation));
}

TEST(AlbumTrackOrder, Table)
{
    const QStringList f{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    struct Case {
        const char *what;
        QList<int> tracks;
        QStringList expected;
        bool error;
    };
    // Worked case: a is track 3, b is 1 and c is 2, giving b, c, a. A place left empty, a number
    // above the count, or a zero gives an empty list. A -1 from the reader also sets the error
    // flag.
    const Case cases[] = {
        {"every place filled", {3, 1, 2}, {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}, false},
        {"two files with number 1 leave a place empty", {1, 1, 2}, {}, false},
        {"a number above the count", {1, 2, 4}, {}, false},
        {"no number", {0, 1, 2}, {}, false},
        {"a read error", {1, -1, 2}, {}, true},
    };
    for (const Case &c : cases) {
        bool error = false;
        qsizetype k = 0;
        // The reader answers file by file in list order, using k as the cursor into the case's
        // numbers.
        const QStringList got = trackOrder(f, [&](const QString &) { return c.tracks.at(k++); }, &error);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST_F(AlbumTest, BatchRenameJoinsOnlyTheKnownParts)
{
    const QString a = writeFile(src + QStringLiteral("Vieux - Album - T1.mp3"), "1");
    const QString b = writeFile(src + QStringLiteral("Vieux - T2.mp3"), "2");        // no album
    const QString c = writeFile(src + QStringLiteral("Autre - Album - T3.mp3"), "3"); // another artist
    BatchRename r(true, QStringLiteral("Vieux"));
    EXPECT_EQ(r.caption(), QStringLiteral("Renommer un artiste"));
    // An empty name, a bare separator and a name with a slash are each refused with a "Mauvaise
    // valeur" box, and nothing is renamed.
    for (const char *bad : {"", " - ", "a/b"}) {
        r.setNewName(QString::fromUtf8(bad));
        EXPECT_FALSE(r.save({a, b, c}, partsOf)) << bad;
        EXPECT_TRUE(fakes.prompter.last().text.startsWith(QStringLiteral("Procédure : Renommer un champ ARTISTE\nMauvaise valeur : '")));
    }
    // The surrounding spaces are trimmed. The two-part name b is renamed too, while c, by another
    // artist, is left alone.
    r.setNewName(QStringLiteral(" Neuf "));
    EXPECT_TRUE(r.save({a, b, c}, partsOf));
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(readFile(src + QStringLiteral("Neuf - Album - T1.mp3")), "1");
    EXPECT_EQ(readFile(src + QStringLiteral("Neuf - T2.mp3")), "2");
    EXPECT_EQ(readFile(c), "3");

    // A file in an album directory stops the command.
    const QString dir = src + QStringLiteral("X - Album.MAlb/");
    const QString d = writeFile(dir + QStringLiteral("T4.mp3"), "4");
    BatchRename album(false, QStringLiteral("Album"));
    album.setNewName(QStringLiteral("Disque"));
    // save returns true but succeeded() is false: the file inside an album directory stops the
    // whole command before any rename, so even the loose file keeps its name.
    EXPECT_TRUE(album.save({d, src + QStringLiteral("Neuf - Album - T1.mp3")}, partsOf));
    EXPECT_FALSE(album.succeeded());
    EXPECT_TRUE(fakes.prompter.last().text.contains(QStringLiteral("Cette procédure n'est pas encore développée.")));
    EXPECT_EQ(readFile(d), "4");
    EXPECT_TRUE(QFileInfo::exists(src + QStringLiteral("Neuf - Album - T1.mp3")));
}

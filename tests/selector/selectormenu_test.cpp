// The selector's pop-up menu rules (node kind and settings -> the entries shown, enabled and checked),
// the kind of every node of a built tree with its icons, and which nodes a double click may play.
#include "config/configuration.h"
#include "config/filetypes.h"
#include "selector/selectormenu.h"
#include "selector/selectormodel.h"
#include "support/fakes.h"
#include "support/qtprint.h"
#include "support/tagfixtures.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace au;
using K = SelectorNodeKind;

namespace {

// The no-break space that several built node texts end with; the expected paths below append it so
// they match those texts exactly.
const QString nb = QStringLiteral("\u00A0");

// "-" stands for a separator.
struct Shown {
    // Captions in menu order, one list per flag, with each separator written as "-" so expected
    // lists can use sep in its place.
    QStringList visible, enabled, checked;
};
// Folds a built menu into the three lists, keeping the menu's order. Along the way it checks that
// no entry is enabled while hidden; a failure names the entry and the fold still goes on.
Shown shown(const std::vector<SelectorMenuEntry> &menu)
{
    Shown s;
    for (const SelectorMenuEntry &e : menu) {
        // A separator is named "-" whatever its caption holds, so all separators compare equal to
        // sep.
        const QString name = e.separator ? QStringLiteral("-") : e.caption;
        if (e.visible)
            s.visible << name;
        if (e.enabled)
            s.enabled << name;
        if (e.checked)
            s.checked << name;
        // The rule every menu must keep: enabled implies visible. The entry's name is streamed
        // into the failure message.
        EXPECT_TRUE(e.visible || !e.enabled) << name.toStdString();
    }
    return s;
}

const QString collapse = QStringLiteral("Réduire l'ar&borescence");
const QString expand = QStringLiteral("Dé&veloppe l'arborescence");
const QString refresh = QStringLiteral("Actuali&ser l'affichage");
// The tail that every case below expects, visible and enabled and never checked, whatever the node
// kind or settings.
const QStringList tree = {collapse, expand, refresh};

} // namespace

// Each case gives a node kind and the facts that differ from a common baseline, then lists the
// captions expected visible, enabled and checked. For example, an album directory loses only
// "&Jouer" from the enabled list once safeDelInProgress is false, while the entry stays visible.
TEST(SelectorMenu, EntriesShownEnabledAndCheckedByNodeAndSettings)
{
    const QString play = QStringLiteral("&Jouer"), info = QStringLiteral("&Infos album..."),
                  create = QStringLiteral("&Créer un Répertoire-Album (sous-répertoire de niveau 1)..."),
                  plInfo = QStringLiteral("&Info playlist..."), plEdit = QStringLiteral("&Editer..."),
                  plRename = QStringLiteral("Reno&mmer playlist"), plDelete = QStringLiteral("&Supprimer playlist"),
                  remove = QStringLiteral("&Supprimer le répertoire de la configuration"),
                  artistIndex = QStringLiteral("Affiche l'index alphabétique des artistes"),
                  renameArtist = QStringLiteral("Reno&mmer l'Artiste..."),
                  albumIndex = QStringLiteral("Affiche l'index alphabétique des albums"),
                  renameAlbum = QStringLiteral("Reno&mmer l'Album..."), sep = QStringLiteral("-");

    // One row of the table: a label for the trace, the facts handed to selectorMenu, and the three
    // expected caption lists.
    struct Case {
        const char *what;
        SelectorMenuFacts facts;
        Shown expected;
    };
    // Builds facts from a baseline of safeFile true, two media directories and a lineCount of 3,
    // then applies the case's change last, so a case overrides only what it names. For example,
    // "album with too few files" sets lineCount to 1, which keeps the create entry visible but
    // drops it from the enabled list.
    const auto facts = [](K kind, auto change) {
        SelectorMenuFacts f;
        f.kind = kind;
        f.safeFile = true;
        f.mediaDirCount = 2;
        f.lineCount = 3;
        change(f);
        return f;
    };
    // The change for cases that keep the baseline as it is.
    const auto same = [](SelectorMenuFacts &) {};
    const Case cases[] = {
        {"root", facts(K::Root, same), {tree, tree, {}}},
        {"album directory", facts(K::SubDirectory, [](auto &f) { f.albumDirectory = true; }),
         {QStringList{play, sep, info, sep} + tree, QStringList{play, info} + tree, {}}},
        {"album directory, the list in progress may not be replaced",
         facts(K::SubDirectory, [](auto &f) { f.albumDirectory = true; f.safeDelInProgress = false; }),
         {QStringList{play, sep, info, sep} + tree, QStringList{info} + tree, {}}},
        {"plain subdirectory", facts(K::SubDirectory, same), {tree, tree, {}}},
        {"album with enough files", facts(K::Album, same),
         {QStringList{create, albumIndex, renameAlbum, sep} + tree, QStringList{create, albumIndex, renameAlbum} + tree,
          {albumIndex}}},
        {"album with too few files", facts(K::Album, [](auto &f) { f.lineCount = 1; }),
         {QStringList{create, albumIndex, renameAlbum, sep} + tree, QStringList{albumIndex, renameAlbum} + tree,
          {albumIndex}}},
        {"album without the right on files, not grouped",
         facts(K::Album, [](auto &f) { f.safeFile = false; f.groupAlbums = false; }),
         {QStringList{albumIndex, renameAlbum, sep} + tree, QStringList{albumIndex} + tree, {}}},
        {"album in a tag mode", facts(K::Album, [](auto &f) { f.displayMode = 2; }),
         {QStringList{create, albumIndex, sep} + tree, QStringList{create, albumIndex} + tree, {albumIndex}}},
        {"album letter", facts(K::AlbumLetter, same),
         {QStringList{albumIndex, sep} + tree, QStringList{albumIndex} + tree, {albumIndex}}},
        {"playlist that may change", facts(K::Playlist, same),
         {QStringList{plInfo, plEdit, plRename, plDelete, sep} + tree,
          QStringList{plInfo, plEdit, plRename, plDelete} + tree, {}}},
        {"playlist the profile may not change",
         facts(K::Playlist, [](auto &f) { f.playlistMayChange = false; f.playlistNotProtected = false; }),
         {QStringList{plInfo, plEdit, plRename, plDelete, sep} + tree, QStringList{plInfo} + tree, {}}},
        {"protected playlist", facts(K::Playlist, [](auto &f) { f.playlistNotProtected = false; }),
         {QStringList{plInfo, plEdit, plRename, plDelete, sep} + tree, QStringList{plInfo, plRename} + tree, {}}},
        {"playlist while the playlist rights are off", facts(K::Playlist, [](auto &f) { f.safePlaylist = false; }),
         {QStringList{plInfo, plEdit, plRename, plDelete, sep} + tree,
          QStringList{plInfo, plRename, plDelete} + tree, {}}},
        {"media directory", facts(K::MediaDirectory, same), {QStringList{remove, sep} + tree, QStringList{remove} + tree, {}}},
        {"the only media directory", facts(K::MediaDirectory, [](auto &f) { f.mediaDirCount = 1; }), {tree, tree, {}}},
        {"media directory in a tag mode", facts(K::MediaDirectory, [](auto &f) { f.displayMode = 1; }), {tree, tree, {}}},
        {"media directory without the right on files", facts(K::MediaDirectory, [](auto &f) { f.safeFile = false; }),
         {QStringList{remove, sep} + tree, tree, {}}},
        {"media directory that is an album directory", facts(K::MediaDirectory, [](auto &f) { f.albumDirectory = true; }),
         {QStringList{play, sep, info, sep, remove, sep} + tree, QStringList{play, info, remove} + tree, {}}},
        {"all directories", facts(K::AllDirectories, same), {tree, tree, {}}},
        {"artists, not grouped", facts(K::ArtistPart, [](auto &f) { f.groupArtists = false; }),
         {QStringList{artistIndex, sep} + tree, QStringList{artistIndex} + tree, {}}},
        {"artist letter", facts(K::ArtistLetter, same),
         {QStringList{artistIndex, sep} + tree, QStringList{artistIndex} + tree, {artistIndex}}},
        {"artist", facts(K::Artist, same),
         {QStringList{artistIndex, renameArtist, sep} + tree, QStringList{artistIndex, renameArtist} + tree, {artistIndex}}},
        {"artist without the right on files", facts(K::Artist, [](auto &f) { f.safeFile = false; }),
         {QStringList{artistIndex, renameArtist, sep} + tree, QStringList{artistIndex} + tree, {artistIndex}}},
        {"artist in a tag mode", facts(K::Artist, [](auto &f) { f.displayMode = 1; }),
         {QStringList{artistIndex, sep} + tree, QStringList{artistIndex} + tree, {artistIndex}}},
        {"genre", facts(K::Genre, same), {tree, tree, {}}},
        {"CD drive", facts(K::CdDrive, same), {tree, tree, {}}},
        {"outside the nodes", facts(K::None, same), {tree, tree, {}}},
    };
    // SCOPED_TRACE tags every failure with the case label, so a wrong row can be told from the
    // others.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The three lists are compared separately, so a failure shows whether visibility, enabling
        // or checking went wrong.
        const Shown s = shown(selectorMenu(c.facts));
        EXPECT_EQ(s.visible, c.expected.visible);
        EXPECT_EQ(s.enabled, c.expected.enabled);
        EXPECT_EQ(s.checked, c.expected.checked);
    }
}

// Checks that SelectorMenuFacts::current copies each configuration key into its matching fact and
// passes the given kind through unchanged.
TEST(SelectorMenu, FactsComeFromTheRunningConfiguration)
{
    // Starts from defaults so settings left by another test cannot decide the outcome; the reset
    // at the end does the same for later tests.
    config().resetDefaults();
    config().set(u"SafeFileFM", true);
    config().set(u"SafeDelInProgress", false);
    config().set(u"Media_View_File", 2);
    config().set(u"RepAlbum_NbMinObjets", 5);
    config().set(u"TV_FM_FirstTrie_Artist", false);
    config().set(u"TV_FM_FirstTrie_Album", true);
    // The facts are read at this call, so every set above must come before it.
    const SelectorMenuFacts f = SelectorMenuFacts::current(K::Album);
    EXPECT_EQ(f.kind, K::Album);
    EXPECT_TRUE(f.safeFile);
    EXPECT_FALSE(f.safeDelInProgress);
    EXPECT_EQ(f.displayMode, 2);
    EXPECT_EQ(f.albumMinFiles, 5);
    EXPECT_FALSE(f.groupArtists);
    EXPECT_TRUE(f.groupAlbums);
    config().resetDefaults();
}

// Builds a real tree from files on disk. Each expected node is reached by its path of texts, and
// its kind, its two icon roles and whether a double click plays it are checked.
TEST(SelectorMenu, EveryNodeOfABuiltTreeHasItsKindItsIconsAndItsDoubleClick)
{
    config().resetDefaults();
    buildFileTypeLists(QStringList(), QStringList());
    // Needs mutagen to write tags and working mp3 bytes; without them the test is skipped, not
    // failed.
    if (!test::haveMutagen() || test::plainMp3Bytes().isEmpty())
        GTEST_SKIP() << "mutagen and lame are needed";
    // The media directory path keeps a trailing "/", and the media directory node's text must
    // equal it, which is why paths below join it with a further "/".
    const QString music = test::freshDir(QStringLiteral("music")) + u'/';
    const QString album = music + QStringLiteral("Zaz - Recto/");
    ASSERT_FALSE(test::makeMp3(album + QStringLiteral("Un.mp3")).isEmpty());
    test::writeFile(album + QStringLiteral("Zaz - Recto.ini"), "[Album]\r\n");
    test::writeFile(album + QStringLiteral("Zaz - Recto.m3u"), "Un.mp3\r\n");
    // Writes ID3v2.3 artist, album, genre and year frames with no v1 tag. These values are what
    // the Artiste Z/Zaz, Album R/Recto, Genres Rock and Années 2010 nodes are expected to show.
    ASSERT_TRUE(test::runPython(QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TPE1, TALB, TCON, TYER\n"
                                               "t = ID3()\n"
                                               "for c, v in ((TPE1, 'Zaz'), (TALB, 'Recto'), (TCON, 'Rock'), (TYER, '2010')):\n"
                                               "    t.add(c(encoding=1, text=v))\n"
                                               "t.save(sys.argv[1], v2_version=3, v1=0)\n"),
                                {album + QStringLiteral("Un.mp3")}));
    ASSERT_FALSE(test::makeMp3(music + QStringLiteral("Sans tag.mp3")).isEmpty());
    test::writeFile(music + QStringLiteral("clip.avi"), "x");
    test::writeFile(music + QStringLiteral("notes.txt"), "x");
    test::writeFile(music + QStringLiteral("b.wav"), "x");
    // A separate playlist directory whose Soir.m3u is expected as the Soir node under PlayList.
    const QString lists = test::freshDir(QStringLiteral("lists")) + u'/';
    test::writeFile(lists + QStringLiteral("Soir.m3u"), "a.mp3\r\n");

    // Starts from the running options and overrides only what this tree needs. The single CD drive
    // with cdMenu on yields the CD Rom node and its /dev/sr0 child.
    SelectorOptions o = SelectorOptions::current();
    o.mode = ModeTagV2;
    o.viewPath = true;
    o.mediaDirs = {music};
    o.filter = QStringLiteral("*.mp3;*.wav;*.avi;*.txt");
    o.playlistDir = lists;
    o.savedBranches.clear();
    o.cdMenu = true;
    o.cdDrives = {QStringLiteral("/dev/sr0")};
    SelectorModel m;
    // The build has to succeed, or none of the node checks below can run.
    ASSERT_TRUE(m.build(o, false, true));

    // icon and selectedIcon are the values expected in IconRole and SelectedIconRole; plays is
    // what doubleClickPlays must answer for the kind.
    struct Case {
        QString path; // node texts from the root, "/" between
        K kind;
        int icon, selectedIcon;
        bool plays;
    };
    // The root text ends in a plain space, while the others join it as root plus "/" plus a child
    // text.
    const QString root = QStringLiteral("Global ");
    const QString dirs = root + QStringLiteral("/Répertoire") + nb;
    const QString types = root + QStringLiteral("/Type média") + nb;
    // Path texts are copied exactly, trailing spaces and no-break spaces included. "CD Rom
    // //dev/sr0" is the "/" separator followed by the drive's own text.
    const Case cases[] = {
        {root, K::Root, 1, 1, false},
        {root + QStringLiteral("/PlayList "), K::PlaylistPart, 4, 4, false},
        {root + QStringLiteral("/PlayList /Soir"), K::Playlist, 4, 5, true},
        {dirs, K::DirectoryPart, 2, 2, false},
        {dirs + u'/' + music, K::MediaDirectory, 2, 3, true},
        {dirs + u'/' + music + QStringLiteral("/Zaz - Recto"), K::SubDirectory, 7, 7, true},
        {dirs + QStringLiteral("/Tous") + nb, K::AllDirectories, 2, 3, true},
        {types, K::TypePart, 10, 10, false},
        {types + QStringLiteral("/Audio") + nb, K::AudioPart, 11, 11, false},
        {types + QStringLiteral("/Audio") + nb + QStringLiteral("/mp3"), K::Extension, 11, 11, true},
        {types + QStringLiteral("/Audio") + nb + QStringLiteral("/Tous les Audios") + nb, K::AllOfType, 11, 11, true},
        {types + QStringLiteral("/Vidéo") + nb, K::VideoPart, 12, 12, false},
        {types + QStringLiteral("/Vidéo") + nb + QStringLiteral("/avi"), K::Extension, 12, 12, true},
        {types + QStringLiteral("/Autres") + nb, K::OtherPart, 10, 10, false},
        {types + QStringLiteral("/Autres") + nb + QStringLiteral("/txt"), K::Extension, 10, 10, true},
        {root + QStringLiteral("/Artiste") + nb, K::ArtistPart, 6, 6, false},
        {root + QStringLiteral("/Artiste") + nb + QStringLiteral("/Z"), K::ArtistLetter, 6, 6, false},
        {root + QStringLiteral("/Artiste") + nb + QStringLiteral("/Z/Zaz"), K::Artist, 6, 6, true},
        {root + QStringLiteral("/Album") + nb, K::AlbumPart, 7, 7, false},
        {root + QStringLiteral("/Album") + nb + QStringLiteral("/R"), K::AlbumLetter, 7, 7, false},
        {root + QStringLiteral("/Album") + nb + QStringLiteral("/R/Recto"), K::Album, 7, 7, true},
        {root + QStringLiteral("/Genres "), K::GenrePart, 8, 8, false},
        {root + QStringLiteral("/Genres /Rock"), K::Genre, 8, 8, true},
        {root + QStringLiteral("/Années "), K::YearPart, 9, 9, false},
        {root + QStringLiteral("/Années /2010"), K::Year, 9, 9, true},
        {root + QStringLiteral("/CD Rom "), K::CdPart, 7, 7, false},
        {root + QStringLiteral("/CD Rom //dev/sr0"), K::CdDrive, 7, 7, false},
    };
    // Walks the texts from the root; a media directory's text holds "/" itself, so the longest child text
    // that the rest of the path starts with wins.
    const auto find = [&](const QString &path) -> QStandardItem * {
        // With path equal to root, rest is empty and the root itself is returned.
        QStandardItem *n = m.root();
        // Trace for root + "/PlayList /Soir": rest starts as "/PlayList /Soir". Then "PlayList
        // /Soir" matches the child "PlayList " and leaves "/Soir". Next "Soir" matches exactly,
        // rest becomes empty, and the Soir item is returned.
        QString rest = path.mid(root.size());
        while (n && !rest.isEmpty()) {
            // Drops the "/" that separates the parent's text from the child's.
            rest = rest.mid(1);
            QStandardItem *next = nullptr;
            for (int i = 0; i < n->rowCount(); ++i) {
                const QString t = n->child(i)->text();
                // A child matches when it is all that is left, or when it is followed by "/". The
                // size check keeps the longest match, so a shorter text that is also a prefix
                // cannot win.
                if ((rest == t || rest.startsWith(t + u'/')) && (!next || t.size() > next->text().size()))
                    next = n->child(i);
            }
            // When no child matches, n becomes null, the loop stops and null is returned, which
            // the ASSERT_NE below reports.
            n = next;
            if (n)
                rest = rest.mid(n->text().size());
        }
        return n;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QStandardItem *n = find(c.path);
        ASSERT_NE(n, nullptr);
        // The kind is read from the item itself, while doubleClickPlays below is given only the
        // kind.
        EXPECT_EQ(selectorNodeKind(n), c.kind);
        EXPECT_EQ(n->data(SelectorModel::IconRole).toInt(), c.icon);
        EXPECT_EQ(n->data(SelectorModel::SelectedIconRole).toInt(), c.selectedIcon);
        EXPECT_EQ(doubleClickPlays(c.kind), c.plays);
    }
    // A null item has kind None, the same kind the menu test uses for "outside the nodes".
    EXPECT_EQ(selectorNodeKind(nullptr), K::None);
    config().resetDefaults();
}

TEST(SelectorMenu, ACommandNotThereYetSaysSo)
{
    // The fake services record each box asked for, so the text, title and icon of the one shown
    // can be read back.
    test::FakeServices fakes;
    commandNotAvailableYet();
    // Exactly one box is expected; the checks on last() rely on it.
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Cette commande n'est pas encore disponible."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    EXPECT_EQ(fakes.prompter.last().icon(), int(Box::Information));
}

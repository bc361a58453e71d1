// The hierarchical selector in the running program: the double click that plays what a node lists, the
// index toggles and the refresh that keep the selected node, the removal of a media directory and the
// first steps of the batch rename from the pop-up menu, the commands whose work is not there yet, the
// CD drives' part, the pop-up menu drawn by the window and the icons of the tree.
#include "app/fileinfo.h"
#include "app/listcoordinator.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "app/selectorcommands.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "playback/playercontroller.h"
#include "selector/selectormodel.h"
#include "support/qtprint.h"
#include "support/testenv.h"
#include "ui/princip.h"
#include "ui/runningprogram.h"
#include "ui/selectoricons.h"
#include "ui/selectorview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QThread>
#include <gtest/gtest.h>

using namespace au;

namespace {

// Tests the hierarchical selector's commands in a running program whose fixture writes media
// files, a playlist and settings, then builds the selector tree. Each test finds nodes by stored
// key or by text and parent, selects and lists them through the fixture's click helper, then runs
// commands, menu entries or raw mouse events. It then checks the media list, the now-playing list,
// the player's file, the configuration and the messages recorded by the fake prompter. Several
// part and node texts end in the no-break space held here, so expected texts append it. Tests that
// swap a service, asker or reader put the default back before ending.
const QString nb = QStringLiteral("\u00A0");
const QString notYet = QStringLiteral("Cette commande n'est pas encore disponible.");

// Fixture that fills directories and configuration in its prepare hook and gives short access to
// the session's selector commands and model.
class SelectorCommandsTest : public test::RunningProgram {
protected:
    void prepare() override
    {
        // Canonical paths, so expected strings match the paths the program stores.
        music = canonicalDir(QStringLiteral("music"));
        other = canonicalDir(QStringLiteral("autre"));
        lists = canonicalDir(QStringLiteral("listes"));
        // Two Zaz files, one Alan and one without the artist separator; only Intro.mp3 ends under
        // the unknown artist, which is why that node lists a single file later.
        writeFiles(music, {"Zaz - Un.mp3", "Zaz - Deux.mp3", "Alan - Trois.mp3", "Intro.mp3"}, 16 * 1024);
        test::writeFile(other + QStringLiteral("Babx - Quatre.mp3"), QByteArray(16 * 1024, 'x'));
        // The playlist names Alan before Zaz, so playing it starts with Alan. Lines end in CRLF.
        test::writeFile(lists + QStringLiteral("soir.m3u"),
                        (music + QStringLiteral("Alan - Trois.mp3\r\n") + music + QStringLiteral("Zaz - Un.mp3\r\n")).toUtf8());
        config().set(u"Media_Path", QStringList{music});
        setCurrentMediaDirectory(music);
        config().set(u"Media_View_File", 0);
        config().set(u"Media_File_Filter", QStringLiteral("*.mp3"));
        config().set(u"Playlist_Path", lists);
        config().set(u"SafePlaylist", true);
        // Both indexes grouped by first letter, which creates letter nodes such as
        // ArtisteTVLettre|Z and AlbumTVLettre|<.
        config().set(u"TV_FM_FirstTrie_Artist", true);
        config().set(u"TV_FM_FirstTrie_Album", true);
        // Built after every setting, since the tree reflects the configuration at build time.
        session->buildSelector(true);
    }

    SelectorCommands &commands() { return session->selectorCommands(); }
    SelectorModel &tree() { return session->selector(); }
    QModelIndex key(const QString &k) { return tree().findKey(k); }
    // findKey looks up the node's stored key; findNode matches the displayed text under a parent
    // with the given text.
    QModelIndex node(const QString &text, const QString &parent) { return tree().findNode(text, parent); }
    // A click on the node as the tree makes it: selected, then its files listed.
    void click(const QModelIndex &n)
    {
        commands().select(n);
        session->selectorClicked(n);
    }
    // The file of the player's current media; empty while nothing has played.
    QString playing() { return session->player().MonPlayer().Filename(); }

    QString music, other, lists;
};

} // namespace

// Covers, in order, nodes that play nothing, the refusal for an unselected playlist, playing a
// playlist, the replace question for another node and the protected now-playing list.
TEST_F(SelectorCommandsTest, DoubleClickPlaysWhatTheNodeListsAfterTheQuestion)
{
    NowPlaying &np = session->nowPlaying();
    MediaList &list = session->mediaList();
    const QModelIndex soir = node(QStringLiteral("soir"), QStringLiteral("PlayList "));
    ASSERT_TRUE(soir.isValid());

    // Nodes that list nothing of their own play nothing, nor does an empty list.
    click(key(QStringLiteral("MediaPathTVNom|") + music));
    // The directory lists all four files, so the list is not empty while the silent nodes are
    // tried.
    ASSERT_EQ(list.count(), 4);
    const QModelIndex silent[] = {
        tree().root()->index(),
        node(QStringLiteral("PlayList "), QStringLiteral("Global ")),
        node(QStringLiteral("Répertoire") + nb, QStringLiteral("Global ")),
        node(QStringLiteral("Type média") + nb, QStringLiteral("Global ")),
        node(QStringLiteral("Audio") + nb, QStringLiteral("Type média") + nb),
        node(QStringLiteral("Artiste") + nb, QStringLiteral("Global ")),
        node(QStringLiteral("Album") + nb, QStringLiteral("Global ")),
        key(QStringLiteral("ArtisteTVLettre|Z")),
    };
    // No silent node may show a box or start playback; the checks after the soir double click
    // cover all of them at once.
    for (const QModelIndex &n : silent) {
        ASSERT_TRUE(n.isValid());
        commands().doubleClicked(n);
    }
    list.clear();
    // With the list empty, the double click stops before the selection check, so no box appears
    // even though soir is not selected.
    commands().doubleClicked(soir);
    EXPECT_EQ(np.count(), 0);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_TRUE(playing().isEmpty());

    // A playlist that is not the selected node is refused.
    click(soir);
    ASSERT_EQ(list.count(), 2);
    // Selecting the root leaves soir's two lines in the list while another node is the selected
    // one.
    commands().select(tree().root()->index());
    commands().doubleClicked(soir);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text,
              QStringLiteral("Veuillez sélectionner une playlist dans le sélecteur hiérarchique (à gauche)."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération impossible"));
    EXPECT_EQ(np.count(), 0);

    // Selected: its lines become the list, which plays from its first entry; the name shows.
    commands().select(soir);
    // Shows no new box; the count stays at the one refusal.
    commands().doubleClicked(soir);
    EXPECT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(np.GlobList(), (QStringList{music + QStringLiteral("Alan - Trois.mp3"), music + QStringLiteral("Zaz - Un.mp3")}));
    // current counts from 1, so the first entry gives 1.
    EXPECT_EQ(np.current(), 1);
    EXPECT_EQ(playing(), music + QStringLiteral("Alan - Trois.mp3"));
    EXPECT_EQ(list.panel(4), QStringLiteral("soir.m3u"));
    EXPECT_EQ(commands().lastPlayedPlaylist(), QStringLiteral("soir.m3u"));

    // Another node: the question first; No and Cancel keep the list, Yes replaces it.
    const QModelIndex zaz = key(QStringLiteral("ArtisteTVNom|Zaz"));
    click(zaz);
    ASSERT_EQ(list.count(), 2);
    const QStringList zazFiles = list.paths();
    // No and Cancel each add a question box; with the later Yes this makes 1 + 3 = 4 boxes.
    for (Answer a : {Answer::No, Answer::Cancel}) {
        fakes.prompter.answers.push_back(a);
        commands().doubleClicked(zaz);
        // The count in the question is that of the now-playing list, soir's two lines.
        EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Remplacer l' En cours existant (2 chansons) ?"));
        EXPECT_EQ(np.GlobList().first(), music + QStringLiteral("Alan - Trois.mp3"));
    }
    fakes.prompter.answers.push_back(Answer::Yes);
    commands().doubleClicked(zaz);
    EXPECT_EQ(fakes.prompter.boxes.size(), 4u);
    EXPECT_EQ(np.GlobList(), zazFiles);
    EXPECT_EQ(playing(), zazFiles.first());
    // Playing an artist node leaves the last played playlist unchanged.
    EXPECT_EQ(commands().lastPlayedPlaylist(), QStringLiteral("soir.m3u"));

    // With the list in progress protected, nothing is replaced.
    config().set(u"SafeDelInProgress", false);
    click(key(QStringLiteral("ArtisteTVNom|Alan")));
    commands().doubleClicked(key(QStringLiteral("ArtisteTVNom|Alan")));
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("La fonction Autorisation d'effacer l' En cours est désactivée :\n"
                                                         "Commande annulée."));
    EXPECT_EQ(np.GlobList(), zazFiles);
}

TEST_F(SelectorCommandsTest, IndexTogglesAndRefreshKeepTheSelectedNode)
{
    // Returns the selected node's text and its parent's text.
    const auto selected = [&] { return commands().selectedTexts(); };
    using Texts = std::pair<QString, QString>;
    click(key(QStringLiteral("ArtisteTVNom|Zaz")));
    ASSERT_EQ(selected(), (Texts{QStringLiteral("Zaz"), QStringLiteral("Z")}));

    // From the menu of the node, checked while grouped.
    const auto indexEntry = [&](SelectorMenuItem item) {
        for (const SelectorMenuEntry &e : commands().menuFor(commands().selectedNode()))
            if (e.item == item)
                return e;
        return SelectorMenuEntry{item, QString()};
    };
    EXPECT_TRUE(indexEntry(SelectorMenuItem::ArtistIndex).checked);
    // Turning the artist index off clears the flag and rebuilds the artists flat; the selection
    // follows Zaz, whose parent is now the part itself.
    commands().run(SelectorMenuItem::ArtistIndex);
    EXPECT_FALSE(config().flag(u"TV_FM_FirstTrie_Artist"));
    EXPECT_FALSE(indexEntry(SelectorMenuItem::ArtistIndex).checked);
    EXPECT_EQ(selected(), (Texts{QStringLiteral("Zaz"), QStringLiteral("Artiste") + nb}));
    const QStandardItem *artists = tree().part(QStringLiteral("Artiste") + nb);
    QStringList flat;
    for (int i = 0; i < artists->rowCount(); ++i)
        flat << artists->child(i)->text();
    // Flat order: the unknown artist first, then the names alphabetically.
    EXPECT_EQ(flat, (QStringList{QStringLiteral("<Inconnu>") + nb, QStringLiteral("Alan"), QStringLiteral("Zaz")}));
    // The albums stay grouped.
    EXPECT_TRUE(key(QStringLiteral("AlbumTVLettre|<")).isValid());

    commands().run(SelectorMenuItem::ArtistIndex);
    EXPECT_TRUE(config().flag(u"TV_FM_FirstTrie_Artist"));
    EXPECT_EQ(selected(), (Texts{QStringLiteral("Zaz"), QStringLiteral("Z")}));

    // A letter that goes with its grouping leaves its part selected.
    click(key(QStringLiteral("ArtisteTVLettre|A")));
    // The letter node disappears when the grouping goes, so the selection falls back to the
    // Artiste part. The second call brings the grouping back for the rest of the test.
    commands().toggleIndex(true);
    EXPECT_EQ(selected(), (Texts{QStringLiteral("Artiste") + nb, QStringLiteral("Global ")}));
    commands().toggleIndex(true);

    // The refresh reads every file again and selects the same node; "Actualis&er" does the same.
    click(key(QStringLiteral("ArtisteTVNom|Zaz")));
    // Written after the tree was built, so Babx can only appear if the refresh reads the disk
    // again.
    test::writeFile(music + QStringLiteral("Babx - Cinq.mp3"), QByteArray(16 * 1024, 'x'));
    commands().run(SelectorMenuItem::Refresh);
    EXPECT_TRUE(key(QStringLiteral("ArtisteTVNom|Babx")).isValid());
    EXPECT_EQ(selected(), (Texts{QStringLiteral("Zaz"), QStringLiteral("Z")}));
    test::writeFile(music + QStringLiteral("Camille - Six.mp3"), QByteArray(16 * 1024, 'x'));
    // Selects a node other than an artist, to check that the menu command keeps that one too.
    click(node(QStringLiteral("Tous") + nb, QStringLiteral("Répertoire") + nb));
    ASSERT_TRUE(session->princip().run(u"MNAffichageActualiser"));
    EXPECT_TRUE(key(QStringLiteral("ArtisteTVNom|Camille")).isValid());
    EXPECT_EQ(selected(), (Texts{QStringLiteral("Tous") + nb, QStringLiteral("Répertoire") + nb}));
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(SelectorCommandsTest, RenamingAnArtistOrAnAlbumStopsAtTheUnknownValue)
{
    MediaList &list = session->mediaList();
    const QModelIndex unknown = key(QStringLiteral("ArtisteTVNom|<Inconnu>") + nb);
    ASSERT_TRUE(unknown.isValid());

    // An empty list: nothing at all.
    click(unknown);
    // Cleared after the click, so the unknown node stays selected while the list is empty.
    list.clear();
    commands().run(SelectorMenuItem::RenameArtist);
    EXPECT_TRUE(fakes.prompter.boxes.empty());

    click(unknown);
    // Only Intro.mp3 lacks an artist.
    ASSERT_EQ(list.count(), 1);
    commands().run(SelectorMenuItem::RenameArtist);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Renommer l'Artiste\n L'artiste '<Inconnu>") + nb
                                              + QStringLiteral("' ne peut pas être renommé par lot."));
    EXPECT_EQ(fakes.prompter.last().title, QStringLiteral("Auralith 2012 : Opération annuler"));
    EXPECT_EQ(fakes.prompter.last().icon(), int(Box::Information));

    click(key(QStringLiteral("AlbumTVNom|<Inconnu>") + nb));
    ASSERT_GT(list.count(), 0);
    commands().run(SelectorMenuItem::RenameAlbum);
    EXPECT_EQ(fakes.prompter.last().text, QStringLiteral("Procédure : Renommer l'Album\n L'album '<Inconnu>") + nb
                                              + QStringLiteral("' ne peut pas être renommé par lot."));
    // The artist entry on an album node does nothing.
    commands().run(SelectorMenuItem::RenameArtist);
    EXPECT_EQ(fakes.prompter.boxes.size(), 2u);

    // A named artist goes on to the batch rename dialog; the menu "&Renommer" reaches the same.
    config().set(u"SafeFileFM", true);
    config().set(u"GlobSecuRepAlbum_Cree", true);
    click(key(QStringLiteral("ArtisteTVNom|Zaz")));
    QString asked;
    // The asker captures the dialog's caption and old name instead of opening the dialog; the
    // empty function set afterwards restores the default.
    setBatchRenameAsker([&asked](BatchRename &r) { asked = r.caption() + u'|' + r.oldName(); });
    ASSERT_TRUE(session->princip().run(u"MNFichierRenArtiste"));
    setBatchRenameAsker({});
    EXPECT_EQ(asked, QStringLiteral("Renommer un artiste|Zaz"));
    // The named artist passes without any message.
    EXPECT_EQ(fakes.prompter.boxes.size(), 2u);
}

TEST_F(SelectorCommandsTest, RemovingTheSelectedMediaDirectoryListsTheCurrentOne)
{
    // Two media directories with the second as current, rebuilt so the tree shows both.
    config().set(u"Media_Path", QStringList{music, other});
    setCurrentMediaDirectory(other);
    session->buildSelector(true);
    config().set(u"SafeFileFM", true);
    const QModelIndex second = key(QStringLiteral("MediaPathTVNom|") + other);
    click(second);
    // The second directory holds only the Babx file.
    ASSERT_EQ(session->mediaList().count(), 1);

    // Without the right to change the configuration: the refusal, and nothing changes.
    config().set(u"SafeConfig", false);
    commands().run(SelectorMenuItem::RemoveDirectory);
    ASSERT_EQ(fakes.prompter.boxes.size(), 1u);
    EXPECT_EQ(mediaDirectories(), (QStringList{music, other}));

    config().set(u"SafeConfig", true);
    commands().run(SelectorMenuItem::RemoveDirectory);
    // After removal the remaining directory becomes current and selected, its four files are
    // listed, and the window state shows mode "/0" and one directory.
    EXPECT_EQ(mediaDirectories(), QStringList{music});
    EXPECT_EQ(currentMediaDirectory(), music);
    EXPECT_FALSE(key(QStringLiteral("MediaPathTVNom|") + other).isValid());
    EXPECT_EQ(commands().selectedNode(), key(QStringLiteral("MediaPathTVNom|") + music));
    EXPECT_EQ(session->mediaList().count(), 4);
    EXPECT_EQ(session->princip().state().listMode, QStringLiteral("/0"));
    EXPECT_EQ(session->princip().state().mediaDirCount, 1);
    // The last one stays, and its menu no longer offers the removal.
    commands().run(SelectorMenuItem::RemoveDirectory);
    EXPECT_EQ(mediaDirectories(), QStringList{music});
    for (const SelectorMenuEntry &e : commands().menuFor(commands().selectedNode()))
        EXPECT_FALSE(e.item == SelectorMenuItem::RemoveDirectory && e.visible);
}

TEST_F(SelectorCommandsTest, APlaylistNodesInfoOpensTheFileInformationOnThePlaylist)
{
    click(node(QStringLiteral("soir"), QStringLiteral("PlayList ")));
    // The album directory entries do nothing on a playlist node.
    commands().run(SelectorMenuItem::Play);
    // Play and AlbumInfo run on a playlist node without effect or message.
    commands().run(SelectorMenuItem::AlbumInfo);
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    QStringList opened;
    // The asker records the files the information dialog gets, instead of showing it.
    setFileInfoAsker([&](FileInfo &info) { opened = info.files(); });
    commands().run(SelectorMenuItem::PlaylistInfo);
    setFileInfoAsker({});
    EXPECT_EQ(opened, QStringList{lists + QStringLiteral("soir.m3u")});
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

TEST_F(SelectorCommandsTest, TheCdPartNeedsTheCdMenuAndADrive)
{
    // Fake volumes whose drive list the test sets and whose disc contents come from a fixed table.
    struct CdVolumes : test::FakeVolumes {
        QStringList drives;
        QStringList cdDrives() override { return drives; }
        // A disc of one audio track in the second drive; the first is empty.
        QByteArray cdTableOfContents(const QString &drive) override
        {
            // Any drive other than /dev/sr1 returns no bytes, which stands for an empty drive.
            if (drive != QStringLiteral("/dev/sr1"))
                return {};
            const char toc[] = {0x00, 0x12, 0x01, 0x01, 0x00, 0x10, 0x01, 0x00, 0, 0, 0, 0,
                                0x00, 0x10, char(0xAA), 0x00, 0, 0, 0x10, 0x00};
            return QByteArray(toc, sizeof toc);
        }
    } volumes;
    // Saved so the real volumes service is restored at the end.
    Volumes *saved = services().volumes;
    services().volumes = &volumes;
    // Rebuilds the tree on each call and returns the CD part's child texts, or "(none)" when that
    // part is absent.
    const auto cdNodes = [&]() -> QStringList {
        session->buildSelector(true);
        const QStandardItem *cd = tree().part(QStringLiteral("CD Rom "));
        if (!cd)
            return {QStringLiteral("(none)")};
        QStringList out;
        for (int i = 0; i < cd->rowCount(); ++i)
            out << cd->child(i)->text();
        return out;
    };
    volumes.drives = {QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1")};
    // Drives exist, but with the CD menu hidden the part is not built.
    EXPECT_EQ(cdNodes(), QStringList{QStringLiteral("(none)")}); // the CD menu is hidden
    session->princip().setCdAudioVisible(true);
    EXPECT_EQ(cdNodes(), (QStringList{QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1")}));
    const QStandardItem *drive = tree().part(QStringLiteral("CD Rom "))->child(1);
    EXPECT_EQ(drive->data(SelectorModel::IconRole).toInt(), 7);

    // A drive without a disc lists nothing and the list stays as it was; a disc's audio tracks replace it.
    click(key(QStringLiteral("MediaPathTVNom|") + music));
    // The mode is kept to check that the empty drive leaves the list untouched.
    const QString mode = session->mediaList().listMode();
    click(tree().part(QStringLiteral("CD Rom "))->child(0)->index());
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    EXPECT_EQ(session->mediaList().count(), 4);
    EXPECT_EQ(session->mediaList().listMode(), mode);
    click(drive->index());
    EXPECT_TRUE(fakes.prompter.boxes.empty());
    // The single audio track is listed as Track01.cda under the drive path, and the list switches
    // to mode "/5".
    EXPECT_EQ(session->mediaList().paths(), QStringList{QStringLiteral("/dev/sr1/Track01.cda")});
    EXPECT_EQ(session->mediaList().listMode(), QStringLiteral("/5"));
    EXPECT_EQ(session->princip().state().listMode, QStringLiteral("/5"));
    // The CD audio menu entry is shown as checked after listing the disc.
    EXPECT_TRUE(session->princip().evaluate(u"MNOptionCDAudio").checked);

    // With no drives the part disappears even though the CD menu is visible.
    volumes.drives.clear();
    EXPECT_EQ(cdNodes(), QStringList{QStringLiteral("(none)")});
    services().volumes = saved;
}

TEST_F(SelectorCommandsTest, TheWindowsMenuAndIconsFollowTheNode)
{
    ASSERT_NE(ui.mainWindow(), nullptr);
    auto *view = ui.mainWindow()->findChild<SelectorView *>();
    ASSERT_NE(view, nullptr);
    // The view shares the commands' selection model, so selecting through the commands shows in
    // the view.
    EXPECT_EQ(view->selectionModel(), &commands().selection());

    // The menu of a playlist, shown entries in order; choosing one runs it.
    QModelIndex soir = node(QStringLiteral("soir"), QStringLiteral("PlayList "));
    click(soir);
    // The unique_ptr owns the returned menu and deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(view->popupMenu(soir));
    QStringList texts;
    QAction *refresh = nullptr;
    // Hidden entries are skipped, and separators are recorded as "-".
    for (QAction *a : menu->actions()) {
        if (!a->isVisible())
            continue;
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (a->text() == QStringLiteral("Actuali&ser l'affichage"))
            refresh = a;
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Info playlist..."), QStringLiteral("&Editer..."),
                                  QStringLiteral("Reno&mmer playlist"), QStringLiteral("&Supprimer playlist"),
                                  QStringLiteral("-"), QStringLiteral("Réduire l'ar&borescence"),
                                  QStringLiteral("Dé&veloppe l'arborescence"), QStringLiteral("Actuali&ser l'affichage")}));
    ASSERT_NE(refresh, nullptr);
    // A new playlist file, so the refresh shows a node that was not there before.
    test::writeFile(lists + QStringLiteral("matin.m3u"), "x\r\n");
    refresh->trigger();
    QCoreApplication::processEvents(); // the entry runs once the menu is done
    EXPECT_TRUE(node(QStringLiteral("matin"), QStringLiteral("PlayList ")).isValid());
    // The rebuild keeps soir selected.
    EXPECT_EQ(commands().selectedTexts(), (std::pair{QStringLiteral("soir"), QStringLiteral("PlayList ")}));

    // The delegate draws the node's icon, and its selected icon while selected (the tree was built again).
    soir = node(QStringLiteral("soir"), QStringLiteral("PlayList "));
    const QModelIndex dir = key(QStringLiteral("MediaPathTVNom|") + music);
    // Each tuple gives a node, whether it is drawn selected, and the icon number the delegate must
    // put in the option.
    for (const auto &[index, selected, number] :
         {std::tuple{soir, false, 4}, std::tuple{soir, true, 5}, std::tuple{dir, false, 2}, std::tuple{dir, true, 3},
          std::tuple{tree().root()->index(), false, 1}, std::tuple{key(QStringLiteral("ArtisteTVNom|Zaz")), true, 6}}) {
        QStyleOptionViewItem option;
        option.widget = view;
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        static_cast<SelectorIconDelegate *>(view->itemDelegate())->initStyleOption(&option, index);
        // Icons compare by cache key, so the delegate must hand out the same icon object that
        // icon(number) returns.
        EXPECT_EQ(option.icon.cacheKey(), selectoricons::icon(number).cacheKey()) << number;
        EXPECT_TRUE(option.features & QStyleOptionViewItem::HasDecoration);
    }

    // Twelve icons, each drawn (not blank) and each unlike the others.
    QList<QImage> images;
    for (int n = 1; n <= selectoricons::count; ++n) {
        const QImage img = selectoricons::icon(n).pixmap(QSize(16, 16)).toImage();
        ASSERT_EQ(img.size(), QSize(16, 16)) << n;
        // Counts pixels more than half opaque; more than 40 of the 256 are required.
        int inked = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                inked += qAlpha(img.pixel(x, y)) > 128;
        EXPECT_GT(inked, 40) << n;
        // Each icon is compared with every earlier one.
        for (int i = 0; i < images.size(); ++i)
            EXPECT_NE(img, images[i]) << n << " and " << i + 1;
        images << img;
    }
    // Numbers outside 1 to count give a null icon.
    EXPECT_TRUE(selectoricons::icon(0).isNull());
    EXPECT_TRUE(selectoricons::icon(13).isNull());
}

TEST_F(SelectorCommandsTest, TheRightButtonListsTheNodeUnderThePointerThenOpensItsMenu)
{
    auto *view = ui.mainWindow()->findChild<SelectorView *>();
    ASSERT_NE(view, nullptr);
    // Shown so visualRect gives real geometry and the menu can become visible.
    ui.mainWindow()->show();
    // Expanded so the Zaz row lies inside the viewport.
    view->expandAll();
    click(key(QStringLiteral("MediaPathTVNom|") + music));
    ASSERT_EQ(session->mediaList().count(), 4);
    int clicks = 0;
    // Counts clicked signals; the right button must not emit any.
    QObject::connect(view, &QAbstractItemView::clicked, view, [&clicks] { ++clicks; });

    // The press, the menu the window system asks for, then the release: Zaz's files, listed once.
    const QModelIndex zaz = key(QStringLiteral("ArtisteTVNom|Zaz"));
    const QPoint at = view->visualRect(zaz).center();
    ASSERT_TRUE(view->viewport()->rect().contains(at));
    const QPoint global = view->viewport()->mapToGlobal(at);
    // Press, context menu request and release are sent in the order the window system delivers
    // them.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, at, global);
    QApplication::sendEvent(view->viewport(), &menuAsked);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(commands().selectedNode(), zaz);
    // Zaz's two files replace the directory's four, listed once.
    EXPECT_EQ(session->mediaList().count(), 2);

    QMenu *menu = nullptr;
    // The open menu is found by object name among the view's children.
    for (QMenu *m : view->findChildren<QMenu *>(QStringLiteral("SelectorMenu")))
        if (m->isVisible())
            menu = m;
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *a : menu->actions())
        if (a->isVisible())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Affiche l'index alphabétique des artistes"), QStringLiteral("Reno&mmer l'Artiste..."),
                                  QStringLiteral("-"), QStringLiteral("Réduire l'ar&borescence"),
                                  QStringLiteral("Dé&veloppe l'arborescence"), QStringLiteral("Actuali&ser l'affichage")}));
    menu->close();

    // Again on the same node: the menu alone, nothing listed again; the press on a node's arrow leaves it
    // open.
    session->mediaList().clear();
    QMouseEvent again(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &again);
    QApplication::sendEvent(view->viewport(), &menuAsked);
    EXPECT_EQ(session->mediaList().count(), 0);
    for (QMenu *m : view->findChildren<QMenu *>(QStringLiteral("SelectorMenu")))
        m->close();
    const QModelIndex root = tree().root()->index();
    const QRect rootRow = view->visualRect(root);
    // Half an indentation left of the row, where the branch arrow is drawn.
    const QPoint arrow(rootRow.left() - view->indentation() / 2, rootRow.center().y());
    QMouseEvent onArrow(QEvent::MouseButtonPress, arrow, view->viewport()->mapToGlobal(arrow), Qt::RightButton,
                        Qt::RightButton, Qt::NoModifier);
    // A right press on the arrow leaves the root expanded.
    QApplication::sendEvent(view->viewport(), &onArrow);
    EXPECT_TRUE(view->isExpanded(root));
    QMouseEvent leftOnArrow(QEvent::MouseButtonPress, arrow, view->viewport()->mapToGlobal(arrow), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    // The left press on the same point collapses the root, which shows the point is on the arrow.
    QApplication::sendEvent(view->viewport(), &leftOnArrow);
    EXPECT_FALSE(view->isExpanded(root)); // the place is the arrow's
}

TEST_F(SelectorCommandsTest, ADoubleClickDuringTheListingPlaysTheWholeListOnceItEnds)
{
    // Each file takes longer to read than the time between two looks at the window's events, so the
    // double click comes while the click's listing runs.
    config().set(u"Media_View_File", 2);
    // Sleeps 40 ms per file before the default reader, so the four files take at least 160 ms.
    setListTagReader([](const QString &path, int mode, TagInfo &info) {
        QThread::msleep(40);
        return defaultListTagReader(path, mode, info);
    });
    NowPlaying &np = session->nowPlaying();
    const QModelIndex dir = key(QStringLiteral("MediaPathTVNom|") + music);
    int pumps = 0;
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "whole");
        // Acts only on the first pump: the double click arrives during the listing, and in the
        // stop pass the listing is cancelled.
        fakes.pump.onPump = [&] {
            if (pumps++ > 0)
                return;
            commands().doubleClicked(dir);
            if (stop)
                session->lists().cancelListing();
        };
        pumps = 0;
        // Selecting the root first makes the click on the directory a change that lists again.
        commands().select(tree().root()->index());
        click(dir);
        EXPECT_GT(pumps, 0);
        // Lets the play queued by the double click run once the listing has ended.
        QCoreApplication::processEvents();
        if (stop) {
            // A cancelled listing keeps fewer than four files and plays nothing.
            EXPECT_LT(session->mediaList().count(), 4);
            EXPECT_EQ(np.count(), 0);
        } else {
            EXPECT_EQ(session->mediaList().count(), 4);
            // A whole listing plays every file of the list.
            EXPECT_EQ(np.GlobList(), session->mediaList().paths());
        }
    }
    // Removes the hook and the slow reader so later tests run at normal speed.
    fakes.pump.onPump = nullptr;
    setListTagReader({});
    EXPECT_TRUE(fakes.prompter.boxes.empty());
}

/*
 * Classifies a node of the selector tree from its place, text and key, and turns a node kind plus
 * the settings into the pop-up menu's full state. selectorNodeKind works out the parent's kind
 * first, recursing up to the root, so a node's kind depends on the kind above it. The top row is
 * the root, its children are parts matched by caption, and deeper nodes are matched by key kind
 * under their parent's kind. SelectorMenuFacts::current reads the settings, the caller adds the
 * list count, album directory and playlist rights, and selectorMenu returns every entry in a fixed
 * order, hidden ones included.
 */
#include "selector/selectormenu.h"

#include "base/product.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "selector/selectormodel.h"

#include <QStandardItem>

namespace au {

namespace {

// Matches the key's kind, the text before the bar; the bar is part of the test, so a kind whose
// name is the start of a longer kind never matches that longer kind's keys.
bool keyIs(const QString &key, const char16_t *word)
{
    return key.startsWith(QString::fromUtf16(word) + u'|');
}

// An absent setting gives the fallback; the fallbacks used below equal the initial values in
// SelectorMenuFacts.
bool flagOr(QStringView name, bool fallback) { return config().has(name) ? config().flag(name) : fallback; }
qint64 numberOr(QStringView name, qint64 fallback) { return config().has(name) ? config().number(name) : fallback; }

// Exact caption match, trailing space or no-break space included; any other text at this depth is
// None.
SelectorNodeKind partKind(const QString &text)
{
    using K = SelectorNodeKind;
    const std::pair<QString, K> parts[] = {
        {seltext::playlists(), K::PlaylistPart}, {seltext::directories(), K::DirectoryPart},
        {seltext::mediaTypes(), K::TypePart},    {seltext::artists(), K::ArtistPart},
        {seltext::albums(), K::AlbumPart},       {seltext::genres(), K::GenrePart},
        {seltext::years(), K::YearPart},         {seltext::cdDrives(), K::CdPart},
    };
    for (const auto &[t, k] : parts)
        if (t == text)
            return k;
    return K::None;
}

} // namespace

// One recursive call per level up to the root. Example: an artist under a letter node: the
// letter's parent is the artist part, found by caption; the letter key under ArtistPart gives
// ArtistLetter; the artist key under ArtistLetter gives Artist.
SelectorNodeKind selectorNodeKind(const QStandardItem *node)
{
    using K = SelectorNodeKind;
    if (!node)
        return K::None;
    const QStandardItem *parent = node->parent();
    if (!parent)
        return K::Root;
    // Parts are told apart by caption only, even the artist and album parts that carry a key.
    if (!parent->parent())
        return partKind(node->text());
    const QString key = SelectorModel::keyOf(node);
    const K above = selectorNodeKind(parent);
    switch (above) {
    case K::PlaylistPart:
        return K::Playlist;
    case K::DirectoryPart:
        // Directory children are taken by key when they have a path key; the all-directories node
        // has no key and is taken by caption.
        if (keyIs(key, selkey::MediaPath))
            return K::MediaDirectory;
        return node->text() == seltext::allDirectories() ? K::AllDirectories : K::None;
    case K::MediaDirectory:
        return keyIs(key, selkey::MediaPath) ? K::SubDirectory : K::None;
    case K::TypePart:
        if (node->text() == seltext::audio())
            return K::AudioPart;
        if (node->text() == seltext::video())
            return K::VideoPart;
        return node->text() == seltext::other() ? K::OtherPart : K::None;
    case K::AudioPart:
    case K::VideoPart:
    case K::OtherPart:
        // Under any of the three group nodes, any group's all-key or extension key is accepted;
        // the key decides, not the group.
        if (keyIs(key, selkey::AudioAll) || keyIs(key, selkey::VideoAll) || keyIs(key, selkey::OtherAll))
            return K::AllOfType;
        return keyIs(key, selkey::AudioExt) || keyIs(key, selkey::VideoExt) || keyIs(key, selkey::OtherExt)
                   ? K::Extension : K::None;
    case K::ArtistPart:
    case K::ArtistLetter:
        // A letter key is accepted only right under the part, so letter nodes never nest; an
        // artist key is accepted under the part (ungrouped) or under a letter (grouped).
        if (keyIs(key, selkey::ArtistLetter))
            return above == K::ArtistPart ? K::ArtistLetter : K::None;
        return keyIs(key, selkey::Artist) ? K::Artist : K::None;
    case K::AlbumPart:
    case K::AlbumLetter:
        if (keyIs(key, selkey::AlbumLetter))
            return above == K::AlbumPart ? K::AlbumLetter : K::None;
        return keyIs(key, selkey::Album) ? K::Album : K::None;
    case K::GenrePart:
        return K::Genre;
    case K::YearPart:
        return K::Year;
    case K::CdPart:
        return K::CdDrive;
    default:
        return K::None;
    }
}

// Kinds not listed, None included, return false.
bool doubleClickPlays(SelectorNodeKind kind)
{
    using K = SelectorNodeKind;
    switch (kind) {
    case K::Playlist:
    case K::MediaDirectory:
    case K::SubDirectory:
    case K::AllDirectories:
    case K::Extension:
    case K::AllOfType:
    case K::Artist:
    case K::Album:
    case K::Genre:
    case K::Year:
        return true;
    default:
        return false;
    }
}

// Sets only kind and the settings; albumDirectory, lineCount and the two playlist rights keep
// their struct defaults for the caller to fill.
SelectorMenuFacts SelectorMenuFacts::current(SelectorNodeKind kind)
{
    SelectorMenuFacts f;
    f.kind = kind;
    f.safeFile = flagOr(u"SafeFileFM", false);
    f.safeDelInProgress = flagOr(u"SafeDelInProgress", true);
    f.safePlaylist = flagOr(u"SafePlaylist", true);
    f.displayMode = int(numberOr(u"Media_View_File", 0));
    // Counts configured directories, not tree nodes.
    f.mediaDirCount = int(mediaDirectories().size());
    f.albumMinFiles = int(numberOr(u"RepAlbum_NbMinObjets", 2));
    f.groupArtists = flagOr(u"TV_FM_FirstTrie_Artist", true);
    f.groupAlbums = flagOr(u"TV_FM_FirstTrie_Album", true);
    return f;
}

// Visibility comes from the node kind; enabled then narrows it with rights and settings, and
// checked applies only to the two index entries.
std::vector<SelectorMenuEntry> selectorMenu(const SelectorMenuFacts &f)
{
    using I = SelectorMenuItem;
    using K = SelectorNodeKind;
    std::vector<SelectorMenuEntry> m;
    // Each returned reference is used only before the next entry is added, since a push_back may
    // move the vector's elements.
    const auto entry = [&m](I item, const QString &caption) -> SelectorMenuEntry & {
        m.push_back({item, caption, caption.isEmpty()});
        return m.back();
    };
    // A separator can show but is never enabled.
    const auto show = [](SelectorMenuEntry &e, bool on) {
        e.visible = on;
        e.enabled = on && !e.separator;
    };

    // An album directory: play it, or its information.
    const bool albumDir = f.albumDirectory;
    show(entry(I::Play, QStringLiteral("&Jouer")), albumDir);
    // Play shows for any album directory but is enabled only while SafeDelInProgress holds.
    m.back().enabled = albumDir && f.safeDelInProgress;
    show(entry(I::PlaySeparator, QString()), albumDir);
    show(entry(I::AlbumInfo, QStringLiteral("&Infos album...")), albumDir);
    show(entry(I::AlbumInfoSeparator, QString()), albumDir);

    // An album: an album directory made from the files listed.
    SelectorMenuEntry &create = entry(I::CreateAlbumDirectory,
                                      QStringLiteral("&Créer un Répertoire-Album (sous-répertoire de niveau 1)..."));
    show(create, f.kind == K::Album && f.safeFile);
    // Example: with albumMinFiles 2, a list of one line leaves the entry visible but disabled; two
    // lines or more enable it.
    create.enabled = create.visible && f.lineCount >= f.albumMinFiles;

    // A playlist, with the profile's rights on it.
    const bool playlist = f.kind == K::Playlist;
    show(entry(I::PlaylistInfo, QStringLiteral("&Info playlist...")), playlist);
    show(entry(I::PlaylistEdit, QStringLiteral("&Editer...")), playlist);
    // Editing needs the editor setting, the right to change and no protection; renaming needs only
    // the right to change.
    m.back().enabled = playlist && f.safePlaylist && f.playlistMayChange && f.playlistNotProtected;
    show(entry(I::PlaylistRename, QStringLiteral("Reno&mmer playlist")), playlist);
    m.back().enabled = playlist && f.playlistMayChange;
    show(entry(I::PlaylistDelete, QStringLiteral("&Supprimer playlist")), playlist);
    m.back().enabled = playlist && f.playlistMayChange && f.playlistNotProtected;

    // A media directory leaves the configuration while another one stays.
    show(entry(I::RemoveDirectory, QStringLiteral("&Supprimer le répertoire de la configuration")),
         f.kind == K::MediaDirectory && f.mediaDirCount > 1 && f.displayMode == 0);
    // Shown only with more than one configured directory and in file-name mode, so the last
    // directory never offers removal; SafeFileFM must also be on to enable it.
    m.back().enabled = m.back().visible && f.safeFile;

    // Artists and albums: the first-letter index, and the batch rename of file names.
    const bool artists = f.kind == K::ArtistPart || f.kind == K::ArtistLetter || f.kind == K::Artist;
    SelectorMenuEntry &artistIndex = entry(I::ArtistIndex, QStringLiteral("Affiche l'index alphabétique des artistes"));
    show(artistIndex, artists);
    artistIndex.checkable = true;
    // Checked only while shown, so a hidden index entry never reads as checked.
    artistIndex.checked = artists && f.groupArtists;
    // Renaming is offered only in file-name mode.
    show(entry(I::RenameArtist, QStringLiteral("Reno&mmer l'Artiste...")), f.kind == K::Artist && f.displayMode == 0);
    m.back().enabled = m.back().visible && f.safeFile;
    const bool albums = f.kind == K::AlbumPart || f.kind == K::AlbumLetter || f.kind == K::Album;
    SelectorMenuEntry &albumIndex = entry(I::AlbumIndex, QStringLiteral("Affiche l'index alphabétique des albums"));
    show(albumIndex, albums);
    albumIndex.checkable = true;
    albumIndex.checked = albums && f.groupAlbums;
    show(entry(I::RenameAlbum, QStringLiteral("Reno&mmer l'Album...")), f.kind == K::Album && f.displayMode == 0);
    m.back().enabled = m.back().visible && f.safeFile;

    // The tree's own entries, apart from the node's.
    bool nodeEntries = false;
    // Compares enum values, so this relies on the item order in SelectorMenuItem: the
    // album-directory block is left out. Example: on an Artist node the visible index entry makes
    // the separator show; on the root nothing above is visible and the menu opens with Collapse.
    for (const SelectorMenuEntry &e : m)
        nodeEntries = nodeEntries || (e.visible && !e.separator && e.item > I::AlbumInfoSeparator);
    show(entry(I::TreeSeparator, QString()), nodeEntries);
    // The three tree entries always show and are always enabled.
    show(entry(I::Collapse, QStringLiteral("Réduire l'ar&borescence")), true);
    show(entry(I::Expand, QStringLiteral("Dé&veloppe l'arborescence")), true);
    show(entry(I::Refresh, QStringLiteral("Actuali&ser l'affichage")), true);
    return m;
}

void commandNotAvailableYet()
{
    // Answers with OK only, titled through product::title.
    showBox(QStringLiteral("Cette commande n'est pas encore disponible."), Box::OkOnly | Box::Information,
            product::title(QStringLiteral("Opération impossible")));
}

} // namespace au

// What a node of the hierarchical selector is, what a double click on it may do, and the rules of the
// selector's pop-up menu (right button): which entries show, which are enabled and which are checked for
// a node and the settings of the moment. The window's menu only draws the answer.
#pragma once
#include <QString>
#include <vector>

class QStandardItem;

namespace au {

enum class SelectorNodeKind {
    None,
    Root,
    PlaylistPart,
    Playlist,
    DirectoryPart,
    MediaDirectory,   // a configured media directory under "Répertoire"
    SubDirectory,     // an album directory under its media directory
    AllDirectories,   // "Tous"
    TypePart,         // "Type média"
    AudioPart,
    VideoPart,
    OtherPart,
    Extension,        // one extension of a type
    AllOfType,        // "Tous les Audios", "Toutes les Vidéos", "Tous les Autres"
    ArtistPart,
    ArtistLetter,
    Artist,
    AlbumPart,
    AlbumLetter,
    Album,
    GenrePart,
    Genre,
    YearPart,
    Year,
    CdPart,
    CdDrive,
};

// The kind of a node of a selector model, from its place, its text and its key.
SelectorNodeKind selectorNodeKind(const QStandardItem *node);

// A double click plays the files that a click on the node listed. Nodes whose click lists nothing (the
// root, the part and group nodes, the letter nodes, a CD drive) play nothing: the list still shows
// another node's files.
bool doubleClickPlays(SelectorNodeKind kind);

enum class SelectorMenuItem {
    Play,                 // "&Jouer"
    PlaySeparator,
    AlbumInfo,            // "&Infos album..."
    AlbumInfoSeparator,
    CreateAlbumDirectory, // "&Créer un Répertoire-Album (sous-répertoire de niveau 1)..."
    PlaylistInfo,         // "&Info playlist..."
    PlaylistEdit,         // "&Editer..."
    PlaylistRename,       // "Reno&mmer playlist"
    PlaylistDelete,       // "&Supprimer playlist"
    RemoveDirectory,      // "&Supprimer le répertoire de la configuration"
    ArtistIndex,          // "Affiche l'index alphabétique des artistes"
    RenameArtist,         // "Reno&mmer l'Artiste..."
    AlbumIndex,           // "Affiche l'index alphabétique des albums"
    RenameAlbum,          // "Reno&mmer l'Album..."
    TreeSeparator,
    Collapse,             // "Réduire l'ar&borescence"
    Expand,               // "Dé&veloppe l'arborescence"
    Refresh,              // "Actuali&ser l'affichage"
};

// Everything the menu's rules read.
struct SelectorMenuFacts {
    SelectorNodeKind kind = SelectorNodeKind::None;
    bool albumDirectory = false;      // the node stands for an album directory
    bool safeFile = false;            // `SafeFileFM`
    bool safeDelInProgress = true;    // `SafeDelInProgress`
    int displayMode = 0;              // `Media_View_File`: 0 file name
    int mediaDirCount = 0;
    int lineCount = 0;                // lines of the media file list
    int albumMinFiles = 2;            // `RepAlbum_NbMinObjets`
    bool groupArtists = true;         // `TV_FM_FirstTrie_Artist`
    bool groupAlbums = true;          // `TV_FM_FirstTrie_Album`
    bool playlistMayChange = true;    // the profile may change the playlist
    bool playlistNotProtected = true; // the playlist is not protected
    bool safePlaylist = true;         // `SafePlaylist`: the playlist editor may be started

    // The settings of the running configuration for a node of that kind; the caller adds the list's
    // count, the album directory and the playlist's rights.
    static SelectorMenuFacts current(SelectorNodeKind kind);
};

struct SelectorMenuEntry {
    SelectorMenuItem item;
    QString caption;           // empty for a separator
    bool separator = false;
    bool visible = false;
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
};

// Every entry of the menu in its order, each with its state.
std::vector<SelectorMenuEntry> selectorMenu(const SelectorMenuFacts &facts);

// The answer of a command whose work belongs to a part of the program that is not there yet: an
// information box "Cette commande n'est pas encore disponible.".
void commandNotAvailableYet();

} // namespace au

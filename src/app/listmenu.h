// The media file list's pop-up menu (right button on a list of the main window or of an external
// window): which entries show and which are enabled for the selection and the settings of the moment
// (`listMenu`, without widgets), the list clipboard "~$$q1q8q.m3u" of the session directory (cut, copy,
// paste and the follow-up of a renamed file), the addition of a file's directory to the configuration,
// and `ListMenu`, which remembers the list the menu was opened on and runs the chosen entry.
#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

namespace au {

class MainSession;
class MediaList;

enum class ListMenuItem {
    QuickPlay,           // "&Jouer rapidement le fichier (...)"
    PlaySelection,       // "Jouer sélection en co&urs"
    AppendNowPlaying,    // "Additionner sélection dans En c&ours"
    PlaySeparator,
    OpenWith,            // "Ou&vrir avec" (sub-menu)
    OpenWithPlayer,      // the external media player `Prog_Player` ("Programme1")
    OpenWithAssociated,  // the desktop's program for the file's type ("[Vide]")
    OpenSeparator,
    Cut,                 // "Couper la sélection"
    Copy,                // "Copier la sélection"
    Paste,               // "Coller la sélection"
    ClipboardSeparator,
    SaveNewPlaylist,     // "Enregistrer sélection dans &nouvelle playlist..."
    AddExistingPlaylist, // "Additionner sélection dans playlist &existante..."
    AddLastPlaylist,     // "A&dditionner sélection dans <last playlist shown>"
    PlaylistSeparator,
    SearchPlaylists,     // "Rechercher fichiers sélectionnés dans &playlists..."
    GoTo,                // "A&tteindre..."
    FileInfo,            // "In&fo fichiers..."
    InfoSeparator,
    Delete,              // "&Supprimer les fichiers sélectionnés..."
    RenameFile,          // "Reno&mmer fichier ..."
    ReplaceReference,    // "&Remplacer la référence du fichier..."
    ImportPicture,       // "Importer une image associée..."
    FileSeparator,
    AddDirectory,        // "Additionner le répertoire dans la &configuration"
};

// Everything the menu's rules read.
struct ListMenuFacts {
    int selected = 0;                 // selected lines
    bool selectedFileExists = false;  // with one selected line: its file exists
    QString externalPlayer;           // `Prog_Player` when that program exists, else empty
    QString associatedProgram;        // the desktop's program for the selected file's type, else empty
    QString associatedApplication;    // the desktop entry that starts it ("vlc.desktop")
    bool clipboardExists = false;     // the list clipboard file exists
    QString lastPlaylist;             // the playlist shown last, when its file exists
    bool playlistDirFixed = true;     // the playlist directory is on a fixed disk
    bool safeFile = false;            // `SafeFileFM`
    bool nowPlayingView = false;      // the list shows the now-playing list (mode "/3")
    bool safeDelInProgress = true;    // `SafeDelInProgress`
    int nowPlayingCount = 0;
    bool external = false;            // opened from an external window
};

struct ListMenuEntry {
    ListMenuItem item = ListMenuItem::QuickPlay;
    QString caption;         // empty for a separator
    QString target;          // the program an "Ou&vrir avec" entry starts
    QString application;     // the desktop entry that starts the desktop's program, with its own arguments
    bool separator = false;
    bool inSubmenu = false;  // an entry of "Ou&vrir avec"
    bool visible = true;
    bool enabled = true;
};

// Every entry of the menu in its order, each with its state.
std::vector<ListMenuEntry> listMenu(const ListMenuFacts &facts);

// ---- The list clipboard ----

// "~$$q1q8q.m3u" in the session directory (empty without a session).
QString listClipboardFile();
// Copy: the clipboard file is removed; when a path's file is missing, the box "Fichier '<path>'
// inexistant !" and nothing is written; else the paths, joined by CR LF without a line end after the
// last, written atomically. True when written.
bool copyToListClipboard(const QStringList &paths);
// The clipboard's paths whose files exist, in order. False (and the error report "EqPasteSelect") when
// the file exists but cannot be read; true with nothing when there is no clipboard.
bool listClipboardPaths(QStringList &paths);
// A renamed or moved media file: every clipboard line equal to `oldPath` (exactly) becomes `newPath`,
// or is dropped when `newPath` is empty. The file is rewritten only when a line matched. False when a
// due read or rewrite failed (reported; the old file stays).
bool replaceListClipboardReferences(const QString &oldPath, const QString &newPath);

// "Additionner le répertoire dans la &configuration": the directory of `file` joins the media
// directories with the addition's messages; nothing for the root directory. True when it was added
// (then the box "Répertoire enregistré.").
bool addDirectoryOfFile(const QString &file);

// ---- The menu of one opening ----

class ListMenu {
public:
    explicit ListMenu(MainSession &session);

    // The rules' facts of a list at this moment.
    ListMenuFacts factsFor(MediaList &list, bool external) const;
    // Opening on `list`: the list, the window kind, the mouse button (1 left, 2 right, 4 middle) and
    // modifier keys (1 Shift, 2 Ctrl, 4 Alt) are remembered; returns the entries to draw.
    std::vector<ListMenuEntry> open(MediaList &list, bool external, int button = 2, int modifiers = 0);
    // Runs a chosen entry of the last opening (nothing when its list has gone).
    void run(ListMenuItem item);

    // The commands themselves, on the remembered list.
    void cut();
    void copy();
    void paste();
    void addDirectory();

private:
    const ListMenuEntry *entry(ListMenuItem item) const;
    void refreshCounts();
    void openWith(const ListMenuEntry &entry);
    void addToLastPlaylist();
    void runMainCommand(const char16_t *name);

    MainSession &m_session;
    QPointer<MediaList> m_list;
    bool m_external = false;
    int m_button = 2;
    int m_modifiers = 0;
    std::vector<ListMenuEntry> m_entries;
};

} // namespace au

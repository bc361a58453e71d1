// The commands over album directories: "&Créer un Répertoire-Album (sous-répertoire de niveau 1)...",
// "&Déplacer la sélection d'un Répertoire-Album..." and the batch rename of an artist or album in file
// names ("Renommer un artiste" / "Renommer un album"). The lists, the selector and the windows sit above
// the file operations, so what a command needs of them comes through a host the session fills.
#pragma once
#include "fileops/picturefollowup.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace au {

// Both SafeFileFM and GlobSecuRepAlbum_Cree; otherwise, with `showBox`, the permission box.
bool albumDirectoryAllowed(bool showBox);

struct AlbumCommandHost {
    NamePartsReader parts;                                   // artist, album, title by the display mode
    std::function<QStringList()> listFiles;                  // the paths of every line of the media list
    std::function<QString()> firstMediaDirectory;
    QStringList mediaDirectories;                            // the configured ones, ending with "/"
    std::function<void(bool busy)> setBusy;                  // menus and list disabled while true
    std::function<void(const QString &text)> setStatus;      // an empty text restores the status bar
    std::function<QStringList(const QString &dir)> listDirectory; // lists a directory, returns its files
    std::function<void(const QStringList &paths)> showFiles; // the list shows these files in this order
    std::function<void(const QString &dir)> albumInfo;       // the album information dialog, modal
    std::function<void()> rebuildSelector;
};

// The selected node of the selector as the creation reads it.
struct AlbumNodeChoice {
    bool selected = false;
    bool hasParent = false;
    bool underAlbumPart = false; // its parent is the album part node
    QString text;
};

enum class AlbumCreation {
    Refused,     // a check or the user stopped it: no file changed
    Done,        // every file moved
    Incomplete,  // the directory exists but some files stayed where they were (said to the user)
    Failed,      // nothing moved: every file kept its name and place
};

AlbumCreation createAlbumDirectory(const AlbumNodeChoice &node, const AlbumCommandHost &host);

// The files in the order of their track numbers: n files fill n places by a number t, 1 <= t <= n (a
// later file of the same number takes the place). Empty when a place stays empty, or with `error` set
// when `readTrack` failed (-1); it gives 0 for a file without number.
QStringList trackOrder(const QStringList &files, const std::function<int(const QString &)> &readTrack, bool *error);
// The track number of an "mp3" (ID3v2) or "ogg" (comments) file; 0 for others or when absent.
int albumTrackNumber(const QString &path);

// "&Déplacer la sélection d'un Répertoire-Album...": each selected file leaves its album directory for
// a directory the user chooses, named after its artist, album and title again. Returns how many moved.
int moveOutOfAlbum(const QStringList &selected, const AlbumCommandHost &host);

// The dialog "Renommer un artiste" / "Renommer un album" without its widgets.
class BatchRename {
public:
    BatchRename(bool artist, const QString &oldName);

    QString caption() const;               // "Renommer un artiste" / "Renommer un album"
    QString kind() const;                  // "ARTISTE" / "ALBUM"
    static QString warning();              // "ATTENTION : Cette commande renomme par lot ..."
    static QString oldLabel();             // "Ancien nom  :"
    static QString newLabel();             // "Nouveau nom  :"
    static QString playlistCaption();      // "Modifie le nom de fichier dans toutes les Playlists"
    static QString saveCaption();          // "&Enregistrer"
    static QString cancelCaption();        // "Annu&ler"

    bool isArtist() const { return m_artist; }
    QString oldName() const { return m_old; }
    QString newName() const { return m_new; }
    void setNewName(const QString &n) { m_new = n; }
    bool playlists() const { return m_playlists; }
    void setPlaylists(bool on) { m_playlists = on; }

    // The selected lines the command works on, how their names read, and the status bar.
    void setFiles(const QStringList &selected, NamePartsReader parts, std::function<void(const QString &)> status = {});
    // "&Enregistrer" over those files: true when the dialog closes. succeeded() tells whether every file
    // was renamed and the command ran to its end.
    bool save();
    bool save(const QStringList &selected, const NamePartsReader &parts,
              const std::function<void(const QString &)> &status = {});
    bool succeeded() const { return m_succeeded; }
    int renamed() const { return m_renamed; }

    // The new name of a file whose field is replaced: the parts joined by the separator, an empty or
    // unknown part left out.
    QString newPathOf(const QString &path, const NameParts &parts) const;

private:
    bool m_artist;
    QString m_old, m_new;
    QStringList m_files;
    NamePartsReader m_parts;
    std::function<void(const QString &)> m_status;
    bool m_playlists = true;
    bool m_succeeded = false;
    int m_renamed = 0;
};

using BatchRenameAsker = std::function<void(BatchRename &)>;
void setBatchRenameAsker(BatchRenameAsker asker);
// Shows the dialog; true when it ended with every file renamed (false without an asker).
bool askBatchRename(BatchRename &dialog);

} // namespace au

// The dialog "Remplacer la référence d'un fichier média" without its widgets: the old name (the list line's
// path), the new name the user types or picks with the browse dialog, the check box that brings the
// playlists along, and "&Enregistrer", which replaces every reference to the old file by the new one
// (replaceReference() of fileops.h; the file itself is not touched). The main window installs the real
// dialog through setReplaceReferenceAsker(); without one (the terminal program) nothing is asked.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

class ReplaceReferenceDialogState {
public:
    // `oldPath`: the path of the line (without its marker). `lastDirectory`, when given, is the directory
    // the browse dialog showed last in this run (empty: none yet); a file picked there updates it.
    ReplaceReferenceDialogState(const QString &oldPath, bool safePlaylist, QString *lastDirectory = nullptr);

    static QString title(); // "Remplacer la référence d'un fichier média"
    static QString oldLabel();
    static QString newLabel(); // "Nouveau nom de fichier :"
    static QString playlistsCaption();
    static QString browseCaption();
    static QString saveCaption();
    static QString cancelCaption();

    QString oldPath() const { return m_old; }
    QString newPath() const { return m_new; }
    void setNewPath(const QString &text) { m_new = text; }
    // "Modifie le nom de fichier dans toutes les Playlists": ticked, and unticked and disabled while the
    // profile may not change playlists (`SafePlaylist`).
    bool playlistsChecked() const { return m_playlists; }
    bool playlistsEnabled() const { return m_safePlaylist; }
    void setPlaylists(bool on);

    // The open-file dialog of the browse button: the file and its directory must exist.
    struct BrowseRequest {
        QString title;
        QString directory;     // the directory used last, the old file's the first time
        QString fileName;      // "*." + the old extension, the pattern shown in the file name field
        QStringList filters;   // "label (*.a *.b)", in order
        QString selectedFilter; // the first filter that holds the old extension, else the first
        QString defaultSuffix; // "mp3"
    };
    BrowseRequest browseRequest() const;
    // The file the browse dialog gave (empty: cancelled). An audio or video file becomes the new name;
    // any other is refused with its message. True when the new name changed.
    bool browsed(const QString &chosen);

    // "&Enregistrer": true when the reference was replaced and the dialog closes. Otherwise the message is
    // shown and the dialog stays, its new name selected for editing.
    bool save();
    // Runs after a replacement (the media file list fits its column widths).
    std::function<void()> afterReplace;

private:
    QString m_old;
    QString m_new;
    bool m_safePlaylist;
    bool m_playlists;
    QString *m_lastDirectory;
};

using ReplaceReferenceAsker = std::function<void(ReplaceReferenceDialogState &)>;
void setReplaceReferenceAsker(ReplaceReferenceAsker asker);
// Shows the dialog over `state` (nothing without an asker).
void askReplaceReference(ReplaceReferenceDialogState &state);

} // namespace au

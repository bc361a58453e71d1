// The dialog "Renommer un fichier média" without its widgets: the title, artist and album fields taken
// from the file's name, the new full name they give, and "&Enregistrer" that renames the file with its
// follow-up. A name the fields cannot give (a "/", a character a name may not hold, too long) is said in
// French and the dialog stays open.
#pragma once
#include "fileops/picturefollowup.h"

#include <QString>

#include <functional>

namespace au {

class SingleRename {
public:
    // `parts`: the file's name read by the display mode (the unknown value shows as an empty field).
    SingleRename(const QString &oldPath, const NameParts &parts);

    static QString title();          // "Renommer un fichier média"
    static QString titleLabel();     // "Titre :"
    static QString artistLabel();    // "Artiste :"
    static QString albumLabel();     // "Album :"
    static QString saveCaption();    // "&Enregistrer"
    static QString cancelCaption();  // "Annu&ler"
    static QString playlistCaption();

    QString oldPath() const { return m_old; }
    QString titleField() const { return m_title; }
    QString artistField() const { return m_artist; }
    QString albumField() const { return m_album; }
    void setTitleField(const QString &t) { m_title = t; }
    void setArtistField(const QString &t) { m_artist = t; }
    void setAlbumField(const QString &t) { m_album = t; }
    bool artistEnabled() const { return !m_albumNaming; }
    bool albumEnabled() const { return !m_albumNaming; }
    bool playlists() const { return m_playlists; }
    void setPlaylists(bool on) { m_playlists = on && m_playlistRight; }
    bool playlistsEnabled() const { return m_playlistRight; }

    // The label with the new full name, computed again (a field got the focus).
    void refreshPreview();
    QString preview() const { return m_preview; }

    // "&Enregistrer": true when the dialog closes; result() is what the rename returned (0 also when the
    // name did not change).
    bool save();
    int result() const { return m_result; }
    QString newPath() const { return m_preview; }

private:
    QString field(const QString &text) const;

    QString m_old, m_title, m_artist, m_album, m_preview, m_separator;
    bool m_albumNaming = false;
    int m_viewPath = 1;
    bool m_playlistRight = false;
    bool m_playlists = false;
    int m_result = 0;
};

using SingleRenameAsker = std::function<void(SingleRename &)>;
void setSingleRenameAsker(SingleRenameAsker asker);

// "Le fichier &sélectionné...": the dialog over `path`; the rename's result (0 when nothing changed or
// without an asker).
int renameOneFile(const QString &path, const NamePartsReader &parts);

} // namespace au

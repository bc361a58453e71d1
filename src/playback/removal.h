// "E&ffacer sélection...": the removal dialog without its widgets (its options, their captions by view
// and the rights that enable them) and the removal itself: the rights checks, the playlists the paths
// leave, the deletion of the files, then the view and the now-playing list or juke box rewritten.
// The window installs the real dialog through setRemovalAsker(); without one the command is cancelled.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

class MediaList;
class NowPlaying;

// What the media file list shows, as the removal sees it.
enum class RemovalView {
    Display,    // "/0", "/1" and any other view of files
    NowPlaying, // "/3"
    JukeBox,    // "/4"
    Playlist,   // a playlist: the list mode is its file name
};
RemovalView removalViewOf(const QString &listMode);

struct RemovalRights {
    bool safeDelInProgress = true; // `SafeDelInProgress`
    bool safePlaylist = false;     // `SafePlaylist`
    bool safeFileFM = false;       // `SafeFileFM`
    static RemovalRights current();
};

// The dialog "Effacer le(s) fichier(s) sélectionné(s)". In a playlist view the first two options are
// option buttons of one group (this playlist only, or every playlist); in the other views the first
// option stands alone and every playlist is a check box.
class RemovalDialogState {
public:
    RemovalDialogState(RemovalView view, int count, const RemovalRights &rights);

    static QString title();
    QString countText() const; // "Nombre de fichiers sélectionnés : <n>"
    static QString groupText();
    static QString okCaption();
    static QString cancelCaption();

    RemovalView view() const { return m_view; }
    QString firstCaption() const;
    bool firstEnabled() const;
    bool firstChecked() const { return m_first; }
    // True in a playlist view: the second option is an option button beside the first.
    bool secondIsOption() const { return m_view == RemovalView::Playlist; }
    QString secondCaption() const;
    bool secondEnabled() const { return m_rights.safePlaylist; }
    bool secondChecked() const { return m_second; }
    static QString deleteCaption();
    bool deleteEnabled() const { return m_rights.safeFileFM; }
    bool deleteChecked() const { return m_delete; }

    // The user's clicks; a disabled option does not change.
    void setFirst(bool on);
    void setSecond(bool on);
    void setDelete(bool on);

private:
    RemovalView m_view;
    int m_count;
    RemovalRights m_rights;
    bool m_first;
    bool m_second = false;
    bool m_delete = false;
};

using RemovalAsker = std::function<bool(RemovalDialogState &)>; // false: "Annu&ler"
void setRemovalAsker(RemovalAsker asker);
bool askRemoval(RemovalDialogState &state);

struct RemovalRequest {
    QString shownPlaylist;    // full path of the playlist the list shows, empty when none
    QString selectedPlaylist; // full path of the selector's selected playlist node, empty when none
    // Deletes the files (to the trash when `SafeWinCorbeil` is on); true when it did.
    std::function<bool(const QStringList &paths)> deleteFiles;
    // Runs after a deletion that succeeded (the artists of the files leave the selector).
    std::function<void(const QStringList &paths)> afterDeletion;
    // The dialog; askRemoval() when empty.
    RemovalAsker ask;
};

// The whole command. Returns true when the dialog was confirmed.
bool removeSelection(NowPlaying &nowPlaying, MediaList &list, const RemovalRequest &request);

} // namespace au

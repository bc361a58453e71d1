// "Rechercher Titres dans playlist": a thin view over PlaylistSearch (playback/playlistsearch.h).
// installPlaylistSearchDialogs() makes the search and the comparison commands open their dialogs.
#pragma once
#include "playback/playlistsearch.h"

#include <QDialog>

class QLabel;
class QTreeView;
class QTreeWidget;

namespace au {

class PlaylistSearchDialog : public QDialog {
    Q_OBJECT
public:
    PlaylistSearchDialog(PlaylistSearch &state, QWidget *parent = nullptr);

    QTreeWidget *titles() const { return m_titles; }
    QTreeWidget *playlists() const { return m_playlists; }
    QTreeView *content() const { return m_content; }
    QLabel *contentLabel() const { return m_contentLabel; }

    // A click in the title list and in the playlist list, as the mouse gives them.
    void titlesClicked();
    void playlistClicked(int row);

private:
    void showTitles();
    void showPlaylists();
    void showContent();

    PlaylistSearch &m_state;
    QTreeWidget *m_titles;
    QTreeWidget *m_playlists;
    QLabel *m_contentLabel;
    QTreeView *m_content;
};

// Both dialogs over `parent` (nullptr while it is hidden); the uninstaller takes them away.
void installPlaylistSearchDialogs(QWidget *parent);
void uninstallPlaylistSearchDialogs();

} // namespace au

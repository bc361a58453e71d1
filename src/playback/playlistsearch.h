// The two dialogs that answer questions about the playlist files without changing them, without their
// widgets: "Rechercher Titres dans playlist" (which playlists hold the selected media files, and how
// often) and "Comparaison de deux playlists" (the entries of a second playlist that a first one lacks).
// Lines are taken as they are written: trimmed and compared without case, a relative entry is not
// resolved, and every line of a file counts, "#EXTINF:" lines included.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace au {

class MediaList;

// The file name of a playlist line: the text after its last "/", "\" or ":".
QString playlistLineName(const QString &line);

class PlaylistSearch {
public:
    struct Title {
        QString name; // file name without directory
        QString path; // full path, trimmed
        int count = 0;
        bool selected = false;
    };
    struct Found {
        QString name;
        QString path;
        bool selected = false;
    };

    PlaylistSearch();
    ~PlaylistSearch();

    static QString title(); // "Rechercher Titres dans playlist"

    // Opening over the selected paths and the playlist directory: false, after its box, when the
    // directory is not configured or missing or holds no "*.m3u" file (nothing opens). Otherwise the
    // titles are filled, the playlists of the directory kept and the search run once.
    bool open(const QStringList &paths, const QString &playlistDir);

    const QList<Title> &titles() const { return m_titles; }
    const QStringList &allPlaylists() const { return m_all; }
    const QList<Found> &playlists() const { return m_found; }

    // A click in the title list: the selected rows (0-based), then the search again.
    void selectTitles(const QList<int> &rows);
    // Counts every matching line of every playlist; lists the playlists holding a selected title.
    void search();

    // A click in the playlist list on `clicked` with `selectedRows` selected: the content list shows
    // that playlist's lines, those naming a selected title marked and selected.
    void showContent(int clicked, const QList<int> &selectedRows);
    QString contentLabel() const { return m_contentLabel; }
    MediaList &content() { return *m_content; }
    bool contentMarked(int row) const { return m_marked.contains(row); }
    const QList<int> &markedRows() const { return m_marked; }

private:
    QList<Title> m_titles;
    QStringList m_all;
    QList<Found> m_found;
    QString m_contentLabel;
    std::unique_ptr<MediaList> m_content;
    QList<int> m_marked;
};

class PlaylistComparison {
public:
    struct Row {
        QString name; // the line's file name
        QString line; // the whole line, trimmed
        bool marked = false;
    };
    struct Side {
        QString path;
        QList<Row> rows;
        QString countLabel;
    };
    struct Buttons {
        bool exchange = true, onlyChanges = false, toList = false, cancel = false, compare = false, close = true;
    };

    static QString title();         // "Comparaison de deux playlists"
    static quint32 markColour() { return 0xFF0000u; } // pure blue, red in the low byte

    const Side &side(int i) const { return m_sides[i & 1]; }
    Buttons buttons() const { return m_buttons; }
    bool running() const { return m_running; }
    QString progress() const { return m_progress; }

    // "..." of side `i` (0 or 1): the file dialog in the playlist directory; a cancelled dialog gives an
    // empty path. Returns the path put in the field.
    QString choose(int i);
    // The path goes to the field; when the file exists its rows are reloaded, every line included.
    void load(int i, const QString &path);
    // "&Permuter".
    void exchange();
    // "&Comparer": each row of the second list whose name no row of the first has takes the mark. The
    // progress text goes to `progress` and the window's events run between rows; "Annu&ler" stops it.
    void compare(const std::function<void(const QString &)> &progress = {});
    void cancel() { m_cancel = true; }
    // "&N'afficher que les changements".
    void keepOnlyChanges();
    // The marked rows' lines, in order ("&Affiche dans liste des fichiers média").
    QStringList markedLines() const;
    // Sorting by a column header, refused while a comparison runs; `column` 0 name, 1 line.
    bool sort(int i, int column, bool ascending);

    // Set by the opener: what "&Affiche dans liste des fichiers média" does with the marked lines.
    std::function<void(const QStringList &)> showInList;

private:
    void refreshCompare();
    Side m_sides[2];
    Buttons m_buttons;
    bool m_running = false;
    bool m_cancel = false;
    QString m_progress;
};

// "&Affiche dans liste des fichiers média": `clear` empties the main list as "Vi&der l'affichage" does
// (false when refused: nothing else happens); then each marked line becomes a line of `list`, the counts
// are shown and, when the list is not empty, `storeScreen` runs. Returns the number of lines added.
int showLinesInList(const QStringList &lines, MediaList &list, const std::function<bool()> &clear,
                    const std::function<void()> &storeScreen);

// The search dialog's opener; the window installs the Qt dialog. Without one nothing opens.
using PlaylistSearchAsker = std::function<void(PlaylistSearch &)>;
void setPlaylistSearchAsker(PlaylistSearchAsker asker);
// "Rechercher fichiers sélectionnés dans &playlists...": nothing with an empty selection; false when
// nothing opened.
bool searchInPlaylists(const QStringList &selection);

using PlaylistComparisonAsker = std::function<void(PlaylistComparison &)>;
void setPlaylistComparisonAsker(PlaylistComparisonAsker asker);
// "Comparer deux &Playlists...": the dialog opens modally; `showInList` receives the marked lines.
void comparePlaylists(const std::function<void(const QStringList &)> &showInList);

} // namespace au

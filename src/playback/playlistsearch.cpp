/*
 * Backs two dialogs over playlist files. PlaylistSearch takes the selected titles, reads every
 * playlist of the configured directory, counts the lines naming each title, and lists the
 * playlists that hold a selected title; showing one of them loads its lines into a MediaList with
 * the selected titles marked. PlaylistComparison loads two playlists as sides and marks each line
 * of the second side whose file name is absent from the first; during the run the event pump lets
 * a cancel stop it. searchInPlaylists and comparePlaylists build this state and hand it to
 * installed askers that show it.
 */
#include "playback/playlistsearch.h"

#include "base/collation.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "library/medialist.h"
#include "platform/eventpump.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/waitcursor.h"
#include "playback/playlist.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace au {

namespace {

const QString &procedureLine()
{
    static const QString t = QStringLiteral("Procédure : Recherche fichiers dans playlist :");
    return t;
}

void cancelledBox(const QString &text)
{
    showBox(text, Box::OkOnly | Box::Information, product::title(QStringLiteral("Commande annulée")));
}

// A line as the comparisons see it: trimmed, lower-cased.
QString key(const QString &line) { return trimBlanks(line).toLower(); }

QStringList linesOf(const QString &path)
{
    QStringList lines;
    readTextLines(path, lines); // an unreadable playlist holds nothing
    return lines;
}

PlaylistSearchAsker &searchAsker()
{
    // Empty until setPlaylistSearchAsker installs one. searchInPlaylists then runs the search but
    // shows nothing.
    static PlaylistSearchAsker a;
    return a;
}
PlaylistComparisonAsker &comparisonAsker()
{
    static PlaylistComparisonAsker a;
    return a;
}

} // namespace

QString playlistLineName(const QString &line)
{
    // The last of '/', '\\' and ':' cuts the name, so 'C:\\mus\\a.mp3', 'mus/a.mp3' and 'C:a.mp3'
    // all give 'a.mp3'. A line with none of them is returned whole.
    const qsizetype cut = std::max({line.lastIndexOf(u'/'), line.lastIndexOf(u'\\'), line.lastIndexOf(u':')});
    return cut < 0 ? line : line.mid(cut + 1);
}

// ---- Search ----

PlaylistSearch::PlaylistSearch() : m_content(std::make_unique<MediaList>()) {}
PlaylistSearch::~PlaylistSearch() = default;

QString PlaylistSearch::title() { return QStringLiteral("Rechercher Titres dans playlist"); }

bool PlaylistSearch::open(const QStringList &paths, const QString &playlistDir)
{
    const QString dir = trimBlanks(playlistDir);
    const QString configure = QStringLiteral("Il faut d'abord configurer le répertoire où se trouve les fichiers playlist.");
    if (dir.isEmpty()) {
        cancelledBox(procedureLine() + u'\n' + QStringLiteral("Le chemin d'accès des fichiers playlist n'est pas configuré.")
                     + u'\n' + configure);
        return false;
    }
    if (!QFileInfo(dir).isDir()) {
        cancelledBox(procedureLine() + u'\n' + QStringLiteral("Le chemin d'accès des fichiers playlist configuré") + u'\n'
                     + u'\'' + dir + u'\'' + u'\n' + QStringLiteral("n'existe pas !.") + u'\n' + configure);
        return false;
    }
    // Titles are rebuilt from the given paths, so any earlier selection is lost. A repeated path
    // gets a row of its own.
    m_titles.clear();
    for (const QString &p : paths) {
        Title t;
        t.path = trimBlanks(p);
        t.name = fileNameOf(t.path);
        m_titles.append(t);
    }
    // playlistFilesOf decides which files count as playlists. An empty result cancels the dialog
    // with a box.
    m_all = playlistFilesOf(dir);
    if (m_all.isEmpty()) {
        cancelledBox(procedureLine() + u'\n' + QStringLiteral("Aucun fichier playlist n'a été trouvé dans le répertoire configuré."));
        return false;
    }
    search();
    return true;
}

void PlaylistSearch::selectTitles(const QList<int> &rows)
{
    // Rows missing from `rows` are deselected, and out-of-range entries match nothing.
    for (qsizetype i = 0; i < m_titles.size(); ++i)
        m_titles[i].selected = rows.contains(int(i));
    search();
}

void PlaylistSearch::search()
{
    WaitCursor wait;
    // Lines and paths are compared by key, so ' /Mus/A.mp3' in a playlist matches the title
    // '/mus/a.mp3'.
    QHash<QString, QList<int>> byKey; // one path may stand in several rows
    for (qsizetype i = 0; i < m_titles.size(); ++i) {
        m_titles[i].count = 0;
        byKey[key(m_titles[i].path)].append(int(i));
    }
    m_found.clear();
    for (const QString &playlist : m_all) {
        // A playlist enters m_found once, at its first line naming a selected title, even when
        // several lines match.
        bool listed = false;
        for (const QString &line : linesOf(playlist)) {
            const auto it = byKey.constFind(key(line));
            if (it == byKey.constEnd())
                continue;
            for (int i : *it) {
                // Counts are per line, not per playlist: a title listed twice in one playlist
                // counts 2.
                ++m_titles[i].count;
                if (m_titles[i].selected && !listed) {
                    m_found.append({fileNameOf(playlist), playlist, false});
                    listed = true;
                }
            }
        }
    }
    // A new result invalidates the shown content, its label and its marks.
    m_content->clear();
    m_contentLabel.clear();
    m_marked.clear();
}

void PlaylistSearch::showContent(int clicked, const QList<int> &selectedRows)
{
    m_content->clear();
    m_marked.clear();
    m_contentLabel.clear();
    // Clearing comes first, so an out-of-range click leaves an empty panel.
    if (m_found.isEmpty() || clicked < 0 || clicked >= m_found.size())
        return;
    // The selection of the found rows is taken from the view before the content loads.
    for (qsizetype i = 0; i < m_found.size(); ++i)
        m_found[i].selected = selectedRows.contains(int(i));
    WaitCursor wait;
    const QString path = m_found[clicked].path;
    m_contentLabel = path;
    QSet<QString> wanted;
    for (const Title &t : m_titles)
        if (t.selected)
            wanted.insert(key(t.path));
    m_content->beginBatch();
    for (const QString &raw : linesOf(path)) {
        const QString line = trimBlanks(raw);
        const int row = m_content->addLine(line);
        // The line is already trimmed, so lower-casing it gives the same key as the titles. Only
        // positive rows from addLine are marked, and each is stored as row - 1.
        if (row > 0 && wanted.contains(line.toLower()))
            m_marked.append(row - 1);
    }
    m_content->endBatch();
    m_content->boundColumnWidths();
}

// ---- Comparison ----

QString PlaylistComparison::title() { return QStringLiteral("Comparaison de deux playlists"); }

QString PlaylistComparison::choose(int i)
{
    QString path;
    if (services().prompter)
        path = services().prompter->openFile(QStringLiteral("Ouvrir"), withSlash(playlistDirectory()),
                                             {QStringLiteral("Playlist (*.m3u)")});
    load(i, path);
    return path;
}

void PlaylistComparison::load(int i, const QString &path)
{
    // `i & 1` keeps the index on one of the two sides: 2 maps to side 0 and 3 to side 1.
    Side &s = m_sides[i & 1];
    s.path = path;
    // An empty or missing path sets the side's path but keeps its previous rows and label.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        s.rows.clear();
        s.countLabel = QStringLiteral("...");
        for (const QString &raw : linesOf(path)) {
            const QString line = trimBlanks(raw);
            // Each row keeps the trimmed line and its file-name part; the comparison uses the
            // name.
            s.rows.append({playlistLineName(line), line, false});
        }
        s.countLabel = QString::number(s.rows.size()) + QStringLiteral(" objet(s)");
    }
    refreshCompare();
}

void PlaylistComparison::refreshCompare()
{
    // Compare is offered only while no comparison runs and both sides hold rows.
    m_buttons.compare = !m_running && !m_sides[0].rows.isEmpty() && !m_sides[1].rows.isEmpty();
}

void PlaylistComparison::exchange()
{
    const QString first = m_sides[0].path, second = m_sides[1].path;
    // Both sides are reset first, so a side whose new path does not load ends empty instead of
    // keeping old rows.
    m_sides[0] = Side{};
    m_sides[1] = Side{};
    load(0, second);
    load(1, first);
}

void PlaylistComparison::compare(const std::function<void(const QString &)> &progress)
{
    if (m_running)
        return;
    m_running = true;
    m_cancel = false;
    m_buttons = Buttons{false, false, false, true, false, false};
    QSet<QString> names;
    // The first side gives the set of names; only rows of the second side are marked.
    for (const Row &r : m_sides[0].rows)
        names.insert(key(r.name));
    QList<Row> &rows = m_sides[1].rows;
    for (Row &r : rows)
        r.marked = false;
    EventPump *pump = services().pump;
    const QString total = QString::number(rows.size());
    for (qsizetype i = 0; i < rows.size() && !m_cancel; ++i) {
        // For the third of ten rows the progress reads '3/10 : ' followed by that row's
        // lower-cased line.
        m_progress = QString::number(i + 1) + u'/' + total + QStringLiteral(" : ") + rows[i].line.toLower();
        if (progress)
            progress(m_progress);
        // Pending events run here, including a cancel that sets m_cancel. The check right after
        // stops before that row is judged.
        if (pump)
            pump->processPending();
        if (m_cancel)
            break;
        // Names compare by key: a second-side line 'D:\\x\\A.mp3' has the name 'A.mp3', which
        // matches a first-side name 'a.mp3' and stays unmarked.
        if (!names.contains(key(rows[i].name)))
            rows[i].marked = true;
    }
    // After a cancel, the rows not yet reached stay unmarked.
    m_running = false;
    m_buttons = Buttons{true, true, true, false, false, true};
    refreshCompare();
}

void PlaylistComparison::keepOnlyChanges()
{
    Side &s = m_sides[1];
    // Only the second side is filtered. Rows loaded since the last compare are unmarked, so they
    // are dropped too.
    s.rows.erase(std::remove_if(s.rows.begin(), s.rows.end(), [](const Row &r) { return !r.marked; }), s.rows.end());
    s.countLabel = QString::number(s.rows.size()) + QStringLiteral(" objet(s)");
    refreshCompare();
}

QStringList PlaylistComparison::markedLines() const
{
    QStringList out;
    for (const Row &r : m_sides[1].rows)
        if (r.marked)
            out.append(r.line);
    return out;
}

bool PlaylistComparison::sort(int i, int column, bool ascending)
{
    // Sorting is refused during a run, because compare walks the second side's rows by index.
    if (m_running)
        return false;
    QList<Row> &rows = m_sides[i & 1].rows;
    // The stable sort keeps equal rows in their current order. Column 0 sorts by name and any
    // other column by the full line, both through frenchCompare.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        const int c = frenchCompare(column == 0 ? a.name : a.line, column == 0 ? b.name : b.line);
        return ascending ? c < 0 : c > 0;
    });
    return true;
}

int showLinesInList(const QStringList &lines, MediaList &list, const std::function<bool()> &clear,
                    const std::function<void()> &storeScreen)
{
    // A clear callback returning false stops before anything is added. Without a callback the
    // lines are added to the current contents.
    if (clear && !clear())
        return 0;
    list.beginBatch();
    int added = 0;
    for (const QString &line : lines)
        if (list.addLine(line) > 0)
            ++added;
    list.endBatch();
    list.showCount();
    list.boundColumnWidths();
    // storeScreen runs when the list holds anything afterwards, earlier rows included.
    if (list.count() > 0 && storeScreen)
        storeScreen();
    return added;
}

void setPlaylistSearchAsker(PlaylistSearchAsker asker) { searchAsker() = std::move(asker); }

bool searchInPlaylists(const QStringList &selection)
{
    // An empty selection opens nothing.
    if (selection.isEmpty())
        return false;
    PlaylistSearch search;
    if (!search.open(selection, playlistDirectory()))
        return false;
    if (searchAsker())
        searchAsker()(search);
    return true;
}

void setPlaylistComparisonAsker(PlaylistComparisonAsker asker) { comparisonAsker() = std::move(asker); }

void comparePlaylists(const std::function<void(const QStringList &)> &showInList)
{
    PlaylistComparison comparison;
    // showInList is kept on the comparison for the asker to use. Without an asker the comparison
    // is built and dropped unseen.
    comparison.showInList = showInList;
    if (comparisonAsker())
        comparisonAsker()(comparison);
}

} // namespace au

/*
 * Builds the playlist search dialog over a PlaylistSearch state object, and installs the askers
 * that open it and the comparison dialog. Three views show the state: the searched titles, the
 * playlists found for them, and the content of a chosen playlist. Mouse clicks in the first two
 * lists send the selected rows to the state and then redraw from it: a title click redraws all
 * three views, a playlist click only the playlist bolding and the content. The content view reads
 * the state's MediaList through a proxy that sorts by the list's own ranking and a delegate that
 * marks lines the state names.
 */
#include "ui/playlistsearchdialog.h"

#include "config/configuration.h"
#include "library/listcommands.h"
#include "library/medialist.h"
#include "ui/medialistview.h"
#include "ui/playlistcomparedialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace au {

namespace {

// Sorts the lines as the media file list sorts them (sizes by number, dates by date, the rest in French
// order): the list's own order gives each line its rank, the view only compares ranks.
class ListOrderProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setSourceModel(QAbstractItemModel *model) override
    {
        // Connected before the proxy's own handlers: a change of the lines drops the ranks first.
        if (model) {
            // Every kind of change to the source lines empties the cache, so the next comparison
            // rebuilds the ranks from the current cells.
            connect(model, &QAbstractItemModel::modelReset, this, [this] { m_ranks.clear(); });
            connect(model, &QAbstractItemModel::layoutChanged, this, [this] { m_ranks.clear(); });
            connect(model, &QAbstractItemModel::dataChanged, this, [this] { m_ranks.clear(); });
            connect(model, &QAbstractItemModel::rowsInserted, this, [this] { m_ranks.clear(); });
            connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_ranks.clear(); });
        }
        QSortFilterProxyModel::setSourceModel(model);
    }

protected:
    // Ranks are built on the first comparison after a change and reused for every later pair; they
    // are also rebuilt when the row count, sorted column or direction differ from those the cache
    // was built for.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const int rows = sourceModel()->rowCount();
        if (int(m_ranks.size()) != rows || m_column != left.column() || m_order != sortOrder()) {
            m_column = left.column();
            m_order = sortOrder();
            QStringList cells;
            cells.reserve(rows);
            for (int r = 0; r < rows; ++r)
                cells << sourceModel()->index(r, m_column).data(Qt::DisplayRole).toString();
            // The header text of the sorted column picks the SortKind handed to au::sortOrder.
            const SortKind kind = sortKindOfHeader(sourceModel()->headerData(m_column, Qt::Horizontal).toString());
            const bool descending = m_order == Qt::DescendingOrder;
            // The returned vector lists source rows in sorted order: order[i] is the row placed at
            // position i.
            const QVector<int> order = au::sortOrder(cells, kind, descending);
            // The view reverses the comparison when descending: the first line then has the highest rank.
            m_ranks.assign(size_t(rows), 0);
            // Example with three rows: ascending order {2,0,1} gives ranks row2=0, row0=1, row1=2.
            // Descending order {1,0,2} gives row1=2, row0=1, row2=0, and the view, reversing the
            // comparison, puts rank 2 first, so row 1 leads as au::sortOrder placed it.
            for (int i = 0; i < order.size(); ++i)
                m_ranks[size_t(order[i])] = descending ? rows - 1 - i : i;
        }
        const int l = left.row(), r = right.row();
        // An index outside the cached rows falls back to the base comparison instead of reading
        // past the vector.
        if (l < 0 || r < 0 || l >= rows || r >= rows)
            return QSortFilterProxyModel::lessThan(left, right);
        return m_ranks[size_t(l)] < m_ranks[size_t(r)];
    }

private:
    mutable std::vector<int> m_ranks; // per source line, its place in the sorted list
    // The column and direction the ranks were built for; mutable, like the ranks, because the
    // cache is filled inside the const lessThan.
    mutable int m_column = -1;
    mutable Qt::SortOrder m_order = Qt::AscendingOrder;
};


// Marks the content lines that name a searched title as the in-progress line is marked: bold, in its colour.
class MarkedLines : public QStyledItemDelegate {
public:
    MarkedLines(PlaylistSearch &state, QSortFilterProxyModel &proxy, QObject *parent)
        : QStyledItemDelegate(parent), m_state(state), m_proxy(proxy)
    {
    }

protected:
    // The proxy index is mapped back to its source row, since marks are kept per source line while
    // the view may show them sorted.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_state.contentMarked(m_proxy.mapToSource(index).row()))
            return;
        markInProgress(option);
    }

private:
    PlaylistSearch &m_state;
    QSortFilterProxyModel &m_proxy;
};

// Sets or clears bold on every column of the item, keeping each column's other font settings.
void setBold(QTreeWidgetItem *item, bool bold)
{
    for (int c = 0; c < item->columnCount(); ++c) {
        QFont f = item->font(c);
        f.setBold(bold);
        item->setFont(c, f);
    }
}

// A flat, multi-select, read-only list with the given column headers.
QTreeWidget *newList(const QStringList &headers, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

// Rows are collected by scanning the items top to bottom, so the result is in ascending row order
// whatever the order of the clicks.
QList<int> selectedRows(QTreeWidget *list)
{
    QList<int> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            rows.append(i);
    return rows;
}

} // namespace

PlaylistSearchDialog::PlaylistSearchDialog(PlaylistSearch &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setWindowTitle(PlaylistSearch::title());
    resize(900, 640);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Titre(s) recherché(s) :"), this));
    m_titles = newList({QStringLiteral("Nom du fichier"), QStringLiteral("Nb"), QStringLiteral("Nom complet du fichier")}, this);
    m_titles->header()->resizeSection(0, twipsToPixels(4500));
    m_titles->header()->resizeSection(1, twipsToPixels(500));
    layout->addWidget(m_titles, 2);
    layout->addWidget(new QLabel(QStringLiteral("playlist :"), this));
    m_playlists = newList({QStringLiteral("Nom du fichier"), QStringLiteral("Nom complet du fichier")}, this);
    m_playlists->header()->resizeSection(0, twipsToPixels(4500));
    layout->addWidget(m_playlists, 2);
    auto *contentRow = new QHBoxLayout;
    contentRow->addWidget(new QLabel(QStringLiteral("Contenu de la playlist"), this));
    m_contentLabel = new QLabel(this);
    m_contentLabel->setTextFormat(Qt::PlainText);
    m_contentLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    contentRow->addWidget(m_contentLabel, 1);
    layout->addLayout(contentRow);

    auto *proxy = new ListOrderProxy(this);
    // A proxy does not own its source model, so the state's content model must outlive the dialog.
    proxy->setSourceModel(&m_state.content());
    m_content = new QTreeView(this);
    m_content->setRootIsDecorated(false);
    m_content->setModel(proxy);
    m_content->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_content->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_content->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate is parented to the view and is deleted with it.
    m_content->setItemDelegate(new MarkedLines(m_state, *proxy, m_content));
    m_content->setSortingEnabled(true);
    m_content->sortByColumn(-1, Qt::AscendingOrder); // shown unsorted until a header is clicked
    layout->addWidget(m_content, 3);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("&Fermer"), this);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // titlesClicked ignores the clicked item and sends the whole current selection; the playlist
    // handler passes the clicked row as well as the selection.
    connect(m_titles, &QTreeWidget::itemClicked, this, [this] { titlesClicked(); });
    connect(m_playlists, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { playlistClicked(m_playlists->indexOfTopLevelItem(item)); });
    // Titles and playlists are shown at once; the content view is first filled by a click.
    showTitles();
    showPlaylists();
}

void PlaylistSearchDialog::titlesClicked()
{
    // The state takes the new selection first; every redraw below reads from it.
    m_state.selectTitles(selectedRows(m_titles));
    showTitles();
    showPlaylists();
    showContent();
}

void PlaylistSearchDialog::playlistClicked(int row)
{
    m_state.showContent(row, selectedRows(m_playlists));
    // Bold follows the current playlist selection and is set again on each playlist click.
    for (int i = 0; i < m_playlists->topLevelItemCount(); ++i)
        setBold(m_playlists->topLevelItem(i), m_playlists->topLevelItem(i)->isSelected());
    showContent();
}

void PlaylistSearchDialog::showTitles()
{
    const QList<PlaylistSearch::Title> &titles = m_state.titles();
    // Items are rebuilt only when the count differs from the state's; otherwise the existing
    // items, and their selection, stay and only the count column and bold are rewritten.
    if (m_titles->topLevelItemCount() != titles.size()) {
        m_titles->clear();
        for (const PlaylistSearch::Title &t : titles)
            m_titles->addTopLevelItem(new QTreeWidgetItem({t.name, QString(), t.path}));
    }
    for (int i = 0; i < titles.size(); ++i) {
        QTreeWidgetItem *item = m_titles->topLevelItem(i);
        item->setText(1, QString::number(titles[i].count));
        setBold(item, titles[i].selected);
    }
}

void PlaylistSearchDialog::showPlaylists()
{
    // Rebuilt in full each time, so the list comes back with no selection and no bold.
    m_playlists->clear();
    for (const PlaylistSearch::Found &f : m_state.playlists())
        m_playlists->addTopLevelItem(new QTreeWidgetItem({f.name, f.path}));
}

void PlaylistSearchDialog::showContent()
{
    m_contentLabel->setText(m_state.contentLabel());
    const MediaList &content = m_state.content();
    // Column widths come from the content list's own column definitions, given in twips.
    for (int c = 0; c < content.columns().size(); ++c)
        m_content->header()->resizeSection(c, twipsToPixels(content.columns()[c].width));
    // The view's model is the ListOrderProxy set in the constructor, so this cast holds.
    auto *proxy = static_cast<QSortFilterProxyModel *>(m_content->model());
    m_content->clearSelection();
    // Marked rows are source rows; each is mapped through the proxy so the right line is selected
    // whichever column the view is sorted by.
    for (int row : m_state.markedRows())
        m_content->selectionModel()->select(proxy->mapFromSource(content.index(row, 0)),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void installPlaylistSearchDialogs(QWidget *parent)
{
    QPointer<QWidget> owner(parent);
    setPlaylistSearchAsker([owner](PlaylistSearch &state) {
        // The parent is decided when the dialog opens: nullptr if the window is hidden or already
        // destroyed.
        PlaylistSearchDialog dialog(state, owner && owner->isVisible() ? owner.data() : nullptr);
        dialog.exec();
    });
    setPlaylistComparisonAsker([owner](PlaylistComparison &state) {
        PlaylistCompareDialog dialog(state, owner && owner->isVisible() ? owner.data() : nullptr);
        dialog.exec();
    });
}

void uninstallPlaylistSearchDialogs()
{
    // Empty callbacks replace both askers, dropping the lambdas that hold the parent pointer.
    setPlaylistSearchAsker({});
    setPlaylistComparisonAsker({});
}

} // namespace au

/*
 * Holds the lines of the media list as MediaLine values built by buildLine for the current column
 * layout, and offers them to views as a flat table model with extra roles for the path, icon
 * index, colour value and existence. buildLayout and setColumns reset the model and empty the
 * lines, so a layout change always comes before filling; rebuild then refills from the work
 * table's paths inside a batch so the settings are read once. Widths the user drags reach the
 * model through noteColumnWidth, reach the settings through readBackWidths, and are fitted and
 * capped by boundColumnWidths. The list mode, the status-bar panels 1..5 and the selection counts
 * are also kept here and announced through signals.
 */
#include "library/medialist.h"

#include "base/product.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/report.h"
#include "library/listcommands.h"
#include "library/mediadirs.h"
#include "library/worktable.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/waitcursor.h"

#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>

namespace au {

// A value with the top bit set picks a palette role from its low byte, and any low byte not listed
// falls back to the text colour. Without a QGuiApplication there is no palette, so the result is
// invalid and data() then gives no foreground.
QColor listColour(quint32 v)
{
    if (v & 0x80000000u) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return QColor();
        const QPalette p = QGuiApplication::palette();
        switch (v & 0xFF) {
        case 5: return p.color(QPalette::Base);
        case 8: return p.color(QPalette::Text);
        case 13: return p.color(QPalette::Highlight);
        case 14: return p.color(QPalette::HighlightedText);
        case 15: return p.color(QPalette::Button);
        case 17: return p.color(QPalette::Disabled, QPalette::Text);
        case 18: return p.color(QPalette::ButtonText);
        default: return p.color(QPalette::Text);
        }
    }
    // Low byte red, next byte green, third byte blue: 0x00FF8040 gives red 0x40, green 0x80, blue
    // 0xFF.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

namespace {

// Appended to the counts shown in panel 1 by showCount and showSelectionCount.
const QString kObjects = QStringLiteral(" objet(s)");

} // namespace

// The selection model is built over this model, and buildLayout reads the current settings, so a
// new list starts with its columns and no lines.
MediaList::MediaList(QObject *parent) : QAbstractTableModel(parent), m_selection(this)
{
    buildLayout();
}

// Flat table: only the invisible root has rows or columns.
int MediaList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }
int MediaList::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

// Rows past the end give nothing; a line with fewer texts than columns shows empty cells for the
// missing ones.
QVariant MediaList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const MediaLine &l = m_lines[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() < l.texts.size() ? l.texts[index.column()] : QString();
    case Qt::ToolTipRole: // never taken for markup, whatever the tag holds
        return index.column() < l.texts.size() ? plainToolTip(l.texts[index.column()]) : QString();
    case Qt::ForegroundRole: {
        // An invalid colour gives an empty variant, so the view keeps its own default colour.
        const QColor c = listColour(l.color);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::DecorationRole:
        // Only the first column carries the icon, and an index beyond the icons the view has set
        // gives no decoration.
        if (index.column() == 0 && l.icon < m_icons.size())
            return m_icons[l.icon];
        return {};
    case PathRole: return l.path;
    case IconIndexRole: return l.icon;
    case ColorValueRole: return l.color;
    case ExistsRole: return l.exists;
    default: return {};
    }
}

QVariant MediaList::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections go to the base class; only the display role has a
    // header text.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].header;
    return {};
}

// Outside a batch every call reads the settings again. The batch copy shares its albumDirs cache
// through the shared pointer, so an album directory is examined once for all the lines of the
// batch.
ListSettings MediaList::settings() const { return m_batch ? *m_batch : ListSettings::current(); }

void MediaList::buildLayout()
{
    const ListSettings s = ListSettings::current();
    // The reset also drops the lines, because their texts were built for the old columns; the sort
    // directions start again and the compact flag is kept for readBackWidths and
    // boundColumnWidths.
    beginResetModel();
    m_lines.clear();
    m_columns = columnLayout(s, m_listWidth);
    m_sortDescending.clear();
    m_compactLayout = s.compact;
    endResetModel();
    Q_EMIT columnsChanged();
}

void MediaList::sortByColumn(int column)
{
    // The now-playing list ("/3") is never sorted.
    if (column < 0 || column >= m_columns.size() || listMode() == u"/3")
        return;
    // After a new layout the directions are refilled with true, so descending = !true = false and
    // the first click sorts ascending.
    if (m_sortDescending.size() != m_columns.size())
        m_sortDescending = QVector<bool>(m_columns.size(), true);
    // The flag holds the last direction: the first click of a column sorts ascending.
    const bool descending = !m_sortDescending[column];
    m_sortDescending[column] = descending;
    // The cells are taken through data() so the sort sees the text as shown, markers included.
    QStringList cells;
    cells.reserve(m_lines.size());
    for (int row = 0; row < m_lines.size(); ++row)
        cells << data(index(row, column), Qt::DisplayRole).toString();
    const WaitCursor wait;
    // The kind of comparison comes from the header text, not from the column id.
    applyOrder(sortOrder(cells, sortKindOfHeader(m_columns.at(column).header), descending));
}

void MediaList::applyOrder(const QVector<int> &order)
{
    // An order whose size differs from the line count is ignored. order[i] is the old row that
    // becomes row i.
    if (order.size() != m_lines.size())
        return;
    // The selection is noted by old row before the move, then set again at the new rows: with
    // order {2,0,1} and old row 0 selected, new row 1 is selected.
    QVector<bool> selected(m_lines.size(), false);
    for (const QModelIndex &i : m_selection.selectedRows())
        if (i.row() >= 0 && i.row() < selected.size())
            selected[i.row()] = true;
    QList<MediaLine> lines;
    lines.reserve(m_lines.size());
    for (int from : order)
        lines << m_lines.at(from);
    // The signal pair brackets the swap so the attached views lay the rows out again.
    Q_EMIT layoutAboutToBeChanged();
    m_lines = std::move(lines);
    Q_EMIT layoutChanged();
    QItemSelection selection;
    for (int row = 0; row < order.size(); ++row)
        if (selected.at(order.at(row)))
            selection.select(index(row, 0), index(row, 0));
    // ClearAndSelect replaces whatever was selected, and Rows selects whole lines.
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Like buildLayout but with the caller's columns; the compact flag is cleared so fitting and width
// read-back treat every column normally.
void MediaList::setColumns(QList<ColumnDef> columns)
{
    beginResetModel();
    m_lines.clear();
    m_columns = std::move(columns);
    m_sortDescending.clear();
    m_compactLayout = false;
    endResetModel();
    Q_EMIT columnsChanged();
}

// The first column with that id wins.
int MediaList::columnOf(ListColumn id) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].id == id)
            return i;
    return -1;
}

// viewChanged is emitted only on a real change.
void MediaList::setView(View v)
{
    if (v == m_view)
        return;
    m_view = v;
    Q_EMIT viewChanged(v);
}

// Example: with 5 lines, index 3 rewrites row 2 and returns 3; index 0, a negative index or 9
// appends and returns 6. When buildLine refuses the file the list is unchanged and 0 is returned.
int MediaList::addLine(const QString &path, int index, bool compact, int mode)
{
    const ListSettings s = settings();
    const int m = mode == -2 ? s.displayMode : mode;
    MediaLine l;
    if (!buildLine(path, m_columns, compact, m, s, l))
        return 0;
    if (index > 0 && index <= count()) {
        m_lines[index - 1] = std::move(l);
        Q_EMIT dataChanged(this->index(index - 1, 0), this->index(index - 1, int(m_columns.size()) - 1));
        return index;
    }
    beginInsertRows(QModelIndex(), count(), count());
    m_lines.append(std::move(l));
    endInsertRows();
    return count();
}

void MediaList::clear()
{
    // An empty list skips the reset so views get no needless reset signal.
    if (m_lines.isEmpty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

// Out-of-range rows give an empty path.
QString MediaList::pathAt(int row) const { return row >= 0 && row < count() ? m_lines[row].path : QString(); }

QStringList MediaList::paths() const
{
    QStringList out;
    out.reserve(count());
    for (const MediaLine &l : m_lines)
        out << l.path;
    return out;
}

// The marker goes in the last column only and the texts are padded when short. The path field is
// untouched, so pathAt and paths still give the true path: "<Titre similaire>" before "C:/a.mp3"
// shows "<Titre similaire>C:/a.mp3".
void MediaList::setMarker(int row, const QString &marker)
{
    if (row < 0 || row >= count() || m_columns.isEmpty())
        return;
    MediaLine &l = m_lines[row];
    const int last = int(m_columns.size()) - 1;
    if (l.texts.size() <= last)
        l.texts.resize(last + 1);
    l.texts[last] = marker + l.path;
    Q_EMIT dataChanged(index(row, last), index(row, last));
}

void MediaList::beginBatch()
{
    // Batches nest: only the outermost begin takes the snapshot, and the inner pairs share it.
    if (m_batchDepth++ == 0)
        m_batch = ListSettings::current();
}

void MediaList::endBatch()
{
    // An extra endBatch at depth 0 is ignored; the snapshot is dropped when the depth returns to
    // 0.
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        m_batch.reset();
}

// Read from the configuration on each call.
int MediaList::displayMode() const { return int(config().number(u"Media_View_File")); }

bool MediaList::setDisplayMode(int mode)
{
    // Modes outside 0..2 and the current mode are refused without any change.
    if (mode < 0 || mode > 2 || mode == displayMode())
        return false;
    // Widths are stored before the mode changes, so what the user dragged in the old mode is kept.
    readBackWidths();
    config().set(u"Media_View_File", mode);
    Q_EMIT displayModeChanged(mode);
    setPanel(3, displayModeWord(mode));
    // The paths of the current lines go to the work table before rebuild, whose buildLayout
    // empties the lines and which refills from that table.
    snapshot();
    rebuild();
    return true;
}

void MediaList::rebuild()
{
    WaitCursor wait;
    // The layout is built first because it empties the lines; the paths come from the work table,
    // not from the old lines.
    buildLayout();
    // Stopping halfway would lose the lines not yet rebuilt: this filling runs to its end.
    ListingRun run(*this, false);
    beginBatch();
    const QStringList paths = workTable().paths();
    for (const QString &p : paths) {
        addLine(p);
        run.step();
    }
    endBatch();
    // Panel 4 is cleared once the filling ends.
    setPanel(4, QString());
    Q_EMIT toolbarRefreshRequested();
    boundColumnWidths();
}

void MediaList::noteColumnWidth(int column, int twips)
{
    // Kept in memory only; the settings get it when readBackWidths runs.
    if (column >= 0 && column < m_columns.size())
        m_columns[column].width = twips;
}

void MediaList::readBackWidths()
{
    // In the compact layout the title and file-name columns are skipped; the date columns have no
    // width setting and are never stored.
    for (const ColumnDef &c : m_columns) {
        if (c.id == ListColumn::Title && m_compactLayout)
            continue;
        if (m_compactLayout && c.id == ListColumn::FileName)
            continue; // the compact layout hides it at width 0
        const QString setting = widthSettingOf(c.id);
        if (!setting.isEmpty())
            config().set(setting, c.width);
    }
    // The configuration then normalises the stored widths.
    config().normaliseColumnWidths();
}

// A measure installed by the view wins. Otherwise the bold application font measures in pixels and
// the result is multiplied by 15 to give twips; without a GUI application each character counts 7
// pixels, so "Abba" gives 4 × 7 × 15 = 420 twips.
std::function<int(const QString &)> MediaList::measure() const
{
    if (m_measure)
        return m_measure;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Measured in bold: the line in progress is drawn in bold and must fit as well as the others.
        QFont font = QGuiApplication::font();
        font.setBold(true);
        const QFontMetrics fm(font);
        return [fm](const QString &t) { return fm.horizontalAdvance(t) * 15; };
    }
    return [](const QString &t) { return int(t.size()) * 7 * 15; };
}

void MediaList::boundColumnWidths(bool forceFit)
{
    // Nothing happens outside the details view or in the compact layout.
    if (m_view != View::Details || m_compactLayout)
        return;
    if (forceFit || config().flag(u"LV_Col_AutoWidht")) {
        const auto textWidth = measure();
        constexpr int padding = 12 * 15;
        // Each column takes its widest non-empty cell, plus 300 twips for the icon in column 0
        // when icons are set, plus 180 of padding, but never less than its header plus 180: a
        // widest cell of 1500 in column 0 gives 1980, above a header of 600 + 180.
        for (int c = 0; c < m_columns.size(); ++c) {
            int w = 0;
            for (const MediaLine &l : m_lines)
                if (c < l.texts.size() && !l.texts[c].isEmpty())
                    w = qMax(w, textWidth(l.texts[c]));
            if (c == 0 && !m_icons.isEmpty())
                w += 20 * 15;
            w += padding;
            m_columns[c].width = qMax(w, textWidth(m_columns[c].header) + 180);
        }
    }
    // The caps apply to the first three columns by position, not by id; a maximum of 0 or less
    // leaves the width alone.
    const char16_t *maxima[] = {u"LV_ColTitle_WidhtMax", u"LV_ColArtist_WidhtMax", u"LV_ColAlbum_WidhtMax"};
    for (int c = 0; c < 3 && c < m_columns.size(); ++c) {
        const double max = config().real(maxima[c]);
        if (max > 0 && m_columns[c].width > max)
            m_columns[c].width = int(max);
    }
    // Emitted even when no width changed.
    Q_EMIT columnsChanged();
}

// The work table is emptied first; at the first path it refuses, the user is warned with its
// capacity and false is returned, the table keeping the paths that fit.
bool MediaList::snapshot()
{
    WorkTable &t = workTable();
    t.clear();
    for (const MediaLine &l : m_lines) {
        if (!t.append(l.path)) {
            warnTooManyFiles(t.capacity());
            return false;
        }
    }
    return true;
}

QString MediaList::listMode() const { return config().text(u"ModeListe"); }

void MediaList::setListMode(const QString &mode)
{
    config().set(u"ModeListe", mode);
    setPanel(2, listModeWord(mode));
}

// Empty gives an empty word; any code not listed, such as "/2" or a playlist name, shows as
// "Liste".
QString MediaList::listModeWord(const QString &mode)
{
    if (mode.isEmpty())
        return QString();
    if (mode == u"/0")
        return QStringLiteral("Répertoire");
    if (mode == u"/1")
        return QStringLiteral("Sélection");
    if (mode == u"/3")
        return QStringLiteral("En cours");
    if (mode == u"/4")
        return QStringLiteral("Juke box");
    if (mode == u"/5")
        return QStringLiteral("CD Audio");
    return QStringLiteral("Liste");
}

QString MediaList::displayModeWord(int mode)
{
    // Any mode other than 1 or 2 shows as "Nom".
    switch (mode) {
    case ModeTagV1: return QStringLiteral("Tag1");
    case ModeTagV2: return QStringLiteral("Tag2");
    default: return QStringLiteral("Nom");
    }
}

void MediaList::setPanel(int i, const QString &text)
{
    // Only panels 1..5 exist; slot 0 of m_panels is unused and other numbers are ignored without a
    // signal.
    if (i < 1 || i > 5)
        return;
    m_panels[i] = text;
    Q_EMIT statusPanelChanged(i, text);
}

void MediaList::showCount() { setPanel(1, QString::number(count()) + kObjects); }

void MediaList::showSelectionCount()
{
    // With 3 of 12 lines selected: "3/12 objet(s)".
    setPanel(1, QString::number(selectedCount()) + u'/' + QString::number(count()) + kObjects);
}

void MediaList::setViewOptions(bool gridLines, bool hotTracking)
{
    // viewOptionsChanged is emitted only when one of the two options changes.
    if (gridLines == m_gridLines && hotTracking == m_hotTracking)
        return;
    m_gridLines = gridLines;
    m_hotTracking = hotTracking;
    Q_EMIT viewOptionsChanged();
}

void MediaList::finishAsSelection()
{
    // The list becomes a selection ("/1"), the selector drops its selection, and panel 1 shows the
    // selection count.
    setListMode(QStringLiteral("/1"));
    Q_EMIT selectorSelectionReset();
    showSelectionCount();
    setPanel(4, QString());
    Q_EMIT toolbarRefreshRequested();
}

void MediaList::panelDoubleClicked(int panelNumber)
{
    const QString text = panel(panelNumber);
    QString body;
    // A "Liste" panel in mode "/2" and every other panel show nothing; "Répertoire" shows the
    // sound directory setting.
    if (text == u"Liste" && listMode() != u"/2")
        body = QStringLiteral("PlayList ") + QStringLiteral(": ") + listMode();
    else if (text == u"Répertoire")
        body = QStringLiteral("Répertoire\u00A0") + QStringLiteral(": ") + config().text(u"ConfigCheminSon");
    else
        return;
    // Without a prompter the message is dropped.
    if (services().prompter)
        services().prompter->message(body, Box::OkOnly | Box::Information,
                                     product::title(QStringLiteral("Information mode actuelle")));
}

// selectedRows counts the rows whose every column is selected, which the Rows flag used here
// gives.
int MediaList::selectedCount() const { return int(m_selection.selectedRows().size()); }

QStringList MediaList::selectedPaths() const
{
    QModelIndexList rows = m_selection.selectedRows();
    // The selection model keeps the order in which rows were selected, so the rows are put in list
    // order.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList out;
    for (const QModelIndex &i : rows)
        out << pathAt(i.row());
    return out;
}

void MediaList::keyEvent(int key, bool released, Qt::KeyboardModifiers modifiers)
{
    // Every key but Shift and Control counts as a click, on press and on release alike.
    if (key != Qt::Key_Shift && key != Qt::Key_Control)
        click();
    if (released && (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        showSelectionCount();
}

void MediaList::mouseReleased() { showSelectionCount(); }

void MediaList::click()
{
    // A click that arrives while the previous one is still handled (a box shown by a listener) is ignored.
    if (m_inClick)
        return;
    m_inClick = true;
    if (count() > 0) {
        Q_EMIT toolbarRefreshRequested();
        const QModelIndex cur = m_selection.currentIndex();
        // lineClicked is emitted only in a layout whose first column is the title, with an empty
        // path when there is no current line.
        if (!m_columns.isEmpty() && m_columns[0].id == ListColumn::Title)
            Q_EMIT lineClicked(cur.isValid() ? pathAt(cur.row()) : QString());
    }
    m_inClick = false;
}

} // namespace au

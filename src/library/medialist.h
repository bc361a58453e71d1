// The media file list of the main window (`LV_FM`): its lines, its column layout in the current display
// mode, the widths of its columns, its list mode (`ModeListe`) and the five panels of the status bar that
// describe it. A Qt item model, so the view in ui/ only draws it and forwards the user's actions; every
// filling command (listings, searches, playlists, the now-playing list) adds lines through addLine().
#pragma once
#include "library/medialine.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QItemSelectionModel>
#include <functional>
#include <optional>

namespace au {

// The colour of an old colour value (red in the low byte); a value with the top bit set names a system
// colour of the application's palette. Invalid when there is no palette to ask.
QColor listColour(quint32 value);

class MediaList : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, IconIndexRole, ColorValueRole, ExistsRole };
    enum class View { Details, List, LargeIcons, SmallIcons };

    explicit MediaList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Layout. Building a layout empties the list (no screen is stored).
    void buildLayout();
    // A layout of the caller's own (the lists of directories and of playlists, the terminal listing).
    void setColumns(QList<ColumnDef> columns);
    const QList<ColumnDef> &columns() const { return m_columns; }
    bool isCompact() const { return m_compactLayout; }
    int columnOf(ListColumn id) const; // -1 when the layout has no such column
    void setListWidth(int twips) { m_listWidth = twips; }
    View view() const { return m_view; }
    void setView(View v);

    // Lines. `index` 0 appends, a positive (1-based) index rewrites that line; `mode` -2 takes
    // `Media_View_File`. Returns the 1-based line, or 0 when the file adds nothing.
    int addLine(const QString &path, int index = 0, bool compact = false, int mode = -2);
    void clear();
    int count() const { return int(m_lines.size()); }
    const MediaLine &line(int row) const { return m_lines[row]; } // 0-based
    QString pathAt(int row) const;                                // 0-based
    QStringList paths() const;
    // Puts a marker ("<Titre similaire>"...) in front of the path shown by a line; the line keeps its path.
    void setMarker(int row, const QString &marker);

    // While a batch is open the settings are read once for all the lines added.
    void beginBatch();
    void endBatch();

    // Display mode (`Media_View_File`): rebuilds the lines from their paths. False when already current.
    int displayMode() const;
    bool setDisplayMode(int mode);
    void rebuild();

    // Widths. The view reports what the user dragged; readBackWidths() stores it into the width settings
    // by header text and repairs them.
    void noteColumnWidth(int column, int twips);
    void readBackWidths();
    // Fitting (when forced or `LV_Col_AutoWidht`) then bounding of the first three columns; only in the
    // details view and outside the compact layout.
    void boundColumnWidths(bool forceFit = false);
    // Width of a text in twips; the view installs its font's measure.
    void setTextMeasure(std::function<int(const QString &)> measure) { m_measure = std::move(measure); }

    // Copies the paths of all lines into the work table; false when it stopped at the maximum (warned).
    bool snapshot();

    // List mode and status bar.
    QString listMode() const;
    void setListMode(const QString &mode);
    static QString listModeWord(const QString &mode);
    static QString displayModeWord(int mode);
    QString panel(int i) const { return i >= 1 && i <= 5 ? m_panels[i] : QString(); }
    void setPanel(int i, const QString &text);
    void showCount();          // "n objet(s)"
    void showSelectionCount(); // "selected/n objet(s)"
    void finishAsSelection();
    void panelDoubleClicked(int panel);

    // Sorting by a column (a click on its header): the first click sorts ascending, the next descending;
    // sizes by number, dates by date, the rest as text. Nothing in the now-playing list ("/3"). The
    // directions start again whenever the layout is built.
    void sortByColumn(int column);
    // Puts the lines in `order` (line i becomes the line order[i]); the selection follows its lines.
    void applyOrder(const QVector<int> &order);

    // Selection, shared with the view.
    QItemSelectionModel *selection() { return &m_selection; }
    int selectedCount() const;
    QStringList selectedPaths() const;

    // Keys and mouse on the list.
    void keyEvent(int key, bool released, Qt::KeyboardModifiers modifiers);
    void mouseReleased();
    void click();

    // Grid lines between the cells, and the line under the mouse highlighted ("hot tracking"); the views
    // follow through viewOptionsChanged().
    bool gridLines() const { return m_gridLines; }
    bool hotTracking() const { return m_hotTracking; }
    void setViewOptions(bool gridLines, bool hotTracking);

    // Icons of the file categories 1..8 (index 0 unused), set by the view.
    void setCategoryIcons(QList<QIcon> icons) { m_icons = std::move(icons); }

Q_SIGNALS:
    void statusPanelChanged(int panel, const QString &text);
    void columnsChanged();
    void displayModeChanged(int mode);
    void viewChanged(au::MediaList::View view);
    void toolbarRefreshRequested();
    void selectorSelectionReset();
    void lineClicked(const QString &path);
    void viewOptionsChanged();

private:
    ListSettings settings() const;
    std::function<int(const QString &)> measure() const;

    QList<MediaLine> m_lines;
    QList<ColumnDef> m_columns;
    QVector<bool> m_sortDescending; // per column, the direction of its last sort
    bool m_compactLayout = false;
    int m_listWidth = 9000;
    View m_view = View::Details;
    std::optional<ListSettings> m_batch;
    int m_batchDepth = 0;
    QString m_panels[6];
    QItemSelectionModel m_selection;
    std::function<int(const QString &)> m_measure;
    QList<QIcon> m_icons;
    bool m_inClick = false;
    bool m_gridLines = false;
    bool m_hotTracking = false;
};

} // namespace au

// The view of the media file list: a report view (details) and a list view (list, large and small icons)
// over the same model and selection. It draws the lines, keeps the columns in step with the model's
// layout (twips <-> pixels) and forwards keys, clicks and dragged widths to the model.
#pragma once
#include "library/medialist.h"

#include <QPersistentModelIndex>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <vector>

class QListView;
class QStackedWidget;
class QStyleOptionViewItem;
class QTreeView;

namespace au {

class MediaListView : public QWidget {
    Q_OBJECT
public:
    explicit MediaListView(MediaList *model, QWidget *parent = nullptr);

    // Puts a view of `model` into the main window's list area (an empty container).
    static MediaListView *install(QWidget *listArea, MediaList *model);

    MediaList *model() const { return m_model; }
    QTreeView *details() const { return m_details; }
    QListView *listView() const { return m_list; }

    // The list's background and text colours from the settings, icons kept visible on them.
    void applyColours();

    // The line drawn in bold in the colour `FileFM_InProgress_ColorF` (the current entry of the
    // now-playing list); -1 takes the mark away. The mark stays with its line until the lines change.
    void setMarkedRow(int row);
    int markedRow() const;
    // How the detail view draws a line's first cell: its text colour, its bar, its mark.
    QStyleOptionViewItem lineStyle(int row) const;

Q_SIGNALS:
    // A double click on a line, with the buttons (1 left, 2 right, 4 middle) and the modifier keys
    // (1 Shift, 2 Ctrl, 4 Alt) held at that moment.
    void lineDoubleClicked(int button, int modifiers);
    // Local files dropped on the list (a "text/uri-list" drop), in the order of the drop.
    void filesDropped(const QStringList &paths);
    // The pop-up menu asked for (right button or the menu key) at `globalPos`, with the buttons and
    // modifier keys coded as for a double click (button 0 from the keyboard).
    void popupMenuRequested(const QPoint &globalPos, int button, int modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColumns();
    void applyView();
    void setUpColourBars();

    MediaList *m_model;
    QStackedWidget *m_stack;
    QTreeView *m_details;
    QListView *m_list;
    bool m_applying = false;
    QPersistentModelIndex m_marked;
    std::vector<qint32> m_bars; // colours of one period of the list's bars; empty without bars
    bool m_thinBorder = false;
    bool m_barsSetUp = false;
};

// A line of a list shown as the one in progress: bold, in the in-progress colour when one is set.
void markInProgress(QStyleOptionViewItem *option);

// Pixels and twips (15 twips per device-independent pixel).
inline int twipsToPixels(int twips) { return (twips + 7) / 15; }
inline int pixelsToTwips(int pixels) { return pixels * 15; }

} // namespace au

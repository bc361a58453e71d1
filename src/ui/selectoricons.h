// The icons of the hierarchical selector, numbered as the icon set numbers them: 1 Global, 2 DirClosed,
// 3 DirOpen, 4 PlaylistClosed, 5 PlaylistOpen, 6 Artiste, 7 Album, 8 Genre, 9 Date, 10 TypeMedia,
// 11 Audio, 12 Video. They are drawn at the size asked (no picture files), in dark outlines that read on
// a light list background. The tree's delegate shows a node's icon, or its selected icon while selected.
#pragma once
#include <QIcon>
#include <QStyledItemDelegate>

namespace au {

namespace selectoricons {
inline constexpr int count = 12;
// The icon of that number (the same object each time); a null icon outside 1..count.
QIcon icon(int number);
// The size of the icon set's pictures when it gives one, else `own`.
QSize iconSize(const QSize &own);
} // namespace selectoricons

class SelectorIconDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The node's icon number (`SelectorModel::IconRole`), or its selected one while selected.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    // A media directory's node shows the folder's name and has its full path as tool tip; the node's
    // own text (its path, which other parts look nodes up by) is unchanged.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    static QString shownText(const QModelIndex &index);
    // The directory a media-directory node stands for; empty for every other node.
    static QString directoryPath(const QModelIndex &index);
};

} // namespace au

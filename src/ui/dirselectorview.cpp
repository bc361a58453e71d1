/*
 * Shows the session's folder tree, whose model belongs to `DiskCommands`, as a tree view in the
 * selector area, and swaps it with the hierarchical `SelectorView` trees according to the tree
 * mode. `install` creates the view, builds the tree once, applies the current mode and registers
 * the dialog that the scan code asks through; destroying the view clears that asker. Clicks go to
 * `DiskCommands::dirNodeClicked`, and each model reset expands and selects the top row again. A
 * private delegate picks each row's icon from the node kind.
 */
#include "ui/dirselectorview.h"

#include "app/diskcommands.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "library/dirtree.h"
#include "library/scandirs.h"
#include "ui/scandirsdialog.h"
#include "ui/selectorview.h"

#include <QIcon>
#include <QLayout>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>

namespace au {

namespace {

// The icons of the desktop's theme, the style's when the theme has none.
class DirIconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Without a widget there is no style to fall back on, so the option keeps the icon the
        // base delegate gave it.
        const QStyle *style = option->widget ? option->widget->style() : nullptr;
        if (!style)
            return;
        // The model reports the node kind as an int under `KindRole`, and it is cast back to the
        // enum here.
        const auto kind = DirTreeModel::Kind(index.data(DirTreeModel::KindRole).toInt());
        // `State_Open` is set on expanded rows, so a folder's icon follows its expansion.
        const bool open = option->state & QStyle::State_Open;
        QIcon icon;
        switch (kind) {
        case DirTreeModel::Kind::Home:
            icon = QIcon::fromTheme(QStringLiteral("user-home"), style->standardIcon(QStyle::SP_DirHomeIcon));
            break;
        case DirTreeModel::Kind::FileSystem:
            icon = QIcon::fromTheme(QStringLiteral("drive-harddisk"), style->standardIcon(QStyle::SP_DriveHDIcon));
            break;
        case DirTreeModel::Kind::Folder:
            icon = open ? QIcon::fromTheme(QStringLiteral("folder-open"), style->standardIcon(QStyle::SP_DirOpenIcon))
                        : QIcon::fromTheme(QStringLiteral("folder"), style->standardIcon(QStyle::SP_DirClosedIcon));
            break;
        }
        option->icon = icon;
        // Setting `HasDecoration` makes the view draw the chosen icon even when the model supplies
        // no decoration of its own.
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
};

} // namespace

DirSelectorView::DirSelectorView(MainSession &session, QWidget *parent) : QTreeView(parent), m_session(session)
{
    setObjectName(QStringLiteral("TVDir"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setItemDelegate(new DirIconDelegate(this));
    DiskCommands &commands = session.diskCommands();
    setModel(&commands.dirTree());
    // After each rebuild of the tree, `openTop` expands the first root and selects it again.
    connect(model(), &QAbstractItemModel::modelReset, this, &DirSelectorView::openTop);
    // The lambda holds `commands` by reference and has `this` as its context, so it is
    // disconnected when the view is destroyed.
    connect(this, &QTreeView::clicked, this, [&commands](const QModelIndex &index) { commands.dirNodeClicked(index); });
    connect(&commands, &DiskCommands::treeModeChanged, this, &DirSelectorView::applyMode);
    // An import or another profile may bring another mode.
    connect(&session.princip(), &Princip::commandsChanged, this, [this] { applyMode(m_session.diskCommands().treeMode()); });
}

void DirSelectorView::openTop()
{
    // On an empty model `index(0, 0)` is invalid, and nothing is expanded.
    const QModelIndex top = model()->index(0, 0);
    if (!top.isValid())
        return;
    expand(top);
    setCurrentIndex(top);
}

void DirSelectorView::applyMode(int mode)
{
    // `m_mode` starts at -1, so the first call always applies a mode, even mode 0.
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The tree is built when mode 1 is entered while still empty, so the pane never shows up
    // blank.
    if (mode == 1 && model()->rowCount() == 0)
        m_session.diskCommands().refreshDirTree();
    setVisible(mode == 1);
    // Only the area's direct `SelectorView` children are swapped. Any mode other than 1 shows them
    // and hides this tree.
    if (parentWidget())
        for (SelectorView *tree : parentWidget()->findChildren<SelectorView *>(Qt::FindDirectChildrenOnly))
            tree->setVisible(mode != 1);
}

DirSelectorView *DirSelectorView::install(QWidget *selectorArea, MainSession &session, QWidget *dialogParent)
{
    auto *view = new DirSelectorView(session, selectorArea);
    if (selectorArea->layout())
        selectorArea->layout()->addWidget(view);
    // Start-up: the tree is built once and the pane follows `TV_Mode`.
    session.diskCommands().refreshDirTree();
    view->applyMode(session.diskCommands().treeMode());
    // Through the `QPointer` the dialog gets a null parent once `dialogParent` has been destroyed,
    // instead of a dangling pointer.
    QPointer<QWidget> parent(dialogParent);
    setScanDirsAsker([parent](ScanDirsReview &review) {
        ScanDirsDialog dialog(review, parent);
        dialog.exec();
    });
    // The lambda has no context object, so it still runs after the view is gone and unregisters
    // the dialog.
    QObject::connect(view, &QObject::destroyed, [] { setScanDirsAsker({}); });
    return view;
}

} // namespace au

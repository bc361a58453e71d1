#include "ui/selectorview.h"

#include "app/mainsession.h"
#include "app/selectorcommands.h"
#include "selector/selectormodel.h"
#include "ui/selectoricons.h"
#include "ui/selectormenuview.h"

#include <QContextMenuEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

namespace au {

SelectorView::SelectorView(MainSession &session, QWidget *parent) : QTreeView(parent), m_session(session)
{
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setModel(&session.selector());
    QItemSelectionModel *own = selectionModel();
    setSelectionModel(&session.selectorCommands().selection());
    delete own;
    setItemDelegate(new SelectorIconDelegate(this));
    const int side = std::max(16, fontMetrics().height());
    setIconSize(selectoricons::iconSize(QSize(side, side)));
    const auto openRoot = [this] { expand(model()->index(0, 0)); };
    // The window is made before the common settings file is read: the icon set's size applies from the
    // first build of the tree on.
    connect(model(), &QAbstractItemModel::modelReset, this,
            [this, side] { setIconSize(selectoricons::iconSize(QSize(side, side))); });
    connect(model(), &QAbstractItemModel::modelReset, this, openRoot);
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this, openRoot](const QModelIndex &parent) {
        if (!parent.isValid())
            openRoot();
    });
    openRoot();
    // A node selected by the program (a refresh, a toggle, the start-up) comes into sight.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            scrollTo(current);
    });
    connect(this, &QTreeView::clicked, this, [&session](const QModelIndex &index) { session.selectorClicked(index); });
    connect(this, &QTreeView::doubleClicked, this,
            [&session](const QModelIndex &index) { session.selectorCommands().doubleClicked(index); });
    // The tree is hidden while every node changes, then shown again; the root stays open.
    connect(&session, &MainSession::selectorExpandAll, this, [this, openRoot](bool expand) {
        setUpdatesEnabled(false);
        if (expand)
            expandAll();
        else
            collapseAll();
        openRoot();
        setUpdatesEnabled(true);
    });
}

SelectorView *SelectorView::install(QWidget *selectorArea, MainSession &session)
{
    auto *view = new SelectorView(session, selectorArea);
    if (selectorArea->layout())
        selectorArea->layout()->addWidget(view);
    return view;
}

QMenu *SelectorView::popupMenu(const QModelIndex &node)
{
    // The entry runs after the menu has closed: nothing is left of it when the tree is gone by then.
    QPointer<SelectorView> self(this);
    return buildSelectorMenu(m_session.selectorCommands().menuFor(node), [self](SelectorMenuItem item) {
        if (self)
            self->m_session.selectorCommands().run(item);
    }, this);
}

void SelectorView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void SelectorView::contextMenuEvent(QContextMenuEvent *event)
{
    SelectorCommands &commands = m_session.selectorCommands();
    const QModelIndex node = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : QModelIndex();
    if (node.isValid() && node != commands.selectedNode()) {
        commands.select(node);
        m_session.selectorClicked(node);
    }
    const QModelIndex selected = commands.selectedNode();
    QMenu *menu = popupMenu(selected);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // From the keyboard the menu opens under the selected node.
    const QRect row = visualRect(selected);
    const bool underNode = event->reason() != QContextMenuEvent::Mouse && viewport()->rect().intersects(row);
    menu->popup(underNode ? viewport()->mapToGlobal(row.bottomLeft()) : event->globalPos());
}

} // namespace au

#include "ui/selectorview.h"

#include "app/mainsession.h"
#include "selector/selectormodel.h"

#include <QLayout>

namespace au {

SelectorView::SelectorView(MainSession &session, QWidget *parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setModel(&session.selector());
    const auto openRoot = [this] { expand(model()->index(0, 0)); };
    connect(model(), &QAbstractItemModel::modelReset, this, openRoot);
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this, openRoot](const QModelIndex &parent) {
        if (!parent.isValid())
            openRoot();
    });
    openRoot();
    connect(this, &QTreeView::clicked, this, [&session](const QModelIndex &index) { session.selectorClicked(index); });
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

} // namespace au

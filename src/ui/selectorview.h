// The hierarchical selector's view (`TreeView1`): a tree over the session's selector model that shares
// the session's selection. It draws the nodes in their colours with their icons, forwards a click and a
// double click on a node to the session, and opens the pop-up menu on the right button; the root stays
// open.
#pragma once
#include <QTreeView>

class QMenu;

namespace au {

class MainSession;

class SelectorView : public QTreeView {
    Q_OBJECT
public:
    SelectorView(MainSession &session, QWidget *parent = nullptr);

    // Puts the view into the main window's selector area (an empty container).
    static SelectorView *install(QWidget *selectorArea, MainSession &session);

    // The pop-up menu for a node (not shown); its entries run on the selected node.
    QMenu *popupMenu(const QModelIndex &node);

protected:
    // The right button neither selects nor opens and closes a node by itself: the menu it asks for does.
    void mousePressEvent(QMouseEvent *event) override;
    // The right button on a node other than the selected one selects it as a click does (its files are
    // listed), then the menu opens for it; outside the nodes, and from the keyboard, it opens for the
    // selected node.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    MainSession &m_session;
};

} // namespace au

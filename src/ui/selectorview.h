// The hierarchical selector's view (`TreeView1`): a tree over the session's selector model. It draws the
// nodes in their colours and forwards a click on a node to the session; the root stays open.
#pragma once
#include <QTreeView>

namespace au {

class MainSession;

class SelectorView : public QTreeView {
    Q_OBJECT
public:
    SelectorView(MainSession &session, QWidget *parent = nullptr);

    // Puts the view into the main window's selector area (an empty container).
    static SelectorView *install(QWidget *selectorArea, MainSession &session);
};

} // namespace au

// The directory selector's view (`TVDir`): a tree over the session's folder tree in the selector area,
// in the place of the hierarchical selector when `TV_Mode` is 1. A click on a folder lists its media
// files; the menus "Sélecteur &hiérarchique" and "Sélecte&ur de répertoire" swap the two trees.
#pragma once
#include <QTreeView>

namespace au {

class MainSession;

class DirSelectorView : public QTreeView {
    Q_OBJECT
public:
    DirSelectorView(MainSession &session, QWidget *parent = nullptr);

    // Puts the view into the main window's selector area beside the hierarchical selector's tree, and
    // installs the dialog "Scanner les répertoires" over `dialogParent`.
    static DirSelectorView *install(QWidget *selectorArea, MainSession &session, QWidget *dialogParent);

    // Shows this tree (mode 1) or the hierarchical selector's (mode 0).
    void applyMode(int mode);

private:
    void openTop();

    MainSession &m_session;
    int m_mode = -1;
};

} // namespace au

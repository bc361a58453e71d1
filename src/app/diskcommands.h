// The commands of the disk search and of the directory selector in the running program: "Rechercher tous
// les fichiers dans tous les &disques durs", "Rechercher d'autres &répertoires média..." with its review
// dialog, the automatic search of media directories at start-up, and the directory selector (its tree,
// which of the two trees the left pane shows, its refresh and the listing of a clicked folder). Long
// searches run like a listing: the window is busy, the fourth status panel follows the walk and Escape
// stops it.
#pragma once
#include "library/disksearch.h"

#include <QModelIndex>
#include <QObject>

#include <functional>
#include <memory>

namespace au {

class DirTreeModel;
class MainSession;
class MediaList;

class DiskCommands : public QObject {
    Q_OBJECT
public:
    explicit DiskCommands(MainSession &session, QObject *parent = nullptr);
    ~DiskCommands() override;

    // Installs the menu actions (the session calls it once).
    void installActions();

    // "Rechercher tous les fichiers dans tous les &disques durs".
    void searchAllDisks();
    // "Rechercher d'autres &répertoires média...".
    void searchOtherDirectories();
    // The start-up step: directories discovered on the fixed disks join the media directories. `status`
    // shows the walk (the splash), `stopAsked` answers true once the program is asked to end.
    int searchAtStart(const std::function<void(const QString &)> &status, const std::function<bool()> &stopAsked);

    // ---- Directory selector ----
    DirTreeModel &dirTree() { return *m_tree; }
    // 0: the hierarchical selector shows; 1: the directory selector.
    int treeMode() const;
    void showTree(int mode);
    // "Actualis&er" while the directory selector shows: the tree built again from its top.
    void refreshDirTree();
    // A click on a folder: its media files replace the lines, list mode "/0".
    void dirNodeClicked(const QModelIndex &index);
    void listFolder(const QString &dir);

    // The progress of a search into the main list's status bar, stopping when Escape was pressed.
    DiskSearchCallback listProgress();

Q_SIGNALS:
    void treeModeChanged(int mode);

private:
    MainSession &m_session;
    std::unique_ptr<DirTreeModel> m_tree;
    bool m_treeBuilt = false;
};

} // namespace au

// The directory selector's tree (`TVDir`) without its widgets: the machine's folders, the user's home
// first, then each mounted file system, every node filled with its subfolders (hidden ones too) the first
// time it is opened. A node that turns out to hold no subfolder loses its expand button. The path of a
// node (ending with "/") is what a click lists.
#pragma once
#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace au {

struct MountEntry;

class DirTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, KindRole };
    enum class Kind { Home, FileSystem, Folder };

    explicit DirTreeModel(QObject *parent = nullptr);
    ~DirTreeModel() override;

    // Removes every node and adds the top ones again: the home and the mounted file systems of the
    // machine (or `tops` when given: pairs of text and path, for tests).
    void build();
    void buildWith(const QList<std::pair<QString, QString>> &tops);
    // The top nodes of the machine: the home, then the mount points that hold user files (no kernel or
    // pseudo file systems), each once.
    static QList<std::pair<QString, QString>> machineTops(const QList<MountEntry> &mounts, const QString &home);

    QString pathOf(const QModelIndex &index) const;
    // Fills the subfolders of a node now (as opening it does); false when it was filled already.
    bool fill(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The subfolders of a directory as the tree shows them: hidden ones included, files and links to
    // files left out, sorted as a file manager sorts names (case and accents aside, numbers by value).
    static QStringList subfolders(const QString &dir);

private:
    struct Node {
        QString text;
        QString path; // ending with "/"
        Kind kind = Kind::Folder;
        Node *parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        bool filled = false;
        int row = 0;
    };
    Node *nodeOf(const QModelIndex &index) const;

    std::vector<std::unique_ptr<Node>> m_tops;
};

} // namespace au

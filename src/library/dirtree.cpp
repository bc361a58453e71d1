/*
 * Supplies a lazily filled folder tree to Qt views. The top rows are the home folder and each real
 * mounted file system read from the process's mount table. A folder's subfolders are read only
 * when the view fetches them. Each Node owns its children through unique_ptr and keeps a raw
 * pointer to its parent and its own row number. index() and parent() carry these in QModelIndex
 * internal pointers, and the tops live in m_tops. A node is listed at most once.
 */
#include "library/dirtree.h"
#include "base/text.h"

#include "base/paths.h"
#include "library/disksearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace au {

namespace {

// Names as a file manager orders them: letters without regard to case, runs of digits by their value.
int naturalCompare(const QString &a, const QString &b)
{
    // Digit runs are compared by length once leading zeros are skipped, then digit by digit. So
    // "disc9" sorts before "disc10" (one digit against two), and "007" equals "7", leaving later
    // text to decide.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && a[ie].isDigit())
                ++ie;
            while (je < b.size() && b[je].isDigit())
                ++je;
            qsizetype is = i, js = j;
            // A run made only of zeros keeps its last zero, so "000" compares as "0".
            while (is + 1 < ie && a[is] == u'0')
                ++is;
            while (js + 1 < je && b[js] == u'0')
                ++js;
            if (ie - is != je - js)
                return ie - is < je - js ? -1 : 1;
            const int c = QStringView(a).mid(is, ie - is).compare(QStringView(b).mid(js, je - js));
            if (c != 0)
                return c;
            i = ie;
            j = je;
            continue;
        }
        // Other characters are compared after case folding, so "Abc" and "abc" tie here.
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name runs out, the one with less text left sorts first: "a" before "ab".
    return a.size() - i == b.size() - j ? 0 : (a.size() - i < b.size() - j ? -1 : 1);
}

} // namespace

DirTreeModel::DirTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

DirTreeModel::~DirTreeModel() = default;

QList<std::pair<QString, QString>> DirTreeModel::machineTops(const QList<MountEntry> &mounts, const QString &home)
{
    QList<std::pair<QString, QString>> tops;
    // The home folder is always the first top row.
    tops.append({QStringLiteral("Dossier personnel"), withSlash(QDir::cleanPath(home))});
    QStringList seen;
    static const QStringList kernel = {QStringLiteral("/proc/"), QStringLiteral("/sys/"), QStringLiteral("/dev/")};
    for (const MountEntry &m : mounts) {
        const QString point = withSlash(QDir::cleanPath(m.mountPoint));
        // Mount points are compared with a trailing "/". Pseudo file systems, mounts under /proc,
        // /sys or /dev, and points already listed are skipped.
        if (isPseudoFileSystem(m.fsType) || isForbiddenDirectory(point, kernel) || seen.contains(point))
            continue;
        // Single files mounted into a container are no folders.
        if (!QFileInfo(point).isDir())
            continue;
        seen << point;
        // Root gets a descriptive label; every other mount shows its path.
        tops.append({point == u"/" ? QStringLiteral("Système de fichiers (/)") : QDir::cleanPath(point), point});
    }
    return tops;
}

void DirTreeModel::build()
{
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    QList<MountEntry> mounts;
    // An unreadable mount table leaves only the home folder.
    if (f.open(QIODevice::ReadOnly))
        mounts = parseMountInfo(f.readAll());
    buildWith(machineTops(mounts, QDir::homePath()));
}

void DirTreeModel::buildWith(const QList<std::pair<QString, QString>> &tops)
{
    beginResetModel();
    m_tops.clear();
    for (const auto &[text, path] : tops) {
        auto n = std::make_unique<Node>();
        n->text = text;
        n->path = withSlash(path);
        // Only a first row labelled as home is Kind::Home; every other top is a file system.
        n->kind = m_tops.empty() && text == u"Dossier personnel" ? Kind::Home : Kind::FileSystem;
        // The row is stored so parent() can build an index for this node.
        n->row = int(m_tops.size());
        m_tops.push_back(std::move(n));
    }
    endResetModel();
}

QStringList DirTreeModel::subfolders(const QString &dir)
{
    QStringList out;
    const QByteArray encoded = QFile::encodeName(withSlash(dir));
    // The unique_ptr's deleter closes the directory on every return.
    std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(encoded.constData()), &::closedir);
    if (!d)
        return out;
    while (const dirent *e = ::readdir(d.get())) {
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        // d_type is trusted when the file system fills it in. An unknown type or a link is
        // resolved with fstatat, which follows the link, relative to the open directory.
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            // A link to a folder opens as the folder does: the tree fills one level per opening only.
            struct stat st;
            isDir = ::fstatat(::dirfd(d.get()), n, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDir)
            out << QFile::decodeName(n);
    }
    // Ties of naturalCompare fall back to exact comparison, so names that differ only in case
    // still sort in a fixed order.
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        const int c = naturalCompare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

DirTreeModel::Node *DirTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

QString DirTreeModel::pathOf(const QModelIndex &index) const
{
    const Node *n = nodeOf(index);
    return n ? n->path : QString();
}

bool DirTreeModel::fill(const QModelIndex &index)
{
    Node *n = nodeOf(index);
    if (!n || n->filled)
        return false;
    // Set before listing, so a folder that cannot be read is not listed again until the model is
    // rebuilt.
    n->filled = true;
    const QStringList names = subfolders(n->path);
    if (names.isEmpty()) {
        // The expand button goes: the view asks hasChildren() again.
        Q_EMIT layoutAboutToBeChanged({QPersistentModelIndex(index)});
        Q_EMIT layoutChanged({QPersistentModelIndex(index)});
        Q_EMIT dataChanged(index, index);
        return true;
    }
    // Rows 0 to n-1 are announced before the children are appended, as beginInsertRows requires.
    beginInsertRows(index, 0, int(names.size()) - 1);
    for (const QString &name : names) {
        auto child = std::make_unique<Node>();
        child->text = name;
        // A child's path is its parent's path plus its name and "/", so paths always end with a
        // slash.
        child->path = n->path + name + u'/';
        child->parent = n;
        child->row = int(n->children.size());
        n->children.push_back(std::move(child));
    }
    endInsertRows();
    return true;
}

QModelIndex DirTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const Node *p = nodeOf(parent);
    const auto &list = p ? p->children : m_tops;
    if (row >= int(list.size()))
        return {};
    // The index carries the Node itself, which nodeOf() casts back.
    return createIndex(row, 0, list[size_t(row)].get());
}

QModelIndex DirTreeModel::parent(const QModelIndex &child) const
{
    const Node *n = nodeOf(child);
    if (!n || !n->parent)
        return {};
    return createIndex(n->parent->row, 0, n->parent);
}

int DirTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const Node *p = nodeOf(parent);
    return int(p ? p->children.size() : m_tops.size());
}

int DirTreeModel::columnCount(const QModelIndex &) const { return 1; }

QVariant DirTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *n = nodeOf(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return n->text;
    case Qt::ToolTipRole:
        return plainToolTip(n->path);
    case PathRole:
        return n->path;
    case KindRole:
        return int(n->kind);
    default:
        return {};
    }
}

bool DirTreeModel::hasChildren(const QModelIndex &parent) const
{
    const Node *n = nodeOf(parent);
    if (!n)
        return !m_tops.empty();
    // Until it is opened a folder may hold others.
    return !n->filled || !n->children.empty();
}

bool DirTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const Node *n = nodeOf(parent);
    // True only for unfilled nodes, so fetchMore() lists each folder at most once.
    return n && !n->filled;
}

void DirTreeModel::fetchMore(const QModelIndex &parent) { fill(parent); }

} // namespace au

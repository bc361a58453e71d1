/*
 * Drives the disk searches and the directory selector from menu actions installed on Princip. Both
 * searches run inside a SearchRun scope, which marks the list busy and shows the wait cursor, and
 * report each step through listProgress. That callback pumps pending events, asks the listing hook
 * whether to go on and writes the walk into status panel 4. After a directory search, the media
 * directory count goes back to Princip and the selector is brought up to date. The directory tree
 * is built lazily, the first time mode 1 is shown.
 */
#include "app/diskcommands.h"

#include "app/mainsession.h"
#include "app/princip.h"
#include "app/selectorcommands.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/report.h"
#include "library/dirtree.h"
#include "library/mediadirs.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "library/missingfiles.h"
#include "library/scandirs.h"
#include "platform/eventpump.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "selector/selectormodel.h"

#include <QDir>

namespace au {

namespace {

// A search over the main list: the window is busy (menus wait, Escape stops) with the hourglass.
class SearchRun {
public:
    // The constructor turns both busy marks on and the destructor turns them off in reverse order,
    // so a return from inside the scope still clears them. Copying is deleted so that each pair is
    // done once.
    explicit SearchRun(MediaList &list) : m_list(list)
    {
        if (listingHooks().running)
            listingHooks().running(m_list, true);
        if (Prompter *p = services().prompter)
            p->setWaitCursor(true);
    }
    ~SearchRun()
    {
        if (Prompter *p = services().prompter)
            p->setWaitCursor(false);
        if (listingHooks().running)
            listingHooks().running(m_list, false);
    }
    SearchRun(const SearchRun &) = delete;
    SearchRun &operator=(const SearchRun &) = delete;

private:
    MediaList &m_list;
};

QString progressText(const DiskSearchProgress &p)
{
    // For example "Recherche en cours : /music (12 fichier(s), Échap pour interrompre)".
    return QStringLiteral("Recherche en cours : ") + p.directory + QStringLiteral(" (") + QString::number(p.found)
        + QStringLiteral(" fichier(s), Échap pour interrompre)");
}

Answer box(const QString &text, int style, const QString &kind)
{
    // Without a prompter the box answers Cancel, so a caller that waits for Ok stops.
    if (Prompter *p = services().prompter)
        return p->message(text, style, product::title(kind));
    return Answer::Cancel;
}

} // namespace

DiskCommands::DiskCommands(MainSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_tree(std::make_unique<DirTreeModel>())
{
}

DiskCommands::~DiskCommands() = default;

void DiskCommands::installActions()
{
    Princip &p = m_session.princip();
    p.setAction(QStringLiteral("MNEditionRechercherDisques"), [this] { searchAllDisks(); });
    p.setAction(QStringLiteral("MNEditionRechercherRepertoires"), [this] { searchOtherDirectories(); });
    p.setAction(QStringLiteral("MNAffichageSelecteurHierarchique"), [this] { showTree(0); });
    p.setAction(QStringLiteral("MNAffichageSelecteurRepertoire"), [this] { showTree(1); });
}

DiskSearchCallback DiskCommands::listProgress()
{
    // The list is captured by pointer, so the callback stays usable only while the session's list
    // lives.
    MediaList *list = &m_session.mediaList();
    return [list](const DiskSearchProgress &p) {
        // Pumping events lets Escape reach the listing hook. With no hook set, go stays true and
        // the search runs to its end.
        if (EventPump *pump = services().pump)
            pump->processPending();
        bool go = true;
        if (listingHooks().progress)
            go = listingHooks().progress(*list, p.found, true);
        list->setPanel(4, progressText(p));
        return go;
    };
}

void DiskCommands::searchAllDisks()
{
    MediaList &list = m_session.mediaList();
    {
        // The inner braces end the SearchRun before the list mode changes, so the busy state is
        // over first.
        SearchRun run(list);
        searchAllDisksIntoList(list, listProgress());
    }
    m_session.princip().setListMode(QStringLiteral("/1"));
    m_session.princip().setAlbumDirectoryShown(false);
}

void DiskCommands::searchOtherDirectories()
{
    const QStringList patterns = splitFilter(config().text(u"Media_File_Filter"));
    const QString procedure = QStringLiteral("Rechercher d'autres répertoires média");
    // Confirmation is asked only when the filter has more than three patterns; any answer but Ok
    // ends the command.
    if (patterns.size() > 3
        && box(QStringLiteral("L'opération peut prendre du temps.\nContinuer la commande ?"),
               Box::OkCancel | Box::Exclamation, QString()) != Answer::Ok)
        return;
    const QString choice = askChoice(procedure, {{QStringLiteral("Dans tous les disques durs"), QStringLiteral("disks")},
                                                 {QStringLiteral("Dans un répertoire 'parent'"), QStringLiteral("parent")}});
    // An empty choice means the choice dialog was left without picking.
    if (choice.isEmpty())
        return;
    const QStringList forbidden = forbiddenDirectories();
    QString parent;
    if (choice == u"parent") {
        Prompter *p = services().prompter;
        // Without a prompter the parent stays empty and the command returns. The root "/" is
        // refused as well.
        parent = p ? trimBlanks(p->chooseFolder(procedure, QDir::homePath())) : QString();
        if (parent.isEmpty() || parent == u"/")
            return;
        // The folder is put in one form by cleanPath and withSlash before it is compared with the
        // forbidden directories.
        parent = withSlash(QDir::cleanPath(parent));
        if (isForbiddenDirectory(parent, forbidden)) {
            box(QStringLiteral("Procédure : Recherche de répertoire(s) média\n Le répertoire '") + parent
                    + QStringLiteral("' ne peut pas être parcouru."),
                Box::OkOnly | Box::Exclamation, QStringLiteral("Opération annulée"));
            return;
        }
    }
    MediaList &list = m_session.mediaList();
    QStringList candidates;
    {
        SearchRun run(list);
        DiskSearch search(patterns);
        search.setForbidden(forbidden);
        // Only directories are gathered, not their files.
        search.setCollectFiles(false);
        search.setCallback(listProgress());
        // An empty parent means the user chose all the disks.
        if (parent.isEmpty())
            search.searchFixedDisks();
        else
            search.search(parent, true, false);
        // When nothing is found, panel 4 says whether Escape stopped the walk, or is cleared. The
        // return leaves the scope, so SearchRun's destructor ends the busy state.
        if (search.directories().isEmpty()) {
            list.setPanel(4, search.stopped() ? QStringLiteral("Recherche interrompue") : QString());
            return;
        }
        list.setPanel(4, QStringLiteral("Patientez svp..."));
        const QStringList dirs = search.directories();
        list.setPanel(4, QStringLiteral("Recherche de répertoires similaires..."));
        // The search for similar directories also runs inside the busy scope, so Escape and the
        // wait cursor still apply.
        candidates = scanCandidates(dirs);
    }
    list.setPanel(4, QString());
    if (candidates.isEmpty()) {
        box(QStringLiteral("Aucun répertoire supplémentaire n'a été trouvé."), Box::OkOnly | Box::Information,
            QStringLiteral("Opération annulée"));
        return;
    }
    ScanDirsReview review(candidates);
    // After askScanDirs returns, the directory count and the current directory go to Princip and
    // the selector is refreshed, whatever the user kept.
    askScanDirs(review);
    Princip &p = m_session.princip();
    p.setMediaDirectories(int(mediaDirectories().size()), currentMediaDirectory());
    m_session.selector().bringUpToDate(m_session.selectorCommands().options(), false);
}

int DiskCommands::searchAtStart(const std::function<void(const QString &)> &status,
                                const std::function<bool()> &stopAsked)
{
    // status and stopAsked are captured by reference, so the callback is valid only during this
    // call. The walk stops once stopAsked answers true, and never stops when stopAsked is empty.
    const DiskSearchCallback callback = [&](const DiskSearchProgress &p) {
        if (EventPump *pump = services().pump)
            pump->processPending();
        if (status)
            status(QStringLiteral("Autoconfiguration des répertoires multimédias.\n") + p.directory);
        return !(stopAsked && stopAsked());
    };
    const int added = addDiscoveredMediaDirectories(callback);
    m_session.princip().setMediaDirectories(int(mediaDirectories().size()), currentMediaDirectory());
    return added;
}

// ---- Directory selector ----

int DiskCommands::treeMode() const { return config().number(u"TV_Mode") == 1 ? 1 : 0; }

void DiskCommands::showTree(int mode)
{
    // Any mode other than 1 becomes 0. It is stored in TV_Mode before the signal, so listeners
    // that read treeMode see the new value.
    mode = mode == 1 ? 1 : 0;
    config().set(u"TV_Mode", mode);
    // Only the first showing of mode 1 builds the tree; later showings keep it until
    // refreshDirTree builds it again.
    if (mode == 1 && !m_treeBuilt)
        refreshDirTree();
    Q_EMIT treeModeChanged(mode);
    m_session.princip().refreshCommands();
}

void DiskCommands::refreshDirTree()
{
    m_tree->build();
    m_treeBuilt = true;
}

// The clicked node's path goes to listFolder; a node without a path lists nothing.
void DiskCommands::dirNodeClicked(const QModelIndex &index) { listFolder(m_tree->pathOf(index)); }

void DiskCommands::listFolder(const QString &dir)
{
    Princip &p = m_session.princip();
    // Princip and the list both switch to "/0" before the empty check, so even an empty folder
    // path changes the mode.
    p.setListMode(QStringLiteral("/0"));
    MediaList &list = m_session.mediaList();
    list.setListMode(QStringLiteral("/0"));
    // A place without a folder lists nothing, and the lines stay.
    if (dir.isEmpty())
        return;
    MediaLister(list).listDirectory(dir, config().text(u"Media_File_Filter"), false, false, true);
    p.setAlbumDirectoryShown(false);
    // The selector node is set to None; the last argument tells whether any line was listed.
    p.setSelectorNode(SelectorNode::None, false, list.count() > 0);
}

} // namespace au

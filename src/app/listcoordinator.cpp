#include "app/listcoordinator.h"

#include "app/princip.h"
#include "base/paths.h"
#include "config/albumname.h"
#include "config/filetypes.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/worktable.h"
#include "config/report.h"
#include "selector/collectionscan.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/shell.h"

#include <QFileInfo>
#include <QTimer>

namespace au {

namespace {
// The view numbers of the state: 0 list, 1 details, 2 small icons, 3 large icons.
int viewNumber(MediaList::View v)
{
    switch (v) {
    case MediaList::View::List: return 0;
    case MediaList::View::SmallIcons: return 2;
    case MediaList::View::LargeIcons: return 3;
    default: return 1;
    }
}

QString progressText(int lines, bool cancellable)
{
    QString text = QStringLiteral("Chargement en cours : ") + QString::number(lines) + QStringLiteral(" objet(s)");
    if (cancellable)
        text += QStringLiteral(" (Échap pour interrompre)");
    return text;
}

// The status text of a build of the hierarchical selector, whatever part it is on.
bool isSelectorStatus(const QString &text) { return text.startsWith(u"Initialisation du sélecteur hiérarchique"); }

// "selected/total objet(s)": the counter of a command that counts the selection.
bool isSelectionCounter(const QString &text) { return text.contains(u'/') && text.endsWith(u" objet(s)"); }

ListCoordinator *g_listingHooksOwner = nullptr;
} // namespace

ListCoordinator::ListCoordinator(Princip &princip, MediaList &list, QObject *parent)
    : QObject(parent), m_princip(princip), m_list(list)
{
    // The list keeps the mode the profile saves and the word of the second panel.
    connect(&m_princip, &Princip::commandsChanged, this, [this] {
        if (m_list.listMode() != m_princip.state().listMode)
            m_list.setListMode(m_princip.state().listMode);
    });
    connect(&list, &MediaList::statusPanelChanged, this, [this](int panel, const QString &) {
        if (panel == 2 && m_list.listMode() != m_princip.state().listMode)
            m_princip.setListMode(m_list.listMode());
    });
    connect(&list, &MediaList::toolbarRefreshRequested, this, &ListCoordinator::selectionChanged);
    connect(&list, &QAbstractItemModel::modelReset, this, &ListCoordinator::selectionChanged);
    // Lines come one by one during a listing: their count is taken once the events run again.
    auto later = [this] {
        if (m_countsPending)
            return;
        m_countsPending = true;
        QTimer::singleShot(0, this, [this] {
            m_countsPending = false;
            if (!m_princip.state().busy) {
                selectionChanged();
                followCount();
            }
        });
    };
    connect(&list, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_princip.state().busy)
            followCount();
    });
    connect(&list, &QAbstractItemModel::rowsInserted, this, later);
    connect(&list, &QAbstractItemModel::rowsRemoved, this, later);
    connect(list.selection(), &QItemSelectionModel::selectionChanged, this, &ListCoordinator::selectionChanged);
    // A counter of the selection follows the selection however it changes (keys, mouse, commands).
    connect(list.selection(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_princip.state().busy && isSelectionCounter(m_list.panel(1)))
            m_list.showSelectionCount();
    });
    connect(&list, &MediaList::lineClicked, this, &ListCoordinator::lineClicked);
    connect(&list, &MediaList::displayModeChanged, this, [this] { m_princip.refreshCommands(); });
    connect(&list, &MediaList::viewChanged, this, [this](MediaList::View v) { m_princip.setListView(viewNumber(v)); });
    connect(&list, &MediaList::selectorSelectionReset, this, [this] {
        const PrincipState &s = m_princip.state();
        if (s.node == SelectorNode::Playlist || s.nodeUnderDirectoryPart)
            m_princip.setSelectorNode(SelectorNode::None, false);
    });

    g_listingHooksOwner = this;
    listingHooks().running = [this](MediaList &l, bool on) {
        if (&l == &m_list)
            running(on);
    };
    listingHooks().progress = [this](MediaList &l, int lines, bool cancellable) {
        if (&l != &m_list)
            return true;
        l.setPanel(4, progressText(lines, cancellable));
        // The counter grows with the lines; the filling command sets its own at the end.
        m_progressCounter = QString::number(lines) + QStringLiteral(" objet(s)");
        l.setPanel(1, m_progressCounter);
        return !m_cancelRequested;
    };

    // A build of the hierarchical selector runs like a listing: busy window, progress, Escape stops it.
    // Its status text stands for the time of the build: the panel then shows again what it showed before.
    selectorHooks().running = [this](bool on) {
        if (on) {
            // A build inside a build keeps the text shown before the first one.
            if (!isSelectorStatus(m_list.panel(4)))
                m_panelBeforeSelector = m_list.panel(4);
            running(true);
            return;
        }
        const bool stopped = m_cancelRequested;
        running(false);
        // The build's own text never outlives it, whether it ran to its end or was stopped.
        if (!stopped || isSelectorStatus(m_list.panel(4)))
            m_list.setPanel(4, stopped ? QStringLiteral("Chargement interrompu") : m_panelBeforeSelector);
    };
    selectorHooks().status = [this](const QString &text) { m_list.setPanel(4, QString(text).replace(u'\n', u' ')); };
    selectorHooks().progress = [this](const QString &panel, int) {
        if (!panel.isEmpty())
            m_list.setPanel(4, panel);
        return !m_cancelRequested;
    };

    m_princip.setListView(viewNumber(list.view()));
    list.setListMode(m_princip.state().listMode);
    list.setPanel(3, MediaList::displayModeWord(list.displayMode()));
    list.showCount();
    syncMediaDirectories();
    installActions();
}

ListCoordinator::~ListCoordinator()
{
    if (g_listingHooksOwner == this) {
        listingHooks().running = nullptr;
        listingHooks().progress = nullptr;
        selectorHooks() = SelectorHooks();
        g_listingHooksOwner = nullptr;
    }
}

void ListCoordinator::installActions()
{
    Princip &p = m_princip;
    const char16_t *modes[] = {u"MNAffichageModeNomFichier", u"MNAffichageModeTagV1", u"MNAffichageModeTagV2"};
    for (int mode = 0; mode < 3; ++mode)
        p.setAction(QString::fromUtf16(modes[mode]), [this, mode] { m_list.setDisplayMode(mode); });
    const std::pair<const char16_t *, MediaList::View> views[] = {
        {u"MNAffichageListe", MediaList::View::List},
        {u"MNAffichageDetails", MediaList::View::Details},
        {u"MNOptionSupplementPetitesIcones", MediaList::View::SmallIcons},
        {u"MNOptionSupplementGrandesIcones", MediaList::View::LargeIcons},
    };
    for (const auto &[name, view] : views)
        p.setAction(QString::fromUtf16(name), [this, view = view] { m_list.setView(view); });
    p.setAction(QStringLiteral("MNAffichageLargeurAuto"), [this] { m_list.boundColumnWidths(true); });
    p.setAction(QStringLiteral("MNLectureAfficherRepertoire"), [this] { listCurrentDirectory(); });
    p.setAction(QStringLiteral("MNLectureAfficherRepertoires"), [this] { listAllDirectories(); });
    p.setAction(QStringLiteral("MNOptionSupplementForcerSelection"), [this] { m_list.finishAsSelection(); });
    p.setAction(QStringLiteral("MNOptionSupplementExplorer"), [this] {
        const QStringList paths = m_list.selectedPaths();
        Shell *shell = services().shell;
        if (paths.size() != 1 || !shell || !shell->showInFileManager(paths.first())) {
            if (Prompter *prompter = services().prompter)
                prompter->beep();
        }
    });
}

void ListCoordinator::syncMediaDirectories()
{
    m_princip.setMediaDirectories(int(mediaDirectories().size()), currentMediaDirectory());
}

void ListCoordinator::selectionChanged()
{
    const QStringList selected = m_list.selectedPaths();
    const PrincipState &s = m_princip.state();
    QString path;
    bool exists = false;
    if (selected.size() == 1) {
        path = selected.first();
        exists = path == s.selectedPath ? s.selectedFileExists : QFileInfo::exists(path);
    } else if (m_princip.externalButtonKey() != tool::externalProgram) {
        m_princip.setExternalProgram(QString());
    }
    m_princip.setListSelection(m_list.count(), int(selected.size()), path, exists);
}

void ListCoordinator::lineClicked()
{
    selectionChanged();
    // The external-program button follows the one selected file's type.
    const PrincipState &s = m_princip.state();
    m_princip.setExternalProgram(s.selectedCount == 1 ? ProgrammeExterne(s.selectedPath) : QString());
}

void ListCoordinator::running(bool on)
{
    if (on) {
        if (m_listingDepth++ == 0) {
            m_cancelRequested = false;
            m_princip.setBusy(true);
        }
        return;
    }
    if (m_listingDepth == 0 || --m_listingDepth > 0)
        return;
    const bool stopped = m_cancelRequested;
    m_cancelRequested = false;
    m_princip.setBusy(false);
    // A filling that left the growing counter as it was shows the final count.
    if (!m_progressCounter.isEmpty() && m_list.panel(1) == m_progressCounter)
        m_list.showCount();
    m_progressCounter.clear();
    selectionChanged();
    if (stopped)
        m_list.setPanel(4, QStringLiteral("Chargement interrompu"));
}

void ListCoordinator::followCount()
{
    // Only a counter of this list's own form: the texts of other commands (" 1", a console's) stay.
    const QString text = m_list.panel(1);
    if (!text.endsWith(u" objet(s)"))
        return;
    if (isSelectionCounter(text)) {
        m_list.showSelectionCount();
        return;
    }
    bool number = false;
    const int shown = text.chopped(9).trimmed().toInt(&number);
    if (number && shown != m_list.count())
        m_list.showCount();
}

void ListCoordinator::notify(const QString &text, int milliseconds)
{
    const QString before = m_list.panel(4);
    m_list.setPanel(4, text);
    QTimer::singleShot(milliseconds, this, [this, text, before] {
        if (m_list.panel(4) == text)
            m_list.setPanel(4, before == text ? QString() : before);
    });
}

void ListCoordinator::cancelListing()
{
    if (m_listingDepth > 0)
        m_cancelRequested = true;
}

void ListCoordinator::listCurrentDirectory()
{
    commandRepertoire(m_list);
    m_princip.setAlbumDirectoryShown(isAlbumDirectory(currentMediaDirectory()));
    syncMediaDirectories();
    Q_EMIT directoriesListed(false);
}

void ListCoordinator::listAllDirectories()
{
    commandRepertoires(m_list);
    m_princip.setAlbumDirectoryShown(false);
    syncMediaDirectories();
    Q_EMIT directoriesListed(true);
}

void ListCoordinator::applyListDisplaySettings()
{
    m_list.snapshot();
    m_list.rebuild();
    m_princip.refreshCommands();
}

void ListCoordinator::showMediaDirectory(const QString &dir)
{
    setCurrentMediaDirectory(withSlash(dir));
    listCurrentDirectory();
}

void ListCoordinator::showOnly(const QString &path)
{
    // A listing that may run stops first; then the file is the whole list.
    cancelListing();
    m_list.clear();
    const int row = m_list.addLine(QFileInfo(path).absoluteFilePath()) - 1;
    m_list.setPanel(1, QStringLiteral(" 1"));
    m_list.boundColumnWidths();
    if (row >= 0)
        m_list.selection()->setCurrentIndex(m_list.index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list.click();
}

void ListCoordinator::showSelection(const QStringList &paths) { showFiles(paths, QString(), true); }

void ListCoordinator::showFiles(const QStringList &paths, const QString &counter, bool asSelection)
{
    cancelListing();
    if (listingHooks().updateShownScreen)
        listingHooks().updateShownScreen();
    m_list.clear();
    {
        ListingRun run(m_list, true);
        m_list.beginBatch();
        for (const QString &p : paths) {
            if (m_list.count() >= maxMediaFiles()) {
                warnTooManyFiles(maxMediaFiles());
                break;
            }
            m_list.addLine(p);
            if (!run.step())
                break;
        }
        m_list.endBatch();
    }
    m_list.boundColumnWidths();
    if (asSelection) {
        m_list.finishAsSelection();
    } else {
        m_list.setPanel(4, QString());
        Q_EMIT m_list.toolbarRefreshRequested();
    }
    if (!counter.isEmpty())
        m_list.setPanel(1, counter);
    m_princip.setAlbumDirectoryShown(false);
    if (listingHooks().storeScreen)
        listingHooks().storeScreen();
}

void ListCoordinator::applyProfileLayout()
{
    // The profile has been read since the list was made: its columns, mode and widths apply now. Lines a
    // program file showed meanwhile are kept, rebuilt in the new columns.
    if (m_list.count() == 0) {
        m_list.buildLayout();
    } else {
        m_list.snapshot();
        m_list.rebuild();
    }
    m_list.setPanel(3, MediaList::displayModeWord(m_list.displayMode()));
}

void ListCoordinator::restoreLastList(const QString &mediaFile)
{
    if (m_list.count() == 0) {
        m_princip.setListMode(QStringLiteral("/0"));
        listCurrentDirectory();
    }
    int row = -1;
    if (!mediaFile.isEmpty()) {
        row = int(m_list.paths().indexOf(mediaFile));
        if (row < 0) {
            // A file from elsewhere: the lines are no longer one directory's.
            row = m_list.addLine(mediaFile) - 1;
            if (row >= 0) {
                m_princip.setListMode(QStringLiteral("/1"));
                m_list.showCount();
            }
        }
        if (row >= 0) {
            const QModelIndex index = m_list.index(row, 0);
            m_list.selection()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    if (m_list.count() > 0)
        m_list.click();
    if (row >= 0 && m_playCommandLine)
        m_playCommandLine(mediaFile);
}

} // namespace au

/*
 * Implements the main window's search commands: the constructor binds four menu actions to members
 * and the destructor unbinds them. The dialog runs through a widgetless FileSearchDialogState,
 * whose accept() calls runSearch to fill the work table; openSearchDialog, similarFiles and
 * newFiles then show that table as the list's new content with showWorkTable and store the screen.
 * Before a search replaces the list by listing all directories, the disks or CD tracks, saveList
 * takes a copy, and restoreList puts it back when nothing is found or the listing is stopped. The
 * dialog, the "Autres recherches" actions and the disk walk can be supplied from outside through
 * setters that keep them in function-local statics.
 */
#include "app/searchcommands.h"

#include "app/commands.h"
#include "app/diskcommands.h"
#include "app/listcoordinator.h"
#include "app/mainsession.h"
#include "app/picturecommands.h"
#include "app/princip.h"
#include "app/selectorcommands.h"
#include "base/paths.h"
#include "base/product.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "config/inifile.h"
#include "config/albumname.h"
#include "base/text.h"
#include "config/report.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/missingfiles.h"
#include "library/mediatypes.h"
#include "library/worktable.h"
#include "platform/eventpump.h"
#include "platform/services.h"
#include "platform/waitcursor.h"
#include "playback/cdaudio.h"
#include "selector/selectormenu.h"
#include "selector/selectormodel.h"
#include "tags/mp3mpeg.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardItem>

#include <map>
#include <optional>
#include <tuple>

namespace au {

namespace {

// Empty until setFileSearchAsker is called; while empty, openSearchDialog returns without doing
// anything.
FileSearchAsker &searchAsker()
{
    static FileSearchAsker asker;
    return asker;
}

// Holds only the actions installed by setOtherSearchAction; otherSearches uses an entry's presence
// to choose between it and the built-in work.
std::map<OtherSearch, std::function<void()>> &otherActions()
{
    static std::map<OtherSearch, std::function<void()>> actions;
    return actions;
}

// When set, runSearch calls it for the disks zone instead of listFixedDisks.
std::function<bool(MediaList &)> &diskListing()
{
    static std::function<bool(MediaList &)> listing;
    return listing;
}

void information(const QString &text, const QString &title = product::title())
{
    showBox(text, Box::OkOnly | Box::Information, title);
}

// Lets the window's events run about every 30 ms of a long loop.
class Pump {
public:
    // The clock starts at construction, so the first due() can be true only about 30 ms after the
    // Pump is created.
    Pump() { m_clock.start(); }
    // True when the events just ran (the moment to show progress too).
    bool due()
    {
        // For example, at 12 ms it returns false; at 31 ms it restarts the clock, runs the events
        // and returns true.
        if (m_clock.elapsed() < 30)
            return false;
        m_clock.restart();
        // Returns true even without an installed pump, so the callers still update their progress
        // panel.
        if (services().pump)
            services().pump->processPending();
        return true;
    }

private:
    QElapsedTimer m_clock;
};

// The main window is disabled for the time of a search.
class Busy {
public:
    // Keeps the earlier busy state, and the destructor restores it rather than clearing it, so a
    // Busy nested inside another busy period leaves the window busy.
    explicit Busy(Princip &p) : m_p(p), m_was(p.state().busy) { m_p.setBusy(true); }
    ~Busy() { m_p.setBusy(m_was); }
    // Not copyable, so the earlier state is restored only once.
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    Princip &m_p;
    bool m_was;
};

// Every file of the media file filter on the fixed disks as the list's lines, without storing a screen:
// the walk shows its progress in the status bar and Escape stops it. False when stopped.
bool listFixedDisks(MainSession &session, MediaList &list)
{
    DiskSearch search(splitFilter(config().text(u"Media_File_Filter")));
    search.setMaxFilesPerPattern(maxMediaFiles());
    ListingRun run(list, true);
    search.setCallback(session.diskCommands().listProgress());
    // The whole walk happens before the list is cleared; only the progress callback shows anything
    // while it runs.
    search.searchFixedDisks();
    list.clear();
    list.beginBatch();
    const int maximum = maxMediaFiles();
    for (const QString &path : search.files()) {
        if (list.count() >= maximum) {
            warnTooManyFiles(maximum);
            break;
        }
        list.addLine(path);
        run.step();
    }
    list.endBatch();
    // The lines found are kept either way; the result only says whether the walk was stopped.
    return !search.stopped();
}

SearchFields fieldsOfRow(const MediaList &list, int row, const QString &separator)
{
    return searchFieldsOf(list.line(row), list.isCompact(), separator);
}

} // namespace

void setFileSearchAsker(FileSearchAsker asker) { searchAsker() = std::move(asker); }

// An empty action erases the entry, so the built-in work or the "not available yet" message
// applies again.
void setOtherSearchAction(OtherSearch which, std::function<void()> action)
{
    if (action)
        otherActions()[which] = std::move(action);
    else
        otherActions().erase(which);
}

void setDiskListing(std::function<bool(MediaList &)> listing) { diskListing() = std::move(listing); }

// ---- The dialog's state ----

FileSearchDialogState::FileSearchDialogState(SearchCommands &owner, const SearchDialogMemory &memory, bool listHasLines,
                                             const QString &cdDatabase, bool disksAvailable)
    : m_owner(owner), m_focus(memory.focus), m_comparison(memory.comparison), m_allFields(memory.allFields),
      m_zone(memory.zone), m_listHasLines(listHasLines), m_disks(disksAvailable)
{
    m_texts[0] = memory.title;
    m_texts[1] = memory.artist;
    m_texts[2] = memory.album;
    m_cdCaption = QStringLiteral("&Y compris dans ") + fileNameOf(cdDatabase);
    // The caption is built even from an empty path, but the option can be enabled only when the
    // path names an existing file.
    m_cdEnabled = !cdDatabase.isEmpty() && QFileInfo(cdDatabase).isFile();
    // A zone that cannot be searched now gives way to all media directories.
    if (!zoneEnabled(m_zone))
        m_zone = SearchZone::MediaDirs;
}

void FileSearchDialogState::setText(int box, const QString &text)
{
    // A box index outside 0 to 2 is ignored.
    if (box < 0 || box > 2)
        return;
    m_texts[box] = text;
    // The title box never changes the all-fields mode.
    if (box == 0)
        return;
    // Typing in the artist box turns all-fields off; emptying it while the album box is also empty
    // turns it back on; emptying one while the other still has text leaves the mode unchanged.
    if (!text.isEmpty())
        m_allFields = false;
    else if (m_texts[1].isEmpty() && m_texts[2].isEmpty())
        m_allFields = true;
}

void FileSearchDialogState::setZone(SearchZone z)
{
    // A zone that is not enabled is ignored and the current zone stays.
    if (zoneEnabled(z))
        m_zone = z;
}

bool FileSearchDialogState::zoneEnabled(SearchZone z) const
{
    switch (z) {
    // View needs lines in the list, Disks needs the availability passed in (openSearchDialog
    // passes true), and MediaDirs is always allowed.
    case SearchZone::View: return m_listHasLines;
    case SearchZone::Disks: return m_disks;
    default: return true;
    }
}

SearchCriteria FileSearchDialogState::criteria() const
{
    SearchCriteria c;
    // In all-fields mode only the title is sent, even when the artist or album boxes still hold
    // text, because those boxes are then not enabled.
    c.title = marked(0) ? m_texts[0] : QString();
    c.artist = marked(1) ? m_texts[1] : QString();
    c.album = marked(2) ? m_texts[2] : QString();
    c.comparison = m_comparison;
    c.allFields = m_allFields;
    return c;
}

bool FileSearchDialogState::accept()
{
    const SearchCriteria c = criteria();
    // Without any criterion, nothing runs and nothing is kept, so the dialog stays open.
    if (!c.any()) {
        information(QStringLiteral("Aucun critère n'est spécifié.\nEcrivez un critère ou cliquez sur 'Annuler'."));
        return false;
    }
    // The search runs before the memory is kept; the memory keeps all three texts, including the
    // disabled ones, so the next opening shows them again.
    m_owner.runSearch(c, m_zone, includeCd());
    SearchDialogMemory kept;
    kept.title = m_texts[0];
    kept.artist = m_texts[1];
    kept.album = m_texts[2];
    kept.focus = m_focus;
    kept.comparison = m_comparison;
    kept.allFields = m_allFields;
    kept.zone = m_zone;
    m_owner.keepDialogMemory(kept);
    // openSearchDialog reads this after the asker returns to decide whether to show the result.
    m_accepted = true;
    return true;
}

// ---- The commands ----

SearchCommands::SearchCommands(MainSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    Princip &p = session.princip();
    // Each lambda captures this; the destructor replaces them with empty functions so the actions
    // never call a destroyed object.
    p.setAction(QStringLiteral("MNEditionRechercher"), [this] { openSearchDialog(); });
    p.setAction(QStringLiteral("MNEditionAutresRecherches"), [this] { otherSearches(); });
    p.setAction(QStringLiteral("MNEditionNouveautes"), [this] { newFiles(); });
    p.setAction(QStringLiteral("MNEditionAtteindre"), [this] { goTo(); });
}

SearchCommands::~SearchCommands()
{
    Princip &p = m_session.princip();
    for (const char *name : {"MNEditionRechercher", "MNEditionAutresRecherches", "MNEditionNouveautes", "MNEditionAtteindre"})
        p.setAction(QString::fromLatin1(name), {});
}

SearchCommands::SavedList SearchCommands::saveList() const
{
    MediaList &list = m_session.mediaList();
    SavedList s;
    s.paths = list.paths();
    s.mode = list.listMode();
    s.playlist = m_session.shownPlaylist();
    // The selector's selected node and its parent are kept as texts, which restoreList uses to
    // find the node again.
    std::tie(s.node, s.nodeParent) = m_session.selectorCommands().selectedTexts();
    // Status panels 1, 2 and 4 go into slots 0, 1 and 2, and restoreList reads them back in the
    // same order.
    s.panels[0] = list.panel(1);
    s.panels[1] = list.panel(2);
    s.panels[2] = list.panel(4);
    const PrincipState &st = m_session.princip().state();
    s.nodeKind = int(st.node);
    s.underDirectoryPart = st.nodeUnderDirectoryPart;
    s.nodeHasLines = st.nodeHasLines;
    s.playlistProtected = st.playlistProtected;
    return s;
}

void SearchCommands::restoreList(const SavedList &s)
{
    MediaList &list = m_session.mediaList();
    Princip &p = m_session.princip();
    // Refills up to the current maximum; any path beyond it is dropped without a warning.
    list.clear();
    list.beginBatch();
    const int maximum = maxMediaFiles();
    for (const QString &path : s.paths) {
        if (list.count() >= maximum)
            break;
        list.addLine(path);
    }
    list.endBatch();
    // The list mode and the playlist go back with the lines, so the list is again what it was.
    list.setListMode(s.mode);
    p.setListMode(s.mode);
    m_session.setShownPlaylist(s.playlist);
    // The node is found again by its text and its parent's text before the main window gets its
    // kind and flags back.
    m_session.selectorCommands().reselect(s.node, s.nodeParent);
    p.setSelectorNode(SelectorNode(s.nodeKind), s.underDirectoryPart, s.nodeHasLines, s.playlistProtected);
    list.setPanel(1, s.panels[0]);
    list.setPanel(2, s.panels[1]);
    list.setPanel(4, s.panels[2]);
    // The counts are set last, once every line and panel is back.
    p.setListCounts(list.count(), list.selectedCount());
}

void SearchCommands::showWorkTable(bool update)
{
    MediaList &list = m_session.mediaList();
    Princip &p = m_session.princip();
    // Any listing still running is cancelled first, so it cannot add lines to the list being
    // refilled.
    m_session.lists().cancelListing();
    // The shown screen is updated only when asked for and when the hook is installed.
    if (update && listingHooks().updateShownScreen)
        listingHooks().updateShownScreen();
    list.clear();
    {
        WaitCursor wait;
        ListingRun run(list, false);
        list.beginBatch();
        const int maximum = maxMediaFiles();
        // The work table's paths become the lines, cut at the maximum without a warning.
        for (const QString &path : workTable().paths()) {
            if (list.count() >= maximum)
                break;
            list.addLine(path);
            run.step();
        }
        list.endBatch();
    }
    // Column widths, the selection finish and the window's list mode are set only after the whole
    // fill.
    list.boundColumnWidths();
    list.finishAsSelection();
    p.setListMode(list.listMode());
    p.setAlbumDirectoryShown(false);
    // The external program is set only when the table has at least one entry.
    if (workTable().count() > 0)
        p.setExternalProgram(ProgrammeExterne(workTable().at(1)));
    p.setListCounts(list.count(), list.selectedCount());
}

void SearchCommands::openSearchDialog()
{
    const FileSearchAsker &ask = searchAsker();
    if (!ask)
        return;
    // The View zone is offered only when the list has lines; the disks zone is always offered
    // here.
    FileSearchDialogState state(*this, m_memory, m_session.mediaList().count() > 0,
                                config().text(u"MediaFile_CDA_DataBase"), true);
    // The asker shows the dialog and returns once it closes; an accepted dialog has already run
    // the search through accept().
    ask(state);
    if (!state.accepted())
        return;
    // runSearch has already put back a listed list; here only the message is shown.
    if (workTable().count() == 0) {
        information(QStringLiteral("Aucune chanson n'a été trouvée."));
        return;
    }
    showWorkTable(false);
    // The screen is stored only when the result gave the list lines and the hook is installed.
    if (m_session.mediaList().count() > 0 && listingHooks().storeScreen)
        listingHooks().storeScreen();
}

void SearchCommands::runSearch(const SearchCriteria &criteria, SearchZone zone, bool includeCd)
{
    MediaList &list = m_session.mediaList();
    Princip &p = m_session.princip();
    m_session.lists().cancelListing();
    // Set only when the search replaces the list (by listing or by adding CD tracks), so a View
    // search with no result leaves the list untouched.
    std::optional<SavedList> saved;
    {
        WaitCursor wait;
        // MediaDirs and Disks save the list and then replace it; View searches the lines as they
        // are.
        if (zone == SearchZone::MediaDirs) {
            saved = saveList();
            MediaLister(list).listAllDirectories(false, false);
        } else if (zone == SearchZone::Disks) {
            saved = saveList();
            // The listing's result is not checked: a stopped walk is still searched with whatever
            // lines it produced.
            if (diskListing())
                diskListing()(list);
            else
                listFixedDisks(m_session, list);
        }
        if (includeCd) {
            // The tracks join the lines searched: a search that finds nothing takes them away again.
            if (!saved)
                saved = saveList();
            list.beginBatch();
            const QString database = config().text(u"MediaFile_CDA_DataBase");
            for (const QString &name : cdDatabaseTrackNames(FichierINI_Tab(database))) {
                // The maximum is checked before each track; tracks beyond it are dropped without a
                // warning.
                if (list.count() >= maxMediaFiles())
                    break;
                list.addLine(name);
            }
            list.endBatch();
        }
        WorkTable &table = workTable();
        // The table is cleared and refilled from the matches, stopping at the first path that
        // append refuses.
        table.clear();
        for (const QString &path : matchingPaths(list, criteria))
            if (!table.append(path))
                break;
    }
    // Only a saved list with no match is restored; when something was found, the listed lines stay
    // until openSearchDialog shows the work table.
    if (saved && workTable().count() == 0)
        restoreList(*saved);
    list.boundColumnWidths();
    p.setListCounts(list.count(), list.selectedCount());
}

void SearchCommands::otherSearches()
{
    struct Entry {
        OtherSearch which;
        const char *caption;
        const char *key;
    };
    // The order of this table is the order of the choices shown.
    static const Entry entries[] = {
        {OtherSearch::WithoutPicture, "Rechercher fichiers &sans image parmi liste affichée", "sansimage"},
        {OtherSearch::PictureInTag, "Rechercher i&mage dans ID3v2 (Tag v2) parmi liste affichée", "imagetag"},
        {OtherSearch::FrameInTag, "Rechercher frame spéci&fique dans ID3v2 (Tag v2) parmi liste affichée", "frametag"},
        {OtherSearch::VariableBitRate, "Rechercher BitRad &Variable (VBR) dans MP3 parmi liste affichée", "vbr"},
        {OtherSearch::MissingFiles, "Rechercher fichiers i&nexistants parmi liste affichée", "inexistants"},
        {OtherSearch::SimilarFiles, "Rechercher fichiers simi&laires parmi liste affichée", "similaires"},
        {OtherSearch::RemoveMissingFiles, "E&ffacer fichiers inexistants parmi liste affichée", "effacerinexistants"},
    };
    std::vector<ChoiceEntry> choices;
    for (const Entry &e : entries)
        choices.push_back({QString::fromUtf8(e.caption), QString::fromLatin1(e.key)});
    // A key that matches no entry runs nothing and leaves the counts as they are.
    const QString key = askChoice(QStringLiteral("Autres recherches"), choices);
    for (const Entry &e : entries) {
        if (key != QLatin1String(e.key))
            continue;
        // Similar files always use the built-in work; VBR, missing and erase-missing use theirs
        // only when no action is installed; the others need an installed action.
        if (e.which == OtherSearch::SimilarFiles) {
            similarFiles();
        } else if (e.which == OtherSearch::VariableBitRate && !otherActions().count(e.which)) {
            variableBitRateFiles();
        } else if (e.which == OtherSearch::MissingFiles && !otherActions().count(e.which)) {
            findMissingFiles(m_session.mediaList());
            // Finding missing files can change the list mode, so the window's mode is read back
            // from the list.
            m_session.princip().setListMode(m_session.mediaList().listMode());
        } else if (e.which == OtherSearch::RemoveMissingFiles && !otherActions().count(e.which)) {
            eraseMissingFiles(m_session.mediaList());
        } else if (const auto it = otherActions().find(e.which); it != otherActions().end()) {
            it->second();
        } else {
            commandNotAvailableYet();
        }
        // The counts are refreshed once after the matched entry's work.
        m_session.princip().setListCounts(m_session.mediaList().count(), m_session.mediaList().selectedCount());
        return;
    }
}

void SearchCommands::variableBitRateFiles()
{
    MediaList &list = m_session.mediaList();
    m_session.lists().cancelListing();
    // The paths and panel 4's text are read before the loop; the panel is put back once the loop
    // ends.
    const QStringList paths = list.paths();
    const QString before = list.panel(4);
    QStringList found;
    {
        WaitCursor wait;
        Busy busy(m_session.princip());
        Pump pump;
        for (const QString &path : paths) {
            const QString name = fileNameOf(path);
            if (pump.due())
                list.setPanel(4, name);
            // The extension is compared in upper case, so "song.mp3" and "song.Mp3" both pass.
            if (extensionOf(path).toUpper() != QLatin1String("MP3"))
                continue;
            qint64 start = 1;
            // A fresh start value of 1 goes into each analysis; a non-empty Vbr() puts the file
            // among the results.
            if (!Mp3_Mpeg_CLS::Analyse(path, true, start).Vbr().isEmpty())
                found << path;
        }
    }
    list.setPanel(4, before);
    if (found.isEmpty()) {
        information(QStringLiteral("Procédure : Recherche de BitRad Variable (VBR) dans MP3\nAucun fichier n'a été trouvé."));
        return;
    }
    // The files found replace the list through showFiles instead of the work table.
    m_session.lists().showFiles(found, QString(), true);
}

void SearchCommands::similarFiles()
{
    MediaList &list = m_session.mediaList();
    Princip &p = m_session.princip();
    m_session.lists().cancelListing();
    list.snapshot(); // the paths, up to the maximum (warned beyond)
    // The count is read from the work table right after snapshot, so it is the number of paths
    // that snapshot kept.
    const int n = workTable().count();
    // A list with 0 or 1 line has nothing to compare and ends here.
    if (n < 2) {
        information(QStringLiteral("Au moins 2 fichiers doivent être affichés dans la liste."),
                    product::title(QStringLiteral("Opération impossible")));
        return;
    }
    QVector<int> found;
    {
        WaitCursor wait;
        Busy busy(p);
        // The lines beyond the maximum (warned above) are not compared.
        const QString separator = ListSettings::current().separator;
        Pump pump;
        // The callback always returns true; from here it only updates the progress.
        found = similarLinesIn(list, n, [&](int i, int results) {
            if (pump.due()) {
                const SearchFields f = fieldsOfRow(list, i, separator);
                // The panel reads, for example, "(12/300 - 4) Title - Artist": row 12 of 300, with
                // 4 results so far.
                list.setPanel(4, u'(' + QString::number(i + 1) + u'/' + QString::number(n) + QStringLiteral(" - ") +
                                     QString::number(results) + QStringLiteral(") ") + f.title + QStringLiteral(" - ") +
                                     f.artist);
            }
            return true;
        });
    }
    // With no result, panel 4 is cleared rather than restored.
    if (found.isEmpty()) {
        information(QStringLiteral("Aucune similitude n'a été trouvée."),
                    product::title() + QStringLiteral(" Recherche de fichiers similaires"));
        list.setPanel(4, QString());
        return;
    }
    QStringList paths;
    // The paths are read from the list by the indices found, then the table is cleared and
    // refilled with them; append's result is not checked here.
    for (int i : found)
        paths << list.pathAt(i);
    WorkTable &table = workTable();
    table.clear();
    for (const QString &path : paths)
        table.append(path);
    showWorkTable(true);
    if (listingHooks().storeScreen)
        listingHooks().storeScreen();
}

void SearchCommands::newFiles()
{
    MediaList &list = m_session.mediaList();
    // Without a prompter the command does nothing.
    Prompter *prompter = services().prompter;
    if (!prompter)
        return;
    const QString keptPanel = list.panel(4);
    const QDate today = QDate::currentDate();
    const std::optional<QString> answer =
        prompter->input(QStringLiteral("Inscrire la date des fichiers sous la forme '") + typedDateText(today) +
                            QStringLiteral("' :"),
                        QStringLiteral("Nouveauté"), QString());
    // A cancelled or blank answer ends here without a message and leaves the panel as it was.
    if (!answer || answer->trimmed().isEmpty())
        return;
    // Used on every failed case: it shows the message and puts panel 4 back.
    const auto failed = [&] {
        information(QStringLiteral("Recherche annulée ou partiellement incorrecte."));
        list.setPanel(4, keptPanel);
    };
    const std::optional<QDate> since = parseTypedDate(*answer, today);
    if (!since) {
        failed();
        return;
    }
    m_session.lists().cancelListing();
    bool stopped = false;
    std::optional<SavedList> saved;
    {
        WaitCursor wait;
        // The list is always saved here, since all directories are then listed over it.
        saved = saveList();
        MediaLister lister(list);
        lister.listAllDirectories(false, true);
        stopped = lister.cancelled();
        WorkTable &table = workTable();
        table.clear();
        Pump pump;
        // A cancelled listing sets stopped before the loop, so no date is checked at all.
        for (int r = 0; r < list.count() && !stopped; ++r) {
            const QString path = list.pathAt(r);
            if (pump.due())
                list.setPanel(4, path);
            const QDate created = creationDate(path);
            // The date test is inclusive: a file created on the typed day itself passes; a file
            // with an invalid creation date is skipped.
            if (created.isValid() && created >= *since && !table.append(path))
                break;
        }
    }
    if (stopped) {
        // A listing stopped by the user leaves the search incomplete: the list goes back as it was.
        restoreList(*saved);
        failed();
        return;
    }
    // No new file: the list goes back and a message is shown; otherwise the table becomes the list
    // and the screen is stored.
    if (workTable().count() == 0) {
        restoreList(*saved);
        information(QStringLiteral("Aucun fichier média n'a été trouvée."));
    } else {
        showWorkTable(false);
        if (listingHooks().storeScreen)
            listingHooks().storeScreen();
    }
    // Panel 4 gets its earlier text back in both cases.
    list.setPanel(4, keptPanel);
}

void SearchCommands::goTo()
{
    MediaList &list = m_session.mediaList();
    // The current row counts only when it is in range and selected; otherwise the first selected
    // row is used, and with no selection the command ends.
    int row = list.selection()->currentIndex().row();
    if (row < 0 || row >= list.count() || !list.selection()->isRowSelected(row)) {
        const QModelIndexList rows = list.selection()->selectedRows();
        row = rows.isEmpty() ? -1 : rows.first().row();
    }
    if (row < 0 || row >= list.count())
        return;
    const ListSettings s = ListSettings::current();
    const SearchFields f = fieldsOfRow(list, row, s.separator);
    const QString artist = trimBlanks(f.artist), album = trimBlanks(f.album);
    const QString dir = directoryOf(list.pathAt(row));
    const QString suffix = QStringLiteral("' dans le(s) répertoire(s) configuré(s)");
    // Each entry's third value is true for an empty or unknown artist or album, and for a
    // directory that does not exist.
    const std::vector<ChoiceEntry> entries{
        {columnTitle(ListColumn::Artist) + QStringLiteral(" : '") + artist + suffix, QStringLiteral("artist"),
         artist.isEmpty() || artist == s.unknownArtist},
        {columnTitle(ListColumn::Album) + QStringLiteral(" : '") + album + suffix, QStringLiteral("album"),
         album.isEmpty() || album == s.unknownAlbum},
        {QStringLiteral("Répertoire\u00A0 : ") + dir, QStringLiteral("directory"), !QFileInfo(dir).isDir()},
    };
    // The selected path is read before the choice, since the commands that follow replace the
    // list.
    const QString selected = list.pathAt(row);
    const QString key = askChoice(QStringLiteral("Atteindre"), entries);
    // Any other key, such as one matching no entry, returns without touching the picture.
    if (key == u"artist")
        goToValue(true, artist);
    else if (key == u"album")
        goToValue(false, album);
    else if (key == u"directory")
        goToDirectory(dir);
    else
        return;
    // The album picture of the file that was selected is shown again.
    m_session.pictureCommands().lineClicked(selected);
}

namespace {
void notFound(const QString &what, const QString &value)
{
    showBox(QStringLiteral("Procédure : Atteindre ") + what + QStringLiteral("\nAucune référence '") + value +
                QStringLiteral("' n'a été trouvée."),
            Box::OkOnly | Box::Information, product::title(QStringLiteral("Opération impossible")));
}

// A null parent gives null, so one missing step anywhere in the chain of lookups makes the final
// result null; the first child with exactly that text wins.
QStandardItem *childWithText(QStandardItem *parent, const QString &text)
{
    if (!parent)
        return nullptr;
    for (int r = 0; r < parent->rowCount(); ++r)
        if (QStandardItem *c = parent->child(r); c && c->text() == text)
            return c;
    return nullptr;
}
} // namespace

void SearchCommands::goToValue(bool artist, const QString &value)
{
    SelectorModel &tree = m_session.selector();
    // The node by its full path: the root, the part, the first letter when the part is grouped, the value.
    QStandardItem *node = tree.part(artist ? seltext::artists() : seltext::albums());
    const bool grouped = artist ? tree.options().groupArtists : tree.options().groupAlbums;
    // With grouping, the value's first letter in upper case is looked up first: "beatles" goes
    // through "B".
    if (grouped)
        node = childWithText(node, value.left(1).toUpper());
    node = childWithText(node, value);
    // A missing part, letter or value shows the not-found message instead.
    if (!node) {
        notFound(columnTitle(artist ? ListColumn::Artist : ListColumn::Album), value);
        return;
    }
    // The node is selected in the tree and then handled as a click, which loads its lines.
    m_session.selectorCommands().select(node->index());
    m_session.selectorClicked(node->index());
}

void SearchCommands::goToDirectory(const QString &dir)
{
    // A directory that no longer exists gets the not-found message and the list is left unchanged.
    if (!QFileInfo(dir).isDir()) {
        notFound(QStringLiteral("Répertoire\u00A0"), dir);
        return;
    }
    MediaList &list = m_session.mediaList();
    Princip &p = m_session.princip();
    m_session.lists().cancelListing();
    // The list mode "/0" is set on both the list and the window before the directory is listed.
    list.setListMode(QStringLiteral("/0"));
    p.setListMode(QStringLiteral("/0"));
    MediaLister(list).listDirectory(dir, config().text(u"Media_File_Filter"), false, false, true);
    // After listing, the window learns whether the directory is an album directory, then gets the
    // new counts.
    p.setAlbumDirectoryShown(isAlbumDirectory(dir));
    p.setListCounts(list.count(), list.selectedCount());
}

} // namespace au

// Searching the collection from the main window: the dialog "Rechercher fichiers" (its state without
// widgets, kept for the run), the similar files among the lines shown, the new files since a typed date,
// "A&tteindre..." (the artist, album or directory of the selected line) and the choice dialog "Autres
// recherches". Each result replaces the lines of the media file list through the work table, finished as
// a selection, and is stored in the screen memory. A search that first lists all the media directories
// (or the disks) puts the list back as it was (lines, list mode, playlist, selected node, status panels)
// when it finds nothing.
#pragma once
#include "library/search.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

class MainSession;
class MediaList;
class SearchCommands;

// Where the search dialog looks ("View", "RepCfg", "HD" in its state).
enum class SearchZone { View, MediaDirs, Disks };

// What the dialog keeps from one opening to the next during the run.
struct SearchDialogMemory {
    QString title, artist, album;
    int focus = 0;                                  // 0 title, 1 artist, 2 album
    Comparison comparison = Comparison::Normal;     // "Normal", "Casse", "SoundEX"
    bool allFields = true;                          // "TousChamps" (else "UnChamp")
    SearchZone zone = SearchZone::MediaDirs;        // "RepCfg"
};

// "Rechercher fichiers" without its widgets. The view shows these values, forwards every edit and click,
// and closes when accept() says so.
class FileSearchDialogState {
public:
    FileSearchDialogState(SearchCommands &owner, const SearchDialogMemory &memory, bool listHasLines,
                          const QString &cdDatabase, bool disksAvailable);

    static QString caption() { return QStringLiteral("Rechercher fichiers"); }

    QString text(int box) const { return m_texts[box]; }
    // Typing in the artist or album box chooses "&Par champ"; emptying both chooses the title in all fields.
    void setText(int box, const QString &text);
    // The hidden check mark of a box: on exactly when the box is enabled and not empty.
    bool marked(int box) const { return enabled(box) && !m_texts[box].isEmpty(); }
    bool enabled(int box) const { return box == 0 || !m_allFields; }

    bool allFields() const { return m_allFields; }
    void setAllFields(bool on) { m_allFields = on; }
    Comparison comparison() const { return m_comparison; }
    void setComparison(Comparison c) { m_comparison = c; }
    SearchZone zone() const { return m_zone; }
    void setZone(SearchZone z);
    bool zoneEnabled(SearchZone z) const;
    int focus() const { return m_focus; }
    void setFocus(int box) { m_focus = box >= 0 && box <= 2 ? box : 0; }

    // "&Y compris dans " and the CD player settings file's name; enabled when that file exists.
    QString includeCdCaption() const { return m_cdCaption; }
    bool includeCdEnabled() const { return m_cdEnabled; }
    bool includeCd() const { return m_includeCd && m_cdEnabled; }
    void setIncludeCd(bool on) { m_includeCd = on; }

    SearchCriteria criteria() const;
    // "O&K": without a criterion the box that asks for one, and the dialog stays (false). Otherwise the
    // search runs and its state is kept for the next opening (true: the dialog closes).
    bool accept();
    bool accepted() const { return m_accepted; }

private:
    SearchCommands &m_owner;
    QString m_texts[3];
    int m_focus = 0;
    Comparison m_comparison = Comparison::Normal;
    bool m_allFields = true;
    SearchZone m_zone = SearchZone::MediaDirs;
    bool m_listHasLines = false;
    bool m_disks = false;
    QString m_cdCaption;
    bool m_cdEnabled = false;
    bool m_includeCd = false;
    bool m_accepted = false;
};

// The window installs the dialog; without it the command does nothing.
using FileSearchAsker = std::function<void(FileSearchDialogState &state)>;
void setFileSearchAsker(FileSearchAsker asker);

// The entries of "Autres recherches" in their order. The similar files are this file's; the missing files
// are the disk search's (library/missingfiles.h) unless replaced; the others are installed by their
// features, and an entry whose work is not installed says that the command is not available yet.
enum class OtherSearch { WithoutPicture, PictureInTag, FrameInTag, VariableBitRate, MissingFiles, SimilarFiles, RemoveMissingFiles };
void setOtherSearchAction(OtherSearch which, std::function<void()> action);

// The listing of every media file of the fixed disks into the main list for the zone "Dans tous les
// &disques durs" in place of the disk search's own walk (tests). False when stopped.
void setDiskListing(std::function<bool(MediaList &list)> listing);

class SearchCommands : public QObject {
    Q_OBJECT
public:
    explicit SearchCommands(MainSession &session, QObject *parent = nullptr);
    ~SearchCommands() override;

    // "Rec&hercher fichiers..."
    void openSearchDialog();
    // The search of the dialog: the work table gets the paths of the lines that pass (the list as it is,
    // or all media directories, or the disks, listed first); a search that listed and found nothing
    // puts the list back.
    void runSearch(const SearchCriteria &criteria, SearchZone zone, bool includeCd);
    const SearchDialogMemory &dialogMemory() const { return m_memory; }
    void keepDialogMemory(const SearchDialogMemory &memory) { m_memory = memory; }

    // "&Autres recherches...", "Rechercher fichiers simi&laires parmi liste affichée", "&Nouveautés...",
    // "A&tteindre...".
    void otherSearches();
    // "Rechercher BitRad &Variable (VBR) dans MP3 parmi liste affichée": the MP3 files of the list whose
    // first audio frame carries a Xing or VBRI header replace the list.
    void variableBitRateFiles();
    void similarFiles();
    void newFiles();
    void goTo();

    // The work table as the list's new content (the shown screen updated first with `update`), finished
    // as a selection.
    void showWorkTable(bool update);

private:
    struct SavedList {
        QStringList paths;
        QString mode, playlist, node, nodeParent, panels[3];
        int nodeKind = 0;
        bool underDirectoryPart = false, nodeHasLines = false, playlistProtected = false;
    };
    SavedList saveList() const;
    void restoreList(const SavedList &saved);
    void goToValue(bool artist, const QString &value);
    void goToDirectory(const QString &dir);

    MainSession &m_session;
    SearchDialogMemory m_memory;
};

} // namespace au

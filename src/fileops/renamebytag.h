// Renaming media files after their tags, in one batch: the entries (source, target and the markers that
// exclude one), the batch dialog without its widgets, and the run of the renames.
//
// Tag text is outside input: a new name is one component of the source's own directory (no "/", NUL or
// control character, not "." or "..", at most NAME_MAX bytes), or the entry is refused with its reason.
// Nothing is ever replaced: a target that is already another file is refused unless that file leaves its
// name in the same batch, and names exchanged between files go through temporary names, for the files
// and for every list that names them (fileops/references.h).
#pragma once
#include "fileops/references.h"
#include "tags/taginfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

// Markers of an entry that is not renamed (the source's, then the target's).
QString markerSourceMissing();   // "<Inexistant>"
QString markerAlbumDirectory();  // "<Fait partie d'un Répertoire-Album>"
QString markerTagMissing();      // "<Tag insuffisant>"
QString markerBadName();         // "<Tag incompatible avec nom de fichier>"
QString markerSameName();        // "<Titre similaire>"
QString markerDuplicate();       // "<Tag identique>"
QString markerTargetTaken();     // "<Fichier déjà existant>": another file holds the new name

struct RenameEntry {
    QString sourceMarker;
    QString source; // full path
    QString targetMarker;
    QString target; // full path; for a refused name, the refused base name; empty without tag
    bool renamable() const { return sourceMarker.isEmpty() && targetMarker.isEmpty(); }
    // "source|target", each with its marker in front.
    QString text() const;
};

// A tag value as names use it: blanks and NULs off both ends; only white space, or the unknown value
// "<Inconnu>" + no-break space, counts as empty.
QString nameValue(const QString &value);

// The new base name: artist, [album,] title joined with `separator`; empty when artist or title is empty.
QString baseNameFromTag(const QString &artist, const QString &album, const QString &title, const QString &separator);

// True when `base` + "." + `extension` (no dot without extension) can be a new name in the source's
// directory: none of \ / : * ? " < > |, no control character or NUL, not "." or "..", at most 255 bytes.
bool acceptableTagName(const QString &base, const QString &extension);

// Reads the tag of a file in a tag mode: Ogg comments for ".ogg" files, else ID3v1 (1) or ID3v2 (2).
bool readRenameTags(const QString &path, int tagMode, TagInfo &info);
using RenameTagReader = std::function<bool(const QString &path, int tagMode, TagInfo &info)>;

// One entry of the batch for `source` (a full path) from its tag.
RenameEntry renameEntryFor(const QString &source, const TagInfo &tag, const QString &separator);
// The entries of the selection in order (the file-name field separator of the settings).
QList<RenameEntry> buildRenameEntries(const QStringList &sources, int tagMode,
                                      const RenameTagReader &reader = readRenameTags);
// Marks with "<Tag identique>" each entry whose target a later entry has too (ignoring case).
void markDuplicateTargets(QList<RenameEntry> &entries);

// What became of one entry in a run.
struct RenameOutcome {
    int row = -1;
    QString source;
    QString target;
    int result = 0;   // 0 renamed; -1, -2 or an old error number (RenommeFichier); 58 a name taken
    QString reason;   // French, when not renamed
};

// Renames the entries at `rows` (renamable ones) with their follow-up. Entries whose target is another
// file are refused unless that file is the source of another of these rows; exchanged and chained names
// go through temporary names. `progress` is told before each file (index from 1, count, file). The
// lists that take whole batches are brought up to date once, after the renames (each old name to its
// final one); `staleReferences` receives the files of the follow-up that still name an old path.
QList<RenameOutcome> runRenames(const QList<RenameEntry> &entries, const QList<int> &rows, FollowUpFlags flags,
                                bool messages,
                                const std::function<void(int index, int count, const QString &file)> &progress = {},
                                ReferenceOutcome *staleReferences = nullptr);

// The batch dialog "Renommer des fichiers média par lot suivant Tag" without its widgets.
class RenameBatch {
public:
    RenameBatch(QList<RenameEntry> entries, int tagMode, bool playlistRight);

    QString caption() const;                 // "... suivant Tag v" + the tag mode
    static QString sourceHeader();           // "Titre Source"
    static QString targetHeader();           // "Titre Destination"
    static QString renameCaption();          // "&Renommer tous"
    static QString cancelCaption();          // "Annu&ler"
    static QString playlistCaption();        // "Modifie le nom de fichier dans toutes les playlists"

    int rowCount() const { return int(m_entries.size()); }
    const RenameEntry &entry(int row) const { return m_entries[row]; }
    QString sourceText(int row) const;       // marker + file name
    QString targetText(int row) const;
    bool excluded(int row) const { return !m_entries[row].renamable(); }
    // Only checked rows are renamed; excluded rows cannot be checked.
    bool checked(int row) const { return m_checked[row]; }
    void setChecked(int row, bool on);
    bool playlists() const { return m_playlists; }
    void setPlaylists(bool on) { m_playlists = on; }

    QString statusText() const;              // "12 objet(s) dont 2 mauvais !"
    bool renameEnabled() const;              // a checked renamable row
    bool anyRenamable() const;
    // Shown when the dialog opens with no renamable row.
    void showNothingRenamable() const;
    QString confirmText() const;             // with the count of rows that will not be renamed

    // "&Renommer tous": the question, then the checked renamable rows in order. False when the user said
    // Cancel (the dialog stays); true when the run took place (the dialog closes).
    bool renameAll(const std::function<void(int index, int count, const QString &file)> &progress = {});
    const QList<RenameOutcome> &outcomes() const { return m_outcomes; }
    // The files of the follow-up that still name an old path (said in a box by renameAll()).
    const ReferenceOutcome &staleReferences() const { return m_staleReferences; }

private:
    QList<RenameEntry> m_entries;
    QList<bool> m_checked;
    int m_tagMode;
    bool m_playlists;
    QList<RenameOutcome> m_outcomes;
    ReferenceOutcome m_staleReferences;
};

using RenameBatchAsker = std::function<void(RenameBatch &)>;
void setRenameBatchAsker(RenameBatchAsker asker);

// "Les fichiers sélectionnés suivant T&ag...": the whole command over the selected files. `askMode`
// answers the choice between the MP3 tag versions (0 when none was chosen); without an asker for the
// dialog nothing is renamed.
void renameByTag(const QStringList &selection, const std::function<int()> &askMode);

} // namespace au

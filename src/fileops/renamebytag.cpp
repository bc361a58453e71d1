/*
 * Builds and runs batch renames of media files to names taken from their tags. buildRenameEntries
 * reads each selected file's tag and turns it into a RenameEntry that holds either a target path
 * or a marker that excludes it. RenameBatch then marks duplicate and already-taken targets, keeps
 * the check state of each row and, once the user confirms, hands the checked renamable rows to
 * runRenames. runRenames refuses targets held by files that stay, records the whole batch as an
 * operation intent before touching any file, moves exchanged or chained files aside under
 * temporary names, then gives each file its target and updates the lists that name it. renameByTag
 * ties these steps together and needs an asker set through setRenameBatchAsker to show the batch.
 */
#include "fileops/renamebytag.h"

#include "base/err.h"
#include "base/errors.h"
#include "base/intent.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/journal.h"
#include "config/report.h"
#include "fileops/fileops.h"
#include "fileops/filesystem.h"
#include "platform/eventpump.h"
#include "platform/services.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/oggcomments.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>

#include <climits>
#include <sys/stat.h>

namespace au {

namespace {

// Set by setRenameBatchAsker and called by renameByTag with the built batch; while it is empty,
// renameByTag builds the batch but nothing shows or renames it.
RenameBatchAsker g_batchAsker;

// Characters that acceptableTagName refuses in a tag-derived name, on top of its
// control-character, component and length checks.
const QString kForbidden = QStringLiteral("\\/:*?\"<>|");

// lstat does not follow symbolic links, so a dangling link still counts as a taken name; used
// wherever a name must be free.
bool existsAtAll(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// stat follows links, so this is true only for a reachable regular file or a link to one.
bool isFile(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// No dot is added for an empty extension: "song" with "" stays "song", and with "mp3" it becomes
// "song.mp3".
QString withExtension(const QString &base, const QString &extension)
{
    return extension.isEmpty() ? base : base + u'.' + extension;
}

// The follow-up of one step for the lists that follow a batch step by step, the pictures apart: a step
// through a temporary name is no change of name the user should be asked about. The lists that take
// whole batches get the batch once, after the renames.
void followUpWithoutPictures(const QString &from, const QString &to, FollowUpFlags flags, bool messages,
                             ReferenceOutcome &outcome)
{
    outcome.add(runStepReferenceUpdates(from, to, flags, messages, false));
}

// The picture list goes straight from the old name to the final one, never through a temporary
// name, and only when a Pictures updater is registered.
void followUpPictures(const QString &from, const QString &to, bool messages, ReferenceOutcome &outcome)
{
    const ReferenceUpdater update = fileOpsHooks().updaters[size_t(ReferenceSlot::Pictures)];
    if (update)
        outcome.add(update(ReferenceChange{from, to, messages, {}}));
}

// A free name beside `path` for the time of an exchange: the file's name (cut to fit) + ".BPY_REN" and a
// number when needed. A file left there by a stop keeps its content and tells its old name.
QString temporaryNameFor(const QString &path, int attempt)
{
    QString name = fileNameOf(path);
    // Characters are cut from the end until the encoded name is at least 16 bytes under NAME_MAX,
    // leaving room for ".BPY_REN" (8 bytes) and the attempt number; attempt 0 adds no number and
    // attempt 3 adds "3".
    while (QFile::encodeName(name).size() > NAME_MAX - 16)
        name.chop(1);
    return directoryOf(path) + name + QStringLiteral(".BPY_REN") + (attempt ? QString::number(attempt) : QString());
}

// Turns a rename result into the reason stored in RenameOutcome: 0 gives an empty reason, -1 and
// -2 fixed texts, and any other code gives "Erreur n°<code>: " followed by its description.
QString resultReason(int result)
{
    switch (result) {
    case 0: return QString();
    case -1: return QStringLiteral("le nouveau nom de fichier est déjà existant");
    case -2: return QStringLiteral("les deux fichiers sont identiques");
    default: return QStringLiteral("Erreur n°") + QString::number(result) + QStringLiteral(": ") + errorDescription(result);
    }
}

// Raises and reports the error only when messages are wanted, so runs with messages off stay
// silent.
void reportStep(int code, const QString &source, const QString &target, bool messages)
{
    if (!messages)
        return;
    raiseError(code);
    reportError(QStringLiteral("RenommeFichier"),
                QStringLiteral("Ancien fichier:") + source + QStringLiteral(" - Nouveau fichier:") + target);
}

// Values below 0x20 cover NUL and the other C0 controls; 0x7F is DEL.
bool hasControlOrNul(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// Marks "<Fichier déjà existant>" on each renamable entry whose target is a file (or any entry of the
// directory) other than its source, unless that file is the source of another renamable entry.
void markTakenTargets(QList<RenameEntry> &entries)
{
    // Repeats until a pass marks nothing, because marking an entry takes its source out of the
    // leaving set. Example: with A→B and B→C, where C is an unrelated file, the first pass marks
    // B→C; the second pass finds that B no longer leaves and marks A→B.
    for (bool changed = true; changed;) {
        changed = false;
        QHash<QString, int> leaving;
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].renamable())
                leaving.insert(entries[i].source, i);
        for (int i = 0; i < entries.size(); ++i) {
            RenameEntry &e = entries[i];
            // A target that is the same file as its source is not a collision, for example a
            // change of case on a case-insensitive file system.
            if (!e.renamable() || !existsAtAll(e.target) || fs::sameFile(e.source, e.target))
                continue;
            const auto other = leaving.constFind(e.target);
            // The target is the source of another renamable entry that moves away in the run, so
            // this entry is not marked.
            if (other != leaving.constEnd() && *other != i)
                continue;
            e.targetMarker = markerTargetTaken();
            changed = true;
        }
    }
}

} // namespace

QString markerSourceMissing() { return QStringLiteral("<Inexistant>"); }
QString markerAlbumDirectory() { return QStringLiteral("<Fait partie d'un Répertoire-Album>"); }
QString markerTagMissing() { return QStringLiteral("<Tag insuffisant>"); }
QString markerBadName() { return QStringLiteral("<Tag incompatible avec nom de fichier>"); }
QString markerSameName() { return QStringLiteral("<Titre similaire>"); }
QString markerDuplicate() { return QStringLiteral("<Tag identique>"); }
QString markerTargetTaken() { return QStringLiteral("<Fichier déjà existant>"); }

QString RenameEntry::text() const { return sourceMarker + source + u'|' + targetMarker + target; }

QString nameValue(const QString &value)
{
    const QString v = trimBlanks(value, true);
    // The unknown value is compared after trimming; a value made only of white space or NUL
    // characters also returns empty and counts as missing.
    if (v == unknownValue())
        return QString();
    for (QChar c : v)
        if (!c.isSpace() && c.unicode() != 0)
            return v;
    return QString();
}

QString baseNameFromTag(const QString &artist, const QString &album, const QString &title, const QString &separator)
{
    const QString a = nameValue(artist), l = nameValue(album), t = nameValue(title);
    // Artist and title are required, the album is optional. With separator "-", ("A", "", "T")
    // gives "A-T" and ("A", "L", "T") gives "A-L-T".
    if (a.isEmpty() || t.isEmpty())
        return QString();
    return l.isEmpty() ? a + separator + t : a + separator + l + separator + t;
}

bool acceptableTagName(const QString &base, const QString &extension)
{
    if (base.isEmpty() || hasControlOrNul(base))
        return false;
    for (QChar c : kForbidden)
        if (base.contains(c))
            return false;
    // The limit applies to the bytes of the locally encoded name, extension included, so a name of
    // few multi-byte characters can still be too long.
    const QString name = withExtension(base, extension);
    return isSafeComponent(name) && QFile::encodeName(name).size() <= NAME_MAX;
}

// Returns whether a tag was found: for ".ogg" in any case, whether Vorbis comments were read; for
// mode 1, always true; otherwise whether the ID3v2 header is valid. info is cleared first, so a
// failed read leaves it empty.
bool readRenameTags(const QString &path, int tagMode, TagInfo &info)
{
    info.clear();
    if (sameNoCase(extensionOf(path), u"ogg")) {
        const OggComments ogg = readOggComments(path);
        oggToTagInfo(ogg, info);
        return ogg.vorbis;
    }
    // Any tag mode other than 1 reads ID3v2 here.
    if (tagMode == 1) {
        info = readId3v1(path);
        return true;
    }
    ID3v2_CLS tag;
    tag.setSettings(Id3v2Settings::current());
    tag.setFullFileName(path);
    tag.fillTagInfo(info, false);
    return tag.Header_Valide();
}

RenameEntry renameEntryFor(const QString &source, const TagInfo &tag, const QString &separator)
{
    RenameEntry e;
    e.source = source;
    // The source and target markers are set independently, so a missing file with no tag carries
    // both "<Inexistant>" and "<Tag insuffisant>".
    if (!isFile(source))
        e.sourceMarker = markerSourceMissing();
    else if (isAlbumDirectory(source))
        e.sourceMarker = markerAlbumDirectory();
    const QString base = baseNameFromTag(tag.artist, tag.album, tag.title, separator);
    if (base.isEmpty()) {
        e.targetMarker = markerTagMissing();
        return e;
    }
    const QString extension = extensionOf(source);
    if (!acceptableTagName(base, extension)) {
        e.targetMarker = markerBadName();
        // A refused name keeps only the base name in target, not a full path, so targetText can
        // show it as the tag gave it.
        e.target = base;
        return e;
    }
    e.target = directoryOf(source) + withExtension(base, extension);
    // A target equal to an existing source is excluded as "<Titre similaire>"; a change of case
    // alone gives a different string and stays renamable.
    if (e.target == source && isFile(source))
        e.targetMarker = markerSameName();
    return e;
}

QList<RenameEntry> buildRenameEntries(const QStringList &sources, int tagMode, const RenameTagReader &reader)
{
    QList<RenameEntry> entries;
    const QString separator = fieldSeparator();
    Prompter *prompter = services().prompter;
    if (prompter)
        prompter->setWaitCursor(true);
    EventPump *pump = services().pump;
    std::optional<PumpThrottle> throttle;
    if (pump)
        throttle.emplace(*pump);
    // Tags are read only for existing files; the others keep an empty TagInfo and so get the
    // missing-tag marker. The reader's return value is ignored, so an unreadable tag shows up only
    // as empty fields. The pump is ticked once per file.
    for (const QString &source : sources) {
        TagInfo tag;
        if (isFile(source))
            reader(source, tagMode, tag);
        entries << renameEntryFor(source, tag, separator);
        if (throttle)
            throttle->tick();
    }
    if (prompter)
        prompter->setWaitCursor(false);
    return entries;
}

// Of each set of entries with targets that are equal apart from case, all but the last are marked.
// Example: targets "A", "a", "A" mark the first two and leave the third renamable.
void markDuplicateTargets(QList<RenameEntry> &entries)
{
    if (entries.size() < 2)
        return;
    for (int i = 0; i < entries.size(); ++i) {
        // Entries that are already marked or have no target are skipped both as the entry checked
        // and as later matches, so a marked entry never makes another one a duplicate.
        if (!entries[i].targetMarker.isEmpty() || entries[i].target.isEmpty())
            continue;
        for (int j = i + 1; j < entries.size(); ++j)
            if (entries[j].targetMarker.isEmpty() && sameNoCase(entries[j].target, entries[i].target)) {
                entries[i].targetMarker = markerDuplicate();
                break;
            }
    }
}

QList<RenameOutcome> runRenames(const QList<RenameEntry> &entries, const QList<int> &rows, FollowUpFlags flags,
                                bool messages, const std::function<void(int, int, const QString &)> &progress,
                                ReferenceOutcome *staleReferences)
{
    // State of one row: blocked stops every later step for the row, with out.result and out.reason
    // already set; viaTemporary and temporary describe the two-step move.
    struct Job {
        RenameOutcome out;
        bool blocked = false;
        bool viaTemporary = false;
        QString temporary;
    };
    QList<Job> jobs;
    ReferenceOutcome followUp;
    PathChanges finalPaths; // each file renamed: its old path, where it is now
    // Rows outside the entries or not renamable are dropped, so the outcomes cover only the kept
    // rows, in the order of rows.
    for (int row : rows)
        if (row >= 0 && row < entries.size() && entries[row].renamable()) {
            Job j;
            j.out.row = row;
            j.out.source = entries[row].source;
            j.out.target = entries[row].target;
            jobs << j;
        }

    // Names taken by other files, looked at again now: only a file that leaves its name in this run may
    // hold a target; anything else stops that row, and the rows that wait for it in turn.
    for (bool changed = true; changed;) {
        changed = false;
        QHash<QString, int> leaving;
        for (int i = 0; i < jobs.size(); ++i)
            if (!jobs[i].blocked)
                leaving.insert(jobs[i].out.source, i);
        for (int i = 0; i < jobs.size(); ++i) {
            Job &j = jobs[i];
            if (j.blocked || !existsAtAll(j.out.target) || fs::sameFile(j.out.source, j.out.target))
                continue;
            const auto other = leaving.constFind(j.out.target);
            if (other != leaving.constEnd() && *other != i)
                continue;
            j.blocked = true;
            j.out.result = 58;
            j.out.reason = QStringLiteral("un autre fichier porte déjà le nouveau nom");
            changed = true;
        }
    }
    // Only unblocked jobs are indexed, so a blocked row never forces another one through a
    // temporary name.
    QHash<QString, int> sources, targets;
    for (int i = 0; i < jobs.size(); ++i)
        if (!jobs[i].blocked) {
            sources.insert(jobs[i].out.source, i);
            targets.insert(jobs[i].out.target, i);
        }
    for (int i = 0; i < jobs.size(); ++i) {
        Job &j = jobs[i];
        if (j.blocked)
            continue;
        // A job goes through a temporary name when its target is another job's source or its
        // source is another job's target. Example: A→B with B→A makes each find the other; in a
        // chain A→B, B→C with C free, both A and B step aside too.
        const int t = sources.value(j.out.target, i), s = targets.value(j.out.source, i);
        j.viaTemporary = t != i || s != i;
    }

    // The whole batch is recorded before its first step, each file with its temporary name: a stop on the
    // way is undone at the next start, before any list followed it (the lists follow once, at the end).
    OperationIntent intent;
    {
        QList<IntentEntry> steps;
        for (Job &j : jobs) {
            if (j.blocked)
                continue;
            if (j.viaTemporary)
                for (int attempt = 0; attempt < 100; ++attempt) {
                    j.temporary = temporaryNameFor(j.out.source, attempt);
                    if (!existsAtAll(j.temporary))
                        break;
                }
            IntentEntry e;
            // A job that needs no temporary name records an empty temporary.
            IntentEntry::move(e, j.out.source, j.viaTemporary ? j.temporary : QString(), j.out.target);
            steps << e;
        }
        // An empty batch records nothing. A failing begin blocks every remaining job with its
        // code, so no file is touched, and the failure is reported once under the first job's
        // names.
        if (const int code = steps.isEmpty() ? 0 : intent.begin(QStringLiteral("Renommer des fichiers média par lot"), steps, true)) {
            reportStep(code, jobs.first().out.source, jobs.first().out.target, messages);
            for (Job &j : jobs)
                if (!j.blocked) {
                    j.blocked = true;
                    j.out.result = code;
                    j.out.reason = resultReason(code);
                }
        }
    }

    // First step of the exchanges: each file concerned steps aside under a temporary name.
    for (Job &j : jobs) {
        if (j.blocked || !j.viaTemporary)
            continue;
        // A temporary name taken since the intent was recorded fails the row with EEXIST, and the
        // file stays under its own name.
        const int err = existsAtAll(j.temporary) ? EEXIST : fs::renameNoReplace(j.out.source, j.temporary);
        if (err != 0) {
            j.blocked = true;
            j.out.result = oldErrorFromErrno(err);
            j.out.reason = resultReason(j.out.result);
            reportStep(j.out.result, j.out.source, j.out.target, messages);
            continue;
        }
        // The step to the temporary name is followed with messages off, and the pictures are left
        // to the final step. All files step aside before any final rename in the next loop, so
        // every name given up in an exchange is free when its new owner arrives.
        followUpWithoutPictures(j.out.source, j.temporary, flags, false, followUp);
    }

    const int count = int(jobs.size());
    int index = 0;
    for (Job &j : jobs) {
        ++index;
        // progress is told for every job, blocked ones included, so the index runs from 1 to count
        // without gaps.
        if (progress)
            progress(index, count, j.out.source);
        if (j.blocked)
            continue;
        if (!j.viaTemporary) {
            // Jobs outside any exchange take the ordinary single-file rename, which handles its
            // own messages.
            j.out.result = RenommeFichier(j.out.source, j.out.target, messages, QStringLiteral("Renommer/Déplacer fichier"));
            j.out.reason = resultReason(j.out.result);
            if (j.out.result == 0) {
                followUpWithoutPictures(j.out.source, j.out.target, flags, messages, followUp);
                followUpPictures(j.out.source, j.out.target, messages, followUp);
                finalPaths << std::pair{j.out.source, j.out.target};
            }
            continue;
        }
        const int err = fs::renameNoReplace(j.temporary, j.out.target);
        if (err == 0) {
            // The second step of a two-step move does not go through RenommeFichier, so the
            // branches hook and the journal record are done here, under the first source and the
            // final target.
            if (fileOpsHooks().branchesStale)
                fileOpsHooks().branchesStale();
            writeJournalRecord(QStringLiteral("RenommeFichier"),
                               QStringLiteral("FileSource=") + j.out.source + QStringLiteral(" FileTarget=") + j.out.target,
                               QStringLiteral("Nouveau nom / Déplacement de fichier"));
            // The lists that follow step by step move on from the temporary name they were given
            // in the first step.
            followUpWithoutPictures(j.temporary, j.out.target, flags, messages, followUp);
            followUpPictures(j.out.source, j.out.target, messages, followUp);
            finalPaths << std::pair{j.out.source, j.out.target};
            continue;
        }
        j.out.result = oldErrorFromErrno(err);
        j.out.reason = resultReason(j.out.result);
        reportStep(j.out.result, j.out.source, j.out.target, messages);
        // Back to its own name when that is still free; else it keeps the temporary one, said here.
        if (fs::renameNoReplace(j.temporary, j.out.source) == 0) {
            followUpWithoutPictures(j.temporary, j.out.source, flags, false, followUp);
        } else {
            j.out.reason += QStringLiteral(" ; le fichier porte maintenant le nom ") + j.temporary;
            // The file keeps the temporary name, so the batch lists point its old name there
            // instead of at the target.
            finalPaths << std::pair{j.out.source, j.temporary};
        }
    }
    // The renames are over. A file that could have neither name stays recorded alone, for the next start.
    {
        QList<IntentEntry> stranded;
        for (const Job &j : std::as_const(jobs))
            if (!j.blocked && j.viaTemporary && j.out.result != 0 && existsAtAll(j.temporary)) {
                IntentEntry e;
                // Each is recorded as a move from its temporary name to its target, with its first
                // name kept in original; an entry that move refuses is left out.
                if (IntentEntry::move(e, j.temporary, j.temporary, j.out.target)) {
                    e.original = j.out.source;
                    stranded << e;
                }
            }
        // The batch intent is closed before the stranded one begins, so a later start sees only
        // the files still under temporary names.
        intent.finish();
        if (!stranded.isEmpty() && intent.begin(QStringLiteral("Renommer des fichiers média par lot"), stranded) == 0)
            intent.leaveForNextStart();
    }
    // The lists that take whole batches: each old name to where its file ended, written once, so that
    // two exchanged names stay exchanged whatever write fails.
    followUp.add(runBatchReferenceUpdates(finalPaths, flags, messages));
    // The caller receives the step-by-step, picture and batch follow-ups together.
    if (staleReferences)
        *staleReferences = followUp;
    QList<RenameOutcome> outcomes;
    for (const Job &j : jobs)
        outcomes << j.out;
    return outcomes;
}

// ---- The batch dialog ----

RenameBatch::RenameBatch(QList<RenameEntry> entries, int tagMode, bool playlistRight)
    : m_entries(std::move(entries)), m_tagMode(tagMode), m_playlists(playlistRight)
{
    // Duplicates are marked first, so the source of a duplicate entry no longer counts as leaving
    // its name when taken targets are checked.
    markDuplicateTargets(m_entries);
    markTakenTargets(m_entries);
    // Every renamable row starts checked; excluded rows start unchecked and setChecked keeps them
    // so.
    for (const RenameEntry &e : std::as_const(m_entries))
        m_checked << e.renamable();
}

QString RenameBatch::caption() const
{
    return QStringLiteral("Renommer des fichiers média par lot suivant Tag v") + QString::number(m_tagMode);
}

QString RenameBatch::sourceHeader() { return QStringLiteral("Titre Source"); }
QString RenameBatch::targetHeader() { return QStringLiteral("Titre Destination"); }
QString RenameBatch::renameCaption() { return QStringLiteral("&Renommer tous"); }
QString RenameBatch::cancelCaption() { return QStringLiteral("Annu&ler"); }
QString RenameBatch::playlistCaption() { return QStringLiteral("Modifie le nom de fichier dans toutes les playlists"); }

QString RenameBatch::sourceText(int row) const
{
    const RenameEntry &e = m_entries[row];
    return e.sourceMarker + fileNameOf(e.source);
}

QString RenameBatch::targetText(int row) const
{
    const RenameEntry &e = m_entries[row];
    // A refused name is shown as it came from the tag, control characters made visible.
    QString name = e.targetMarker == markerBadName() ? e.target : fileNameOf(e.target);
    // Each control character is shown as U+FFFD, the replacement character.
    for (QChar &c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(0xFFFD);
    return e.targetMarker + name;
}

void RenameBatch::setChecked(int row, bool on)
{
    // Out-of-range rows are ignored, and an excluded row stays unchecked whatever on is.
    if (row >= 0 && row < m_entries.size())
        m_checked[row] = on && m_entries[row].renamable();
}

QString RenameBatch::statusText() const
{
    int bad = 0;
    for (const RenameEntry &e : m_entries)
        bad += e.renamable() ? 0 : 1;
    QString s = QString::number(m_entries.size()) + QStringLiteral(" objet(s)");
    if (bad)
        s += QStringLiteral(" dont ") + QString::number(bad) + QStringLiteral(" mauvais !");
    return s;
}

bool RenameBatch::anyRenamable() const
{
    for (const RenameEntry &e : m_entries)
        if (e.renamable())
            return true;
    return false;
}

bool RenameBatch::renameEnabled() const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_checked[i] && m_entries[i].renamable())
            return true;
    return false;
}

void RenameBatch::showNothingRenamable() const
{
    showBox(QStringLiteral("Pour votre information, aucun fichier ne peut être renommé !"), Box::Information,
            product::title(QStringLiteral("Opération impossible")));
}

QString RenameBatch::confirmText() const
{
    int left = 0;
    // A row counts as left when it is unchecked or excluded. Example: 5 rows with 3 checked
    // renamable ones give 2 and the plural sentence.
    for (int i = 0; i < m_entries.size(); ++i)
        left += m_checked[i] && m_entries[i].renamable() ? 0 : 1;
    QString text = QStringLiteral("Renommer les fichiers suivant TAG?");
    if (left == 1)
        text += QStringLiteral("\n\nPour votre information, 1 fichier ne sera pas renommé.");
    else if (left > 1)
        text += QStringLiteral("\n\nPour votre information, ") + QString::number(left)
                + QStringLiteral(" fichiers ne seront pas renommés.");
    return text;
}

bool RenameBatch::renameAll(const std::function<void(int, int, const QString &)> &progress)
{
    // Cancel is the default button; any answer other than Ok returns false before any file is
    // touched.
    if (showBox(confirmText(), Box::OkCancel | Box::Question | Box::DefaultButton2,
                product::title(QStringLiteral("COMMANDE IRREVERSIBLE!")))
        != Answer::Ok)
        return false;
    QList<int> rows;
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_checked[i] && m_entries[i].renamable())
            rows << i;
    // Messages are on for this run. The second flag is the playlist right read from the
    // configuration at run time, not the check box.
    m_outcomes = runRenames(m_entries, rows, FollowUpFlags{m_playlists, config().flag(u"SafePlaylist")}, true, progress,
                            &m_staleReferences);
    // The box is only a warning: the renames have been made either way, and true is returned.
    if (!m_staleReferences.ok())
        showBox(QStringLiteral("Procédure : Renommer des fichiers média par lot suivant Tag\nLes fichiers ont été renommés.\n")
                    + staleReferencesText(m_staleReferences),
                Box::Exclamation, product::title(QStringLiteral("Mise à jour incomplète")));
    return true;
}

void setRenameBatchAsker(RenameBatchAsker asker) { g_batchAsker = std::move(asker); }

void renameByTag(const QStringList &selection, const std::function<int()> &askMode)
{
    // Nothing happens without the SafeFileFM flag or with an empty selection.
    if (!config().flag(u"SafeFileFM") || selection.isEmpty())
        return;
    // A single missing file is reported here; in a larger selection, missing files become
    // "<Inexistant>" rows instead.
    if (selection.size() == 1 && !isFile(selection.first())) {
        showBox(QStringLiteral("Fichier '") + selection.first() + QStringLiteral("' inexistant !"), Box::Information,
                product::title(QStringLiteral("Opération impossible")));
        return;
    }
    // Mode 1 (ID3v1) is used unless the selection holds an ".mp3" file in any case, in which case
    // askMode chooses and a missing askMode gives 0. Ogg files read their comments whatever the
    // mode.
    int mode = 1;
    for (const QString &path : selection)
        if (sameNoCase(extensionOf(path), u"mp3")) {
            mode = askMode ? askMode() : 0;
            break;
        }
    // Any answer other than 1 or 2, including 0 for no choice, ends the command.
    if (mode != 1 && mode != 2)
        return;
    RenameBatch batch(buildRenameEntries(selection, mode), mode, config().flag(u"SafePlaylist"));
    if (g_batchAsker)
        g_batchAsker(batch);
}

} // namespace au

/*
 * Keeps the program-wide table of reference updaters, one per slot, and runs them after a rename,
 * a move or a batch of renames. Callers fill the slots with setReferenceUpdater. The run functions
 * walk the slots in enum order, skip the album file and the playlists unless both follow-up flags
 * are set, and merge each updater's stale files into one outcome without duplicates. An empty slot
 * yields an empty outcome, so it never counts as a failure.
 */
#include "fileops/references.h"

#include "base/text.h"

namespace au {

FileOpsHooks &fileOpsHooks()
{
    static FileOpsHooks hooks;
    return hooks;
}

void setReferenceUpdater(ReferenceSlot slot, ReferenceUpdater updater, bool takesBatches)
{
    // Setting a slot again replaces both its updater and its batch flag.
    fileOpsHooks().updaters[size_t(slot)] = std::move(updater);
    fileOpsHooks().takesBatches[size_t(slot)] = takesBatches;
}

QString referenceSlotName(ReferenceSlot slot)
{
    // The slot's number indexes this array, so the names must stay in the order of ReferenceSlot.
    static const char *const names[kReferenceSlots] = {"nowPlaying",   "resumeFile", "albumFile",
                                                       "mediaLists",   "screenMemory", "pictures",
                                                       "bookmarks",    "internalLists", "playlists"};
    return QString::fromLatin1(names[int(slot)]);
}

QStringList missingReferenceUpdaters()
{
    QStringList missing;
    for (int i = 0; i < kReferenceSlots; ++i)
        if (!fileOpsHooks().updaters[size_t(i)])
            missing << QStringLiteral("fileops.") + referenceSlotName(ReferenceSlot(i));
    // The branchesStale hook is listed with the slots, so one check names every hook still unset.
    if (!fileOpsHooks().branchesStale)
        missing << QStringLiteral("fileops.branchesStale");
    return missing;
}

namespace {

bool slotRuns(ReferenceSlot slot, FollowUpFlags flags)
{
    const bool playlists = flags.playlistsAndAlbum && flags.playlistOption;
    return playlists || (slot != ReferenceSlot::AlbumFile && slot != ReferenceSlot::Playlists);
}

// A copy of the slot's updater: an updater may register another in its turn without changing this run.
ReferenceOutcome runSlot(int i, const ReferenceChange &change)
{
    const ReferenceUpdater update = fileOpsHooks().updaters[size_t(i)];
    return update ? update(change) : ReferenceOutcome{};
}

} // namespace

ReferenceOutcome runReferenceUpdates(const QString &oldPath, const QString &newPath, FollowUpFlags flags, bool messages)
{
    const ReferenceChange change{oldPath, newPath, messages, {}};
    ReferenceOutcome outcome;
    for (int i = 0; i < kReferenceSlots; ++i) {
        const auto slot = ReferenceSlot(i);
        if (!slotRuns(slot, flags))
            continue;
        // The media lists are passed over when the paths are equal once trimmed, for example when
        // only surrounding blanks changed.
        if (slot == ReferenceSlot::MediaLists && trimBlanks(oldPath) == trimBlanks(newPath))
            continue;
        outcome.add(runSlot(i, change));
    }
    return outcome;
}

ReferenceOutcome runStepReferenceUpdates(const QString &from, const QString &to, FollowUpFlags flags, bool messages,
                                         bool pictures)
{
    const ReferenceChange change{from, to, messages, {}};
    ReferenceOutcome outcome;
    for (int i = 0; i < kReferenceSlots; ++i) {
        const auto slot = ReferenceSlot(i);
        // Slots that take batches are left for runBatchReferenceUpdates, so they never see the
        // temporary names of the steps.
        if (fileOpsHooks().takesBatches[size_t(i)] || !slotRuns(slot, flags) || (slot == ReferenceSlot::Pictures && !pictures))
            continue;
        outcome.add(runSlot(i, change));
    }
    return outcome;
}

ReferenceOutcome runBatchReferenceUpdates(const PathChanges &changes, FollowUpFlags flags, bool messages)
{
    PathChanges moved;
    // Pairs with an empty old path or no change are dropped; when none are left, no updater runs.
    for (const auto &change : changes)
        if (!change.first.isEmpty() && change.first != change.second)
            moved << change;
    ReferenceOutcome outcome;
    if (moved.isEmpty())
        return outcome;
    const ReferenceChange change{QString(), QString(), messages, moved};
    for (int i = 0; i < kReferenceSlots; ++i)
        if (fileOpsHooks().takesBatches[size_t(i)] && slotRuns(ReferenceSlot(i), flags))
            outcome.add(runSlot(i, change));
    return outcome;
}

QString staleReferencesText(const ReferenceOutcome &outcome)
{
    // The heading is singular or plural by the number of stale files, and each file follows on its
    // own line.
    QString text = outcome.stale.size() == 1
                       ? QStringLiteral("Ce fichier n'a pas pu être mis à jour et nomme encore l'ancien chemin :")
                       : QStringLiteral("Ces fichiers n'ont pas pu être mis à jour et nomment encore l'ancien chemin :");
    for (const QString &file : outcome.stale)
        text += QStringLiteral("\n") + file;
    return text;
}

} // namespace au

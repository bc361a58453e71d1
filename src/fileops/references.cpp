#include "fileops/references.h"

#include "base/text.h"

namespace au {

FileOpsHooks &fileOpsHooks()
{
    static FileOpsHooks hooks;
    return hooks;
}

void setReferenceUpdater(ReferenceSlot slot, ReferenceUpdater updater)
{
    fileOpsHooks().updaters[size_t(slot)] = std::move(updater);
}

QString referenceSlotName(ReferenceSlot slot)
{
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
    if (!fileOpsHooks().branchesStale)
        missing << QStringLiteral("fileops.branchesStale");
    return missing;
}

void runReferenceUpdates(const QString &oldPath, const QString &newPath, FollowUpFlags flags, bool messages)
{
    const ReferenceChange change{oldPath, newPath, messages};
    const bool playlists = flags.playlistsAndAlbum && flags.playlistOption;
    for (int i = 0; i < kReferenceSlots; ++i) {
        const auto slot = ReferenceSlot(i);
        if ((slot == ReferenceSlot::AlbumFile || slot == ReferenceSlot::Playlists) && !playlists)
            continue;
        if (slot == ReferenceSlot::MediaLists && trimBlanks(oldPath) == trimBlanks(newPath))
            continue;
        // A copy: an updater may register another in its turn without changing this run.
        const ReferenceUpdater update = fileOpsHooks().updaters[size_t(i)];
        if (update)
            update(change);
    }
}

} // namespace au

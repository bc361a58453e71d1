// Everything that names a media file by its path, brought up to date after the file got a new name or
// place. The file operations sit below the lists, the player and the playlists, so those register an
// updater here for their slot; the operations call the slots in a fixed order. A slot whose subsystem is
// not built yet stays empty and is passed over (missingReferenceUpdaters() names them).
#pragma once
#include <QString>
#include <QStringList>

#include <QList>

#include <array>
#include <functional>
#include <type_traits>
#include <utility>

namespace au {

// In the order the follow-up of a rename runs them.
enum class ReferenceSlot : int {
    NowPlaying,     // the in-memory list of the now-playing files
    ResumeFile,     // the resume file of the current profile, when it exists
    AlbumFile,      // the album file of the old file's directory (playlist option)
    MediaLists,     // the media file list of the main window and of the open external windows
    ScreenMemory,   // the screen memory entries
    Pictures,       // the pictures associated with the media file (the user is offered to rename them)
    Bookmarks,      // the bookmark files of the media file
    InternalLists,  // the player's internal lists (the juke box file, the list clipboard file)
    Playlists,      // every playlist of the playlist directory (playlist option)
};
constexpr int kReferenceSlots = 9;

using PathChanges = QList<std::pair<QString, QString>>; // (old path, new path)

struct ReferenceChange {
    QString oldPath;
    QString newPath;
    bool messages = true;
    // The follow-up of a batch of renames, for the updaters that take whole batches: every file of the
    // batch, its old path with its final one (two exchanged names map each to the other). `oldPath` and
    // `newPath` are then empty.
    PathChanges batch;
    // The changes this one stands for: the batch, or its one pair.
    PathChanges pairs() const { return batch.isEmpty() ? PathChanges{{oldPath, newPath}} : batch; }
};

// What an updater could not bring up to date: each file that may still name the old path (the updater
// has said why in its own message). Empty when all went well.
struct ReferenceOutcome {
    QStringList stale;
    bool ok() const { return stale.isEmpty(); }
    void add(const ReferenceOutcome &other)
    {
        for (const QString &f : other.stale)
            if (!stale.contains(f))
                stale << f;
    }
};

using ReferenceUpdater = std::function<ReferenceOutcome(const ReferenceChange &)>;

struct FileOpsHooks {
    std::array<ReferenceUpdater, kReferenceSlots> updaters;
    // The updaters that take a whole batch in one change (ReferenceChange::batch) and write each of their
    // files once; the others follow a batch one rename at a time, through the temporary names.
    std::array<bool, kReferenceSlots> takesBatches{};
    // Before a media file is renamed, moved or copied: the saved branches of the selector become stale.
    std::function<void()> branchesStale;
};

FileOpsHooks &fileOpsHooks();
void setReferenceUpdater(ReferenceSlot slot, ReferenceUpdater updater, bool takesBatches = false);
// An updater with nothing to report (it cannot fail, or says its failures itself and nothing depends on them).
template <class F>
    requires std::is_void_v<std::invoke_result_t<F &, const ReferenceChange &>>
void setReferenceUpdater(ReferenceSlot slot, F updater)
{
    setReferenceUpdater(slot, ReferenceUpdater([u = std::move(updater)](const ReferenceChange &c) mutable {
                            u(c);
                            return ReferenceOutcome{};
                        }));
}
QString referenceSlotName(ReferenceSlot slot);
QStringList missingReferenceUpdaters();

// The two choices of a follow-up that the callers give separately: the caller's "update playlists and
// album" (a command's check box) and the playlist option. The album file and the playlists of the
// playlist directory are updated only when both are set.
struct FollowUpFlags {
    bool playlistsAndAlbum = true;
    bool playlistOption = true;
};

// Runs the follow-up of a rename or move from `oldPath` to `newPath`: every filled slot in order, the
// album file and the playlists only with both flags, the media lists only when the two paths differ once
// trimmed. Each updater reports its own errors; none undoes the rename. The outcome names the files
// that still hold the old path.
ReferenceOutcome runReferenceUpdates(const QString &oldPath, const QString &newPath, FollowUpFlags flags, bool messages);

// The follow-up of a batch of renames, in two parts. One step of it (a file to or from a temporary
// name): the slots that do not take batches, the pictures only with `pictures`. Then, once every rename
// is done, the whole batch (each file's old path and final path) to the slots that take batches.
ReferenceOutcome runStepReferenceUpdates(const QString &from, const QString &to, FollowUpFlags flags, bool messages,
                                         bool pictures);
ReferenceOutcome runBatchReferenceUpdates(const PathChanges &changes, FollowUpFlags flags, bool messages);

// The window's and the terminal's French text for a follow-up that left files naming the old path.
QString staleReferencesText(const ReferenceOutcome &outcome);

} // namespace au

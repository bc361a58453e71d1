// Everything that names a media file by its path, brought up to date after the file got a new name or
// place. The file operations sit below the lists, the player and the playlists, so those register an
// updater here for their slot; the operations call the slots in a fixed order. A slot whose subsystem is
// not built yet stays empty and is passed over (missingReferenceUpdaters() names them).
#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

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

struct ReferenceChange {
    QString oldPath;
    QString newPath;
    bool messages = true;
};

using ReferenceUpdater = std::function<void(const ReferenceChange &)>;

struct FileOpsHooks {
    std::array<ReferenceUpdater, kReferenceSlots> updaters;
    // Before a media file is renamed, moved or copied: the saved branches of the selector become stale.
    std::function<void()> branchesStale;
};

FileOpsHooks &fileOpsHooks();
void setReferenceUpdater(ReferenceSlot slot, ReferenceUpdater updater);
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
// trimmed. Each updater reports its own errors; none undoes the rename.
void runReferenceUpdates(const QString &oldPath, const QString &newPath, FollowUpFlags flags, bool messages);

} // namespace au

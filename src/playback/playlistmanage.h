// The profile's rights on playlists kept in their two lists, and the commands that change a playlist as a
// file: the check made before one is written, renaming, deleting and editing it in the configured editor.
//
// The changeable list is `Auralith.plb` in the profile's configuration directory (read only while
// `SafePlaylist` is off), the protected list `Auralith.pl1` in the playlist directory (a protected
// playlist is called an archive). Both hold one playlist file name a line; lines are compared trimmed and
// without case. Every rewrite goes through the checked atomic writer; a list left without a name is
// deleted.
#pragma once
#include <QString>

namespace au {

QString changeablePlaylistsFile(); // Auralith.plb of the profile
QString protectedPlaylistsFile();  // Auralith.pl1 of the playlist directory

// The check before a playlist is written: it may be changed and is not protected. The protection of the
// target is always tested, whatever the list shows. A refusal shows the permission box naming
// `procedure` (with "Playlist protégée" when the protection refused it) when `message` is set.
bool playlistWriteAllowed(const QString &path, const QString &procedure, bool message = true);

// Renames (or, with an empty new name, removes) a playlist in a rights list. The names are reduced to file
// names; the same old and new names, or a missing list, do nothing. Every matching line is replaced or
// dropped; the file is rewritten only when one matched, and deleted when no name is left. False when the
// list could not be read, rewritten or deleted (reported).
bool renameInChangeableList(const QString &oldName, const QString &newName);
bool removeFromChangeableList(const QString &name);
bool renameInProtectedList(const QString &oldName, const QString &newName);

// "Renommer playlist": refused with the permission box when the playlist may not be changed (a protected
// one may be renamed); asks the new name (without extension) until it is usable, refuses a name that is
// taken, renames the file in its own directory (keeping its extension) and makes both rights lists
// follow. Returns the new full path, or an empty text when nothing was renamed.
QString renamePlaylist(const QString &path);

// "Supprimer playlist": the check before writing, the question, the file deleted (to the trash while
// `SafeWinCorbeil` is on), then its name leaves the changeable list. True when the file was deleted.
bool deletePlaylist(const QString &path);

// The playlist editor's command line as the error report shows it: program, a blank, the path in quotes.
QString playlistEditorCommandLine(const QString &program, const QString &path);
// "Editer la playlist": needs `SafePlaylist` and the check before writing; starts the configured
// editor (`ProgExtern_Playlist_Edit`, one program path) with the playlist as its one argument, never
// through a shell. A start failure goes to the error report "PlaylistEditer". Without a configured editor
// the desktop's default application for the file's type opens it (a box says so when there is none).
// True when something started.
bool editPlaylist(const QString &path);

} // namespace au

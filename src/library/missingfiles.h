// The lines of the media file list whose file no longer exists: "Rechercher fichiers i&nexistants parmi
// liste affichée" shows only them, "E&ffacer fichiers inexistants parmi liste affichée" removes them.
// And the list of every media file of the fixed disks, "Rechercher tous les fichiers dans tous les
// &disques durs". Each file is tested by the path its line was made from (a marker in front of the
// shown path is not part of it).
#pragma once
#include "library/disksearch.h"

#include <QString>
#include <QStringList>

namespace au {

class MediaList;

// Returns the number of missing files now shown (0: the box said every file is present).
int findMissingFiles(MediaList &list);
// Returns the number of lines removed; nothing happens unless the list has lines and its first column is
// the title column; when every file is missing nothing is removed.
int eraseMissingFiles(MediaList &list);

// The files found replace the lines of the main window's list (list mode "/1"), the shown screen of the
// screen memory brought up to date before and the new one stored after when there are lines.
void showFoundFiles(MediaList &list, const QStringList &files);

// "Rechercher tous les fichiers dans tous les &disques durs": every pattern of the media file filter on
// the fixed disks, at most the maximum number of media files per pattern; the files found are shown by
// showFoundFiles. `callback` as for DiskSearch; a stopped search shows what it found. Returns the files.
QStringList searchAllDisksIntoList(MediaList &list, const DiskSearchCallback &callback);

} // namespace au

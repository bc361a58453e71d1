// "&Numéroter le(s) fichier(s)": the selected files get their rank in front of their name ("01_", "02_"
// ... as wide as the count needs), in their own directory. Names are never replaced; the lists and
// playlists are not brought up to date (the caller shows the new names in its list).
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace au {

// directory + rank written with as many digits as `count` has + "_" + the old file name.
QString numberedPath(const QString &path, int rank, int count);

// The whole command: the right to change media files, the question, then each file in order. Stops at
// the first failure (reported under "MNOptionSupplementNumeroter_Click"); `renamed` is told each file
// renamed. Returns how many were renamed.
int numberFiles(const QStringList &selection, const std::function<void(const QString &oldPath, const QString &newPath)> &renamed);

} // namespace au

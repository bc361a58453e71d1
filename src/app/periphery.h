// The small things around the program: the tip of the day, the read-me and the about box's text. The
// tips and the read-me are text files beside the program.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace au {

// A file of the program's own: in the application directory, else in "auralith" under the system's data
// directories (`XDG_DATA_DIRS`); the application directory's path when neither has it.
QString fileBesideProgram(const QString &name);
QString tipOfDayFile(); // "TIPOFDAY.TXT"
QString readMeFile();   // "LISEZMOI.TXT"

// One tip a line; blank lines are not tips. Nothing when the file cannot be read.
QStringList readTips(const QString &path);
// The tip shown first on a given day: each day of the year brings the next one.
int tipOfDayIndex(const QDate &day, int tipCount);

// The about box: the program's name and version, what it is, the versions of its components.
QString aboutText();

} // namespace au

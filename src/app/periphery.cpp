/*
 * Finds the program's own data files, reads the tips of the day and picks the one for a date, and
 * builds the about box's text. Both tipOfDayFile and readMeFile go through fileBesideProgram, so
 * they share its search order and its fallback path.
 */
#include "app/periphery.h"

#include "base/product.h"
#include "base/textfile.h"
#include "config/appdirs.h"

#include <QFileInfo>

namespace au {

QString fileBesideProgram(const QString &name)
{
    // The application directory is tried first. When no place has the file, this same path is
    // still returned, so callers always get a path, even for a missing file.
    const QString here = appDirs().appDir + name;
    if (QFileInfo(here).isFile())
        return here;
    // The user's data directory, the data directory of the prefix the program is installed in (bin/..),
    // then the system's data directories.
    QStringList places;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // XDG default: without `XDG_DATA_HOME` the user's data directory is $HOME/.local/share. When
    // HOME is empty too, no user directory is searched.
    if (home.isEmpty() && !qEnvironmentVariable("HOME").isEmpty())
        home = qEnvironmentVariable("HOME") + QStringLiteral("/.local/share");
    if (!home.isEmpty())
        places << home;
    if (!appDirs().appDir.isEmpty())
        places << appDirs().appDir + QStringLiteral("../share");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // An unset or empty `XDG_DATA_DIRS` falls back to the XDG default list; empty entries such as
    // "a::b" are skipped by the split.
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    places << dirs.split(u':', Qt::SkipEmptyParts);
    for (const QString &d : places) {
        // Each candidate is <dir>/auralith/<name>, made absolute so that the relative "../share"
        // place resolves to a full path.
        const QString there = QFileInfo(d + QStringLiteral("/auralith/") + name).absoluteFilePath();
        if (QFileInfo(there).isFile())
            return there;
    }
    return here;
}

QString tipOfDayFile() { return fileBesideProgram(QStringLiteral("TIPOFDAY.TXT")); }
QString readMeFile() { return fileBesideProgram(QStringLiteral("LISEZMOI.TXT")); }

QStringList readTips(const QString &path)
{
    QStringList lines;
    if (!readTextLines(path, lines))
        return {};
    QStringList tips;
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            tips << l.trimmed();
    return tips;
}

int tipOfDayIndex(const QDate &day, int tipCount)
{
    // A zero or negative count or an invalid date gives 0, which also keeps the modulo from
    // dividing by zero.
    if (tipCount <= 0 || !day.isValid())
        return 0;
    // Example with 7 tips: 1 January gives (1-1)%7 = 0, and 10 January gives 9%7 = 2. The sequence
    // starts again on each 1 January.
    return (day.dayOfYear() - 1) % tipCount;
}

QString aboutText()
{
    return product::name + u' ' + product::versionText() + QStringLiteral("\n\n")
           + QStringLiteral("Gestionnaire et lecteur de votre collection multimédia personnelle : musique et vidéo, "
                            "listes de lecture, tags ID3 et Vorbis, opérations sur les fichiers.\n\n")
           + QStringLiteral("Composants : Qt ") + QString::fromLatin1(qVersion())
           + QStringLiteral(".\n\nAuralith ne se connecte jamais à Internet.");
}

} // namespace au

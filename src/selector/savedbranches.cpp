/*
 * Reads and writes the saved branches file through the profile's INI helpers. Writes happen under
 * a FileLock of the file: save builds the lines with linesFor and writes them atomically, while
 * saveKeepingStale and markStale read the recorded mode under that lock before writing. load
 * checks the "[Config]" mode against the wanted one before handing out a section. Each failure
 * raises an error code and reports the file name.
 */
#include "selector/savedbranches.h"

#include "base/err.h"
#include "base/filelock.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/inifile.h"
#include "config/profiledirs.h"
#include "config/report.h"

#include <QFile>
#include <QFileInfo>

namespace au {

namespace {

constexpr int kStale = -2;

// A value refused here is still written unless it holds a line end; only the mode written changes.
bool storable(const QString &v)
{
    return !(v.startsWith(u';') || v.startsWith(u'\'') || v.startsWith(u'[') || v.contains(u'\n')
             || v.contains(u'\r'));
}

} // namespace

QString SavedBranches::defaultPath() { return profileFile(QString(), QStringLiteral(".tv1")); }

QStringList SavedBranches::linesFor(int mode, const QStringList &artists, const QStringList &albums)
{
    bool ok = true;
    for (const QString &v : artists)
        ok = ok && storable(v);
    for (const QString &v : albums)
        ok = ok && storable(v);
    // A value with CR or LF would become two lines, so it is dropped. With artists {"Abba",
    // "[Live]"}, TypeTagFile becomes -2 and both lines are still written, and load then refuses
    // them.
    const auto flat = [](const QStringList &values) {
        QStringList out;
        for (const QString &v : values)
            if (!v.contains(u'\n') && !v.contains(u'\r'))
                out << v;
        return out;
    };
    QStringList lines{QStringLiteral("[Config]"), QStringLiteral("Version=1"),
                      QStringLiteral("TypeTagFile=") + QString::number(ok ? mode : kStale), QString(),
                      QStringLiteral("[Artist]")};
    lines += flat(artists);
    lines << QString() << QStringLiteral("[Album]");
    lines += flat(albums);
    return lines;
}

bool SavedBranches::save(int mode, const QStringList &artists, const QStringList &albums)
{
    int error = 0;
    {
        FileLock lock(m_path);
        if (!lock.locked())
            error = lock.error();
        else if (writeTextLinesAtomic(m_path, linesFor(mode, artists, albums), &error))
            return true;
    }
    // A failure that set no code still raises one; the lock has been released by this point.
    raiseError(error ? error : 75);
    reportError(QStringLiteral("SaveTreeView"), QStringLiteral("Fichier:") + m_path);
    return false;
}

bool SavedBranches::saveKeepingStale(int mode, const QStringList &artists, const QStringList &albums)
{
    // A stale mark that another program (a move's follow-up) sets between the test and the write stays.
    FileLock lock(m_path);
    if (!lock.locked()) {
        raiseError(lock.error());
        reportError(QStringLiteral("SaveTreeView"), QStringLiteral("Fichier:") + m_path);
        return false;
    }
    // The recorded mode is read while the lock is held, so a -2 found here is written back as -2.
    return save(exists() && recordedMode() == kStale ? kStale : mode, artists, albums);
}

bool SavedBranches::markStale()
{
    FileLock lock(m_path); // held again by the write below
    // A missing file has nothing to mark, and one already at -2 is not rewritten.
    if (!exists() || recordedMode() == kStale)
        return true;
    return SetValeurDansSectionFI(m_path, u"Config", u"TypeTagFile", QString::number(kStale));
}

bool SavedBranches::remove()
{
    // A missing file counts as removed.
    if (!exists())
        return true;
    QFile f(m_path);
    if (f.remove())
        return true;
    raiseError(75);
    reportError(QStringLiteral("DeleteTreeView"), QStringLiteral("Fichier:") + m_path);
    return false;
}

bool SavedBranches::exists() const { return QFileInfo(m_path).isFile(); }

int SavedBranches::recordedMode() const
{
    const QString v = GetValeurDansSectionFI(m_path, u"Config", u"TypeTagFile", QString());
    bool ok = false;
    // Blanks are trimmed first: " 2 " gives 2, and "abc" or an absent key gives -1.
    const int mode = trimBlanks(v).toInt(&ok);
    return ok ? mode : -1;
}

bool SavedBranches::load(const QString &section, int mode, QStringList &values) const
{
    // Cleared first, so every false answer leaves `values` empty.
    values.clear();
    if (!exists())
        return false;
    const QStringList lines = FichierINI_Tab(m_path);
    QStringList config;
    GetSectionTab(lines, u"Config", config);
    bool ok = false;
    const int recorded = trimBlanks(GetValeurDansSectionTab(u"TypeTagFile", config, QString())).toInt(&ok);
    // Any negative mode (-2 stale, -1 unreadable) is refused, as is a mode other than the build's.
    if (!ok || recorded < 0 || recorded != mode)
        return false;
    if (GetSectionTab(lines, section, values) <= 0) {
        values.clear();
        return false;
    }
    return true;
}

} // namespace au

/*
 * Reads an album's INI file into its non-blank lines and a bounded track count, and derives from
 * it the play order of a directory's files. The two rewrites, a song renamed and a song removed,
 * each reread the file, rebuild its lines in memory and replace it whole through
 * writeTextLinesAtomic, reporting a failed write under their own procedure name.
 * installAlbumFileUpdater hooks the rename into the reference follow-up, so each renamed or moved
 * file passes through it.
 */
#include "fileops/albumfile.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/albumname.h"
#include "config/inifile.h"
#include "config/report.h"
#include "fileops/references.h"

#include <QFileInfo>

namespace au {

namespace {

// Reports a failed rewrite of an album file under `procedure`.
void reportWrite(int number, const QString &procedure, const QString &path)
{
    raiseError(number);
    reportError(procedure, QStringLiteral("Fichier '") + path + u'\'');
}

} // namespace

AlbumIni readAlbumIni(const QString &iniPath)
{
    AlbumIni ini;
    ini.path = iniPath;
    if (!QFileInfo::exists(iniPath))
        return ini;
    QStringList lines;
    int error = 0;
    if (!readTextLines(iniPath, lines, &error)) {
        // A read error numbered 53 returns the empty result without any report; every other error
        // code is raised and reported.
        if (error != 53) {
            raiseError(error);
            reportError(QStringLiteral("RepAlbumIni_Tab"), QStringLiteral("Fichier '") + iniPath + u'\'');
        }
        return ini;
    }
    for (const QString &l : std::as_const(lines))
        if (!trimBlanks(l).isEmpty())
            ini.lines << l;
    bool ok = false;
    const qint64 n = albumIniValue(ini, QStringLiteral("numTracks")).toLongLong(&ok);
    // The count must parse and be positive, then is capped by the line count: "numtracks=12" over
    // 8 lines gives 8, while "abc" or "-3" gives 0.
    ini.numTracks = ok && n > 0 ? int(std::min<qint64>(n, ini.lines.size())) : 0;
    return ini;
}

QString albumIniValue(const AlbumIni &ini, const QString &key)
{
    return GetValeurDansSectionTab(key, ini.lines, QString());
}

QStringList albumTrackEntries(const AlbumIni &ini)
{
    QStringList entries;
    for (int i = 0; i < ini.numTracks; ++i)
        entries << albumIniValue(ini, QString::number(i));
    return entries;
}

bool isAlbumTrackKey(const QString &key, int numTracks)
{
    const QString k = trimBlanks(key);
    // Any key with a leading zero counts as a track key, so "0" and also "05" qualify whatever the
    // count.
    if (k.startsWith(u'0'))
        return true;
    bool ok = false;
    const int n = k.toInt(&ok);
    return ok && n >= 1 && n <= numTracks - 1;
}

QStringList albumOrder(const AlbumIni &ini, const QStringList &listed)
{
    // Each entry takes the first pooled file whose base name matches exactly, and that file leaves
    // the pool so it cannot match a second entry. Entries ["b","a"] over "a.mp3", "b.mp3", "c.mp3"
    // give b, a, then c.
    QStringList pool = listed, ordered;
    for (const QString &entry : albumTrackEntries(ini)) {
        for (qsizetype k = 0; k < pool.size(); ++k) {
            if (baseNameOf(pool.at(k)) == entry) {
                ordered << pool.takeAt(k);
                break;
            }
        }
    }
    return ordered + pool;
}

bool renameSongInAlbumIni(const QString &oldPath, const QString &newPath)
{
    if (!isAlbumDirectory(oldPath))
        return true;
    AlbumIni ini = readAlbumIni(albumIniPath(oldPath));
    if (ini.lines.isEmpty() || ini.numTracks <= 0)
        return true;
    const QString oldName = baseNameOf(oldPath), newName = baseNameOf(newPath);
    bool changed = false;
    for (int i = 0; i < ini.numTracks; ++i) {
        int line = 0;
        // The returned line number is used as one past the index into ini.lines, with 0 meaning
        // the key was not found, so only found entries are rewritten.
        const QString value = GetValeurDansSectionTab(QString::number(i), ini.lines, QString(), &line);
        if (line > 0 && sameNoCase(value, oldName)) {
            ini.lines[line - 1] = QString::number(i) + u'=' + newName;
            changed = true;
        }
    }
    if (!changed)
        return true;
    int error = 0;
    if (writeTextLinesAtomic(ini.path, ini.lines, &error))
        return true;
    reportWrite(error, QStringLiteral("RepAlbumINI_ModifNomChanson"), ini.path);
    return false;
}

bool removeSongFromAlbumIni(const QString &iniPath, const QString &songName)
{
    const AlbumIni ini = readAlbumIni(iniPath);
    if (ini.lines.size() < 3)
        return true;
    QStringList tracks, others;
    // Blank entries are dropped here, so the rewritten file numbers the remaining tracks from 0
    // without gaps: a, (blank), b, c with b removed become 0=a and 1=c.
    for (const QString &value : albumTrackEntries(ini))
        if (!trimBlanks(value).isEmpty())
            tracks << value;
    for (const QString &line : ini.lines)
        if (!isAlbumTrackKey(SepareCleValeur(line).key, ini.numTracks))
            others << line;
    qsizetype found = -1;
    for (qsizetype k = 0; k < tracks.size() && found < 0; ++k)
        if (sameNoCase(tracks.at(k), songName))
            found = k;
    if (found < 0)
        return true;
    tracks.removeAt(found);
    for (QString &line : others) {
        const QString key = trimBlanks(SepareCleValeur(line).key);
        // Only the first numtracks line is updated, with the new count after "= "; the other
        // non-track lines keep their text and order ahead of the tracks.
        if (sameNoCase(key, u"numtracks")) {
            line = key + QStringLiteral("= ") + QString::number(tracks.size());
            break;
        }
    }
    QStringList lines = others;
    for (qsizetype k = 0; k < tracks.size(); ++k)
        lines << QString::number(k) + u'=' + tracks.at(k);
    int error = 0;
    if (writeTextLinesAtomic(iniPath, lines, &error))
        return true;
    reportWrite(error, QStringLiteral("SaveTab_FichierTexte"), iniPath);
    return false;
}

QByteArray albumIniBytes(const QList<AlbumKey> &general, const QStringList &titles)
{
    QStringList lines;
    for (const AlbumKey &k : general)
        lines << k.key + u'=' + k.value;
    for (qsizetype i = 0; i < titles.size(); ++i)
        lines << QString::number(i) + u'=' + titles.at(i);
    return joinLinesCrLf(lines);
}

void installAlbumFileUpdater()
{
    setReferenceUpdater(ReferenceSlot::AlbumFile,
                        [](const ReferenceChange &c) { renameSongInAlbumIni(c.oldPath, c.newPath); });
}

} // namespace au

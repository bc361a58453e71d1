#include "playback/playlist.h"
#include "playback/extwindows.h"

#include "base/cp1252.h"
#include "base/err.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/report.h"
#include "platform/services.h"
#include "platform/volumes.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QSet>

namespace au {

namespace {
const QString kExtInf = QStringLiteral("#EXTINF:");

QString boxTitle(const QString &kind) { return product::title(kind); }

bool isComment(const QString &trimmed) { return trimmed.startsWith(u'#'); }

bool isUrl(const QString &entry)
{
    const qsizetype at = entry.indexOf(QStringLiteral("://"));
    if (at <= 0)
        return false;
    for (qsizetype i = 0; i < at; ++i) {
        const QChar c = entry[i];
        if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.') || c.unicode() > 127)
            return false;
    }
    return true;
}

QString resolveEntry(const QString &entry, const QString &dir)
{
    if (entry.startsWith(u'/') || isUrl(entry) || dir.isEmpty())
        return entry;
    // Not cleaned: ".." through a symbolic link is the kernel's to follow, and a cleaned "a /" would end
    // with a blank the reader trims.
    return dir + entry;
}

QString absoluteDirOf(const QString &path) { return withSlash(QFileInfo(path).absolutePath()); }

// A drive the program writes playlists on: a local fixed disk (any drive when no volume service is there).
bool onFixedDisk(const QString &path)
{
    const std::optional<DriveKind> kind = driveKindOfNearest(path);
    return !kind || *kind == DriveKind::LocalFixed;
}

// The lines of a rights list, trimmed; an unreadable list counts as empty.
QStringList rightsLines(const QString &file)
{
    QStringList lines;
    if (!QFileInfo(file).isFile() || !readTextLines(file, lines))
        return {};
    for (QString &l : lines)
        l = trimBlanks(l);
    return lines;
}

void refusedWriteBox(int code, const QString &procedure, const QString &file, const QString &tail)
{
    showBox(QStringLiteral("Erreur n°") + QString::number(code) + QStringLiteral(": ") + errorDescription(code)
                + QStringLiteral("\n\nProcédure : ") + procedure + QStringLiteral("\nFichier : '") + file + u'\'' + tail,
            Box::Information, boxTitle(QStringLiteral("Opération impossible")));
}

bool holdsLineBreak(const QStringList &paths)
{
    for (const QString &p : paths)
        if (p.contains(u'\n') || p.contains(u'\r') || p.contains(QChar(0)))
            return true;
    return false;
}

const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
} // namespace

QString playlistTypeText(PlaylistType type)
{
    switch (type) {
    case PlaylistType::Missing: return QStringLiteral("Inexistant");
    case PlaylistType::Unknown: return QStringLiteral("Inconnu");
    case PlaylistType::Standard: return QStringLiteral("Standard 'm3u'");
    case PlaylistType::Extended: return QStringLiteral("Winamp 'm3u'");
    }
    return QString();
}

bool isPlaylistExtension(const QString &path)
{
    const QString ext = extensionOf(path);
    return sameNoCase(ext, u"m3u") || sameNoCase(ext, u"m3u8") || sameNoCase(ext, u"pls");
}

PlaylistType playlistTypeOfLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QString t = trimBlanks(line);
        if (t.isEmpty())
            continue;
        if (sameNoCase(t, u"#EXTM3U"))
            return PlaylistType::Extended;
        if (t.startsWith(u'['))
            return PlaylistType::Unknown;
        return PlaylistType::Standard;
    }
    return PlaylistType::Unknown;
}

QStringList playlistEntriesOfLines(const QStringList &lines, PlaylistType type, const QString &playlistDir)
{
    QStringList out;
    if (type == PlaylistType::Standard) {
        for (const QString &line : lines) {
            const QString t = trimBlanks(line);
            if (!t.isEmpty() && !isComment(t))
                out.append(resolveEntry(t, playlistDir));
        }
    } else if (type == PlaylistType::Extended) {
        bool afterExtInf = false;
        for (const QString &line : lines) {
            const QString t = trimBlanks(line);
            if (afterExtInf && !t.isEmpty() && !isComment(t))
                out.append(resolveEntry(t, playlistDir));
            afterExtInf = t.size() > kExtInf.size() && t.startsWith(kExtInf, Qt::CaseInsensitive);
        }
    }
    return out;
}

PlaylistType playlistTypeOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return PlaylistType::Missing;
    if (!isPlaylistExtension(path))
        return PlaylistType::Unknown;
    QStringList lines;
    if (!readTextLines(path, lines))
        return PlaylistType::Unknown;
    return playlistTypeOfLines(lines);
}

bool readPlaylist(const QString &path, QStringList &entries, PlaylistType *type, int *error)
{
    entries.clear();
    PlaylistType t = PlaylistType::Missing;
    const QFileInfo info(path);
    bool ok = true;
    if (info.exists() && !info.isDir()) {
        QStringList lines;
        if (!readTextLines(path, lines, error)) {
            t = PlaylistType::Unknown;
            ok = false;
        } else {
            t = isPlaylistExtension(path) ? playlistTypeOfLines(lines) : PlaylistType::Unknown;
            entries = playlistEntriesOfLines(lines, t, absoluteDirOf(path));
        }
    } else if (info.isDir()) {
        if (error)
            *error = 75;
        ok = false;
    }
    if (type)
        *type = t;
    return ok;
}

QStringList readPlaylist(const QString &path)
{
    QStringList entries;
    readPlaylist(path, entries);
    return entries;
}

QString playlistDirectory() { return withSlash(config().text(u"Playlist_Path")); }

bool playlistDirectoryOnFixedDisk() { return onFixedDisk(playlistDirectory()); }

QStringList playlistFilesOf(const QString &dir, const QString &kind)
{
    QStringList out;
    if (dir.isEmpty())
        return out;
    QDir d(dir);
    const QStringList names = d.entryList({QStringLiteral("*.") + kind}, QDir::Files);
    for (const QString &n : names)
        if (sameNoCase(extensionOf(n), kind))
            out.append(n);
    sortNoCase(out);
    for (QString &n : out)
        n = withSlash(dir) + n;
    return out;
}

QString playlistName(const QString &path) { return baseNameOf(path); }

bool writePlaylist(const QString &path, const QStringList &entries, PlaylistType type, const QString &procedure)
{
    if (type != PlaylistType::Standard) {
        const QString what = type == PlaylistType::Extended ? QStringLiteral("Winamp") : QStringLiteral("Inexistant ou Inconnu");
        showBox(QStringLiteral("Procédure : SavePlaylist\nType : ") + what, Box::Information,
                boxTitle(QStringLiteral("Opération annulée")));
        return false;
    }
    int code = 0;
    if (holdsLineBreak(entries)) {
        code = 52; // a name with a line end cannot be one line of the file
    } else {
        const QString dir = directoryOf(QFileInfo(path).absoluteFilePath());
        if (!QDir().mkpath(dir))
            code = 75;
        else if (writeTextLinesAtomic(path, entries, &code))
            return true;
    }
    if (code == 70 || code == 75) {
        refusedWriteBox(code, procedure, path, QString());
    } else {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("SavePlaylistStandart"), QStringLiteral("Fichier: ") + path);
    }
    return false;
}

bool playlistMayChange(const QString &path)
{
    if (config().flag(u"SafePlaylist"))
        return true;
    const QString name = fileNameOf(path);
    for (const QString &l : rightsLines(profileFile(QString(), QStringLiteral(".plb"))))
        if (sameNoCase(fileNameOf(l), name) && !l.isEmpty())
            return true;
    return false;
}

bool playlistNotProtected(const QString &path)
{
    if (path.isEmpty())
        return true;
    const QString name = fileNameOf(path);
    const QString list = playlistDirectory() + QStringLiteral("Auralith.pl1");
    for (const QString &l : rightsLines(list))
        if (!l.isEmpty() && (sameNoCase(l, name) || sameNoCase(l, path) || sameNoCase(fileNameOf(l), name)))
            return false;
    return true;
}

QByteArray playlistBytesWithAppended(const QByteArray &old, const QStringList &paths)
{
    QByteArray out = isValidUtf8(old) ? old : decodeText(old).toUtf8();
    const bool extended = playlistTypeOfLines(splitLines(decodeText(old))) == PlaylistType::Extended;
    const bool onlyMark = out == QByteArrayLiteral("\xEF\xBB\xBF");
    if (!out.isEmpty() && !onlyMark && !out.endsWith('\n') && !out.endsWith('\r'))
        out += "\r\n";
    for (const QString &p : paths) {
        if (extended)
            out += QStringLiteral("#EXTINF:-1,").toUtf8() + baseNameOf(p).toUtf8() + "\r\n";
        out += p.toUtf8() + "\r\n";
    }
    return out;
}

QStringList appendToPlaylist(const QString &path, const QStringList &paths, bool *ok)
{
    if (ok)
        *ok = false;
    const QString name = playlistName(path);
    const bool mayChange = playlistMayChange(path);
    if (!mayChange || !playlistNotProtected(path)) {
        permissionBox(QStringLiteral("Additionner sélection dans PlayList existante."),
                      mayChange ? QStringLiteral("Playlist protégée") : QString(), Box::Information,
                      QStringLiteral("Opération annulée"));
        return {};
    }
    QByteArray old;
    int code = 0;
    if (QFileInfo::exists(path) && !readFileBytes(path, old, &code)) {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("EnrExistPlaylist"), QStringLiteral("Fichier: ") + path);
        return {};
    }
    const QStringList oldLines = splitLines(decodeText(old));
    if (!old.isEmpty() && playlistTypeOfLines(oldLines) == PlaylistType::Unknown) {
        // Lines added under a "[...]" header would never be read back.
        showBox(QStringLiteral("Procédure : Enregistrer une playlist existante\nType : Inexistant ou Inconnu"),
                Box::Information, boxTitle(QStringLiteral("Opération annulée")));
        return {};
    }
    QStringList present;
    for (const QString &l : oldLines)
        present.append(trimBlanks(l));
    present += playlistEntriesOfLines(oldLines, playlistTypeOfLines(oldLines), absoluteDirOf(path));

    QStringList added;
    for (const QString &p : paths) {
        if (p.contains(u'\n') || p.contains(u'\r') || p.contains(QChar(0)))
            continue; // never listed: it could not be one line of the file
        if (present.contains(p) && config().flag(u"ConfigMsgBoxPlaylistAddItemExist")) {
            const Answer a = showBox(QStringLiteral("Le fichier '") + p + QStringLiteral("'\nexiste déjà dans la playlist '")
                                         + name + QStringLiteral("'\n\nVoulez-vous réellement l'additionner ?"),
                                     Box::YesNo | Box::Question, boxTitle(QStringLiteral("Additionner un fichier dans une playlist")));
            if (a != Answer::Yes)
                continue;
        }
        added.append(p);
    }
    if (added.isEmpty()) {
        if (ok)
            *ok = true;
        return {};
    }
    if (!writeFileAtomic(path, playlistBytesWithAppended(old, added), &code)) {
        if (code == 70 || code == 75) {
            refusedWriteBox(code, QStringLiteral("Enregistrer une playlist existante"), path, QString());
        } else {
            raiseError(code ? code : 75);
            reportError(QStringLiteral("EnrExistPlaylist"), QStringLiteral("Fichier: ") + path);
        }
        return {};
    }
    if (ok)
        *ok = true;
    notifyPlaylistChanged(path);
    return added;
}

QStringList changeablePlaylistNames(const QString &dir, QStringList *paths)
{
    QStringList names;
    if (paths)
        paths->clear();
    for (const QString &file : playlistFilesOf(dir))
        if (playlistMayChange(file)) {
            names.append(playlistName(file));
            if (paths)
                paths->append(file);
        }
    return names;
}

QString addSelectionToExistingPlaylist(const QStringList &selection,
                                       const std::function<QString(const QStringList &names)> &choose,
                                       QStringList *added)
{
    if (added)
        added->clear();
    const QString dir = playlistDirectory();
    if (!onFixedDisk(dir)) {
        showBox(QStringLiteral("Impossible d'enregistrer sur un autre support qu'un disque dur.\n"
                               "Veuillez configurer un autre chemin d'accès des PlayLists dans la configuration."),
                Box::Information, boxTitle(QStringLiteral("Opération annulée")));
        return {};
    }
    if (selection.isEmpty()) {
        showBox(QStringLiteral("Aucune chanson n'a été sélectionnée."), Box::Information,
                boxTitle(QStringLiteral("Opération impossible")));
        return {};
    }
    if (playlistFilesOf(dir).isEmpty())
        return {};
    QStringList paths;
    const QStringList names = changeablePlaylistNames(dir, &paths);
    if (names.isEmpty()) {
        showBox(QStringLiteral("Procédure : Additionner sélection dans PlayList existante.\n\n"
                               "Aucune PlayList n'est autorisée à être modifiée :\nOpération annulée."),
                Box::Information, boxTitle(QStringLiteral("Opération annulée")));
        return {};
    }
    const QString chosen = choose ? choose(names) : QString();
    const qsizetype at = names.indexOf(chosen);
    if (chosen.isEmpty() || at < 0)
        return {};
    bool ok = false;
    const QStringList written = appendToPlaylist(paths[at], selection, &ok);
    if (added)
        *added = written;
    return ok ? paths[at] : QString();
}

bool savePlaylist(const QString &path, const QStringList &paths, bool allFilesMustExist, bool message, bool allItems)
{
    if (!onFixedDisk(path)) {
        showBox(QStringLiteral("Impossible d'enregistrer sur un autre support qu'un disque dur"), Box::Information,
                boxTitle(QStringLiteral("Opération annulée")));
        return false;
    }
    if (paths.isEmpty()) {
        if (message)
            showBox(QStringLiteral("Aucun fichier média n'a été sélectionné."), Box::Information, product::programTitle);
        return false;
    }
    QString firstMissing;
    for (const QString &p : paths)
        if (!allItems && !QFileInfo::exists(p)) {
            firstMissing = p;
            break;
        }
    if (!firstMissing.isEmpty()) {
        bool keep = false;
        if (allFilesMustExist)
            keep = showBox(QStringLiteral("Parmi la sélection, des fichiers sont inexistants.\n"
                                          "Désirez-vous tout de même enregistrer cette sélection?"),
                           Box::YesNo | Box::Question | Box::DefaultButton2,
                           boxTitle(QStringLiteral("Mémorisation d'une sélection")))
                   == Answer::Yes;
        if (!keep) {
            if (message)
                showBox(QStringLiteral("Fichier '") + firstMissing + QStringLiteral("' inexistant !"), Box::Information,
                        boxTitle(QStringLiteral("Opération impossible")));
            return false;
        }
    }
    return writePlaylist(path, paths);
}

QString proposedPlaylistName(const QString &dir)
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("PlayList") + QString::number(n);
        if (!QFileInfo::exists(withSlash(dir) + name + QStringLiteral(".m3u")))
            return name;
    }
}

bool addChangeablePlaylist(const QString &fileName)
{
    if (config().flag(u"SafePlaylist"))
        return true;
    const QString name = fileNameOf(trimBlanks(fileName));
    if (name.isEmpty())
        return false;
    const QString list = profileFile(QString(), QStringLiteral(".plb"));
    QStringList lines;
    if (QFileInfo(list).isFile() && !readTextLines(list, lines))
        return false;
    for (const QString &l : lines)
        if (sameNoCase(fileNameOf(trimBlanks(l)), name))
            return true;
    QDir().mkpath(directoryOf(list)); // a failure shows in the write below
    lines.append(name);
    int code = 0;
    if (writeTextLinesAtomic(list, lines, &code))
        return true;
    raiseError(code ? code : 75);
    reportError(QStringLiteral("AddListPlaylistModif"), QStringLiteral("Fichier: ") + list);
    return false;
}

QString saveAsNewPlaylist(const QStringList &paths, bool allFilesMustExist, bool allItems)
{
    const QString dir = playlistDirectory();
    if (!onFixedDisk(dir)) {
        showBox(QStringLiteral("Impossible d'enregistrer sur un autre support qu'un disque dur.\n"
                               "Veuillez configurer un autre chemin d'accès des Playlists dans la configuration."),
                Box::Information, boxTitle(QStringLiteral("Opération annulée")));
        return {};
    }
    Prompter *prompter = services().prompter;
    const QString proposed = proposedPlaylistName(dir);
    for (;;) {
        const std::optional<QString> answer =
            prompter ? prompter->input(QStringLiteral("Inscrire le nom du fichier à enregistrer (sans l'extension)."
                                                      " Ce fichier sera enregistré dans le réperoire par défaut avec l'extension m3u :"),
                                       QStringLiteral("Enregistrement d'un fichier PlayList"), proposed)
                     : std::optional<QString>();
        if (!answer || answer->isEmpty())
            return {};
        QString name = fileNameOf(*answer);
        if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
            name.truncate(dot);
        name = trimBlanks(name);
        if (name.isEmpty() || !isSafeComponent(name)) {
            if (prompter)
                prompter->beep();
            continue;
        }
        bool forbidden = false;
        for (const QChar c : kForbidden)
            forbidden = forbidden || name.contains(c);
        if (forbidden) {
            showBox(QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\n") + kForbidden, Box::Information,
                    boxTitle(QStringLiteral("Opération impossible")));
            continue;
        }
        const QString path = dir + name + QStringLiteral(".m3u");
        if (QFileInfo::exists(path)) {
            if (!playlistMayChange(path)) {
                showBox(QStringLiteral("PlayList ") + name + QStringLiteral(" déja existante!\nEcrasement fichier non autorisé."),
                        Box::Information, product::programTitle);
                continue;
            }
            if (!playlistNotProtected(path)) {
                showBox(QStringLiteral("PlayList ") + name
                            + QStringLiteral(" déja existante en tant qu'archive!\nEcrasement fichier non autorisé."),
                        Box::Information, product::programTitle);
                continue;
            }
            if (showBox(QStringLiteral("Remplacer la Playlist ") + name + QStringLiteral(" existante?"),
                        Box::YesNo | Box::Question | Box::DefaultButton2, product::programTitle)
                != Answer::Yes)
                continue;
        }
        if (!savePlaylist(path, paths, allFilesMustExist, true, allItems) || !QFileInfo::exists(path))
            return {};
        addChangeablePlaylist(fileNameOf(path));
        return path;
    }
}

int removeFromPlaylist(const QString &path, const QStringList &paths, const QString &procedure)
{
    if (paths.isEmpty() || !QFileInfo(path).isFile() || !playlistNotProtected(path))
        return 0;
    QStringList lines;
    int code = 0;
    if (!readTextLines(path, lines, &code)) {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("EffacerSelectionPlaylist"), QStringLiteral("Fichier: ") + path);
        return -1;
    }
    const QSet<QString> gone(paths.cbegin(), paths.cend());
    const QString fileDir = absoluteDirOf(path);
    QStringList out;
    int dropped = 0;
    for (const QString &line : lines) {
        const QString t = trimBlanks(line);
        if (!t.isEmpty() && !isComment(t) && (gone.contains(t) || gone.contains(resolveEntry(t, fileDir)))) {
            ++dropped;
            continue;
        }
        out.append(line);
    }
    if (!dropped)
        return 0;
    if (writeTextLinesAtomic(path, out, &code)) {
        notifyPlaylistChanged(path);
        return dropped;
    }
    if (code == 70 || code == 75) {
        refusedWriteBox(code, procedure, path, QString());
    } else {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("EffacerSelectionPlaylist"), QStringLiteral("Fichier: ") + path);
    }
    return -1;
}

int removeFromAllPlaylists(const QString &dir, const QStringList &paths, const QString &procedure)
{
    int rewritten = 0;
    bool failed = false;
    for (const QString &file : playlistFilesOf(dir)) {
        const int dropped = removeFromPlaylist(file, paths, procedure);
        failed = failed || dropped < 0;
        rewritten += dropped > 0 ? 1 : 0;
    }
    return failed ? -1 : rewritten;
}

int replacePlaylistReferences(const QString &dir, const QString &kind, const QString &oldPath, const QString &newPath,
                              const QString &internalFile, int *internalDropped, QStringList *failed)
{
    return replacePlaylistReferences(dir, kind, QList<std::pair<QString, QString>>{{oldPath, newPath}}, internalFile,
                                     internalDropped, failed);
}

int replacePlaylistReferences(const QString &dir, const QString &kind, const QList<std::pair<QString, QString>> &changes,
                              const QString &internalFile, int *internalDropped, QStringList *failed)
{
    if (internalDropped)
        *internalDropped = 0;
    QHash<QString, QString> renamed;
    for (const auto &[oldPath, newPath] : changes)
        if (!oldPath.isEmpty() && oldPath != newPath)
            renamed.insert(oldPath, newPath);
    if (renamed.isEmpty())
        return 0;
    QStringList files = playlistFilesOf(dir, kind);
    if (!internalFile.isEmpty() && QFileInfo(internalFile).isFile() && !files.contains(internalFile))
        files.append(internalFile);
    int rewritten = 0;
    for (const QString &file : files) {
        const bool internal = file == internalFile;
        const QString shown = internal ? QStringLiteral("<Fichier interne>") : file;
        QStringList lines;
        int code = 0;
        if (!readTextLines(file, lines, &code)) {
            raiseError(code ? code : 75);
            reportError(QStringLiteral("Renommer fichier média dans les PlayLists"), QStringLiteral("Fichier : ") + shown);
            if (failed)
                failed->append(file);
            continue;
        }
        const QString fileDir = absoluteDirOf(file);
        QStringList out;
        int matched = 0;
        for (const QString &line : lines) {
            const QString t = trimBlanks(line);
            auto found = renamed.constEnd();
            if (!t.isEmpty() && !isComment(t)) {
                found = renamed.constFind(t);
                if (found == renamed.constEnd())
                    found = renamed.constFind(resolveEntry(t, fileDir));
            }
            if (found == renamed.constEnd()) {
                out.append(line);
                continue;
            }
            const QString &newPath = found.value();
            ++matched;
            if (!newPath.isEmpty())
                out.append(newPath);
            else if (internal && internalDropped)
                ++*internalDropped;
        }
        if (!matched)
            continue;
        if (writeTextLinesAtomic(file, out, &code)) {
            ++rewritten;
            continue;
        }
        if (internal && internalDropped)
            *internalDropped = 0;
        if (failed)
            failed->append(file);
        if (code == 70 || code == 75) {
            refusedWriteBox(code, QStringLiteral("Renommer fichier média dans les PlayLists"), shown,
                            QStringLiteral(" :\n\n(70) Soit le fichier en question est en lecture en ce moment.\n"
                                           "(70) Soit il est protégé par votre système ou réseau.\n"
                                           "(75) Soit le chemin d'accès contient une erreur.\n"
                                           "(75) Soit le fichier est en lecture seule."));
        } else {
            raiseError(code ? code : 75);
            reportError(QStringLiteral("Renommer fichier média dans les PlayLists"), QStringLiteral("Fichier : ") + shown);
        }
    }
    return rewritten;
}

} // namespace au

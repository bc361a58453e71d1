/*
 * Creates an album directory from a selection of media files, moves files out of one, and renames
 * an artist or album across many files. createAlbumDirectory checks configuration, names and free
 * space, then asks for a parent. It records an operation intent, parks every file under a
 * temporary name, creates the directory, and moves each file through renameWithFollowUp before
 * writing the playlist and album file. AlbumCommandHost callbacks supply listings, name parts and
 * interface hooks; each is checked before use. BatchRename holds the dialog's state and applies
 * the new value to matching files, and askBatchRename runs it through the asker set by
 * setBatchRenameAsker.
 */
#include "fileops/albumcommands.h"

#include "base/err.h"
#include "base/fileinuse.h"
#include "base/intent.h"
#include "base/tempname.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/textfile.h"
#include "base/text.h"
#include "config/albumname.h"
#include "config/configuration.h"
#include "config/report.h"
#include "fileops/albumfile.h"
#include "fileops/fileops.h"
#include "fileops/filesystem.h"
#include "platform/services.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/oggcomments.h"
#include "tags/tagsave.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace au {

namespace {

const QString kCreation = QStringLiteral("Procédure : Création d'un Répertoire-Album :\n\n");
// The name a song takes while the album directory is made: its name + ".BPY_REN", within a name's length.
QString temporaryOf(const QString &path)
{
    // The temporary name stays in the song's own directory, so parking a file and giving its name
    // back are renames within one directory.
    return directoryOf(path) + nameWithSuffix(fileNameOf(path), QStringLiteral(".BPY_REN"));
}

// Writes one file of a new album directory; the path of a file that could not be written, reported, or an
// empty text.
QString writeAlbumFile(const QString &path, const QByteArray &bytes)
{
    int code = 0;
    if (writeFileAtomic(path, bytes, &code))
        return QString();
    // When writeFileAtomic gives no code, the fixed code 75 is raised instead, so the report
    // always carries a nonzero error.
    raiseError(code ? code : 75);
    reportError(QStringLiteral("RepAlbum_DeplaceFichiersAlbum"), QStringLiteral("Fichier : ") + path);
    return path;
}

// The album playlist of a new album directory, unless one is there: the songs in album order, one full
// path a line, CR LF. Returns the file's path when it could not be written (reported), else empty.
QString writeAlbumPlaylist(const QString &dir, const QStringList &songs)
{
    const QString path = albumPlaylistPath(dir);
    // An existing playlist is left untouched and counts as written, so this function never
    // overwrites one.
    if (QFileInfo(path).isFile())
        return QString();
    QByteArray bytes;
    for (const QString &song : songs)
        bytes += song.toUtf8() + "\r\n";
    return writeAlbumFile(path, bytes);
}

// The album file of a new album directory when the album information dialog left none: artist, title,
// the track count and the songs in album order.
QString writeAlbumIni(const QString &dir, const QString &artist, const QString &album, const QStringList &songs)
{
    const QString path = albumIniPath(dir);
    if (QFileInfo(path).isFile())
        return QString();
    QStringList titles;
    for (const QString &song : songs)
        titles << baseNameOf(song);
    const QByteArray bytes = albumIniBytes({{QStringLiteral("artist"), artist}, {QStringLiteral("title"), album},
                                            {QStringLiteral("numtracks"), QString::number(titles.size())}},
                                           titles);
    return writeAlbumFile(path, bytes);
}

// A message of the creation: its procedure line, a blank line, the text.
void creationBox(const QString &text, int icon, const QString &kind = QStringLiteral("Commande annulée"))
{
    // The box always has an OK button; the given icon is added to it, and kind goes into the
    // window title.
    showBox(kCreation + text, Box::OkOnly | icon, product::title(kind));
}

// A key missing from the configuration gives fallback; a present key gives its own flag.
bool flagOr(QStringView name, bool fallback) { return config().has(name) ? config().flag(name) : fallback; }

// SafePlaylist is read again on each call, so each rename sees the current configuration.
FollowUpFlags followUp(bool playlists) { return FollowUpFlags{playlists, config().flag(u"SafePlaylist")}; }

// A part of a name that says nothing: empty, or the unknown artist or album.
bool emptyPart(const QString &part)
{
    const QString t = trimBlanks(part);
    // The comparison is exact after trimming, so a tag holding one of the unknown placeholders
    // names no artist or album.
    return t.isEmpty() || t == unknownArtistText() || t == unknownAlbumText() || t == unknownValue();
}

QString joinParts(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!emptyPart(p))
            kept << trimBlanks(p);
    // Empty and unknown parts are dropped rather than leaving doubled separators: an empty artist
    // with title "Song" gives just "Song".
    return kept.join(fieldSeparator());
}

QString withExtension(const QString &name, const QString &path)
{
    const QString ext = extensionOf(path);
    // The extension comes from path, not from name, so a renamed file keeps its type; a path with
    // no extension leaves the name unchanged.
    return ext.isEmpty() ? name : name + u'.' + ext;
}

// Artist and album of a file's tags: the ID3v2 tag, else the ID3v1 block of an "mp3"; the comments of
// an "ogg". Empty parts where the tags say nothing.
NameParts tagArtistAlbum(const QString &path)
{
    NameParts p;
    const QString ext = extensionOf(path);
    const auto fill = [&p](const QString &artist, const QString &album) {
        // fill sets only a part that is still empty, so the first source wins: ID3v2 values are
        // kept and ID3v1 only fills the gaps.
        if (emptyPart(p.artist) && !emptyPart(artist))
            p.artist = trimBlanks(artist);
        if (emptyPart(p.album) && !emptyPart(album))
            p.album = trimBlanks(album);
    };
    if (sameNoCase(ext, u"mp3")) {
        ID3v2_CLS tag;
        tag.setFullFileName(path);
        fill(tag.Artiste(), tag.Album());
        // The ID3v1 block is read only when ID3v2 left at least one part empty.
        if (emptyPart(p.artist) || emptyPart(p.album)) {
            const TagInfo v1 = readId3v1(path);
            fill(v1.artist, v1.album);
        }
    } else if (sameNoCase(ext, u"ogg")) {
        const OggComments c = readOggComments(path);
        fill(c.artist, c.album);
    }
    return p;
}

// The files of a refusal under its message, a few at most.
QString fileLines(const QStringList &files)
{
    // Beyond ten files one line counts the rest: 13 files show ten paths, then "... et 3
    // autre(s)".
    constexpr qsizetype shown = 10;
    QString text;
    for (qsizetype i = 0; i < files.size() && i < shown; ++i)
        text += u'\n' + files.at(i);
    if (files.size() > shown)
        text += QStringLiteral("\n... et ") + QString::number(files.size() - shown) + QStringLiteral(" autre(s)");
    return text;
}

// The parent used last by the creation.
QString &lastParent()
{
    // The value is kept for the whole run, so the next creation's folder dialog opens where the
    // last one ended.
    static QString p;
    return p;
}

// Whether a player of the program or any process holds the file open.
bool fileInUse(const QString &path)
{
    // The player check is an optional hook; when it is unset, only the process check decides.
    if (tagSaveHooks().openInPlayers && tagSaveHooks().openInPlayers(path))
        return true;
    const FileOpenCheck c = fileOpenByAnyProcess(path);
    // A check that fails counts as in use, so a file whose state is unknown is not moved.
    return c.open || c.error != 0;
}

// Records the files already parked under temporary names, so that a failure can undo the parking.
struct Restore {
    QStringList renamed; // the files now under their temporary names, in order
    // Gives every file its own name back; false (said to the user) when one could not have it.
    bool all()
    {
        bool ok = true;
        // Every file is tried even after one fails, so as many as possible get their names back;
        // the list is cleared in either case.
        for (const QString &path : std::as_const(renamed))
            if (fs::renameNoReplace(temporaryOf(path), path) != 0) {
                creationBox(QStringLiteral("Suite à une erreur, le fichier '") + path
                                + QStringLiteral("' a provoqué une seconde erreur!"),
                            Box::Critical, QStringLiteral("Erreur critique"));
                ok = false;
            }
        renamed.clear();
        return ok;
    }
};

// Asks for the parent directory until it may hold the album directory; empty when cancelled.
QString askParent(const AlbumCommandHost &host)
{
    // The first creation starts from the host's first media directory; later ones start from the
    // last parent used.
    QString start = lastParent().isEmpty() && host.firstMediaDirectory ? host.firstMediaDirectory() : lastParent();
    for (;;) {
        Prompter *p = services().prompter;
        // Without a prompter the parent is empty, which is treated as a cancel.
        QString parent = p ? p->chooseFolder(QStringLiteral("Répertoire parent du Répertoire-Album"), start) : QString();
        if (trimBlanks(parent).isEmpty())
            return QString();
        // A trailing slash is ensured so the directory name can be appended directly.
        parent = withSuffix(parent, QStringLiteral("/"));
        QString problem;
        if (isAlbumDirectory(parent))
            problem = QStringLiteral(" est déjà un Répertoire-Album!");
        else if (!canWriteIn(parent))
            problem = QStringLiteral(" est sans doute protégé en écriture!");
        if (problem.isEmpty())
            return parent;
        showBox(kCreation + QStringLiteral("Le répertoire sélectionné (répertoire-parent)\n") + parent + u'\n' + problem
                    + QStringLiteral("\n\nVeuillez sélectionner un autre répertoire."),
                Box::OkOnly | Box::Exclamation, product::title());
        // After a refusal, the next dialog opens at the refused folder.
        start = parent;
    }
}

} // namespace

bool albumDirectoryAllowed(bool show)
{
    // Both flags must be set; a missing key counts as false, so a configuration without them
    // refuses.
    if (flagOr(u"SafeFileFM", false) && flagOr(u"GlobSecuRepAlbum_Cree", false))
        return true;
    if (show)
        permissionBox(QStringLiteral("Création/modification d'un Répertoire-Album"),
                      QStringLiteral("- Soit par la modification d'un fichier média.\n- Soit par la création d'un "
                                     "Répertoire-Album."),
                      Box::Information, QStringLiteral("Opération annulée"));
    return false;
}

int albumTrackNumber(const QString &path)
{
    const QString ext = extensionOf(path);
    QString text;
    if (sameNoCase(ext, u"mp3")) {
        ID3v2_CLS tag;
        tag.setFullFileName(path);
        text = tag.Piste();
    } else if (sameNoCase(ext, u"ogg")) {
        return readOggComments(path).track;
    } else {
        // Files other than mp3 and ogg have no track number and give 0.
        return 0;
    }
    // "7" or "7/12": the whole number before the slash.
    text = trimBlanks(text.section(u'/', 0, 0));
    bool ok = false;
    const int t = text.toInt(&ok);
    // Text that is not a number, such as an empty tag, gives 0, which trackOrder places in no
    // slot.
    return ok ? t : 0;
}

QStringList trackOrder(const QStringList &files, const std::function<int(const QString &)> &readTrack, bool *error)
{
    if (error)
        *error = false;
    const qsizetype n = files.size();
    // One slot per file: track t goes to index t-1, so the tracks must run from 1 to n without
    // gaps for an order to come out.
    QStringList slot(n);
    for (const QString &f : files) {
        const int t = readTrack(f);
        // A negative value is the reader's error signal; it stops the ordering and sets error.
        if (t < 0) {
            if (error)
                *error = true;
            return {};
        }
        // Numbers outside 1..n are ignored, and a repeated number replaces the earlier file in its
        // slot.
        if (t >= 1 && t <= n)
            slot[t - 1] = f;
    }
    // Any empty slot gives an empty list without an error: with three files numbered 1, 2, 2, slot
    // 3 stays empty.
    for (const QString &s : std::as_const(slot))
        if (s.isEmpty())
            return {};
    return slot;
}

AlbumCreation createAlbumDirectory(const AlbumNodeChoice &node, const AlbumCommandHost &host)
{
    if (!albumDirectoryAllowed(true))
        return AlbumCreation::Refused;
    // The chosen node must be selected and must have a parent.
    if (!node.selected || !node.hasParent) {
        creationBox(QStringLiteral("Aucun album n'est précisé."), Box::Exclamation);
        return AlbumCreation::Refused;
    }
    if (node.underAlbumPart && node.text == unknownAlbumText()) {
        creationBox(QStringLiteral("Album inconnu."), Box::Information);
        return AlbumCreation::Refused;
    }
    const QStringList files = host.listFiles ? host.listFiles() : QStringList();
    // Without the RepAlbum_NbMinObjets key at least two files are required; the isEmpty test also
    // refuses an empty list when the minimum is zero or less.
    const qint64 minimum = config().has(u"RepAlbum_NbMinObjets") ? config().number(u"RepAlbum_NbMinObjets") : 2;
    if (files.size() < minimum || files.isEmpty()) {
        creationBox(QStringLiteral("Suivant configuration, le nombre minimum de fichier média doit être de ")
                        + QString::number(minimum) + QStringLiteral(" !"),
                    Box::Information);
        return AlbumCreation::Refused;
    }
    // Any file for which isAlbumDirectory holds refuses the whole creation before anything is
    // read.
    for (const QString &f : files)
        if (isAlbumDirectory(f)) {
            creationBox(QStringLiteral("L'album que vous voulez créer contient déjà des chansons faisant partie "
                                       "d'un Répertoire-Album !"),
                        Box::Exclamation);
            return AlbumCreation::Refused;
        }
    QList<NameParts> parts;
    // A name without artist or album takes them from the file's tags (what the selector may show).
    QStringList withoutArtist, withoutAlbum;
    for (const QString &f : files) {
        // The host's name parts come first; tags fill only what the name leaves empty, so the name
        // wins when both give a value.
        NameParts p = host.parts ? host.parts(f) : NameParts{};
        if (emptyPart(p.artist) || emptyPart(p.album)) {
            const NameParts tags = tagArtistAlbum(f);
            if (emptyPart(p.artist))
                p.artist = tags.artist;
            if (emptyPart(p.album))
                p.album = tags.album;
        }
        if (emptyPart(p.artist))
            withoutArtist << f;
        if (emptyPart(p.album))
            withoutAlbum << f;
        parts << p;
    }
    // A mix of files with and without an album is refused here, listing those without. When no
    // file has an album, the album check further down refuses instead.
    if (!withoutAlbum.isEmpty() && withoutAlbum.size() < files.size()) {
        creationBox(QStringLiteral("Nom d'album vide !\nNi le nom ni les tags de ces fichiers ne donnent leur album :")
                        + fileLines(withoutAlbum),
                    Box::Exclamation);
        return AlbumCreation::Refused;
    }
    // The first file's album is the reference, and every other album must equal it, ignoring case.
    const QString album = trimBlanks(parts.first().album);
    bool sameArtist = true;
    for (const NameParts &p : std::as_const(parts)) {
        if (!sameNoCase(trimBlanks(p.album), album)) {
            creationBox(QStringLiteral("L'album que vous voulez créer contient plusieurs noms d'albums différents !"),
                        Box::Exclamation);
            return AlbumCreation::Refused;
        }
        // Artists are compared exactly after trimming, unlike albums; any difference makes the
        // directory a compilation named "Compil".
        if (trimBlanks(p.artist) != trimBlanks(parts.first().artist))
            sameArtist = false;
    }
    const QString artist = sameArtist ? trimBlanks(parts.first().artist) : QStringLiteral("Compil");
    // When the artists agree but are empty or unknown, every file lacks an artist, so
    // withoutArtist lists all of them.
    if (emptyPart(artist)) {
        creationBox(QStringLiteral("Nom d'artiste vide ou varié !\nNi le nom ni les tags de ces fichiers ne donnent leur artiste :")
                        + fileLines(withoutArtist),
                    Box::Exclamation);
        return AlbumCreation::Refused;
    }
    if (emptyPart(album)) {
        creationBox(QStringLiteral("Nom d'album vide !\nNi le nom ni les tags de ces fichiers ne donnent leur album :")
                        + fileLines(withoutAlbum),
                    Box::Exclamation);
        return AlbumCreation::Refused;
    }
    const QString sep = fieldSeparator();
    // The directory name is the artist, the separator and the album, plus "." and the directory
    // extension when one is configured.
    QString dirName = artist + sep + album;
    if (!albumDirExtension().isEmpty())
        dirName += u'.' + albumDirExtension();
    if (!isValidNewFileName(dirName)) {
        creationBox(QStringLiteral("Nom de répertoire non valide !"), Box::Exclamation);
        return AlbumCreation::Refused;
    }

    const QString parent = askParent(host);
    if (parent.isEmpty()) {
        creationBox(QStringLiteral("Nom de répertoire non valide !"), Box::Exclamation);
        return AlbumCreation::Refused;
    }
    // The sizes of all files must fit in the free space of the parent's volume. Dividing both
    // sides by a gigabyte cancels, so the test is free < total; an invalid storage gives -1 and
    // skips the test.
    qint64 total = 0;
    for (const QString &f : files)
        total += QFileInfo(f).size();
    const QStorageInfo storage(parent);
    const qint64 free = storage.isValid() ? storage.bytesAvailable() : -1;
    constexpr double gb = 1024.0 * 1024.0 * 1024.0;
    if (free >= 0 && double(free) / gb < double(total) / gb) {
        showBox(QStringLiteral("Procédure : Création d'un Répertoire-Album\n\nEspace disque insufisant dans ")
                    + drivePart(parent) + QStringLiteral(" !Ou nombre de GigaOctets non gérés."),
                Box::OkOnly | Box::Exclamation, product::title(QStringLiteral("Commande annulée")));
        return AlbumCreation::Refused;
    }
    // The parent is remembered only after it has passed every check.
    lastParent() = parent;

    const QString dir = parent + dirName + u'/';
    QStringList targets;
    QSet<QString> seen;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const NameParts &p = parts.at(i);
        // A single artist is already in the directory name, so each song keeps only its title; in
        // a compilation each song keeps its artist and title joined.
        const QString name = sameArtist ? trimBlanks(p.title) : joinParts({p.artist, p.title});
        const QString target = dir + withExtension(name, files.at(i));
        // The name is checked without its directory, and an empty title is refused even when the
        // extension alone would make a valid name.
        if (!isValidNewFileName(withExtension(name, files.at(i))) || trimBlanks(name).isEmpty()) {
            creationBox(QStringLiteral("Nom de fichier non valide :\n") + files.at(i), Box::Exclamation);
            return AlbumCreation::Refused;
        }
        // Two files that would take one name: the second would stay behind, so none goes.
        if ((QFileInfo::exists(dir) && QFileInfo::exists(target)) || seen.contains(target)) {
            creationBox(QStringLiteral("Le fichier suivant existe déjà !\n") + target, Box::Exclamation);
            return AlbumCreation::Refused;
        }
        // seen catches two selected files that would map to one target before anything moves;
        // files already on disk matter only when the directory exists.
        seen.insert(target);
        targets << target;
    }
    const QString question =
        QStringLiteral("Artiste  : ") + artist + QStringLiteral("\nAlbum   : ") + album
        + QStringLiteral("\nNb chansons ou fichiers : ") + QString::number(files.size())
        + QStringLiteral("\n\nNom Répertoire-Album : ") + dirName + u'/' + QStringLiteral("\nNom répertoire parent : ")
        + parent + QStringLiteral("\nExemple du nom de fichier : ") + fileNameOf(targets.first())
        + QStringLiteral("\n\nExemple du nom entier de fichier, y compris répertoire(s) :              \n   ")
        + targets.first()
        + QStringLiteral("\n\nLa procédure va déplacer les fichiers de l'album en les renommant\net en créant un "
                         "nouveau répertoire.\nContinuer la procédure?");
    // DefaultButton2 makes No the default; any answer but Yes stops before a file is touched.
    if (showBox(question, Box::YesNo | Box::Question | Box::DefaultButton2,
                product::title(QStringLiteral("Création d'un Répertoire-Album")))
        != Answer::Yes)
        return AlbumCreation::Refused;

    if (host.setBusy)
        host.setBusy(true);
    // The destructor clears the status and the busy state on every return from here on, failures
    // included.
    struct EndOfCommand {
        const AlbumCommandHost &host;
        ~EndOfCommand()
        {
            if (host.setStatus)
                host.setStatus(QString());
            if (host.setBusy)
                host.setBusy(false);
        }
    } end{host};

    // The steps are recorded first: a stop on the way leaves no song under its temporary name (the next
    // start gives it back its own) and no empty album directory.
    const bool dirExisted = QFileInfo(dir).isDir();
    // Each step holds the file, its temporary name and its target, in file order, which the moves
    // below follow.
    QList<IntentEntry> steps;
    for (int i = 0; i < files.size(); ++i) {
        IntentEntry e;
        IntentEntry::move(e, files.at(i), temporaryOf(files.at(i)), targets.at(i));
        steps << e;
    }
    OperationIntent intent;
    // The directory is passed only when this run creates it, so an interrupted run can also take
    // it away; a nonzero code stops before any rename.
    if (const int code = intent.begin(QStringLiteral("Création d'un Répertoire-Album ") + dir, steps, false,
                                      dirExisted ? QString() : dir)) {
        raiseError(code);
        reportError(QStringLiteral("RepAlbum_DeplaceFichiersAlbum"), QStringLiteral("Fichier : ") + dir);
        return AlbumCreation::Failed;
    }
    // No file may be held by a player or another program: each one takes a temporary name meanwhile,
    // which also keeps them from being opened while they move.
    Restore restore;
    // Files are parked one at a time; the first one that is in use or refuses its rename makes
    // restore undo the earlier ones.
    for (const QString &f : files) {
        if (fileInUse(f) || fs::renameNoReplace(f, temporaryOf(f)) != 0) {
            creationBox(QStringLiteral("Le fichier '") + f
                            + QStringLiteral("' est actuellement en lecture ou utilisé par un autre programme"),
                        Box::Exclamation);
            if (!restore.all())
                intent.leaveForNextStart();
            return AlbumCreation::Failed;
        }
        restore.renamed << f;
    }
    // The directory is created only after every file is parked, so a failure here leaves only
    // renames to undo.
    if (!createDirectoryPath(dir)) {
        reportError(QStringLiteral("RepAlbum_DeplaceFichiersAlbum"), QStringLiteral("Fichier : ") + dir);
        if (!restore.all())
            intent.leaveForNextStart();
        return AlbumCreation::Failed;
    }

    int moved = 0;
    QStringList notMoved, movedTargets;
    bool stranded = false; // a song left under its temporary name: the next start gives it a real one
    const int n = int(files.size());
    for (int i = 0; i < n; ++i) {
        const QString &f = files.at(i);
        if (host.setStatus)
            host.setStatus(QStringLiteral("Déplacement ") + QString::number(i + 1) + u'/' + QString::number(n) + u' ' + f);
        // The file leaves the restore list before its move, because from here on a failure is
        // handled for that file alone rather than by undoing all.
        restore.renamed.removeFirst();
        // Each file first gets its own name back and is then moved to its target; a failure to
        // take back its name strands it under the temporary name.
        if (fs::renameNoReplace(temporaryOf(f), f) != 0) {
            creationBox(QStringLiteral("Suite à une erreur, le fichier '") + f
                            + QStringLiteral("' a provoqué une seconde erreur!"),
                        Box::Critical, QStringLiteral("Erreur critique"));
            notMoved << f;
            stranded = true;
            continue;
        }
        // A failed move leaves the file under its own name in its old place, so it goes into
        // notMoved but is not stranded.
        if (renameWithFollowUp(f, targets.at(i), followUp(true), true) == 0) {
            ++moved;
            movedTargets << targets.at(i);
        } else {
            notMoved << f;
        }
    }
    // The intent is kept for the next start only when a file was stranded; otherwise it is
    // finished, however many files moved.
    if (stranded)
        intent.leaveForNextStart();
    else
        intent.finish();
    if (moved == 0) {
        // Nothing went in: the new directory goes again, every file is where it was.
        if (!dirExisted)
            QDir().rmdir(dir);
        creationBox(QStringLiteral("Aucun fichier n'a pu être déplacé : le Répertoire-Album n'a pas été créé."),
                    Box::Exclamation);
        return AlbumCreation::Failed;
    }

    if (flagOr(u"RepAlbum_ImgFolder_CopyInPath", true)) {
        // The album's own picture, when one stands beside the files as "Artiste - Album.jpg".
        for (const QString &candidate : {parent + artist + sep + album + QStringLiteral(".jpg"),
                                         directoryOf(files.first()) + artist + sep + album + QStringLiteral(".jpg")}) {
            if (QFileInfo(candidate).isFile() && !QFileInfo::exists(dir + QStringLiteral("folder.jpg"))) {
                CopyOptions o;
                o.interactive = false;
                o.mustExist = true;
                o.newName = QStringLiteral("folder.jpg");
                CopieFichier(candidate, dir, o);
                break;
            }
        }
    }

    const QStringList listed = host.listDirectory ? host.listDirectory(dir) : QStringList();
    bool readError = false;
    // The host's listing of the new directory is what gets ordered, not the selection, so files
    // already present there take part too.
    const QStringList ordered = trackOrder(listed, albumTrackNumber, &readError);
    if (readError) {
        showBox(kCreation
                    + QStringLiteral("Erreur lors de la recherche de l'ordre des fichiers média.\nLa procédure va "
                                     "continuer sans rechercher un ordre dans les fichiers média."),
                Box::OkOnly | Box::Information, product::title(QStringLiteral("Trie annulé dans la liste")));
    } else if (!ordered.isEmpty()) {
        if (host.showFiles)
            host.showFiles(ordered);
        creationBox(QStringLiteral("Félicitations, les fichiers média de l'album ont pu être trié suivant leur numéro "
                                   "de piste."),
                    Box::Information, QStringLiteral("Commande réussie"));
    }
    // Without a directory extension only the album file and the album playlist together mark the
    // directory as an album's: both are there before the command says it succeeded.
    const QStringList albumSongs = !ordered.isEmpty() ? ordered : !listed.isEmpty() ? listed : movedTargets;
    QString unwritten;
    // The playlist is written before albumInfo runs and the album file after it, so an album file
    // written by the dialog is kept.
    if (albumDirExtension().isEmpty())
        unwritten = writeAlbumPlaylist(dir, albumSongs);
    if (host.albumInfo)
        host.albumInfo(dir);
    // A playlist that could not be written skips the album file, so unwritten names the first file
    // that failed.
    if (unwritten.isEmpty() && albumDirExtension().isEmpty())
        unwritten = writeAlbumIni(dir, artist, album, albumSongs);

    const QString rebuild = QStringLiteral("\n\nVoulez-vous mettre ce dernier à jour ?\n(Cette opération peut prendre "
                                           "plusieurs minutes suivant la quantité de vos fichiers média)");
    QString text;
    int icon = Box::Question;
    if (!unwritten.isEmpty()) {
        icon = Box::Exclamation;
        text = QStringLiteral("La création du Répertoire-Album ne s'est pas terminée correctement : le fichier '")
             + unwritten
             + QStringLiteral("' n'a pas pu être écrit, le répertoire n'est donc pas reconnu comme Répertoire-Album.")
             + QStringLiteral("\nLe sélecteur hiérarchique n'a pas été mis à jour.");
    } else if (notMoved.isEmpty()) {
        text = QStringLiteral("La création du Répertoire-Album s'est terminée avec succés.\nMais le sélecteur "
                              "hiérarchique n'a pas été mis à jour.");
    } else {
        icon = Box::Exclamation;
        text = QStringLiteral("La création du Répertoire-Album ne s'est pas terminée correctement : ")
             + QString::number(notMoved.size()) + QStringLiteral(" fichier(s) sur ") + QString::number(n)
             + QStringLiteral(" n'ont pas été déplacés et gardent leur nom :\n") + notMoved.join(u'\n')
             + QStringLiteral("\nLe sélecteur hiérarchique n'a pas été mis à jour.");
    }
    if (showBox(text + rebuild, Box::YesNo | icon, product::title(QStringLiteral("Création d'un Répertoire-Album - Etape finale")))
            == Answer::Yes
        && host.rebuildSelector)
        host.rebuildSelector();
    // Done needs every file moved and both files written; a creation that moved at least one file
    // but fell short of that is Incomplete.
    return notMoved.isEmpty() && unwritten.isEmpty() ? AlbumCreation::Done : AlbumCreation::Incomplete;
}

int moveOutOfAlbum(const QStringList &selected, const AlbumCommandHost &host)
{
    // Returns the number of files moved; 0 when refused, cancelled or when nothing moves.
    if (!albumDirectoryAllowed(true) || selected.isEmpty())
        return 0;
    Prompter *p = services().prompter;
    QString target = p ? p->chooseFolder(QStringLiteral("Sélectionner un répertoire pour déplacer le(s) fichier(s) "
                                                        "sélectionné(s) du Répertoire-Album"),
                                         directoryOf(selected.first()))
                       : QString();
    if (trimBlanks(target).isEmpty())
        return 0;
    target = withSuffix(target, QStringLiteral("/"));
    const QString procedure = QStringLiteral("Procédure : Déplacer un fichier d'un répertoire-album");
    if (isAlbumDirectory(target)) {
        showBox(procedure + QStringLiteral("\n Le répertoire de destination '") + target
                    + QStringLiteral("' est un répertoire-album !"),
                Box::OkOnly | Box::Information, product::title(QStringLiteral("Opération annulée")));
        return 0;
    }
    // Case is ignored and a trailing slash is added to both sides before comparing.
    for (const QString &d : host.mediaDirectories)
        if (withSuffix(d, QStringLiteral("/")).toLower() == target.toLower()) {
            showBox(procedure + QStringLiteral("\n\nLe répertoire de destination ne doit pas être un répertoire "
                                               "configuré.\nVeuillez choisir un autre répertoire de destination."),
                    Box::OkOnly | Box::Information, product::title());
            return 0;
        }
    int moved = 0;
    const QString skipTitle = product::title(QStringLiteral("Opération annulée pour ce fichier"));
    const QString skipHead = QStringLiteral("Procédure : Copier/déplacer la sélection d'un Répertoire-Album\n\n");
    for (const QString &f : selected) {
        if (!fileExists(f)) {
            showBox(skipHead + QStringLiteral("Le fichier suivant n'existe pas.\n") + f, Box::OkOnly | Box::Information,
                    skipTitle);
            continue;
        }
        // An empty full name marks a file outside an album directory; that file is skipped with a
        // message and the others go on.
        const QString full = fullSongName(f);
        if (full.isEmpty()) {
            showBox(skipHead + QStringLiteral("Le fichier suivant ne fait pas partie d'un Répertoire-Album.\n") + f,
                    Box::OkOnly | Box::Information, skipTitle);
            continue;
        }
        // The album file's path is taken from the file's old place, before the move.
        const QString ini = albumIniPath(f), newPath = target + withExtension(full, f);
        if (renameWithFollowUp(f, newPath, followUp(true), true) == 0) {
            ++moved;
            // The follow-up may have given the entry the new name already.
            removeSongFromAlbumIni(ini, baseNameOf(newPath));
            removeSongFromAlbumIni(ini, baseNameOf(f));
        }
    }
    return moved;
}

// ---- Batch rename ----

BatchRename::BatchRename(bool artist, const QString &oldName) : m_artist(artist), m_old(oldName), m_new(oldName) {}

QString BatchRename::caption() const
{
    return m_artist ? QStringLiteral("Renommer un artiste") : QStringLiteral("Renommer un album");
}
QString BatchRename::kind() const { return m_artist ? QStringLiteral("ARTISTE") : QStringLiteral("ALBUM"); }
QString BatchRename::warning()
{
    return QStringLiteral("ATTENTION : Cette commande renomme par lot le nom de vos fichiers média !");
}
QString BatchRename::oldLabel() { return QStringLiteral("Ancien nom  :"); }
QString BatchRename::newLabel() { return QStringLiteral("Nouveau nom  :"); }
QString BatchRename::playlistCaption() { return QStringLiteral("Modifie le nom de fichier dans toutes les Playlists"); }
QString BatchRename::saveCaption() { return QStringLiteral("&Enregistrer"); }
QString BatchRename::cancelCaption() { return QStringLiteral("Annu&ler"); }

// Only the field being renamed takes the new value; the other parts come from parts, and joinParts
// drops empty ones. Renaming the album to "Live" for artist "A" and title "T" gives A, Live and T
// joined by the separator, plus the old extension.
QString BatchRename::newPathOf(const QString &path, const NameParts &parts) const
{
    const QString value = trimBlanks(m_new);
    const QString name = joinParts({m_artist ? value : parts.artist, m_artist ? parts.album : value, parts.title});
    return directoryOf(path) + withExtension(name, path);
}

void BatchRename::setFiles(const QStringList &selected, NamePartsReader parts, std::function<void(const QString &)> status)
{
    m_files = selected;
    m_parts = std::move(parts);
    m_status = std::move(status);
}

// Uses the files, the reader and the status handler stored by setFiles.
bool BatchRename::save() { return save(m_files, m_parts, m_status); }

bool BatchRename::save(const QStringList &selected, const NamePartsReader &parts,
                       const std::function<void(const QString &)> &status)
{
    // The counters are reset on each call, so succeeded() and the renamed count describe only this
    // save.
    m_succeeded = false;
    m_renamed = 0;
    const QString value = trimBlanks(m_new);
    // The new value becomes part of a file name: a "/" would send the file elsewhere.
    if (value.isEmpty() || value == trimBlanks(fieldSeparator()) || !isValidNewFileName(value)) {
        showBox(QStringLiteral("Procédure : Renommer un champ ") + kind() + QStringLiteral("\nMauvaise valeur : '")
                    + m_new + u'\'',
                Box::OkOnly | Box::Exclamation, product::title(QStringLiteral("Opération annulée")));
        return false;
    }
    bool failed = false;
    const int n = int(selected.size());
    for (int i = 0; i < n; ++i) {
        const QString &path = selected.at(i);
        const NameParts p = parts ? parts(path) : NameParts{};
        // Only files whose current field equals the old name exactly are renamed; the others are
        // skipped without a message.
        if ((m_artist ? p.artist : p.album) != m_old)
            continue;
        // When Media_View_Path is 1 and isAlbumDirectory holds for the file, the batch stops at
        // this file after a message, and files renamed before it stay renamed.
        if (config().number(u"Media_View_Path") == 1 && isAlbumDirectory(path)) {
            showBox((m_artist ? QStringLiteral("Contexte : Renommer un artiste dont le nom est dans le nom du répertoire "
                                               "(Répertoire Album).")
                              : QStringLiteral("Contexte : Renommer un artiste dont le nom est dans le nom du répertoire."))
                        + QStringLiteral("\nCette procédure n'est pas encore développée.\nConseil : Désactiver "
                                         "l'affichage des sous-répertoires de niveau 1 dans le menu de configuration."),
                    Box::OkOnly | Box::Information, product::title(QStringLiteral("Opération annulée")));
            return true;
        }
        const QString target = newPathOf(path, p);
        if (status)
            status((m_artist ? QStringLiteral("Renomme artiste ") : QStringLiteral("Renomme album "))
                   + QString::number(i + 1) + u'/' + QString::number(n) + u' ' + path);
        // A target equal to the path counts neither as renamed nor as failed.
        if (target == path)
            continue;
        if (renameWithFollowUp(path, target, followUp(m_playlists), true) == 0)
            ++m_renamed;
        else
            failed = true;
    }
    if (status)
        status(QString());
    // The return value only says that the value was accepted; whether every rename worked is given
    // by succeeded().
    m_succeeded = !failed;
    return true;
}

namespace {
BatchRenameAsker &batchAsker()
{
    // The asker is empty until setBatchRenameAsker installs one.
    static BatchRenameAsker a;
    return a;
}
} // namespace

void setBatchRenameAsker(BatchRenameAsker a) { batchAsker() = std::move(a); }

bool askBatchRename(BatchRename &dialog)
{
    // Without an asker no dialog is shown, and the rename counts as not done.
    if (!batchAsker())
        return false;
    batchAsker()(dialog);
    // Success is read from the dialog's own flag after the asker returns.
    return dialog.succeeded();
}

} // namespace au

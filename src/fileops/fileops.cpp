/*
 * Implements file operations that report through the program's own error numbers: path helpers,
 * existence tests, copying, renaming, deleting and the follow-up of references after a rename.
 * Each operation calls the fs layer or POSIX directly, maps the errno it gets to an old program
 * number, and shows boxes, raises errors or writes journal records only as its messages,
 * interactive or report flags allow. After a successful change to a file, staleBranches calls the
 * branchesStale hook when one is set. RenommeFichier records its two-step rename through a
 * temporary name with an OperationIntent, so a stop between the steps can be finished at the next
 * start.
 */
#include "fileops/fileops.h"

#include "base/cp1252.h"
#include "base/err.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/filetypes.h"
#include "config/journal.h"
#include "config/report.h"
#include "fileops/filesystem.h"
#include "base/tempname.h"
#include "base/intent.h"
#include "platform/eventpump.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "tags/tagsave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {

// validName adds '.' to this set when it checks a whole name; isValidNewFileName checks this set
// after isSafeComponent.
const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
const QString kCopyProcedure = QStringLiteral("copier fichier");

// Built once. renameReporting appends it to the boxes for codes 70 and 75, whose lines it
// explains.
const QString &explanationLines()
{
    static const QString lines = QStringLiteral("(70) Soit le fichier en question est en lecture en ce moment.\n"
                                                "(70) Soit il est protégé par votre système ou réseau.\n"
                                                "(75) Soit le chemin d'accès contient une erreur.\n"
                                                "(75) Soit le fichier est en lecture seule.");
    return lines;
}

Answer box(const QString &text, int style, const QString &kind = QString())
{
    return showBox(text, style, product::title(kind));
}

// Catches the C0 controls and DEL; a tab (0x09) counts.
bool hasControl(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// lstat does not follow links, so a dangling symbolic link still counts as existing and its name
// is never taken.
bool existsAtAll(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// stat follows links, so a link to a regular file passes. Directories, devices and missing paths
// fail.
bool isPlainFile(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// A bare file name is taken in the current directory, so sameFile, access and syncDirectory always
// get a directory path.
QString dirOrDot(const QString &path)
{
    const QString d = directoryOf(path);
    return d.isEmpty() ? QStringLiteral("./") : d;
}

QString journalParameters(const QString &source, const QString &target)
{
    return QStringLiteral("FileSource=") + source + QStringLiteral(" FileTarget=") + target;
}

// An errno of the file layer as the program's number.
int oldNumber(int err)
{
    if (err == fs::kSourceNotRemoved)
        return 75;
    return oldErrorFromErrno(err);
}

// Renames with the program's own checks and reports: 0, or the old error number.
int renameReporting(const QString &source, const QString &target, bool messages)
{
    // The third argument false is the one CopieFichier passes as replace: a rename is never asked
    // to replace its target.
    const int err = fs::moveFile(source, target, false);
    if (err == 0)
        return 0;
    // The move crossed file systems and stopped after the copy. The box says which files stand
    // where, and the result is 75 whatever the messages flag.
    if (err == fs::kSourceNotRemoved || err == fs::kSourceChanged || err == fs::kSourceReplaced) {
        // Across file systems, after the copy: what stands where is said, nothing is undone.
        box(QStringLiteral("Procédure : Renommer un fichier\n") + copyStatusText(err) + QStringLiteral("\nSource : ") + source
                + QStringLiteral("\nDestination : ") + target,
            Box::Information, QStringLiteral("Opération impossible"));
        return 75;
    }
    const int code = oldNumber(err);
    // Codes 70 and 75 always get the box with the explanation lines, even when messages is false.
    // Other codes are raised and reported only with messages.
    if (code == 70 || code == 75) {
        box(QStringLiteral("Erreur n°") + QString::number(code) + QStringLiteral(": ") + errorDescription(code)
                + QStringLiteral("\n\nProcédure : Renommer un fichier\n") + explanationLines(),
            Box::Information, QStringLiteral("Opération impossible"));
    } else if (messages) {
        raiseError(code);
        reportError(QStringLiteral("RenommeFichier"),
                    QStringLiteral("Ancien fichier:") + source + QStringLiteral(" - Nouveau fichier:") + target);
    }
    return code;
}

void staleBranches()
{
    if (fileOpsHooks().branchesStale)
        fileOpsHooks().branchesStale();
}

} // namespace

// ---- Path helpers ----

QString drivePart(const QString &path)
{
    // Walks up to the nearest part of the path that exists. For example, "/media/usb/new/x.mp3",
    // where only "/media/usb" exists, gives the root path of the volume holding "/media/usb", with
    // a final "/". An empty walk falls back to "/", and an invalid volume gives an empty text.
    const QString p = trimBlanks(path);
    if (p.isEmpty())
        return QString();
    QString at = p;
    while (!at.isEmpty() && !QFileInfo::exists(at))
        at = directoryOf(at.endsWith(u'/') ? at.chopped(1) : at);
    const QStorageInfo info(at.isEmpty() ? QStringLiteral("/") : at);
    return info.isValid() ? withSlash(info.rootPath()) : QString();
}

QString directoryPart(const QString &path) { return directoryOf(trimBlanks(path)); }
QString fileNamePart(const QString &path) { return fileNameOf(trimBlanks(path)); }
QString extensionPart(const QString &path) { return extensionOf(trimBlanks(path)); }

// The dot counts only after the last slash: "/a/c.mp3" gives "/a/c", while "/a.b/c" is returned
// whole.
QString nameWithoutExtension(const QString &path)
{
    const QString p = trimBlanks(path);
    const qsizetype slash = p.lastIndexOf(u'/');
    const qsizetype dot = p.lastIndexOf(u'.');
    return dot > slash ? p.left(dot) : p;
}

// A blank text stays empty rather than becoming the suffix alone. "song" with ".mp3" gives
// "song.mp3", and a text already ending with the suffix (compared with case) is returned trimmed.
QString withSuffix(const QString &text, const QString &suffix)
{
    const QString t = trimBlanks(text);
    if (t.isEmpty())
        return QString();
    return t.endsWith(suffix) ? t : t + suffix;
}

// ---- File and directory tests ----

bool fileExists(const QString &path, bool exactCase)
{
    // Paths starting with "<" are refused, and an empty file counts as missing.
    if (path.isEmpty() || path.startsWith(u'<'))
        return false;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return false;
    if (!exactCase)
        return true;
    // With exactCase the name must appear, in the same case, in a listing of its directory; this
    // matters where the file system ignores case.
    return QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System).contains(info.fileName());
}

bool directoryExists(const QString &path)
{
    const QString p = trimBlanks(path);
    return !p.isEmpty() && QFileInfo(p).isDir();
}

// Creates each level after the root in turn: "/a/b" becomes "/a/b/", which gives mkdir "/a" and
// then "/a/b". Levels that already exist are passed over. The final check catches a level that
// exists but is not a directory and raises the ENOTDIR number. A blank path raises 76.
bool createDirectoryPath(const QString &path)
{
    const QString p = trimBlanks(path);
    if (p.isEmpty()) {
        raiseError(76);
        return false;
    }
    const QByteArray all = QFile::encodeName(withSlash(p));
    for (qsizetype at = all.indexOf('/', 1); at > 0; at = all.indexOf('/', at + 1)) {
        const QByteArray level = all.left(at);
        if (::mkdir(level.constData(), 0777) != 0 && errno != EEXIST) {
            raiseErrno(errno);
            return false;
        }
    }
    if (!QFileInfo(p).isDir()) {
        raiseError(oldErrorFromErrno(ENOTDIR));
        return false;
    }
    return true;
}

// A missing directory counts as removed. rmdir removes only an empty directory, and any failure
// raises its errno.
bool removeDirectory(const QString &path)
{
    const QString p = trimBlanks(path);
    if (!directoryExists(p))
        return true;
    if (::rmdir(QFile::encodeName(p).constData()) != 0) {
        raiseErrno(errno);
        return false;
    }
    return true;
}

bool canWriteIn(const QString &dir, const QString &fileName)
{
    const QString name = fileName.isEmpty() ? QStringLiteral("CanSaveInPath.bin") : fileName;
    if (!isValidNewFileName(name) || trimBlanks(dir).isEmpty())
        return false;
    // The name of our temporary files, made from the given one: an existing file of that name is never
    // opened, and a test cut short leaves a file the next start removes.
    QByteArray content("\x00\x01", 2);
    content += encodeCp1252(u"Essai d'écriture d'un fichier dans le répertoire paramétré.");
    // An existing name picks a fresh temporary name, up to 100 times; any other failure to open
    // gives false. The file is unlinked even when the write fails, and true needs the full write,
    // the close and the unlink to all succeed.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = QFile::encodeName(joinPath(trimBlanks(dir), ownTemporaryName(name)));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
        ok = ::close(fd) == 0 && ok;
        ok = ::unlink(path.constData()) == 0 && ok;
        return ok;
    }
    return false;
}

QString sizeText(qint64 bytes)
{
    static const char *const units[] = {" Oct", " Ko", " Mo", " Go"};
    // Picks the largest unit the size strictly exceeds. 1536 bytes give 1.50 Ko, with the locale's
    // decimal sign. Exactly 1024 bytes fall to bytes and give 1024.00 Oct, and a size of 0 or 1
    // gives an empty text.
    for (int n = 3; n >= 0; --n) {
        const qint64 unit = qint64(1) << (10 * n);
        if (bytes - unit > 0) {
            QLocale locale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(double(bytes) / double(unit), 'f', 2) + QLatin1String(units[n]);
        }
    }
    return QString();
}

QDate fileDate(const QString &path, int kind)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QDate();
    QDateTime t;
    // Kind 2 gives the last change and kind 3 the last read. Any other kind gives the birth time,
    // or the last change where the file system keeps no birth time. A missing file gives a null
    // date.
    switch (kind) {
    case 2: t = info.lastModified(); break;
    case 3: t = info.lastRead(); break;
    default:
        t = info.birthTime();
        if (!t.isValid())
            t = info.lastModified();
    }
    return t.isValid() ? t.date() : QDate();
}

bool validName(const QString &text, bool showMessage, const QString &titlePrefix, bool wholeName)
{
    if (text.isEmpty())
        return false;
    // Without wholeName only the base name is checked, so directories and extensions are free:
    // "/m/a.b.mp3" checks "a.b", which passes. With wholeName the dot is forbidden too, so "a.mp3"
    // fails. The box lists the set that was applied.
    const QString checked = wholeName ? text : nameWithoutExtension(fileNameOf(text));
    const QString forbidden = wholeName ? kForbidden + u'.' : kForbidden;
    bool ok = !hasControl(checked) && !checked.contains(QChar(0));
    for (QChar c : forbidden)
        ok = ok && !checked.contains(c);
    if (!ok && showMessage)
        showBox(QStringLiteral("Vous ne pouvez pas utiliser les caractères suivants :\n") + forbidden, Box::Information,
                product::title(titlePrefix));
    return ok;
}

bool isValidNewFileName(const QString &name)
{
    if (!isSafeComponent(name))
        return false;
    for (QChar c : kForbidden)
        if (name.contains(c))
            return false;
    return true;
}

// ---- Operations ----

QString copyStatusText(int status)
{
    switch (status) {
    case 0: return QStringLiteral("OK (pas d'erreur)");
    case -1: return QStringLiteral("Fichier inexistant");
    case -2: return QStringLiteral("Ecrasement fichier interrompu par l'utilisateur");
    case -3: return QStringLiteral("Ecrasement fichier interrompu par le programme");
    case -4: return QStringLiteral("Répertoire inexistant alors qu'il doit exister");
    case -5: return QStringLiteral("Le repertoire possède un nom invalide");
    case -6: return QStringLiteral("Création impossible du répertoire");
    case -7: return QStringLiteral("Suppression source impossible : la source et sa copie sont conservées");
    case -8: return QStringLiteral("Copie interrompu par l'utilisateur");
    case -9: return QStringLiteral("Le chemin complet du fichier de destination est un nom non valide");
    case -10: return QStringLiteral("Fichier source modifié ou remplacé pendant la copie : rien n'a été déplacé");
    case -11: return QStringLiteral("Fichier source modifié ou remplacé pendant le déplacement : la source et sa copie sont conservées");
    // Any positive status gets one generic text; a negative value not listed gives an empty text.
    default: return status > 0 ? QStringLiteral("Erreur compilateur") : QString();
    }
}

int RenommeFichier(const QString &source, const QString &target, bool messages, const QString &label)
{
    const auto cancelled = [&](const QString &problem) {
        if (messages)
            box(QStringLiteral("Procédure : ") + label + u'\n' + problem + QStringLiteral("\nSource : ") + source
                    + QStringLiteral("\nDestination : ") + target,
                Box::Information, QStringLiteral("Opération annulée"));
    };
    // The same file, by its identity: the same text, or another way to the same entry.
    const bool same = source == target || fs::sameFile(source, target);
    // The same path text or the same entry under the same name is a no-op refused with -2. The
    // same file under another name (another case, or a second link) goes on to the two-step
    // rename.
    if (same && fileNameOf(source) == fileNameOf(target)) {
        cancelled(QStringLiteral("Les deux fichiers sont identiques !"));
        return -2;
    }
    // The new name must be one name in the directory the caller named.
    if (!isSafeComponent(fileNameOf(target))) {
        if (messages) {
            raiseError(52);
            reportError(QStringLiteral("RenommeFichier"),
                        QStringLiteral("Ancien fichier:") + source + QStringLiteral(" - Nouveau fichier:") + target);
        }
        return 52;
    }
    if (same) {
        // Two names of one file: a file system that ignores case, or a second link. The file goes
        // through a temporary name, back to its own when the second step fails.
        const QString temporary = directoryOf(source) + nameWithSuffix(fileNameOf(source), QStringLiteral(".BPY_REN"));
        if (existsAtAll(temporary)) {
            if (messages)
                box(QStringLiteral("Erreur interne : .BPY_REN"), Box::Information, QStringLiteral("Opération annulée"));
            return 58;
        }
        // The two steps are recorded: a stop between them leaves no file under the temporary name.
        OperationIntent intent;
        IntentEntry entry;
        IntentEntry::move(entry, source, temporary, target);
        // A nonzero code means the record could not be written, and nothing has been renamed yet.
        if (const int code = intent.begin(QStringLiteral("Renommer ") + source, {entry})) {
            if (messages) {
                raiseError(code);
                reportError(QStringLiteral("RenommeFichier"),
                            QStringLiteral("Ancien fichier:") + source + QStringLiteral(" - Nouveau fichier:") + target);
            }
            return code;
        }
        if (const int code = renameReporting(source, temporary, messages))
            return code;
        // renameNoReplace never overwrites: the target must be free after the first step.
        const int err = fs::renameNoReplace(temporary, target);
        if (err == 0) {
            intent.finish();
            staleBranches();
            return 0;
        }
        // On failure the file goes back to its source name; the number returned is the one for the
        // failure to reach the target.
        if (fs::renameNoReplace(temporary, source) != 0)
            intent.leaveForNextStart(); // the next start gives it a real name
        const int code = oldErrorFromErrno(err);
        if (messages) {
            raiseError(code);
            reportError(QStringLiteral("RenommeFichier"),
                        QStringLiteral("Ancien fichier:") + source + QStringLiteral(" - Nouveau fichier:") + target);
        }
        return code;
    }
    // An existing non-empty target is refused here only when it lies in another directory than the
    // source. Within one directory the rename goes straight to renameReporting.
    if (fileExists(target) && !fs::sameFile(dirOrDot(source), dirOrDot(target))) {
        cancelled(QStringLiteral("Le nouveau nom de fichier est déjà existant !"));
        return -1;
    }
    if (const int code = renameReporting(source, target, messages))
        return code;
    staleBranches();
    // Only this one-step path writes a journal record; the same-file path above does not.
    writeJournalRecord(QStringLiteral("RenommeFichier"), journalParameters(source, target),
                       QStringLiteral("Nouveau nom / Déplacement de fichier"));
    return 0;
}

int CopieFichier(const QString &source, const QString &directory, const CopyOptions &o)
{
    // Returns the status it receives, so every exit can be written as return console(...). A line
    // is appended even for success, as " : OK".
    const auto console = [&](int status, const QString &target) {
        if (!o.console)
            return status;
        *o.console += QStringLiteral("\nCopieFichier : Source=") + source + QStringLiteral(" Destination=") + target;
        *o.console += status ? QStringLiteral(" Erreur n°") + QString::number(status) + u':' + copyStatusText(status)
                             : QStringLiteral(" : OK");
        return status;
    };
    const auto message = [&](const QString &lines, int style = Box::Information, const QString &kind = QStringLiteral("Opération annulée")) {
        return box(QStringLiteral("Procédure : ") + kCopyProcedure + u'\n' + lines, style, kind);
    };

    // 1-2. The directory and the target.
    const QString dirText = trimBlanks(directory);
    // Refused before any console line is written.
    if (dirText.isEmpty() || dirText == u"/")
        return CopyDirectoryInvalid;
    const QString dir = withSlash(dirText);
    const QString newName = trimBlanks(o.newName);
    const QString target = dir + (newName.isEmpty() ? fileNameOf(source) : newName);

    // 3. The directory, created when it may be.
    if (!directoryExists(dir)) {
        if (o.mustExist)
            return console(CopyDirectoryMissing, target);
        // The error this raises is cleared; success is judged only by whether the directory exists
        // afterwards.
        createDirectoryPath(dir);
        clearError();
        if (!directoryExists(dir))
            return console(CopyDirectoryNotCreated, target);
    }
    // 4. A new name is one valid name in that directory: "../x" or "a/b" would leave it.
    if (!newName.isEmpty() && !isValidNewFileName(newName)) {
        if (o.interactive)
            message(QStringLiteral("Le nom de fichier de destination n'est pas valide !\nDestination : ") + dir + u'\n' + newName);
        return console(CopyTargetInvalid, target);
    }
    // 5. The source.
    if (!fileExists(source)) {
        if (o.interactive)
            message(QStringLiteral("Le fichier est inexistant !\nSource : ") + source);
        return console(CopySourceMissing, target);
    }
    const QString details = QStringLiteral("\nSource : ") + source + QStringLiteral("\nDestination : ") + target;
    // A file is never copied or moved onto itself: "overwrite" would destroy it.
    if (existsAtAll(target) && fs::sameFile(source, target)) {
        if (o.interactive)
            message(QStringLiteral("Les deux fichiers sont identiques !") + details);
        return console(CopyOverwriteRefusedByProgram, target);
    }
    // 6. An existing target.
    bool replace = false;
    bool asked = false;
    // fileExists ignores empty files, so only a target with content reaches the question.
    if (fileExists(target)) {
        if (!o.overwrite) {
            if (!o.interactive)
                return console(CopyOverwriteRefusedByProgram, target);
            if (message(QStringLiteral("Ecraser le fichier ?") + details, Box::YesNo | Box::Question,
                        QStringLiteral("Ecrasement fichier"))
                != Answer::Yes)
                return console(CopyOverwriteRefusedByUser, target);
            asked = true;
        }
        replace = true;
    } else if (isPlainFile(target)) {
        replace = true; // an empty file holds nothing to lose
    }
    // 7. The question before copying.
    if (o.askBefore && !asked
        && message(QStringLiteral("Copier le fichier ?") + details, Box::YesNo | Box::Question, QString()) != Answer::Yes)
        return console(CopyCancelledByUser, target);

    // 8-10. The copy or the move; the old target stays until the new one is whole.
    const int err = o.move ? fs::moveFile(source, target, replace) : fs::copyFile(source, target, replace);
    // The three fs statuses of a cut-short move get their own copy numbers; any other errno goes
    // through the general mapping.
    const int status = err == fs::kSourceNotRemoved ? CopySourceNotRemoved
                       : err == fs::kSourceChanged  ? CopySourceChanged
                       : err == fs::kSourceReplaced ? CopySourceReplaced
                                                    : oldErrorFromErrno(err);
    if (status == 0) {
        staleBranches();
        // When the user agreed to overwrite, the replaced target is journalled as a deletion
        // without the trash.
        if (asked)
            writeJournalRecord(QStringLiteral("KillFichier"), QStringLiteral("File=") + target,
                               QStringLiteral("Suppression de fichiers (sans corbeille)"));
    } else if ((status == CopySourceNotRemoved || status == CopySourceChanged || status == CopySourceReplaced)
               && o.interactive) {
        message(copyStatusText(status) + details, Box::Information, QStringLiteral("Opération impossible"));
    } else if (status > 0 && o.interactive) {
        raiseError(status);
        reportError(QStringLiteral("CopieFichier"),
                    QStringLiteral("Fichier source : ") + source + QStringLiteral("\nFichier destination : ") + target);
    }
    // 11-12.
    if (o.journal)
        writeJournalRecord(QStringLiteral("CopieFichier"), journalParameters(source, target),
                           o.move ? QStringLiteral("Déplacement de fichier") : QStringLiteral("Copie de fichier"), status);
    return console(status, target);
}

int FileCopyPlus(const QString &source, const QString &target, bool reportSourceLine, bool report)
{
    // The same file is already its own copy; a second link stays a link.
    if (fs::sameFile(source, target))
        return 0;
    // Always replaces an existing target.
    const int err = fs::copyFile(source, target, true);
    if (err == 0)
        return 0;
    const int code = oldErrorFromErrno(err);
    if (report) {
        raiseError(code);
        reportError(QStringLiteral("FileCopyPlus"),
                    (reportSourceLine ? QStringLiteral("Fichier source : ") + source + u'\n' : QString())
                        + QStringLiteral("Fichier destination : ") + target);
    }
    return code;
}

int KillFichier(const QString &path, bool report, bool toTrash, bool noJournal, QString *errorText)
{
    int code = 0;
    QString text;
    if (toTrash) {
        // The trash or nothing: a file the trash refuses is never deleted for good instead.
        Shell *shell = services().shell;
        QString reason;
        if (!existsAtAll(path)) {
            code = 53;
        } else if (!shell) {
            code = 75;
            reason = QStringLiteral("La corbeille n'est pas disponible.");
        } else if (!shell->trash(path, &reason)) {
            // After a refusal by the trash, a path that still exists gives 70 when its directory
            // is not writable and 75 otherwise; a path gone since gives 53.
            code = existsAtAll(path) ? (::access(QFile::encodeName(dirOrDot(path)).constData(), W_OK) != 0 ? 70 : 75) : 53;
        }
        // The shell's reason, when it gives one, replaces the general description of the code.
        text = reason.isEmpty() ? errorDescription(code) : reason;
        if (code == 0)
            writeJournalRecord(QStringLiteral("EffaceVersCorbeille"), QStringLiteral("File=") + path,
                               QStringLiteral("Suppression de fichiers (avec corbeille)"));
    } else {
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            code = oldErrorFromErrno(errno);
        text = errorDescription(code);
        const QString name = fileNameOf(path);
        // Names ending in ".tmp" (any case) or starting with "~" are deleted without a journal
        // record.
        if (code == 0 && !noJournal && !sameNoCase(extensionOf(path), u"tmp") && !name.startsWith(u'~'))
            writeJournalRecord(QStringLiteral("KillFichier"), QStringLiteral("File=") + path,
                               QStringLiteral("Suppression de fichiers (sans corbeille)"));
        // Runs only after a successful unlink, on the file's directory, or "./" for a bare name.
        if (code == 0)
            fs::syncDirectory(dirOrDot(path));
    }
    if (code == 0)
        text.clear();
    if (errorText)
        *errorText = text;
    if (code != 0 && report) {
        raiseError(code, text);
        reportError(QStringLiteral("KillFichier"), QStringLiteral("File=") + path);
    }
    return code;
}

bool deleteFiles(const QStringList &files, QList<int> *errors, bool askFirst, bool toTrash)
{
    // Cleared first so that the list holds exactly one code per file, in order, when the loop
    // runs.
    if (errors)
        errors->clear();
    // False means nothing was attempted: an empty list, or a question the user declined. True says
    // nothing about failures, which are found in errors.
    if (files.isEmpty())
        return false;
    const QString kind = toTrash ? QStringLiteral("COMMANDE SUPPRESSION (vers corbeille)")
                                 : QStringLiteral("COMMANDE IRREVERSIBLE - Suppression SANS corbeille!");
    if (askFirst
        && box(QStringLiteral("Supprimer physiquement le(s) fichier(s) demandé(s)?\n\n[") + QString::number(files.size())
                   + QStringLiteral(" fichier(s) supprimé(s) de la mémoire de masse ]"),
               Box::YesNo | Box::Exclamation, kind)
               != Answer::Yes)
        return false;
    EventPump *pump = services().pump;
    std::optional<PumpThrottle> throttle;
    // Without an event pump the loop runs with no throttling.
    if (pump)
        throttle.emplace(*pump);
    for (const QString &file : files) {
        const int code = KillFichier(file, true, toTrash);
        if (errors)
            errors->append(code);
        if (throttle)
            throttle->tick();
    }
    return true;
}

void showStaleReferences(const QString &procedure, const ReferenceOutcome &outcome)
{
    if (outcome.ok())
        return;
    box(QStringLiteral("Procédure : ") + procedure + u'\n' + staleReferencesText(outcome), Box::Exclamation,
        QStringLiteral("Mise à jour incomplète"));
}

int renameWithFollowUp(const QString &oldPath, const QString &newPath, FollowUpFlags flags, bool messages,
                       ReferenceOutcome *staleReferences)
{
    // Reset first so that a failed rename leaves an empty outcome.
    if (staleReferences)
        *staleReferences = ReferenceOutcome{};
    const int result = RenommeFichier(oldPath, newPath, messages, QStringLiteral("Renommer/Déplacer fichier"));
    if (result != 0)
        return result;
    // References are updated only after a successful rename. With a staleReferences pointer the
    // caller shows the outcome; without one the box appears here when messages is set.
    const ReferenceOutcome outcome = runReferenceUpdates(oldPath, newPath, flags, messages);
    if (staleReferences)
        *staleReferences = outcome;
    else if (messages)
        showStaleReferences(QStringLiteral("Renommer/Déplacer fichier\nLe fichier a été renommé ou déplacé."), outcome);
    return 0;
}

int replaceReference(const QString &oldPath, const QString &newPath, FollowUpFlags flags, bool messages,
                     ReferenceOutcome *staleReferences)
{
    if (staleReferences)
        *staleReferences = ReferenceOutcome{};
    // No file is renamed here: only the references move to newPath. The name must pass validName
    // and the extension must be audio or video.
    if (!validName(newPath, messages, QStringLiteral("Remplacer la référence d'un fichier média")))
        return 52;
    const QString ext = extensionOf(newPath);
    if (!EstAudio(ext) && !EstVideo(ext)) {
        if (messages)
            box(QStringLiteral("Procédure : Remplacer un fichier média\nExtension de fichier non reconnu."), Box::Information,
                QStringLiteral("Opération annulée"));
        return 53;
    }
    // Only with messages is the user asked about a missing file; quietly, a missing newPath is
    // accepted.
    if (!fileExists(newPath) && messages
        && box(QStringLiteral("Procédure : Remplacer un fichier média\nFichier '") + newPath
                   + QStringLiteral("' inexistant.\nContinuer la procédure ?"),
               Box::YesNo | Box::Question | Box::DefaultButton2)
               != Answer::Yes)
        return 53;
    const ReferenceOutcome outcome = runReferenceUpdates(oldPath, newPath, flags, messages);
    if (staleReferences)
        *staleReferences = outcome;
    else if (messages)
        showStaleReferences(QStringLiteral("Remplacer un fichier média"), outcome);
    return 0;
}

int renameBookmarkFiles(const QString &bookmarkFiles, const QString &newMediaPath, const QString &oldMediaPath,
                        bool messages)
{
    int renamed = 0;
    const QString base = baseNameOf(newMediaPath);
    const QString oldDir = oldMediaPath.isEmpty() ? QString() : directoryOf(oldMediaPath);
    // The list is split on "*". Each file takes the new media base name and keeps its own
    // extension. For example, old "/a/x.mp3" and new "/b/y.mp3" turn "/a/x.e" into "/b/y.e" but
    // "/c/x.e" into "/c/y.e": only files in the old media directory follow the move.
    for (const QString &file : bookmarkFiles.split(u'*', Qt::SkipEmptyParts)) {
        const QString from = trimBlanks(file);
        if (from.isEmpty())
            continue;
        const QString dir = !oldDir.isEmpty() && directoryOf(from) == oldDir ? directoryOf(newMediaPath) : directoryOf(from);
        const QString to = dir + base + u'.' + extensionOf(from);
        if (to == from)
            continue; // the same name: nothing to rename (and no "identiques" box)
        if (RenommeFichier(from, to, messages, QStringLiteral("ModifNomFichierSignets")) == 0)
            ++renamed;
    }
    return renamed;
}

bool recoverLeftoverBackup(const QString &path)
{
    const QString backup = tagSaveBackupName(path);
    // Acts only when the file itself is missing and the backup is a regular file. renameNoReplace
    // never overwrites, so the result is true only when the backup took the file's name.
    if (path.isEmpty() || existsAtAll(path) || !isPlainFile(backup))
        return false;
    if (services().prompter)
        services().prompter->beep();
    return fs::renameNoReplace(backup, path) == 0;
}

} // namespace au

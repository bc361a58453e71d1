#include "tags/tagsave.h"

#include "base/err.h"
#include "base/errors.h"
#include "base/fileinuse.h"
#include "base/intent.h"
#include "base/linkrule.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/tempname.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "config/id3v2settings.h"
#include "config/journal.h"
#include "config/report.h"
#include "platform/services.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/id3v2header.h"
#include "tags/mp3mpeg.h"
#include "tags/tagrewrite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

namespace {


void beep()
{
    if (Prompter *p = services().prompter)
        p->beep();
}

// Which file stands under a name: a rewrite puts a new file there (another inode), a failed one leaves
// the old file as it was.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};

    static FileStamp of(const QString &path)
    {
        FileStamp s;
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return s;
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtime = st.st_mtim;
        return s;
    }
    bool sameAs(const FileStamp &o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec
               && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// The backup copy of `path` under `backup`, through the checked writer: complete and synced, or absent
// (an older backup of that name stays as it was). A name taken by anything but a plain file is refused.
int copyToBackup(const QString &path, const QString &backup)
{
    struct stat st;
    if (::lstat(QFile::encodeName(backup).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return 58;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return oldErrorFromErrno(errno);
    int error = 0;
    struct stat src;
    if (::fstat(fd, &src) != 0) {
        error = oldErrorFromErrno(errno);
    } else {
        AtomicFileWriter writer(backup);
        // The backup is readable by no one the original is hidden from.
        writer.setMode(src.st_mode);
        if (writer.open(&error) && writer.appendFrom(fd, 0, src.st_size, &error))
            writer.commit(&error);
    }
    ::close(fd);
    return error;
}

// The file went away or was replaced while the rewrite failed: the backup is what the user recovers.
void warnOriginalTouched(const QString &path, const QString &backup, bool gone)
{
    if (gone) {
        warnSourceDestroyed(path);
        return;
    }
    showBox(QStringLiteral("Enregistrement de l'ID3v2 : fichier remplacé sans confirmation du disque !!!\n\n"
                           "Vérifiez le fichier, sa copie d'origine est conservée\n")
                + path + u'\n' + backup
                + QStringLiteral("\nContexte : Le nouveau fichier est en place mais son enregistrement n'a pas pu être"
                                 " confirmé."),
            Box::Critical, product::title(QStringLiteral("Erreur critique")));
}

bool hasMp3Extension(const QString &path) { return extensionOf(path).toLower() == u"mp3"; }

void refreshRowIfShown(const QString &path, int mode)
{
    const TagSaveHooks &h = tagSaveHooks();
    if (h.displayMode && h.refreshRow && h.displayMode() == mode)
        h.refreshRow(path);
}

void journalPart(const QString &path, int mode)
{
    writeJournalRecord(QStringLiteral("SaveTagFm"), QStringLiteral("FileSource=") + path, TagModeText(mode, false));
}

} // namespace

QString TagModeText(int mode, bool label)
{
    switch (mode) {
    case TagFmFileName: return label ? QStringLiteral("mode Nom de fichier") : QStringLiteral("TagFmFileName");
    case TagFmMp3V1: return label ? QStringLiteral("mode Tag ID3 v1") : QStringLiteral("TagFmMp3V1");
    case TagFmMp3V2: return label ? QStringLiteral("mode Tag ID3 v2") : QStringLiteral("TagFmMp3V2");
    case TagFmOgg: return label ? QStringLiteral("mode Tag Ogg") : QStringLiteral("TagFmOgg");
    case TagCurrent: return label ? QStringLiteral("mode 'courant'") : QStringLiteral("TagCurrent");
    case TagFmInconnu: return label ? QStringLiteral("mode inconnu") : QStringLiteral("TagFmInconnu");
    default: return QString();
    }
}

TagSaveHooks &tagSaveHooks()
{
    static TagSaveHooks hooks;
    return hooks;
}

QString tagSaveBackupName(const QString &path)
{
    return directoryOf(path) + nameWithSuffix(fileNameOf(path), QStringLiteral(".RenTmp"));
}

bool holdsMpegAudio(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qint64 audio = 0;
    const QByteArray head = file.read(id3v2::kHeaderLength);
    if (head.size() == id3v2::kHeaderLength) {
        const id3v2::TagHeader h = id3v2::TagHeader::parse(head.constData());
        if (h.valid)
            audio = h.totalLength();
    }
    // Padding some writers leave behind the tag.
    if (!file.seek(audio))
        return false;
    QByteArray block = file.read(64 * 1024);
    qsizetype skip = 0;
    while (skip < block.size() && block[skip] == 0)
        ++skip;
    audio += skip;
    block = block.mid(skip);
    // Containers whose data may hold anything that looks like an MPEG sync.
    static const char *const containers[] = {"OggS", "RIFF", "RIFX", "fLaC", "FORM", "MThd", "\x1a\x45\xdf\xa3",
                                             "\x30\x26\xb2\x75", "\x00\x00\x01\xba", "\x00\x00\x01\xb3"};
    for (const char *magic : containers) {
        const qsizetype n = magic[0] ? qsizetype(qstrlen(magic)) : 4;
        if (block.size() >= n && memcmp(block.constData(), magic, size_t(n)) == 0)
            return false;
    }
    if (block.size() >= 8 && block.mid(4, 4) == "ftyp")
        return false;
    qint64 start = audio + 1;
    const Mp3_Mpeg_CLS m = Mp3_Mpeg_CLS::Analyse(path, true, start);
    if (!m.Valide())
        return false;
    // An MP3 file may carry a little junk before its first frame; any other file must start with one.
    return hasMp3Extension(path) || m.EntetePos() == audio;
}

bool IsFichierUtilise1(const QStringList &files, const QString &procedure)
{
    const QString proc = procedure.isEmpty() ? QStringLiteral("IsFichierUtilise1") : procedure;
    for (const QString &file : files) {
        bool inUse = tagSaveHooks().openInPlayers && tagSaveHooks().openInPlayers(file);
        if (!inUse) {
            const FileOpenCheck check = fileOpenByAnyProcess(file);
            if (check.error != 0) {
                raiseError(check.error);
                reportError(QStringLiteral("IsFichierUtilise1"), QStringLiteral("Fichier : ") + file);
                return true;
            }
            inUse = check.open;
        }
        if (inUse) {
            showBox(QStringLiteral("Procédure : ") + proc + QStringLiteral(" :\n\nLe fichier '") + file
                        + QStringLiteral("' est actuellement en lecture ou utilisé par un autre programme"),
                    Box::Exclamation, product::title(QStringLiteral("Commande annulée")));
            return true;
        }
    }
    return false;
}

int SaveMp3TagV2(const QString &path, const TagInfo &info, bool write, std::vector<PendingPicture> *pictures,
                 const Id3v2TagEdits *edits)
{
    if (!config().flag(u"GlobSecuEnrTagMP3V2")) {
        permissionBox(QStringLiteral("Modifier un TAG ID3v2"), QString(), Box::Information,
                      QStringLiteral("Opération annulée"));
        return TagRefused;
    }
    if (IsFichierUtilise1({path}, QStringLiteral("SaveMp3TagV2"))) {
        beep();
        return TagRefused;
    }
    // Another user's link in a shared folder: the file it names is neither copied aside nor rewritten.
    if (const int refused = checkLinksFollowed(path)) {
        const int code = oldErrorFromErrno(refused);
        raiseError(code);
        reportError(QStringLiteral("SaveMp3TagV2"),
                    QStringLiteral("Fichier : ") + path
                        + QStringLiteral("\nContexte : Lien symbolique d'un autre utilisateur dans un dossier partagé,"
                                         " il n'est pas suivi."));
        return code;
    }
    if (write && !holdsMpegAudio(path)) {
        standardMessage(QStringLiteral("Ecriture du Tag"),
                        QStringLiteral("Un Tag ID3v2 ne peut être ajouté qu'à un fichier audio MPEG"),
                        QStringLiteral("Fichier : ") + path, Box::Exclamation, QStringLiteral("Commande annulée"),
                        QStringLiteral("ID3v2"));
        return TagRefused;
    }

    ID3v2_CLS tag;
    tag.setSpeedRead(false);
    tag.setFullFileName(path);
    if (!write && !tag.Header_Valide())
        return TagSaved; // no tag to delete: the file stays as it is
    if (write) {
        if (edits) {
            // The frames of the transplanted tag are written in front of this file's audio.
            if (!edits->transplant.isEmpty())
                tag.loadBytes(edits->transplant, path);
            for (qsizetype i = 0; i < edits->removeFrames.size(); ++i)
                tag.FrameX_Remove(edits->removeFrames[i], edits->removeNames.value(i));
        }
        if (pictures) {
            for (PendingPicture &p : *pictures) {
                if (!p.write)
                    continue;
                int frame = -1;
                tag.Image_Set(p.data, p.encoding, p.mime, p.type, p.description, frame);
            }
            pictures->clear();
        }
        // Only what differs from the tag is written: every other frame stays as it is, byte for byte and
        // in its place (a value shown differently from its frame, a genre number or a recording time,
        // is not rewritten when it comes back as shown).
        const auto differs = [](const QString &value, const QString &current) {
            return trimBlanks(value) != trimBlanks(current);
        };
        const QString fallback = CfgID3v2V1_CLS::Frame_Language_Default();
        const auto languageFor = [&](const QString &given, const QString &value, const QString &current) {
            if (!given.isEmpty() || value.isEmpty())
                return given;
            return current.size() == 3 ? current : fallback;
        };
        // A language given that is not the frame's: the frame is written again in it.
        const auto sameLanguage = [&](const QString &lang, const QString &current) {
            if (lang.isEmpty())
                return true;
            const QString l = trimBlanks(lang).toLower();
            return (l.size() == 3 ? l : fallback) == current;
        };
        // The languages of the frames the tag holds now (read with their values).
        const QString lyricsNow = tag.Parole();
        const QString lyricsLang = languageFor(info.lyricsLang, info.lyrics, tag.Parole_Lang());
        if (differs(info.lyrics, lyricsNow) || (!lyricsNow.isEmpty() && !sameLanguage(lyricsLang, tag.Parole_Lang()))) {
            if (!lyricsLang.isEmpty())
                tag.setParole_Lang(lyricsLang);
            tag.setParole(info.lyrics);
        }
        const QString commentNow = tag.Comment();
        const QString commentLang = languageFor(info.commentLang, info.comment, tag.Comment_Lang());
        if (differs(info.comment, commentNow) || (!commentNow.isEmpty() && !sameLanguage(commentLang, tag.Comment_Lang()))) {
            if (!commentLang.isEmpty())
                tag.setComment_Lang(commentLang);
            tag.setComment(info.comment);
        }
        if (differs(info.composer, tag.Compositeur()))
            tag.setCompositeur(info.composer);
        if (differs(info.originalArtist, tag.Original()))
            tag.setOriginal(info.originalArtist);
        if (differs(info.copyright, tag.Copyright()))
            tag.setCopyright(info.copyright);
        if (differs(info.url, tag.Url()))
            tag.setUrl(info.url);
        if (differs(info.encodedBy, tag.Encode()))
            tag.setEncode(info.encodedBy);
        if (differs(info.genre, tag.Genre()))
            tag.setGenre(info.genre);
        if (differs(info.year, tag.Annee()))
            tag.setAnnee(info.year);
        if (differs(info.track, tag.Piste()))
            tag.setPiste(info.track);
        if (differs(info.title, tag.Titre()))
            tag.setTitre(info.title);
        if (differs(info.album, tag.Album()))
            tag.setAlbum(info.album);
        if (differs(info.artist, tag.Artiste()))
            tag.setArtiste(info.artist);
    }

    // The copy the user recovers by hand if the file is lost; without it nothing is written. It is named in a
    // record of the save first, so that a save killed on the way leaves no copy behind: the next start
    // removes it (the rewrite is whole or absent, the file is in place) or puts it back when the file is gone.
    const QString backup = tagSaveBackupName(path);
    OperationIntent intent;
    if (const int intentError = intent.begin(QStringLiteral("Enregistrement du Tag ID3v2 de ") + path,
                                             {IntentEntry::backup(path, backup)})) {
        raiseError(intentError);
        reportError(QStringLiteral("SaveMp3TagV2"), QStringLiteral("Fichier : ") + path
                                                        + QStringLiteral("\nContexte : Relevé de l'opération impossible."));
        return intentError;
    }
    const FileStamp oldBackup = FileStamp::of(backup);
    const int copyError = copyToBackup(path, backup);
    if (copyError != 0) {
        // A copy put in place whose sync failed is of no use once the save stops.
        const FileStamp now = FileStamp::of(backup);
        if (now.exists && !now.sameAs(oldBackup))
            ::unlink(QFile::encodeName(backup).constData());
        raiseError(copyError);
        reportError(QStringLiteral("FileCopyPlus"), QStringLiteral("Fichier source : ") + path
                                                        + QStringLiteral("\nFichier destination : ") + backup);
        return copyError;
    }

    const FileStamp before = FileStamp::of(path);
    const int error = tag.SetTag(!write, false, QByteArray(), true);
    const FileStamp after = FileStamp::of(path);
    const bool touched = !after.sameAs(before);
    if (error != 0 && touched) {
        // The copy is the user's to take back by hand: it is no temporary any more.
        intent.finish();
        warnOriginalTouched(path, backup, !after.exists);
        return error;
    }
    if (::unlink(QFile::encodeName(backup).constData()) != 0) {
        // A whole copy of the song stays beside it: said, and a failure; the next start tries again.
        const int code = oldErrorFromErrno(errno);
        intent.leaveForNextStart();
        standardMessage(QStringLiteral("Enregistrement de l'ID3v2"),
                        QStringLiteral("La copie de sauvegarde du fichier n'a pas pu être supprimée"),
                        QStringLiteral("Fichier : ") + backup + QStringLiteral("\nErreur n°") + QString::number(code)
                            + QStringLiteral(" : ") + errorDescription(code),
                        Box::Exclamation, QStringLiteral("Opération incomplète"), QStringLiteral("ID3v2"));
        return error != 0 ? error : code;
    }
    intent.finish();
    if (error != 0)
        return error;
    // SetTag answers 0 also when it declined (and said why): only a new file under the name is a save.
    return touched ? TagSaved : TagNotWritten;
}

int RemoveMp3TagV1(const QString &path)
{
    if (!config().flag(u"GlobSecuEnrTagMP3V1")) {
        permissionBox(QStringLiteral("Modifier un TAG ID3v1"), QString(), Box::Information,
                      QStringLiteral("Opération annulée"));
        return TagRefused;
    }
    if (readId3v1(path).genreNumber < 0)
        return TagSaved;
    TagRewrite rewrite;
    rewrite.tail = TagRewrite::Tail::Remove;
    const FileStamp before = FileStamp::of(path);
    const int error = rewriteTaggedFile(path, rewrite).error;
    if (error != 0)
        standardMessage(QStringLiteral("Effacement du Tag ID3v1"),
                        FileStamp::of(path).sameAs(before)
                            ? QStringLiteral("Le fichier n'a pas été modifié")
                            : QStringLiteral("Le nouveau fichier est en place mais son enregistrement n'a pas pu être confirmé"),
                        QStringLiteral("Fichier : ") + path + QStringLiteral("\nErreur n°") + QString::number(error)
                            + QStringLiteral(" : ") + errorDescription(error),
                        Box::Exclamation, QStringLiteral("Ecriture impossible"), QStringLiteral("ID3v1"));
    return error;
}

TagSaveResult SaveTagFm(const QString &path, int mask, const TagInfo &info, bool allowNoMp3,
                        std::vector<PendingPicture> *pictures, const Id3v2TagEdits *edits)
{
    TagSaveResult result;
    if (mask <= 0)
        return result;
    const bool typeAllowed = allowNoMp3 || hasMp3Extension(path);
    for (int bit = 30; bit >= 0; --bit) {
        const int mode = 1 << bit;
        if (!(mask & mode))
            continue;
        int status = TagSaved;
        if (mode == TagFmMp3V2 || mode == TagFmMp3V1) {
            if (!typeAllowed) {
                ++result.skipped;
                continue;
            }
            if (mode == TagFmMp3V2) {
                status = SaveMp3TagV2(path, info, true, pictures, edits);
            } else if (!config().flag(u"GlobSecuEnrTagMP3V1")) {
                permissionBox(QStringLiteral("Modifier un TAG ID3v1"), QString(), Box::Information,
                              QStringLiteral("Opération annulée"));
                status = TagRefused;
            } else {
                status = EnrMp3Tag(path, info) ? TagSaved : TagNotWritten;
            }
            if (status != TagSaved) {
                // Nothing changed: no journal record, no row to refresh.
                ++result.failed;
                if (result.error == 0 && status > 0)
                    result.error = status;
                continue;
            }
            ++result.written;
        } else if (TagModeText(mode, false).isEmpty()) {
            continue; // no such mode
        }
        journalPart(path, mode);
        refreshRowIfShown(path, mode);
    }
    return result;
}

} // namespace au

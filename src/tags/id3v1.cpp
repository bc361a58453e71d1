/*
 * Reads and writes the 128-byte ID3v1 block at the end of a file. File and memory sources give
 * positioned reads to readId3v1, which decodes the last 128 bytes. Writing runs the other way:
 * buildId3v1Fixed cuts the fields and picks the genre byte, checkId3v1Track guards the track,
 * encodeId3v1Block lays out the bytes, and EnrMp3Tag hands the block to rewriteTaggedFile.
 * id3v1Losses tells beforehand what the widths and code page would drop.
 */
#include "tags/id3v1.h"

#include "base/cp1252.h"
#include "base/err.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/report.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "tags/genres.h"
#include "tags/tagrewrite.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace au {

FileTagSource::FileTagSource(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO that carries a media extension from blocking the open.
    fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        // An empty path gets its own code; any other failed open maps errno to the program's error
        // numbers.
        err_ = path.isEmpty() ? 52 : oldErrorFromErrno(errno);
        return;
    }
    struct stat st;
    // Anything but a regular file is refused after opening, and fd_ goes back to -1 so readAt
    // returns -1 and the destructor does not close it again.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        err_ = 75;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = st.st_size;
}

FileTagSource::~FileTagSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

qint64 FileTagSource::readAt(qint64 offset, char *dst, qint64 n)
{
    if (fd_ < 0)
        return -1;
    qint64 done = 0;
    // pread may return fewer bytes than asked or be interrupted; EINTR is retried and reading goes
    // on until n bytes or end of file, so a short count means the file ended.
    while (done < n) {
        const ssize_t r = ::pread(fd_, dst + done, size_t(n - done), off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            err_ = oldErrorFromErrno(errno);
            return -1;
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

// A read at or past the end gives 0, not an error; with 200 bytes, offset 150 and n 128, 50 bytes
// are copied.
qint64 MemoryTagSource::readAt(qint64 offset, char *dst, qint64 n)
{
    if (offset < 0 || n < 0)
        return -1;
    if (offset >= bytes_.size())
        return 0;
    const qint64 c = std::min<qint64>(n, bytes_.size() - offset);
    std::memcpy(dst, bytes_.constData() + offset, size_t(c));
    return c;
}

QString cleanTagText(QStringView text)
{
    QString s = trimBlanks(text);
    if (s.isEmpty())
        return s;
    // Blanks are trimmed first, then NULs at either end; NULs inside the text stay.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QChar(0))
        ++b;
    while (e > b && s.at(e - 1) == QChar(0))
        --e;
    return s.mid(b, e - b);
}

TagInfo decodeId3v1Block(QByteArrayView block)
{
    TagInfo t;
    // A shorter view or one not starting with "TAG" gives an empty TagInfo; bytes past the first
    // 128 are never looked at.
    if (block.size() < 128 || !block.startsWith("TAG"))
        return t;
    // Fixed offsets: "TAG" 3 bytes, title 30, artist 30, album 30, year 4, comment 28, then track
    // at 126 and genre at 127.
    auto field = [&](int off, int len) { return cleanTagText(decodeCp1252(block.sliced(off, len))); };
    t.title = field(3, 30);
    t.artist = field(33, 30);
    t.album = field(63, 30);
    t.year = field(93, 4);
    t.comment = field(97, 28);
    // The track byte is taken as is, so a block without a track gives "0".
    t.track = QString::number(quint8(block[126]));
    t.genreNumber = quint8(block[127]);
    t.genre = genreName(t.genreNumber);
    return t;
}

TagInfo readId3v1(TagSource &source)
{
    const qint64 len = source.size();
    if (len < 128)
        return {};
    char buf[128];
    if (source.readAt(len - 128, buf, 128) != 128)
        return {};
    return decodeId3v1Block(QByteArrayView(buf, 128));
}

TagInfo readId3v1(const QString &path)
{
    FileTagSource f(path);
    if (!f.isOpen())
        return {};
    return readId3v1(f);
}

Id3v1Fixed buildId3v1Fixed(const TagInfo &info)
{
    Id3v1Fixed f;
    // Title, artist and album are cut untrimmed, year and comment trimmed first; these are
    // character counts, and encodeId3v1Block cuts again in bytes.
    f.title = info.title.left(30);
    f.artist = info.artist.left(30);
    f.album = info.album.left(30);
    f.year = trimBlanks(info.year).left(4);
    f.comment = trimBlanks(info.comment).left(28);
    // "07/12" gives 7: the first three characters, read as the leading number.
    f.trackNumber = roundHalfEven(basicVal(trimBlanks(info.track).left(3)));
    f.genreName = info.genre.left(30);
    const QString genre = trimBlanks(f.genreName);
    if (genre.isEmpty()) {
        // No genre: the byte that says so, not the first genre of the table.
        f.genreNumber = kNoId3v1Genre;
    } else if (info.genreNumber >= 0 && info.genreNumber <= 255 && genreName(info.genreNumber) == genre) {
        // The genre as read, written back unchanged (a number outside the table reads as "Other").
        f.genreNumber = qint16(info.genreNumber);
    } else {
        // Otherwise an exact lookup: a name not in the table, a custom genre say, is stored as 0.
        f.genreNumber = qint16(genreNumberExact(genre));
    }
    return f;
}

QList<Id3v1Loss> id3v1Losses(const TagInfo &info)
{
    struct Source {
        Id3v1Loss::Field field;
        QString text; // as the block is built from it: title, artist and album cut first, comment trimmed first
        int width;
    };
    const Source sources[] = {
        {Id3v1Loss::Title, info.title, 30},
        {Id3v1Loss::Artist, info.artist, 30},
        {Id3v1Loss::Album, info.album, 30},
        {Id3v1Loss::Comment, trimBlanks(info.comment), 28},
    };
    QList<Id3v1Loss> losses;
    for (const Source &s : sources) {
        Id3v1Loss loss;
        loss.field = s.field;
        // Text past the width, trimmed: a 35-character title loses its last 5, and an empty result
        // means nothing is cut.
        loss.cutOff = trimBlanks(QStringView(s.text).mid(s.width));
        // The characters kept in the field that the code page has not, each named once (a character
        // outside the 16-bit range is one character, not two halves).
        const QString kept = s.text.left(s.width);
        for (qsizetype i = 0; i < kept.size(); ++i) {
            qsizetype n = 1;
            if (kept.at(i).isHighSurrogate() && i + 1 < kept.size() && kept.at(i + 1).isLowSurrogate())
                n = 2;
            const QStringView c = QStringView(kept).mid(i, n);
            if (!fitsCp1252(c) && !loss.unencodable.contains(c))
                loss.unencodable += c;
            i += n - 1;
        }
        // Only fields that lose something are listed, in the order title, artist, album, comment;
        // the year is not checked.
        if (!loss.cutOff.isEmpty() || !loss.unencodable.isEmpty())
            losses << loss;
    }
    return losses;
}

bool checkId3v1Track(const Id3v1Fixed &fixed, bool showMessage)
{
    // The number is written into one byte, so only 0..255 passes; 256 or a negative number stops
    // the save.
    if (fixed.trackNumber >= 0 && fixed.trackNumber <= 255)
        return true;
    if (showMessage) {
        if (Prompter *p = services().prompter)
            p->message(QStringLiteral("Procédure : Enregistrement de TAG\nLe numéro de piste doit être compris "
                                      "entre 1 et 255!"),
                       Box::Information, product::name + QStringLiteral(" : Opération annulé"));
    }
    return false;
}

namespace {
// Cut or space-pad the encoded bytes to the exact width of the field.
QByteArray fixedBytes(const QString &text, int width)
{
    // Trim, encode, cut to the width in bytes, pad with spaces: "Abba" in a 30-byte field is 4
    // bytes of text and 26 spaces.
    QByteArray b = encodeCp1252(trimBlanks(text)).left(width);
    if (b.size() < width)
        b.append(width - b.size(), ' ');
    return b;
}
} // namespace

QByteArray encodeId3v1Block(const Id3v1Fixed &fixed)
{
    QByteArray b("TAG");
    b += fixedBytes(fixed.title, 30);
    b += fixedBytes(fixed.artist, 30);
    b += fixedBytes(fixed.album, 30);
    b += fixedBytes(fixed.year.left(4), 4);
    b += fixedBytes(fixed.comment, 28);
    // This zero byte before the track is the ID3v1.1 form; the block totals 3+30+30+30+4+28+1+1+1
    // = 128 bytes.
    b += char(0);
    b += char(quint8(fixed.trackNumber));
    b += char(quint8(fixed.genreNumber));
    return b;
}

bool EnrMp3Tag(const QString &path, const TagInfo &info)
{
    // Files not ending in mp3 (compared without case) are written only when the
    // GlobSecuEnrTagNoMP3 flag is set.
    if (extensionOf(path).toLower() != QLatin1String("mp3") && !config().flag(u"GlobSecuEnrTagNoMP3"))
        return false;
    const Id3v1Fixed fixed = buildId3v1Fixed(info);
    if (!checkId3v1Track(fixed, true))
        return false;
    const QByteArray block = encodeId3v1Block(fixed);

    // Only an existing block is replaced; a file without one keeps every byte of its audio. The rest of
    // the file is copied, never loaded.
    TagRewrite rewrite;
    rewrite.tail = TagRewrite::Tail::Set;
    rewrite.tailBlock = block;
    const int code = rewriteTaggedFile(path, rewrite).error;
    if (code == 0)
        return true;
    // These two codes get a box listing likely causes; any other non-zero code is raised and
    // reported with the path.
    if (code == 70 || code == 75) {
        const QString text = QStringLiteral("Erreur n°") + QString::number(code) + QStringLiteral(": ")
            + errorDescription(code) + QStringLiteral("\n\nProcédure : Enregistrer un Tag\nFichier : '") + path
            + QStringLiteral("' :\n\n(70) Soit le fichier en question est en lecture en ce moment.\n"
                             "(70) Soit il est protégé par votre système ou réseau.\n"
                             "(75) Soit le chemin d'accès contient une erreur.\n"
                             "(75) Soit le fichier est en lecture seule.");
        if (Prompter *p = services().prompter)
            p->message(text, Box::Information, product::name + QStringLiteral(" : Opération impossible"));
    } else {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("EnrMp3Tag"), QStringLiteral("Fichier : ") + path);
    }
    return false;
}

} // namespace au

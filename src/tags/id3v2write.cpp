// The writing side of ID3v2_CLS: value setters, the frame list operations, the serialisation of the tag
// and its rewrite in front of the unchanged audio, and the transplant of a whole tag between files.
#include "tags/id3v2.h"

#include "base/err.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "config/report.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "tags/genres.h"
#include "tags/mp3mpeg.h"
#include "tags/tagrewrite.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace au {

namespace {

constexpr qsizetype kMaxFrameData = 16 * 1024 * 1024;
constexpr int kPadding = 11;
constexpr quint32 kMaxTagSize = (quint32(1) << 28) - 1; // the largest syncsafe size
constexpr int kMaxPictureType = 20;

void beep()
{
    if (Prompter *p = services().prompter)
        p->beep();
}

Answer box(const QString &text, int style, const QString &title = product::title())
{
    if (Prompter *p = services().prompter)
        return p->message(text, style, title);
    return Answer::Cancel;
}

const QString &writeProcedure()
{
    static const QString s = QStringLiteral("Ecriture du Tag");
    return s;
}

QString fileLine(const QString &path)
{
    return QStringLiteral("Fichier : ") + path;
}

// A character that ISO-8859-1 holds and that every reader decodes alike (the C1 controls, which
// Windows-1252 reads as other characters, are left to UTF-16).
bool fitsLatin1(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 0xFF || (u >= 0x80 && u < 0xA0))
            return false;
    }
    return true;
}

// The text fields of a value list, by family (binary fields and the MIME type are not text).
QList<int> textFields(int family)
{
    switch (family) {
    case Id3v2Family::CommentLyrics: return {6, 7};
    case Id3v2Family::Text: return {5};
    case Id3v2Family::UserText: return {5, 6};
    case Id3v2Family::Picture: return {7};
    case Id3v2Family::Object: return {6, 7};
    default: return {};
    }
}

// Status and format flags of a 2.4 frame carried into a 2.3 tag keep their meaning: tag alter
// preservation, file alter preservation, read only; compression, encryption, grouping.
QByteArray flagsForVersion(const QByteArray &flags, int from, int to)
{
    if (flags.size() != 2 || from == to)
        return flags.size() == 2 ? flags : QByteArray(2, '\0');
    const quint8 s = quint8(flags[0]), f = quint8(flags[1]);
    if (from == 4 && to == 3) {
        const quint8 s3 = quint8((s & 0x70) << 1);
        const quint8 f3 = quint8(((f & 0x08) ? 0x80 : 0) | ((f & 0x04) ? 0x40 : 0) | ((f & 0x40) ? 0x20 : 0));
        return QByteArray{} + char(s3) + char(f3);
    }
    return flags;
}

bool allNul(const QByteArray &b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return c == 0; });
}

// Length of the MPEG frame whose 4 header bytes are h (0 when the header cannot start a frame).
qint64 mpegFrameLength(const unsigned char *h)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return 0;
    static const int rates[5][16] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    };
    static const int freqs[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    const int version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3;
    const int rateIndex = h[2] >> 4, freqIndex = (h[2] >> 2) & 3, pad = (h[2] >> 1) & 1;
    if (version == 1 || layer == 0 || freqIndex == 3)
        return 0;
    const bool v1 = version == 3;
    const int row = layer == 3 ? (v1 ? 0 : 3) : layer == 2 ? (v1 ? 1 : 4) : (v1 ? 2 : 4);
    const qint64 rate = rates[row][rateIndex] * 1000, freq = freqs[version][freqIndex];
    if (rate == 0 || freq == 0)
        return 0;
    if (layer == 3) // Layer I: slots of 4 bytes
        return (12 * rate / freq + pad) * 4;
    const qint64 perFrame = (layer == 1 && !v1) ? 72 : 144;
    return perFrame * rate / freq + pad;
}

// True when the frame header at `pos` is followed by another of the same stream where it ends, or
// ends exactly at the end of the audio.
bool syncConfirmed(TagSource &src, qint64 pos, qint64 audioEnd)
{
    unsigned char h[4], n[4];
    if (src.readAt(pos, reinterpret_cast<char *>(h), 4) != 4)
        return false;
    const qint64 len = mpegFrameLength(h);
    if (len <= 0)
        return false;
    if (pos + len == audioEnd)
        return true;
    if (src.readAt(pos + len, reinterpret_cast<char *>(n), 4) != 4 || mpegFrameLength(n) <= 0)
        return false;
    // Same version, layer and sampling rate.
    return (n[1] & 0xFE) == (h[1] & 0xFE) && (n[2] & 0x0C) == (h[2] & 0x0C);
}

// True when the bytes [from, to) are all NUL (read in blocks).
bool nulRun(TagSource &src, qint64 from, qint64 to)
{
    QByteArray block;
    while (from < to) {
        const qint64 n = std::min<qint64>(to - from, 64 * 1024);
        block.resize(n);
        if (src.readAt(from, block.data(), n) != n || !allNul(block))
            return false;
        from += n;
    }
    return true;
}

// Version 2.2 identifiers and their 2.3 forms, for the frames whose layout did not change (and the
// picture, whose image format becomes a MIME type).
const char *const kV22Frames[][2] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"}, {"GEO", "GEOB"},
    {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"}, {"REV", "RVRB"},
    {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"},
    {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"}, {"TIM", "TIME"},
    {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"},
    {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"},
    {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"},
    {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"},
    {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"}, {"WAR", "WOAR"},
    {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"WXX", "WXXX"},
};

const char *v23Name(QByteArrayView id)
{
    for (const auto &m : kV22Frames)
        if (id == QByteArrayView(m[0], 3))
            return m[1];
    return nullptr;
}

// A 2.2 picture: encoding, 3-character image format, type, description, data; in 2.3 the format is a
// MIME type ended by a NUL.
QByteArray pictureV23(const QByteArray &d)
{
    if (d.size() < 5)
        return {};
    const QByteArray format = d.mid(1, 3).toLower();
    const QByteArray mime = format == "jpg" ? QByteArray("image/jpeg") : QByteArray("image/") + format;
    return d.left(1) + mime + '\0' + d.mid(4);
}

} // namespace

Id3v2WriteSettings Id3v2WriteSettings::current()
{
    // Every tag object asks (a listing makes thousands): the values are read again only after a change.
    static Id3v2WriteSettings cached;
    static quint64 cachedGeneration = ~quint64(0);
    Configuration &c = config();
    if (c.generation() == cachedGeneration)
        return cached;
    Id3v2WriteSettings s;
    if (c.has(u"Frame_InFirstIndexIfModified"))
        s.frameInFirstIndexIfModified = c.flag(u"Frame_InFirstIndexIfModified");
    if (c.has(u"TCON_ValueNumeric_Write"))
        s.tconValueNumericWrite = c.flag(u"TCON_ValueNumeric_Write");
    if (c.has(u"Other_MP3_Mpeg_VBR_NotSave_Type_All"))
        s.vbrNotSaveTypeAll = c.flag(u"Other_MP3_Mpeg_VBR_NotSave_Type_All");
    if (c.has(u"Tag_Write_MsgBoxDisplay_Mpeg_Vbr"))
        s.msgBoxDisplayMpegVbr = c.flag(u"Tag_Write_MsgBoxDisplay_Mpeg_Vbr");
    cached = s;
    cachedGeneration = c.generation();
    return s;
}

// ---------------------------------------------------------------------------------------------------------
// Value setters.

void ID3v2_CLS::setTextFrame(const char *id, const QString &value, QString *store)
{
    const QString text = trimBlanks(value);
    if (text.startsWith(u'?')) {
        // Texts beginning with "?" are the reader's notes, never values.
        beep();
        return;
    }
    if (store)
        *store = text;
    const QString key = QString::fromLatin1(id);
    QStringList v{QString::number(Id3v2Family::Text), key, QStringLiteral("1"), QStringLiteral("0"), QString(), text};
    if (text.isEmpty())
        v[2] = QStringLiteral("0");
    int k = -1;
    ID_Data_SetInFrames(key, v, k);
}

void ID3v2_CLS::setTitre(const QString &v) { setTextFrame("TIT2", v, nullptr); }
void ID3v2_CLS::setArtiste(const QString &v) { setTextFrame("TPE1", v, nullptr); }
void ID3v2_CLS::setAlbum(const QString &v) { setTextFrame("TALB", v, nullptr); }
void ID3v2_CLS::setPiste(const QString &v) { setTextFrame("TRCK", v, nullptr); }
// Version 2.4 has no year frame: its recording time holds the year. A 2.3 tag keeps the frames it has: a
// recording time some tagger put there takes the new year too (the two never disagree), and a year frame
// is added only to a tag that has neither.
void ID3v2_CLS::setAnnee(const QString &v)
{
    if (writtenVersion() == 4) {
        setTextFrame("TDRC", v, nullptr);
        return;
    }
    const bool year = findFrame(QStringLiteral("TYER"), false) > 0;
    const bool time = findFrame(QStringLiteral("TDRC"), false) > 0;
    if (year || !time)
        setTextFrame("TYER", v, nullptr);
    if (time)
        setTextFrame("TDRC", v, nullptr);
}
void ID3v2_CLS::setOriginal(const QString &v) { setTextFrame("TOPE", v, nullptr); }
void ID3v2_CLS::setCompositeur(const QString &v) { setTextFrame("TCOM", v, nullptr); }
void ID3v2_CLS::setEncode(const QString &v) { setTextFrame("TENC", v, nullptr); }
void ID3v2_CLS::setDuree(const QString &v) { setTextFrame("TLEN", v, nullptr); }
void ID3v2_CLS::setCopyright(const QString &v) { setTextFrame("TCOP", v, nullptr); }

void ID3v2_CLS::setGenre(const QString &v)
{
    QString text = trimBlanks(v);
    if (writeSettings_.tconValueNumericWrite && !text.isEmpty()) {
        const int i = genreIndexNoCase(text);
        if (i >= 0)
            text = u'(' + QString::number(i) + u')';
    }
    setTextFrame("TCON", text, nullptr);
}

QString ID3v2_CLS::languageOf(const QString &v) const
{
    const QString l = trimBlanks(v).toLower();
    return l.size() == 3 ? l : settings_.frameLanguageDefault;
}

void ID3v2_CLS::setComment_Lang(const QString &v) { commentLang_ = languageOf(v); }
void ID3v2_CLS::setParole_Lang(const QString &v) { paroleLang_ = languageOf(v); }
void ID3v2_CLS::setComment_ShortDescription(const QString &v) { commentDesc_ = trimBlanks(v); }
void ID3v2_CLS::setParole_ShortDescription(const QString &v) { paroleDesc_ = trimBlanks(v); }
void ID3v2_CLS::setUrl_Description(const QString &v) { urlDesc_ = trimBlanks(v); }

void ID3v2_CLS::setCommentLike(bool lyrics)
{
    const QString key = lyrics ? QStringLiteral("USLT") : QStringLiteral("COMM");
    // A language never set (no such frame read) is the default one, without a message.
    QString &lang = lyrics ? paroleLang_ : commentLang_;
    lang = languageOf(lang);
    const QString &text = lyrics ? parole_ : comment_;
    QStringList v{QString::number(Id3v2Family::CommentLyrics), key, QStringLiteral("1"), QStringLiteral("0"),
                  QString(), lang, lyrics ? paroleDesc_ : commentDesc_, text};
    if (text.isEmpty())
        v[2] = QStringLiteral("0");
    // The frame the read side shows is the one replaced, so that a tag with lyrics or comments in several
    // languages keeps the others.
    int k = shownCommentLike(lyrics);
    ID_Data_SetInFrames(key, v, k);
}

void ID3v2_CLS::setComment(const QString &v)
{
    comment_ = trimBlanks(v);
    setCommentLike(false);
}

void ID3v2_CLS::setParole(const QString &v)
{
    parole_ = trimBlanks(v);
    setCommentLike(true);
}

void ID3v2_CLS::setUrl(const QString &v)
{
    url_ = trimBlanks(v);
    QStringList v2{QString::number(Id3v2Family::UserText), QStringLiteral("WXXX"), QStringLiteral("1"),
                   QStringLiteral("0"), QString(), urlDesc_, url_};
    if (url_.isEmpty())
        v2[2] = QStringLiteral("0");
    int k = -1;
    ID_Data_SetInFrames(QStringLiteral("WXXX\\") + urlDesc_, v2, k);
}

void ID3v2_CLS::Image_Set(const QByteArray &data, int encoding, QString &mime, int &pictureType,
                          QString &description, int &frameNumber)
{
    if (pictureType < 0 || pictureType > kMaxPictureType) {
        if (!data.isEmpty())
            beep();
        pictureType = settings_.apicTypeDefault;
    }
    mime = trimBlanks(mime);
    if (mime.isEmpty())
        mime = QStringLiteral("image/jpeg");
    description = trimBlanks(description);
    const QString type = QString(QChar(char16_t(pictureType)));
    QStringList v{QString::number(Id3v2Family::Picture), QStringLiteral("APIC"), QStringLiteral("1"),
                  QStringLiteral("0"), encoding > 0 && encoding <= 3 ? QString(QChar(char16_t(encoding))) : QString(),
                  mime, type, description, QString::fromLatin1(data)};
    if (data.isEmpty())
        v[2] = QStringLiteral("0");
    ID_Data_SetInFrames(QStringLiteral("APIC\\") + type, v, frameNumber);
}

// ---------------------------------------------------------------------------------------------------------
// Frame list.

int ID3v2_CLS::writtenVersion() const
{
    return header_.valid && header_.major == 4 ? 4 : 3;
}

// ISO-8859-1 when every text of the list fits, else UTF-16 with a byte-order mark. A list that asks for
// UTF-16 keeps it, and so do UTF-16BE and UTF-8 in a 2.4 tag, the only version that has them.
int ID3v2_CLS::chooseEncoding(const QStringList &values, int family) const
{
    const QString f = values.value(4);
    const int asked = f.isEmpty() ? 0 : f[0].unicode();
    if (asked == 1 || ((asked == 2 || asked == 3) && writtenVersion() == 4))
        return asked;
    for (int i : textFields(family))
        if (!fitsLatin1(values.value(i)))
            return 1;
    return 0;
}

QByteArray ID3v2_CLS::ID_Data_Set(const QString &key, const QStringList &values)
{
    const QString name = key.left(4).toUpper();
    const int family = id3v2FrameFamily(name);
    QStringList v = values;
    while (v.size() < 4)
        v << QString();
    v[0] = QString::number(family);
    v[1] = name;
    if (family != Id3v2Family::Url && family != Id3v2Family::Unknown) {
        while (v.size() < 5)
            v << QString();
        v[4] = QString(QChar(char16_t(chooseEncoding(v, family))));
    }
    bool replaced = false;
    const QByteArray data = buildId3v2FrameData(v, settings_.frameLanguageDefault, &replaced);
    if (replaced) {
        standardMessage(QStringLiteral("Modification de '") + id3v2FrameLabel(name) + u'\'',
                        QStringLiteral("La valeur '") + v.value(5) + QStringLiteral("' de la propriété 'Language' n'est pas acceptée.\n"
                                                                                   "Cette valeur a été remplacée par '")
                            + settings_.frameLanguageDefault + u'\'',
                        QString(), Box::Information, QStringLiteral("Valeur par défaut"), QStringLiteral("ID3v2"));
    }
    return data;
}

void ID3v2_CLS::ID_Data_SetInFrames(const QString &key, const QStringList &values, int &frameNumber)
{
    if (values.value(3) == QLatin1String("1"))
        return;
    const QByteArray data = values.value(2) == QLatin1String("0") ? QByteArray() : ID_Data_Set(key, values);
    if (data.size() > kMaxFrameData) {
        beep();
        box(QStringLiteral("Frame supérieure à 16 Mo! - Commande annulée"), Box::OkOnly);
        return;
    }
    QByteArray flags;
    Frame_Set(key, data, flags, frameNumber);
}

bool ID3v2_CLS::convertV22()
{
    if (!framesUnparsed_)
        return true;
    v22Unconverted_.clear();
    if (rawTag_.size() < id3v2::kHeaderLength) { // not read (a fast read, a read error)
        v22Unconverted_ = QStringLiteral("TAG non lu");
        return false;
    }
    const id3v2::TagHeader h = id3v2::TagHeader::parse(rawTag_.constData());
    if (h.flags & 0x40) { // compressed: no scheme was ever defined
        v22Unconverted_ = QStringLiteral("compression");
        return false;
    }
    QByteArray body = rawTag_.mid(id3v2::kHeaderLength);
    if (h.unsynchronised())
        body = id3v2Resync(body);
    std::vector<Id3v2Frame> converted;
    QStringList unknown;
    qsizetype pos = 0;
    while (pos + 6 <= body.size() && body[pos] != 0) {
        const QByteArrayView id(body.constData() + pos, 3);
        const qsizetype size = (qsizetype(quint8(body[pos + 3])) << 16) | (qsizetype(quint8(body[pos + 4])) << 8)
            | qsizetype(quint8(body[pos + 5]));
        if (size > body.size() - pos - 6) {
            unknown << QStringLiteral("taille");
            break;
        }
        const QByteArray data = body.mid(pos + 6, size);
        pos += 6 + size;
        const char *name = v23Name(id);
        if (!name) {
            unknown << QString::fromLatin1(id.data(), id.size());
            continue;
        }
        if (data.isEmpty())
            continue;
        Id3v2Frame f;
        f.name = QString::fromLatin1(name);
        f.data = f.name == QLatin1String("APIC") ? pictureV23(data) : data;
        f.size = quint32(f.data.size());
        f.flags = QByteArray(2, '\0');
        f.valid = !f.data.isEmpty();
        converted.push_back(f);
    }
    if (!unknown.isEmpty()) {
        unknown.removeDuplicates();
        v22Unconverted_ = unknown.join(QStringLiteral(", "));
        return false;
    }
    // The frames read so far (none: 2.2 frames are not parsed) come after the converted ones.
    converted.insert(converted.end(), frames_.begin(), frames_.end());
    frames_ = std::move(converted);
    framesUnparsed_ = false;
    rawTag_.clear();
    for (Id3v2Frame &f : frames_)
        principalStep(f, false);
    return true;
}

void ID3v2_CLS::Frame_Set(const QString &key, const QByteArray &data, QByteArray &flags, int &frameNumber)
{
    convertV22();
    if (flags.size() != 2)
        flags = QByteArray(2, '\0');
    const QString name = key.left(4).toUpper();
    int k = frameNumber;
    if (k < 1 || k > Frames_Count()) {
        k = findFrame(key, true);
        if (k <= 0) {
            if (data.isEmpty()) {
                // Nothing to remove: the list stays as it is.
                frameNumber = 0;
                return;
            }
            Id3v2Frame f;
            f.name = name;
            frames_.push_back(f);
            k = Frames_Count();
        }
    }
    if (writeSettings_.frameInFirstIndexIfModified && k != 1) {
        std::rotate(frames_.begin(), frames_.begin() + (k - 1), frames_.begin() + k);
        k = 1;
    }
    Id3v2Frame &f = frames_[size_t(k - 1)];
    f.name = name;
    f.flags = flags;
    f.data = data;
    f.size = quint32(data.size());
    f.deferred = false;
    f.nullValue = false;
    f.note.clear();
    f.unsyncData = f.lengthIndicator = false;
    f.valid = !data.isEmpty();
    f.position = 0;
    frameNumber = k;
    frameModified_ = true;
    if (data.isEmpty())
        FrameX_Remove(k);
    else
        principalStep(f, false);
}

void ID3v2_CLS::FrameX_Remove(int k, const QString &name)
{
    convertV22();
    auto refuse = [](const QString &text) {
        standardMessage(QStringLiteral("Effacement d'une frame"), text, QString(), Box::Exclamation,
                        QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
    };
    if (k < 1 || k > Frames_Count()) {
        refuse(QStringLiteral("La frame n°") + QString::number(k) + QStringLiteral(" n'existe pas"));
        return;
    }
    Id3v2Frame &f = frames_[size_t(k - 1)];
    if (!name.isNull()) {
        const QString n = trimBlanks(name).toUpper().left(4);
        if (n.size() != 4) {
            refuse(QStringLiteral("La frame de nom '") + name + QStringLiteral("' n'est pas un nom de frame valide"));
            return;
        }
        if (n != f.name) {
            refuse(QStringLiteral("La frame n°") + QString::number(k) + QStringLiteral(" ne correspond pas avec son nom de frame '")
                   + name + u'\'');
            return;
        }
    }
    f.valid = false;
    f.deferred = false;
    f.data.clear();
    f.size = 0;
    frameModified_ = true;
    principalStep(f, false);
}

// ---------------------------------------------------------------------------------------------------------
// Serialisation.

QByteArray ID3v2_CLS::buildTagBytes(int *error)
{
    if (error)
        *error = 0;
    if (!convertV22()) {
        if (error)
            *error = 5;
        return {};
    }
    const int version = writtenVersion();
    const int readVersion = header_.valid ? header_.major : version;
    // A frame whose identifier is not four capitals or digits is bytes the reader took for a frame, not one
    // that any tag reader would accept: it is not carried into the new tag.
    auto written = [](const Id3v2Frame *f) {
        return f->valid && !f->data.isEmpty() && f->name.size() == 4 && id3v2::frameIdStrict(f->name.toLatin1().constData());
    };
    // The size is known before anything is built: a tag too large for its header is refused at once.
    qint64 total = kPadding;
    for (int k = 1; k <= Frames_Count(); ++k) {
        const Id3v2Frame *f = frame(k);
        if (written(f))
            total += id3v2::kFrameHeaderLength + f->data.size();
    }
    if (total > qint64(kMaxTagSize)) {
        if (error)
            *error = 7;
        return {};
    }
    QByteArray frames;
    frames.reserve(total);
    for (int k = 1; k <= Frames_Count(); ++k) {
        const Id3v2Frame *f = frame(k);
        if (!written(f))
            continue;
        QByteArray flags = flagsForVersion(f->flags, readVersion, version);
        if (version == 4 && header_.unsynchronised() && (quint8(flags[1]) & (id3v2::FrameCompressed | id3v2::FrameEncrypted)))
            flags[1] = char(quint8(flags[1]) | id3v2::FrameUnsync); // the tag's scheme, now the frame's own
        frames += f->name.toLatin1();
        frames += version == 4 ? id3v2::syncsafeBytes(quint32(f->data.size())) : id3v2::be32Bytes(quint32(f->data.size()));
        frames += flags;
        frames += f->data;
    }
    QByteArray tag = id3v2::buildTagHeader(version, 0, quint32(frames.size() + kPadding));
    tag += frames;
    tag += QByteArray(kPadding, '\0');
    return tag;
}

// ---------------------------------------------------------------------------------------------------------
// Writing.

void ID3v2_CLS::noteWriteError(int code, const QString &step, bool replaced)
{
    const QString detail = fileLine(fullFileName_) + QStringLiteral("\nErreur n°") + QString::number(code)
        + QStringLiteral("\nDescription : ") + errorDescription(code)
        + (replaced ? QStringLiteral(".\nLe fichier a été réécrit, mais son répertoire n'a pas pu être synchronisé.")
                    : QStringLiteral(".\nLe fichier n'a pas été modifié."));
    const bool access = code == 52 || code == 53 || code == 70 || code == 75 || code == 76;
    if (access) {
        beep();
        if (!settings_.msgBoxDisplayAccesInFile) {
            errors_ = u'\n' + fullFileName_ + QStringLiteral("\tAccès impossible au fichier/") + QString::number(code)
                + u':' + errorDescription(code);
            return;
        }
        standardMessage(QStringLiteral("SetTag"), step, detail, Box::Exclamation, QStringLiteral("Ecriture impossible"));
        return;
    }
    standardMessage(QStringLiteral("SetTag"), step, detail, Box::Critical, QStringLiteral("Ecriture impossible"),
                    QStringLiteral("ID3v2"));
}

qint64 ID3v2_CLS::audioStart(const QString &path, int *error)
{
    *error = 0;
    FileTagSource src(path);
    if (src.error()) {
        *error = src.error();
        noteWriteError(src.error(), QStringLiteral("Recherche de la fin du tag"));
        return -1;
    }
    const qint64 size = src.size();
    qint64 tagEnd = 0;
    char h[id3v2::kHeaderLength];
    if (size >= id3v2::kHeaderLength && src.readAt(0, h, sizeof h) == id3v2::kHeaderLength)
        tagEnd = std::min(id3v2::TagHeader::parse(h).totalLength(), size);
    if (extensionOf(path).toLower() != QLatin1String("mp3"))
        return tagEnd;

    qint64 start = 1;
    QString vbr;
    bool found = false;
    qint64 e = mpegHeaderOffset(path, start, &vbr, &found);
    if (!vbr.isEmpty() && writeSettings_.vbrNotSaveTypeAll) {
        standardMessage(writeProcedure(), QStringLiteral("Vous n'avez pas les droits nécessaires pour effectuer cette commande"),
                        fileLine(path) + QStringLiteral("\nL'encodage trouvé est '") + vbr + QStringLiteral("'."),
                        Box::Exclamation, QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
        return -1;
    }
    if (!vbr.isEmpty() && vbr != QLatin1String("VBR Xing")) {
        if (writeSettings_.msgBoxDisplayMpegVbr)
            standardMessage(writeProcedure(), QStringLiteral("L'encodage trouvé est '") + vbr + u'\'',
                            fileLine(path) + QStringLiteral("\nLe programme ne gère pas ce Bitrate variable."),
                            Box::Exclamation, QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
        else
            errors_ = u'\n' + path + QStringLiteral("\tLe programme ne gère pas ce Bitrate variable/VBR:") + vbr;
        frameModified_ = false;
        return -1;
    }
    if (!found)
        return tagEnd; // no MPEG stream recognised: every byte after the tag is kept
    if (e < tagEnd - 1) {
        // A header inside the old tag (picture data can look like one): the stream must start at the
        // tag's end or after it.
        qint64 again = tagEnd + 1;
        bool foundAgain = false;
        e = mpegHeaderOffset(path, again, nullptr, &foundAgain);
        if (!foundAgain || e != tagEnd) {
            standardMessage(writeProcedure(),
                            QStringLiteral("Les informations concernant la taille du Tag et le début de l'entête Mpeg sont en contradiction"),
                            fileLine(path) + QStringLiteral("\n- Début Mpeg présumé suivant Tag=") + QString::number(tagEnd + 1)
                                + QStringLiteral("\n- Début Mpeg Mp3 trouvé=") + QString::number(foundAgain ? e + 1 : 0),
                            Box::Exclamation, QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
            return -1;
        }
    }
    if (e <= tagEnd)
        return e; // at the tag's end, or one byte before it (a size one byte too large)
    // Bytes between the tag and the first header: dropped only when they are padding, or when the header
    // is confirmed by the next one; anything else may be audio the analysis did not recognise.
    qint64 audioEnd = size;
    char last[128];
    if (size - e >= 128 && src.readAt(size - 128, last, 128) == 128 && isId3v1Block(last))
        audioEnd = size - 128;
    char riff[4];
    const bool container = src.readAt(tagEnd, riff, 4) == 4 && QByteArrayView(riff, 4) == "RIFF";
    if (!container && (nulRun(src, tagEnd, e) || syncConfirmed(src, e, audioEnd)))
        return e;
    return tagEnd;
}

int ID3v2_CLS::rewrite(const QByteArray &head, qint64 keepFrom, const QString &step)
{
    TagRewrite r;
    r.head = head;
    r.keepFrom = keepFrom;
    const TagRewriteResult res = rewriteTaggedFile(fullFileName_, r);
    linksBroken_ = res.linksBroken;
    if (res.replaced)
        reloadAfterWrite();
    if (res.error)
        noteWriteError(res.error, step, res.replaced);
    return res.error;
}

// The object describes the file as written (frame positions, version, size); FrameModified is cleared.
void ID3v2_CLS::reloadAfterWrite()
{
    const bool speed = speedRead_;
    const bool links = linksBroken_;
    speedRead_ = false;
    setFullFileName(fullFileName_);
    speedRead_ = speed;
    linksBroken_ = links;
}

int ID3v2_CLS::SetTag(bool deleteTag, bool forceDelete, const QByteArray &imported, bool ask)
{
    const QString path = fullFileName_;
    linksBroken_ = false;
    if (!imported.isEmpty()) {
        QString name = path;
        return Import_Tag_Binary(imported, name);
    }
    if (forceDelete) {
        deleteTag = true;
    } else {
        if (speedRead_) {
            standardMessage(writeProcedure(), QStringLiteral("L'écriture est impossible car le mode 'SpeedRead' est activé"),
                            QString(), Box::Exclamation, QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
            return 0;
        }
        if (deleteTag && ask) {
            const Answer a = box(QStringLiteral("Désirez-vous réellement effacer la totalité du TAG de ce fichier?"),
                                 Box::YesNo | Box::Exclamation | Box::DefaultButton2,
                                 product::name + QStringLiteral(" : Suppression du TAG ID3v2"));
            if (a != Answer::Yes)
                return 0;
        }
    }

    QByteArray tag;
    if (!deleteTag) {
        int buildError = 0;
        tag = buildTagBytes(&buildError);
        if (buildError == 5) {
            // Frames of version 2.2 that have no 2.3 form: writing a tag would lose them.
            standardMessage(writeProcedure(),
                            QStringLiteral("Le TAG de ce fichier est au format ID3v2.2 et contient des données que le "
                                           "programme ne sait pas convertir (")
                                + v22Unconverted_ + u')',
                            fileLine(path) + QStringLiteral("\nSeule la suppression de ce TAG est possible."),
                            Box::Exclamation, QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
            return 0;
        }
        if (buildError) {
            standardMessage(writeProcedure(),
                            QStringLiteral("Le TAG dépasse la taille maximale d'un TAG ID3v2 (256 Mo)"),
                            fileLine(path), Box::Exclamation, QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
            return 0;
        }
        // No frame left to write: the tag goes.
        if (tag.size() == id3v2::kHeaderLength + kPadding)
            deleteTag = true;
    }
    int readError = 0;
    const qint64 keepFrom = audioStart(path, &readError);
    if (keepFrom < 0)
        return readError;
    return rewrite(deleteTag ? QByteArray() : tag, keepFrom, QStringLiteral("Mémorisation du flux audio"));
}

QString ID3v2_CLS::exportFileName() const
{
    return directoryOf(fullFileName_) + baseNameOf(fullFileName_) + QStringLiteral(".ID3v2_3");
}

int ID3v2_CLS::Export_Tag_Binary(QByteArray &tag, bool writeToFile, QString &fileName)
{
    tag.clear();
    if (header_.valid) {
        FileTagSource src(fullFileName_);
        const qint64 n = std::min(tagTotalLength(), src.size());
        if (src.error()) {
            noteWriteError(src.error(), QStringLiteral("Lecture du TAG"));
            return src.error();
        }
        tag.resize(n);
        if (src.readAt(0, tag.data(), n) != n) {
            tag.clear();
            const int code = src.error() ? src.error() : 57;
            noteWriteError(code, QStringLiteral("Lecture du TAG"));
            return code;
        }
    }
    if (!writeToFile)
        return 0;
    if (trimBlanks(fileName).isEmpty())
        fileName = exportFileName();
    int code = 0;
    if (!writeFileAtomic(fileName, tag, &code)) {
        raiseError(code ? code : 75);
        reportError(QStringLiteral("Export_Tag_Binary"), fileLine(fileName));
        return code ? code : 75;
    }
    return 0;
}

int ID3v2_CLS::Import_Tag_Binary(const QByteArray &given, QString &fileName)
{
    QByteArray tag = given;
    if (tag.isEmpty()) {
        if (trimBlanks(fileName).isEmpty())
            fileName = exportFileName();
        int code = 0;
        // No tag is larger than its header can say: a larger file is not read into memory.
        if (QFileInfo(fileName).size() > id3v2::kHeaderLength * 2 + qint64(kMaxTagSize)) {
            standardMessage(QStringLiteral("Import_Tag_Binary"), QStringLiteral("Les données importées ne forment pas un TAG ID3v2 valide"),
                            fileLine(fileName), Box::Exclamation, QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
            return 0;
        }
        if (!readFileBytes(fileName, tag, &code)) {
            raiseError(code ? code : 53);
            reportError(QStringLiteral("Import_Tag_Binary"), fileLine(fileName));
            return code ? code : 53;
        }
        if (tag.trimmed().isEmpty()) {
            beep();
            box(QStringLiteral("Tag exporté vide !"), Box::OkOnly);
            return 0;
        }
    }
    // Only a whole, well-formed tag takes the place of the file's own.
    bool valid = tag.size() >= id3v2::kHeaderLength;
    if (valid) {
        const id3v2::TagHeader h = id3v2::TagHeader::parse(tag.constData());
        valid = h.valid && h.totalLength() == tag.size();
    }
    if (!valid) {
        standardMessage(QStringLiteral("Import_Tag_Binary"), QStringLiteral("Les données importées ne forment pas un TAG ID3v2 valide"),
                        fileLine(fullFileName_), Box::Exclamation, QStringLiteral("Commande annulée"), QStringLiteral("ID3v2"));
        return 0;
    }
    linksBroken_ = false;
    int readError = 0;
    const qint64 keepFrom = audioStart(fullFileName_, &readError);
    if (keepFrom < 0)
        return readError;
    FileTagSource src(fullFileName_);
    if (keepFrom >= src.size()) {
        box(QStringLiteral("FluxAudio vide !"), Box::OkOnly);
        return 0;
    }
    return rewrite(tag, keepFrom, QStringLiteral("Mémorisation du flux audio"));
}

} // namespace au

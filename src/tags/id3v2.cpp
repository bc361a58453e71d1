#include "tags/id3v2.h"

#include "base/cp1252.h"
#include "base/errors.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/report.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "tags/genres.h"

#include <algorithm>
#include <cstring>

namespace au {

namespace {

constexpr qint64 kBlock = 4096;
// Frames a fast read does not decode are left on disk when they are this large (long lyrics...).
constexpr qint64 kDeferAbove = 64 * 1024;
constexpr int kMaxPictures = 50;

struct FrameDef {
    const char *id;
    const char *label;
    int family;
};

const FrameDef kFrames[] = {
    {"COMM", "Commentaire", 12},
    {"USLT", "Parole", 12},
    {"TIT2", "Titre chanson", 14},
    {"TALB", "Album", 14},
    {"TRCK", "Piste", 14},
    {"TYER", "Année", 14},
    {"TPE1", "Artiste", 14},
    {"TOPE", "Original", 14},
    {"TCOM", "Compositeur", 14},
    {"TENC", "Encode", 14},
    {"TLEN", "Durée", 14},
    {"TCON", "Genre", 14},
    {"TCOP", "Copyright", 14},
    {"TDEN", "Date encodage", 14},
    {"TDOR", "Date support original", 14},
    {"TDRC", "Date encodage-1", 14},
    {"TDRL", "Date première modification encodage", 14},
    {"TDTG", "Date du tag", 14},
    {"TEXT", "Parolier", 14},
    {"TIT1", "Sous genre chanson", 14},
    {"TIT3", "Sous titre chanson", 14},
    {"TKEY", "Clé initiale", 14},
    {"TLAN", "Langages des textes, paroles", 14},
    {"TMED", "Source du flux audio", 14},
    {"TOAL", "Album d'origine", 14},
    {"TOLY", "Parolier d'origine", 14},
    {"TPE2", "Artiste de l'album", 14},
    {"TPE3", "Chef d'orchestre", 14},
    {"TPE4", "Interprétation, remix ou modification", 14},
    {"TPOS", "Définir piste", 14},
    {"TSRC", "International Standard Recording Code", 14},
    {"TRSN", "Nom de la radio sur Internet", 14},
    {"TSSE", "Informations sur l'encodeur", 14},
    {"TXXX", "User defined text information frame", 16},
    {"WXXX", "Lien Tag URL", 16},
    {"APIC", "Image", 17},
    {"GEOB", "Objet encapsulé", 18},
    {"WCOM", "Information commercial", 22},
    {"WCOP", "Information légal / copyright", 22},
    {"WOAF", "Site officiel sur le fichier audio", 22},
    {"WOAR", "Site officiel de l'artiste", 22},
    {"WOAS", "Site officiel du titre", 22},
    {"WORS", "Page officiel station radio", 22},
    {"WPAY", "Paiement", 22},
    {"WPUB", "Site officiel de publication", 22},
};

// Identifiers packed into one number (upper-cased ASCII), so the lookups of the frame loop cost no
// allocation; 0 when the text is not 4 ASCII characters.
constexpr quint32 packId(const char *id)
{
    return (quint32(quint8(id[0])) << 24) | (quint32(quint8(id[1])) << 16) | (quint32(quint8(id[2])) << 8)
        | quint32(quint8(id[3]));
}

quint32 packId(QStringView id)
{
    if (id.size() < 4)
        return 0;
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        char16_t c = id[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
        if (c > 0x7F)
            return 0;
        v = (v << 8) | c;
    }
    return v;
}

const FrameDef *findDef(QStringView id)
{
    const quint32 key = packId(id);
    if (!key)
        return nullptr;
    for (const FrameDef &d : kFrames)
        if (key == packId(d.id))
            return &d;
    return nullptr;
}

// The principal frames, in the order of ID3v2_CLS::principal_.
const char *const kPrincipal[6] = {"TPE1", "TALB", "TIT2", "TRCK", "TYER", "TCON"};

int principalIndex(const QString &name)
{
    if (name.size() != 4)
        return -1;
    const quint32 key = (quint32(name[0].unicode()) << 24) | (quint32(name[1].unicode()) << 16)
        | (quint32(name[2].unicode()) << 8) | quint32(name[3].unicode());
    for (int i = 0; i < 6; ++i)
        if (key == packId(kPrincipal[i]))
            return i;
    return -1;
}

void beep()
{
    if (Prompter *p = services().prompter)
        p->beep();
}

quint32 be32(const char *p)
{
    return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) | (quint32(quint8(p[2])) << 8)
        | quint32(quint8(p[3]));
}

bool syncsafeOk(const char *p)
{
    return !((p[0] | p[1] | p[2] | p[3]) & 0x80);
}

quint32 syncsafe(const char *p)
{
    return (quint32(quint8(p[0]) & 0x7F) << 21) | (quint32(quint8(p[1]) & 0x7F) << 14)
        | (quint32(quint8(p[2]) & 0x7F) << 7) | quint32(quint8(p[3]) & 0x7F);
}

// The loose identifier test of the frame loop: the first character 'A' or later, the last '0' or later.
bool idAccepted(const char *p)
{
    return quint8(p[0]) > 64 && quint8(p[3]) > 47;
}

// A well-formed identifier: four upper-case letters or digits.
bool idStrict(const char *p)
{
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool isUtf16(int enc)
{
    return enc == 1 || enc == 2;
}

// Splits at the first terminator of the encoding (two NULs at an even offset for UTF-16).
// Returns false when there is none.
bool splitTerminated(QByteArrayView rest, int enc, QByteArrayView &first, QByteArrayView &second)
{
    if (isUtf16(enc)) {
        for (qsizetype i = 0; i + 1 < rest.size(); i += 2) {
            if (rest[i] == 0 && rest[i + 1] == 0) {
                first = rest.first(i);
                second = rest.sliced(i + 2);
                return true;
            }
        }
        // A single NUL written where two belong: an empty description.
        if (!rest.isEmpty() && rest[0] == 0) {
            first = {};
            second = rest.sliced(1);
            return true;
        }
        return false;
    }
    const qsizetype i = rest.indexOf('\0');
    if (i < 0)
        return false;
    first = rest.first(i);
    second = rest.sliced(i + 1);
    return true;
}

// MIME types and file names before a NUL: single-byte text.
QString latin(QByteArrayView b)
{
    return QString::fromLatin1(b.data(), b.size());
}

// The MIME type that follows the encoding byte of a picture or object frame; an empty type stands for
// `empty`. Returns the position after its terminator, or -1 when it has none.
qsizetype frameMime(QByteArrayView d, const QString &empty, QString &mime)
{
    if (d[1] == 0) {
        mime = empty;
        return 2;
    }
    const qsizetype z = d.indexOf('\0', 1);
    if (z < 0)
        return -1;
    mime = latin(d.sliced(1, z - 1));
    return z + 1;
}

bool allNul(QByteArrayView b)
{
    for (char c : b)
        if (c != 0)
            return false;
    return true;
}

} // namespace

Id3v2Settings Id3v2Settings::current()
{
    // Listings ask for every file: the values are read again only when the configuration changed.
    static Id3v2Settings cached;
    static quint64 cachedGeneration = ~quint64(0);
    Configuration &c = config();
    if (c.generation() == cachedGeneration)
        return cached;
    Id3v2Settings s;
    if (c.has(u"Frame_Language_Default")) {
        const QString l = trimBlanks(c.text(u"Frame_Language_Default")).toLower();
        if (l.size() == 3)
            s.frameLanguageDefault = l;
    }
    if (c.has(u"TCON_ValueNumeric_Read"))
        s.tconValueNumericRead = c.flag(u"TCON_ValueNumeric_Read");
    if (c.has(u"APIC_Type_Default")) {
        const qint64 t = c.number(u"APIC_Type_Default");
        if (t >= 0 && t <= 20)
            s.apicTypeDefault = int(t);
    }
    if (c.has(u"Gen_MsgBoxDisplay_AccesInFile"))
        s.msgBoxDisplayAccesInFile = c.flag(u"Gen_MsgBoxDisplay_AccesInFile");
    cached = s;
    cachedGeneration = c.generation();
    return s;
}

int id3v2FrameFamily(QStringView id)
{
    const FrameDef *d = findDef(id);
    return d ? d->family : 0;
}

QString id3v2FrameLabel(QStringView id)
{
    const FrameDef *d = findDef(id);
    return d ? QString::fromUtf8(d->label) : id.toString();
}

QStringList id3v2FrameTableEntries()
{
    QStringList l;
    for (const FrameDef &d : kFrames)
        l << QString::fromLatin1(d.id) + QStringLiteral(" - ") + QString::fromUtf8(d.label);
    return l;
}

const QStringList &id3v2PictureTypes()
{
    static const QStringList t = {
        QStringLiteral("<Autre>"), QStringLiteral("Icone 32x32"), QStringLiteral("Autre icone"),
        QStringLiteral("Couverture (face)"), QStringLiteral("Couverture (dos)"), QStringLiteral("Page du livret"),
        QStringLiteral("Etiquette du média"), QStringLiteral("Artiste principal"), QStringLiteral("Artiste"),
        QStringLiteral("Chef d'orchestre"), QStringLiteral("Groupe"), QStringLiteral("Compositeur"),
        QStringLiteral("Parolier"), QStringLiteral("Lieu d'enregistrement"),
        QStringLiteral("Pendant l'enregistrement"), QStringLiteral("Sur scène"),
        QStringLiteral("Capture d'écran vidéo"), QStringLiteral("A bright coloured fish"),
        QStringLiteral("Illustration"), QStringLiteral("Logo type du groupe"),
        QStringLiteral("Logo type de l'éditeur"),
    };
    return t;
}

QByteArray id3v2Resync(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        if (quint8(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0)
            ++i;
    }
    return out;
}

namespace {
// UTF-16 text, possibly several strings separated by two NULs, each with an optional byte-order mark.
QString decodeUtf16(QByteArrayView b, bool bigEndian)
{
    if (b.isEmpty())
        return {};
    // An odd count with a NUL in front is what remains of a terminator written as one NUL.
    if ((b.size() & 1) && b[0] == 0)
        b = b.sliced(1);
    QString out;
    out.reserve(b.size() / 2);
    bool segmentStart = true;
    for (qsizetype i = 0; i + 1 < b.size(); i += 2) {
        const quint8 x = quint8(b[i]), y = quint8(b[i + 1]);
        if (segmentStart) {
            segmentStart = false;
            if (x == 0xFF && y == 0xFE) {
                bigEndian = false;
                continue;
            }
            if (x == 0xFE && y == 0xFF) {
                bigEndian = true;
                continue;
            }
        }
        const char16_t u = bigEndian ? char16_t((x << 8) | y) : char16_t((y << 8) | x);
        out.append(QChar(u));
        if (u == 0)
            segmentStart = true;
    }
    // The final terminator is not part of the text.
    if (out.endsWith(QChar(0)))
        out.chop(1);
    return out;
}
} // namespace

QString decodeId3v2Text(QByteArrayView bytes, int encoding)
{
    switch (encoding) {
    case 1: return decodeUtf16(bytes, false);
    case 2: return decodeUtf16(bytes, true);
    case 3: return QString::fromUtf8(bytes.data(), bytes.size());
    default: return decodeCp1252(bytes);
    }
}

// ---------------------------------------------------------------------------------------------------------

// Reads the file in blocks and keeps the last block, so the frame loop and the padding scan cost one
// read per block rather than one per frame or per byte.
struct ID3v2_CLS::Loader {
    TagSource &src;
    qint64 fileLen;
    QByteArray &buf;
    qint64 bufStart = 0;
    int error = 0;

    Loader(TagSource &s, QByteArray &buffer) : src(s), fileLen(s.size()), buf(buffer) { buf.resize(0); }

    // n bytes at off, or nullptr when the file does not hold them all (or a read failed: error set).
    const char *need(qint64 off, qint64 n)
    {
        if (off < 0 || n < 0 || off > fileLen || n > fileLen - off)
            return nullptr;
        if (off >= bufStart && off + n <= bufStart + buf.size())
            return buf.constData() + (off - bufStart);
        const qint64 want = std::min(std::max(n, kBlock), fileLen - off);
        buf.resize(want);
        const qint64 r = src.readAt(off, buf.data(), want);
        if (r < 0) {
            error = src.error() ? src.error() : 57;
            buf.resize(0);
            return nullptr;
        }
        buf.resize(r);
        bufStart = off;
        return r >= n ? buf.constData() : nullptr;
    }

    bool read(qint64 off, qint64 n, QByteArray &out)
    {
        if (n <= kBlock) {
            const char *p = need(off, n);
            if (!p)
                return false;
            out = QByteArray(p, n);
            return true;
        }
        if (off < 0 || n > fileLen - off)
            return false;
        out.resize(n);
        const qint64 r = src.readAt(off, out.data(), n);
        if (r != n) {
            if (r < 0)
                error = src.error() ? src.error() : 57;
            out.clear();
            return false;
        }
        return true;
    }
};

ID3v2_CLS::ID3v2_CLS() : settings_(Id3v2Settings::current()) {}
ID3v2_CLS::~ID3v2_CLS() = default;

void ID3v2_CLS::reset()
{
    errors_.clear();
    headerValid_ = false;
    headerIdentifier_.clear();
    versionMaj_ = versionMin_ = headerFlag_ = 0;
    headerSize_ = 0;
    framesUnparsed_ = false;
    rawTag_.clear();
    frames_.clear();
    for (int i = 0; i < 6; ++i) {
        principal_[i].clear();
        principalPresent_[i] = false;
    }
    principalCount_ = 0;
    comment_.clear();
    commentLang_.clear();
    commentDesc_.clear();
    parole_.clear();
    paroleLang_.clear();
    paroleDesc_.clear();
    url_.clear();
    urlDesc_.clear();
    imageIndex_.clear();
    textMarker_ = commentMarker_ = QChar(0);
    spaceLen_ = 0;
    firstPadding_ = 0;
    stop_ = false;
    memory_.clear();
    fromMemory_ = false;
}

void ID3v2_CLS::setFullFileName(const QString &path)
{
    FileTagSource f(path);
    load(f, path);
}

void ID3v2_CLS::loadBytes(const QByteArray &bytes, const QString &path)
{
    MemoryTagSource m(bytes);
    load(m, path);
    memory_ = bytes;
    fromMemory_ = true;
}

void ID3v2_CLS::noteLoadError(int code, const QString &step, bool critical)
{
    const QString desc = errorDescription(code);
    const bool access = code == 52 || code == 53 || code == 70 || code == 75 || code == 76;
    if (access && !settings_.msgBoxDisplayAccesInFile) {
        errors_ = QStringLiteral("\n") + fullFileName_ + QStringLiteral("\tAccès impossible au fichier/")
            + QString::number(code) + QStringLiteral(":") + desc;
        return;
    }
    const QString detail = QStringLiteral("Fichier : ") + fullFileName_ + QStringLiteral("\nErreur n°")
        + QString::number(code) + QStringLiteral("\nDescription : ") + desc + QStringLiteral(".");
    const bool crit = critical || !access;
    standardMessage(QStringLiteral("HeaderAndFrames_Load"), step, detail, crit ? Box::Critical : Box::Exclamation,
                    QStringLiteral("Lecture impossible"), crit ? QStringLiteral("ID3v2") : QString());
}

void ID3v2_CLS::load(TagSource &source, const QString &path)
{
    reset();
    fullFileName_ = path;
    frameModified_ = false;
    if (source.error()) {
        noteLoadError(source.error(), QStringLiteral("Ouverture du fichier"), false);
        return;
    }
    Loader in(source, ioBuffer_);
    const char *first = in.need(0, 10);
    if (!first) {
        if (in.error)
            noteLoadError(in.error, QStringLiteral("Ouverture du fichier"), false);
        return;
    }
    char h[10];
    std::memcpy(h, first, 10);
    headerIdentifier_ = QString::fromLatin1(h, 3);
    versionMaj_ = quint8(h[3]);
    versionMin_ = quint8(h[4]);
    headerFlag_ = quint8(h[5]);
    const bool sizeOk = syncsafeOk(h + 6);
    headerSize_ = sizeOk ? qint64(syncsafe(h + 6))
                         : qint64(quint8(h[6])) * 128 * 128 * 128 + quint8(h[7]) * 128 * 128 + quint8(h[8]) * 128
            + quint8(h[9]);
    headerValid_ = std::memcmp(h, "ID3", 3) == 0 && versionMaj_ >= 2 && versionMaj_ <= 4 && sizeOk;
    if (!headerValid_)
        return;

    qint64 tagEnd = std::min<qint64>(10 + headerSize_, in.fileLen);

    if (versionMaj_ == 2) {
        // 6-byte frames are not parsed; the tag is kept whole so that a rewrite can carry it over.
        framesUnparsed_ = true;
        spaceLen_ = tagEnd - 10;
        if (!speedRead_ && !in.read(0, tagEnd, rawTag_) && in.error)
            noteLoadError(in.error, QStringLiteral("Lecture de la frame n°1"), false);
        return;
    }

    // Version 2.3 unsynchronises the whole tag: undo it once and read the frames from memory.
    std::unique_ptr<MemoryTagSource> resynced;
    std::unique_ptr<Loader> resyncedLoader;
    QByteArray resyncBuffer;
    Loader *r = &in;
    bool canDefer = true;
    if (versionMaj_ == 3 && (headerFlag_ & 0x80)) {
        QByteArray body;
        if (!in.read(10, tagEnd - 10, body)) {
            if (in.error)
                noteLoadError(in.error, QStringLiteral("Lecture de la frame n°1"), false);
            return;
        }
        QByteArray all = QByteArray(h, 10) + id3v2Resync(body);
        tagEnd = all.size();
        resynced = std::make_unique<MemoryTagSource>(all);
        resyncedLoader = std::make_unique<Loader>(*resynced, resyncBuffer);
        r = resyncedLoader.get();
        canDefer = false;
    }

    qint64 pos = 10;
    if (headerFlag_ & 0x40) {
        if (const char *e = r->need(10, 4)) {
            qint64 skip = -1;
            if (versionMaj_ == 3)
                skip = 4 + qint64(be32(e));
            else if (syncsafeOk(e))
                skip = syncsafe(e);
            if (skip >= 6 && 10 + skip <= tagEnd)
                pos = 10 + skip;
        }
    }

    // Where a frame of `size` data bytes starting at `at` would end lands well: on the tag end, on
    // padding, or on another frame header.
    auto landsWell = [&](qint64 at, qint64 size) {
        const qint64 end = at + 10 + size;
        if (end == tagEnd)
            return true;
        if (end > tagEnd)
            return false;
        const qint64 avail = std::min<qint64>(4, tagEnd - end);
        const char *p = r->need(end, avail);
        if (!p)
            return false;
        if (p[0] == 0)
            return true;
        return avail == 4 && idStrict(p);
    };

    while (pos < tagEnd && !stop_) {
        if (tagEnd - pos < 10) {
            if (!firstPadding_)
                firstPadding_ = int(frames_.size()) + 1;
            spaceLen_ += tagEnd - pos;
            break;
        }
        const char *block = r->need(pos, 10);
        if (!block) {
            if (r->error)
                noteLoadError(r->error, QStringLiteral("Lecture de la frame n°") + QString::number(frames_.size() + 1),
                              false);
            break;
        }
        // A copy: looking where a frame ends moves the loader's block.
        char p[10];
        std::memcpy(p, block, 10);
        if (!idAccepted(p)) {
            if (!firstPadding_)
                firstPadding_ = int(frames_.size()) + 1;
            if (speedRead_ && p[0] == 0) {
                // Padding runs to the end of the tag; a fast read does not fetch it to count it.
                spaceLen_ += tagEnd - pos;
                break;
            }
            ++spaceLen_;
            ++pos;
            continue;
        }
        Id3v2Frame f;
        f.position = pos + 1;
        f.name = QString::fromLatin1(p, 4);
        f.flags = QByteArray(p + 8, 2);
        const quint8 fmt = quint8(p[9]);
        const quint32 plain = be32(p + 4);
        qint64 size = plain;
        if (versionMaj_ == 4 && syncsafeOk(p + 4)) {
            const quint32 safe = syncsafe(p + 4);
            // 2.4 sizes are syncsafe; some writers stored plain sizes, which only the landing tells apart.
            if (safe != plain && !landsWell(pos, safe) && landsWell(pos, plain))
                size = plain;
            else
                size = safe;
        }
        const qint64 dataStart = pos + 10;
        if (size > tagEnd - dataStart) {
            // A frame that would run past the tag: the rest is not frames.
            if (!firstPadding_)
                firstPadding_ = int(frames_.size()) + 1;
            spaceLen_ += tagEnd - pos;
            break;
        }
        if (size == 0) {
            f.nullValue = true;
            f.note = QStringLiteral("?") + f.name + QStringLiteral(":Valeur nulle?");
        } else {
            f.storedSize = quint32(size);
            f.dataOffset = dataStart;
            if (versionMaj_ == 4) {
                const bool opaque = fmt & 0x0C; // compressed or encrypted: kept as stored
                f.unsyncData = !opaque && ((fmt & 0x02) || (headerFlag_ & 0x80));
                f.lengthIndicator = !opaque && (fmt & 0x01);
            }
            const int fam = id3v2FrameFamily(f.name);
            const bool needed = fam == Id3v2Family::Text || fam == Id3v2Family::UserText || f.name == QLatin1String("COMM");
            if (speedRead_ && canDefer && principalIndex(f.name) < 0 && (!needed || size > kDeferAbove)) {
                f.deferred = true;
                f.size = quint32(size - (f.lengthIndicator ? 4 : 0));
                f.valid = true;
            } else {
                if (!r->read(dataStart, size, f.data)) {
                    if (r->error)
                        noteLoadError(r->error,
                                      QStringLiteral("Lecture de la frame n°") + QString::number(frames_.size() + 1),
                                      false);
                    break;
                }
                if (f.unsyncData)
                    f.data = id3v2Resync(f.data);
                if (f.lengthIndicator)
                    f.data.remove(0, std::min<qsizetype>(4, f.data.size()));
                f.size = quint32(f.data.size());
                f.valid = true;
            }
            if (f.unsyncData || f.lengthIndicator)
                f.flags[1] = char(quint8(f.flags[1]) & ~0x03);
        }
        pos = dataStart + size;
        frames_.push_back(std::move(f));
        principalStep(frames_.back(), true);
        if (speedRead_ && principalCount_ >= 6)
            stop_ = true;
    }
}

void ID3v2_CLS::materialize(Id3v2Frame &f) const
{
    if (!f.deferred)
        return;
    f.deferred = false;
    std::unique_ptr<TagSource> src;
    if (fromMemory_)
        src = std::make_unique<MemoryTagSource>(memory_);
    else
        src = std::make_unique<FileTagSource>(fullFileName_);
    QByteArray d;
    if (!src->error() && f.storedSize <= src->size() && f.dataOffset <= src->size() - f.storedSize) {
        d.resize(f.storedSize);
        if (src->readAt(f.dataOffset, d.data(), f.storedSize) != qint64(f.storedSize))
            d.clear();
    }
    if (f.unsyncData)
        d = id3v2Resync(d);
    if (f.lengthIndicator)
        d.remove(0, std::min<qsizetype>(4, d.size()));
    f.data = d;
    f.size = quint32(d.size());
    f.valid = !d.isEmpty();
    if (f.valid)
        f.valid = decode(f).value(2) == QLatin1String("1");
}

QStringList ID3v2_CLS::decode(const Id3v2Frame &f) const
{
    const int fam = id3v2FrameFamily(f.name);
    QStringList v{QString::number(fam), f.name, QString(), QStringLiteral("0")};
    const QByteArrayView d(f.data);
    bool ok = f.valid && !f.nullValue;
    auto encChar = [&] { return QString(QChar(quint8(d[0]))); };
    const int enc = d.isEmpty() ? 0 : quint8(d[0]);
    // A NUL that ends a text is its terminator (both versions say so, and common taggers write one):
    // it is not part of the value.
    auto txt = [&](QByteArrayView b, int e) {
        QString s = decodeId3v2Text(b, e);
        if (s.endsWith(QChar(0)))
            s.chop(1);
        return s;
    };
    switch (fam) {
    case Id3v2Family::CommentLyrics: {
        QString lang, desc, text;
        if (ok && d.size() > 4) {
            QByteArrayView a, b;
            if (splitTerminated(d.sliced(4), enc, a, b)) {
                lang = latin(d.sliced(1, 3));
                desc = txt(a, enc);
                text = txt(b, enc);
                if (isUtf16(enc))
                    commentMarker_ = QChar(1);
            } else {
                ok = false;
            }
        } else {
            ok = false;
        }
        v << (d.isEmpty() ? QString() : encChar()) << lang << desc << text;
        break;
    }
    case Id3v2Family::Text:
        if (ok && d.size() > 1) {
            v << encChar() << txt(d.sliced(1), enc);
            if (isUtf16(enc))
                textMarker_ = QChar(1);
        } else {
            ok = false;
            v << QString() << QString();
        }
        break;
    case Id3v2Family::UserText: {
        QString desc, value;
        QByteArrayView a, b;
        if (ok && d.size() > 1 && splitTerminated(d.sliced(1), enc, a, b)) {
            desc = txt(a, enc);
            // A link is single-byte text whatever the encoding of its description.
            value = f.name == QLatin1String("WXXX") ? txt(b, 0) : txt(b, enc);
        } else {
            ok = false;
        }
        v << (d.isEmpty() ? QString() : encChar()) << desc << value;
        break;
    }
    case Id3v2Family::Picture: {
        QString mime, type, desc, data;
        if (ok && d.size() > 4) {
            const qsizetype p = frameMime(d, QStringLiteral("image/"), mime);
            ok = p > 0;
            QByteArrayView a, b;
            if (ok && p < d.size() && splitTerminated(d.sliced(p + 1), enc, a, b)) {
                type = QString(QChar(quint8(d[p])));
                desc = txt(a, enc);
                if (allNul(b))
                    ok = false;
                else
                    data = latin(b);
            } else {
                ok = false;
            }
        } else {
            ok = false;
        }
        v << (d.isEmpty() ? QString() : encChar()) << mime << type << desc << data;
        break;
    }
    case Id3v2Family::Object: {
        QString mime, file, desc, object;
        if (ok && d.size() > 3) {
            const qsizetype p = frameMime(d, QStringLiteral("A"), mime);
            ok = p > 0;
            QByteArrayView fn, rest, a, b;
            if (ok && p <= d.size() && splitTerminated(d.sliced(p), enc, fn, rest)
                && splitTerminated(rest, enc, a, b)) {
                file = txt(fn, enc);
                desc = txt(a, enc);
                object = latin(b);
            } else {
                ok = false;
            }
        }  else {
            ok = false;
        }
        v << (d.isEmpty() ? QString() : encChar()) << mime << file << desc << object;
        break;
    }
    case Id3v2Family::Url:
        if (ok && d.size() > 1)
            v << txt(d, 0);
        else {
            ok = false;
            v << QString();
        }
        break;
    default:
        break;
    }
    v[2] = ok ? QStringLiteral("1") : QStringLiteral("0");
    return v;
}

namespace {
int mainIndexOf(int family)
{
    switch (family) {
    case 12: return 7;
    case 14: return 5;
    case 16: return 6;
    case 17: case 18: return 8;
    case 22: return 4;
    default: return -1;
    }
}
int subKeyIndexOf(int family)
{
    switch (family) {
    case 12: case 16: return 5;
    case 17: case 18: return 6;
    default: return -1;
    }
}
} // namespace

void ID3v2_CLS::principalStep(Id3v2Frame &f, bool duringLoad)
{
    if (duringLoad && f.deferred)
        return;
    QString value;
    if (!f.nullValue && f.valid) {
        const int fam = id3v2FrameFamily(f.name);
        if (fam == Id3v2Family::Text) {
            // The frame loop's common case, without building the value list.
            f.valid = f.data.size() > 1;
            if (f.valid) {
                const int enc = quint8(f.data[0]);
                value = decodeId3v2Text(QByteArrayView(f.data).sliced(1), enc);
                if (value.endsWith(QChar(0)))
                    value.chop(1);
                if (isUtf16(enc))
                    textMarker_ = QChar(1);
            } else {
                f.note = QStringLiteral("?") + f.name + QStringLiteral(":Format de valeur(s) non correct?");
            }
        } else {
            const QStringList v = decode(f);
            f.valid = v.value(2) == QLatin1String("1");
            const int mi = mainIndexOf(fam);
            if (mi >= 0)
                value = v.value(mi);
        }
    }
    const int pi = principalIndex(f.name);
    if (pi < 0 || (duringLoad && principalCount_ >= 6))
        return;
    principal_[pi] = value;
    principalPresent_[pi] = true;
    ++principalCount_;
}

bool ID3v2_CLS::inRange(int k) const
{
    if (k >= 1 && k <= int(frames_.size()))
        return true;
    beep();
    return false;
}

const Id3v2Frame *ID3v2_CLS::frame(int k) const
{
    if (k < 1 || k > int(frames_.size()))
        return nullptr;
    Id3v2Frame &f = frames_[size_t(k - 1)];
    materialize(f);
    return &f;
}

QByteArray ID3v2_CLS::FrameX_Data(int k) const
{
    return inRange(k) ? frame(k)->data : QByteArray();
}

QString ID3v2_CLS::FrameX_DataPrincipal(int k) const
{
    if (!inRange(k))
        return {};
    const Id3v2Frame *f = frame(k);
    return decode(*f).value(mainIndexOf(id3v2FrameFamily(f->name)));
}

QString ID3v2_CLS::FrameX_DataMultiple_Value(int k) const
{
    if (!inRange(k))
        return {};
    const Id3v2Frame *f = frame(k);
    return decode(*f).value(subKeyIndexOf(id3v2FrameFamily(f->name)));
}

QByteArray ID3v2_CLS::FrameX_Flags(int k) const
{
    return inRange(k) ? frames_[size_t(k - 1)].flags : QByteArray();
}

QString ID3v2_CLS::FrameX_Name(int k) const
{
    return inRange(k) ? frames_[size_t(k - 1)].name : QString();
}

qint64 ID3v2_CLS::FrameX_Position(int k) const
{
    return inRange(k) ? frames_[size_t(k - 1)].position : 0;
}

int ID3v2_CLS::FrameX_TextEncoding(int k) const
{
    if (!inRange(k))
        return 0;
    const QString name = frames_[size_t(k - 1)].name;
    const int fam = id3v2FrameFamily(name);
    if (fam == Id3v2Family::Url || fam == Id3v2Family::Unknown)
        return -1;
    for (int i = 1; i <= int(frames_.size()); ++i) {
        if (frames_[size_t(i - 1)].name != name)
            continue;
        const Id3v2Frame *f = frame(i);
        if (f->valid)
            return f->data.isEmpty() ? -1 : int(quint8(f->data[0]));
    }
    return -1;
}

qint64 ID3v2_CLS::FrameX_SizeData(int k) const
{
    return inRange(k) ? frame(k)->size : 0;
}

bool ID3v2_CLS::FrameX_Valide(int k) const
{
    return inRange(k) ? frame(k)->valid : false;
}

QString ID3v2_CLS::FrameX_Null_Comment(int k) const
{
    return inRange(k) ? frames_[size_t(k - 1)].note : QString();
}

int ID3v2_CLS::findFrame(const QString &key, bool acceptInvalid) const
{
    const QString name = key.left(4);
    const bool hasSub = key.size() > 4 && key.at(4) == u'\\';
    const QString sub = hasSub ? key.mid(5) : QString();
    for (int k = 1; k <= int(frames_.size()); ++k) {
        if (frames_[size_t(k - 1)].name != name)
            continue;
        const Id3v2Frame *f = frame(k);
        if (!acceptInvalid && !f->valid)
            continue;
        const int si = subKeyIndexOf(id3v2FrameFamily(name));
        if (hasSub && si >= 0) {
            const QStringList v = decode(*f);
            if (v.value(si) != sub)
                continue;
        }
        return k;
    }
    return 0;
}

QStringList ID3v2_CLS::ID_Data_Get(const QString &key, int &frameNumber, int *mainIndex) const
{
    if (mainIndex)
        *mainIndex = -1;
    int k = frameNumber;
    if (k > 0) {
        if (!inRange(k)) {
            frameNumber = 0;
            return {};
        }
    } else {
        k = findFrame(key, false);
    }
    frameNumber = k;
    if (k <= 0)
        return {};
    const Id3v2Frame *f = frame(k);
    if (mainIndex)
        *mainIndex = mainIndexOf(id3v2FrameFamily(f->name));
    return decode(*f);
}

QString ID3v2_CLS::firstValue(QStringView id) const
{
    const int k = findFrame(id.toString(), false);
    if (k <= 0)
        return {};
    const Id3v2Frame *f = frame(k);
    return decode(*f).value(mainIndexOf(id3v2FrameFamily(f->name)));
}

void ID3v2_CLS::readCommentLike(bool lyrics)
{
    const QString id = lyrics ? QStringLiteral("USLT") : QStringLiteral("COMM");
    const QString lang = settings_.frameLanguageDefault;
    int k = findFrame(id + u'\\' + lang, false);
    if (k <= 0 && lang != QLatin1String("eng"))
        k = findFrame(id + QStringLiteral("\\eng"), false);
    if (k <= 0)
        k = findFrame(id, false);
    QString &text = lyrics ? parole_ : comment_;
    if (k <= 0) {
        text.clear();
        return;
    }
    const QStringList v = decode(*frame(k));
    (lyrics ? paroleLang_ : commentLang_) = v.value(5);
    (lyrics ? paroleDesc_ : commentDesc_) = v.value(6);
    text = v.value(7);
}

QString ID3v2_CLS::Comment()
{
    readCommentLike(false);
    return comment_;
}

QString ID3v2_CLS::Parole()
{
    readCommentLike(true);
    return parole_;
}

QString ID3v2_CLS::Url()
{
    const int k = findFrame(QStringLiteral("WXXX"), false);
    if (k <= 0) {
        url_.clear();
        return url_;
    }
    const QStringList v = decode(*frame(k));
    urlDesc_ = v.value(5);
    url_ = v.value(6);
    return url_;
}

QString ID3v2_CLS::Genre() const
{
    const QString raw = principal_[5];
    const QString t = trimBlanks(raw);
    if (!settings_.tconValueNumericRead)
        return raw;
    auto canonical = [](const QString &s, qint64 &value) {
        // Only a text that starts like a number can be written back the same (most genres are words).
        if (s.isEmpty() || !(s[0].isDigit() || s[0] == u'-'))
            return false;
        const double d = basicVal(s);
        if (numberText(d) != s)
            return false;
        value = roundHalfEven(d);
        return true;
    };
    qint64 v = -1;
    bool found = canonical(t, v);
    if (!found && t.size() > 2 && t.startsWith(u'(') && t.endsWith(u')'))
        found = canonical(t.mid(1, t.size() - 2), v);
    if (found && v >= 0 && v < kGenreCount)
        return genreName(int(v));
    return raw;
}

QString ID3v2_CLS::Header_VersionSTR() const
{
    if (!headerValid_)
        return {};
    return QStringLiteral("ID3v2.") + QString::number(versionMaj_) + u'.' + QString::number(versionMin_);
}

qint64 ID3v2_CLS::tagTotalLength() const
{
    if (!headerValid_)
        return 0;
    return 10 + headerSize_ + ((versionMaj_ == 4 && (headerFlag_ & 0x10)) ? 10 : 0);
}

QByteArray ID3v2_CLS::Image_Get(int *encoding, QString *mime, int &pictureType, QString *description,
                                int &frameNumber)
{
    const int wanted = pictureType < 0 ? settings_.apicTypeDefault : pictureType;
    const QString typeKey = QStringLiteral("APIC\\") + QChar(char16_t(wanted & 0xFF));
    int k = (wanted >= 0 && wanted <= 255) ? findFrame(typeKey, false) : 0;
    if (k <= 0)
        k = findFrame(QStringLiteral("APIC"), false);
    imageIndex_.clear();
    if (k <= 0) {
        if (encoding)
            *encoding = 0;
        if (mime)
            mime->clear();
        if (description)
            description->clear();
        pictureType = -1;
        frameNumber = -1;
        return {};
    }
    for (int i = 1; i <= int(frames_.size()) && int(imageIndex_.size()) < kMaxPictures; ++i)
        if (frames_[size_t(i - 1)].name == QLatin1String("APIC") && frame(i)->valid)
            imageIndex_.push_back(i);
    const QStringList v = decode(*frame(k));
    if (encoding)
        *encoding = v.value(4).isEmpty() ? 0 : v.value(4).at(0).unicode();
    if (mime)
        *mime = v.value(5);
    pictureType = v.value(6).isEmpty() ? 0 : v.value(6).at(0).unicode();
    if (description)
        *description = v.value(7);
    frameNumber = k;
    return v.value(8).toLatin1();
}

int ID3v2_CLS::Image_TabIndexFrame_Index(int frameNumber) const
{
    const auto it = std::find(imageIndex_.begin(), imageIndex_.end(), frameNumber);
    return it == imageIndex_.end() ? -2 : int(it - imageIndex_.begin()) + 1;
}

int ID3v2_CLS::Image_IndexFrame_Next(int frameNumber) const
{
    if (imageIndex_.size() < 2)
        return -2;
    const auto it = std::find(imageIndex_.begin(), imageIndex_.end(), frameNumber);
    if (it == imageIndex_.end() || it + 1 == imageIndex_.end())
        return imageIndex_.front();
    return *(it + 1);
}

void ID3v2_CLS::fillTagInfo(TagInfo &info, bool full)
{
    info.title = Titre();
    info.artist = Artiste();
    info.album = Album();
    info.year = Annee();
    info.genre = Genre();
    info.track = Piste();
    info.comment = Comment();
    info.commentLang = Comment_Lang();
    if (!full)
        return;
    info.lyrics = Parole();
    info.lyricsLang = Parole_Lang();
    info.composer = Compositeur();
    info.originalArtist = Original();
    info.copyright = Copyright();
    info.url = Url();
    info.urlDescription = Url_Description();
    info.encodedBy = Encode();
    int type = -1, number = -1, enc = 0;
    info.picture = Image_Get(&enc, &info.pictureMime, type, &info.pictureDescription, number);
    info.pictureType = number > 0 ? type : -1;
}

} // namespace au

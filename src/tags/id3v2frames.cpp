/*
 * Maps ID3v2 frame identifiers to a family number and a label through a fixed table, and converts
 * a frame's data to and from a value list. decodeId3v2Frame produces a list whose first four
 * entries are the family, the name, "1" or "0" for a successful decode, and "0"; the family's
 * fields follow from index 4, with the encoding byte first for every family except links.
 * buildId3v2FrameData reads the same positions back into bytes, so a decoded list can be edited
 * and rebuilt. Text uses encoding 0 (CP-1252, also for unknown bytes), 1 (UTF-16 with byte-order
 * mark), 2 (UTF-16 big-endian) or 3 (UTF-8).
 */
#include "tags/id3v2frames.h"

#include "base/cp1252.h"

namespace au {

namespace {

// One known identifier, its display label and the family number that selects its data layout.
struct FrameDef {
    const char *id;
    const char *label;
    int family;
};

// Searched linearly by findDef; this order is also the order id3v2FrameTableEntries lists.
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
    {"TDRC", "Date d'enregistrement", 14},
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
    // Big-endian packing of the first four bytes, e.g. "TIT2" gives 0x54495432; no upper-casing
    // here, so table entries must already be upper case.
    return (quint32(quint8(id[0])) << 24) | (quint32(quint8(id[1])) << 16) | (quint32(quint8(id[2])) << 8)
        | quint32(quint8(id[3]));
}

quint32 packId(QStringView id)
{
    // Only the first four characters count, so a key such as "COMM\eng" packs the same as "COMM".
    if (id.size() < 4)
        return 0;
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        char16_t c = id[i].unicode();
        // Lower-case letters fold to upper, so "tit2" finds the "TIT2" entry.
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
        if (c > 0x7F)
            return 0;
        v = (v << 8) | c;
    }
    return v;
}

// The table entry for an identifier, or nullptr when it is not 4 ASCII characters or is not in the
// table.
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

} // namespace

int id3v2FrameFamily(QStringView id)
{
    const FrameDef *d = findDef(id);
    // Unknown identifiers get family 0, which no decode or build case handles.
    return d ? d->family : 0;
}

QString id3v2FrameLabel(QStringView id)
{
    const FrameDef *d = findDef(id);
    // An unknown identifier is its own label.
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
    // Indexed by the picture type byte: 21 names for types 0 to 20.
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

// Position in a decoded value list of the family's main value, e.g. 5 for a text frame (encoding
// at 4, text at 5); -1 for a family with no layout.
int id3v2MainIndex(int family)
{
    switch (family) {
    case Id3v2Family::CommentLyrics: return 7;
    case Id3v2Family::Text: return 5;
    case Id3v2Family::UserText: return 6;
    case Id3v2Family::Picture: case Id3v2Family::Object: return 8;
    case Id3v2Family::Url: return 4;
    default: return -1;
    }
}

// Position of the field that tells apart frames of one name: language (comment/lyrics),
// description (user text), picture type or object file name.
int id3v2SubKeyIndex(int family)
{
    switch (family) {
    case Id3v2Family::CommentLyrics: case Id3v2Family::UserText: return 5;
    case Id3v2Family::Picture: case Id3v2Family::Object: return 6;
    default: return -1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Text encodings.

namespace {

bool isUtf16(int enc)
{
    return enc == 1 || enc == 2;
}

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
    // A byte-order mark is looked for only at the start and after each NUL character; the byte
    // order it sets stays for the rest of the data.
    bool segmentStart = true;
    // A last odd byte is dropped.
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
        // Inner NULs stay in the text as separators between strings; e.g. FF FE 41 00 00 00 skips
        // the mark, gives 'A', then NUL, and the final chop leaves "A".
        if (u == 0)
            segmentStart = true;
    }
    // The final terminator is not part of the text.
    if (out.endsWith(QChar(0)))
        out.chop(1);
    return out;
}

// Two bytes per UTF-16 code unit, with neither a byte-order mark nor a terminator.
QByteArray encodeUtf16(QStringView text, bool bigEndian)
{
    QByteArray b;
    b.reserve(text.size() * 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        b += bigEndian ? hi : lo;
        b += bigEndian ? lo : hi;
    }
    return b;
}

// A field's text: a NUL that ends it is its terminator (both versions say so, and common taggers write
// one), not part of the value.
QString fieldText(QByteArrayView b, int enc)
{
    QString s = decodeId3v2Text(b, enc);
    if (s.endsWith(QChar(0)))
        s.chop(1);
    return s;
}

// Splits at the first terminator of the encoding (two NULs at an even offset for UTF-16).
// Returns false when there is none.
bool splitTerminated(QByteArrayView rest, int enc, QByteArrayView &first, QByteArrayView &second)
{
    if (isUtf16(enc)) {
        // Only even offsets are tried, so a zero high byte followed by a zero low byte across two
        // code units is not taken: in 41 00 00 01 the zeros at offsets 1 and 2 are skipped.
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
    // Single-byte encodings end a field at the first NUL.
    const qsizetype i = rest.indexOf('\0');
    if (i < 0)
        return false;
    first = rest.first(i);
    second = rest.sliced(i + 1);
    return true;
}

// MIME types, languages and binary fields: one character per byte.
QString latin(QByteArrayView b)
{
    // Every byte maps to one character from 0 to 255, so toLatin1 in the builders gives the bytes
    // back unchanged.
    return QString::fromLatin1(b.data(), b.size());
}

// The encoding byte of a value list, as its character; empty for data without one.
QString encodingField(QByteArrayView d)
{
    return d.isEmpty() ? QString() : QString(QChar(quint8(d[0])));
}

// The encoding byte a value list asks for: NUL when the field is empty.
int encodingOf(const QStringList &v)
{
    // A missing fifth entry or a character above 0xFF selects encoding 0.
    const QString f = v.value(4);
    if (f.isEmpty())
        return 0;
    const char16_t c = f[0].unicode();
    return c <= 0xFF ? c : 0;
}

// The text of a field followed by the terminator of its encoding.
QByteArray terminated(const QString &text, int enc)
{
    return encodeId3v2Text(text, enc) + id3v2Terminator(enc);
}

} // namespace

QString decodeId3v2Text(QByteArrayView bytes, int encoding)
{
    switch (encoding) {
    // Encoding 1 starts little-endian, but a mark in the data can switch the order.
    case 1: return decodeUtf16(bytes, false);
    case 2: return decodeUtf16(bytes, true);
    case 3: return QString::fromUtf8(bytes.data(), bytes.size());
    default: return decodeCp1252(bytes);
    }
}

QByteArray encodeId3v2Text(QStringView text, int encoding)
{
    switch (encoding) {
    // Encoding 1 is written with the mark FF FE and little-endian; encoding 2 big-endian with no
    // mark; no encoding gets a terminator here.
    case 1: return QByteArray("\xFF\xFE", 2) + encodeUtf16(text, false);
    case 2: return encodeUtf16(text, true);
    case 3: return text.toUtf8();
    default: return encodeCp1252(text);
    }
}

QByteArray id3v2Terminator(int encoding)
{
    return QByteArray(isUtf16(encoding) ? 2 : 1, '\0');
}

// ---------------------------------------------------------------------------------------------------------
// Text frames (family 14): encoding byte, text.

bool decodeId3v2TextData(QByteArrayView d, QString &value, bool *utf16)
{
    // Data that is only the encoding byte, or nothing, counts as unreadable and gives an empty
    // value.
    if (d.size() <= 1) {
        value.clear();
        return false;
    }
    const int enc = quint8(d[0]);
    value = fieldText(d.sliced(1), enc);
    if (utf16)
        *utf16 = isUtf16(enc);
    return true;
}

namespace {

bool decodeText(QByteArrayView d, bool ok, QStringList &v, Id3v2Utf16Seen &seen)
{
    QString text;
    bool utf16 = false;
    // Two entries are appended in every case, so the positions of the list stay fixed even when
    // decoding fails.
    if (ok && decodeId3v2TextData(d, text, &utf16)) {
        v << encodingField(d) << text;
        seen.text = seen.text || utf16;
        return true;
    }
    v << QString() << QString();
    return false;
}

QByteArray buildText(const QStringList &v)
{
    // The text follows the encoding byte without a terminator.
    const int enc = encodingOf(v);
    return QByteArray(1, char(enc)) + encodeId3v2Text(v.value(5), enc);
}

// ---------------------------------------------------------------------------------------------------------
// Comment and lyrics frames (family 12): encoding byte, language, short description (terminated), text.

bool decodeCommentLyrics(QByteArrayView d, bool ok, QStringList &v, Id3v2Utf16Seen &seen)
{
    const int enc = d.isEmpty() ? 0 : quint8(d[0]);
    QString lang, desc, text;
    QByteArrayView a, b;
    // More than 4 bytes are needed for the encoding byte and the 3-byte language; the description
    // is split off after them.
    if (ok && d.size() > 4 && splitTerminated(d.sliced(4), enc, a, b)) {
        lang = latin(d.sliced(1, 3));
        desc = fieldText(a, enc);
        text = fieldText(b, enc);
        seen.comment = seen.comment || isUtf16(enc);
    } else {
        ok = false;
    }
    // Four entries in every case, empty when the data could not be read.
    v << encodingField(d) << lang << desc << text;
    return ok;
}

QByteArray buildCommentLyrics(const QStringList &v, const QString &defaultLanguage, bool *languageReplaced)
{
    const int enc = encodingOf(v);
    // The language is lower-cased; any value that is not exactly 3 characters long is replaced by
    // the default and reported through languageReplaced.
    QString lang = v.value(5).toLower();
    if (lang.size() != 3) {
        lang = defaultLanguage;
        if (languageReplaced)
            *languageReplaced = true;
    }
    // leftJustified pads or truncates to 3 bytes, e.g. a default "en" is written as "en ".
    return QByteArray(1, char(enc)) + lang.toLatin1().leftJustified(3, ' ', true) + terminated(v.value(6), enc)
        + encodeId3v2Text(v.value(7), enc);
}

// ---------------------------------------------------------------------------------------------------------
// User-defined text and link frames (family 16, TXXX and WXXX): encoding byte, description (terminated),
// value. A link is single-byte text whatever the encoding of its description.

bool isUserLink(QStringView name)
{
    return name == QLatin1String("WXXX");
}

bool decodeUserText(QStringView name, QByteArrayView d, bool ok, QStringList &v)
{
    const int enc = d.isEmpty() ? 0 : quint8(d[0]);
    QString desc, value;
    QByteArrayView a, b;
    // The description starts right after the encoding byte, so at least 2 bytes are needed.
    if (ok && d.size() > 1 && splitTerminated(d.sliced(1), enc, a, b)) {
        desc = fieldText(a, enc);
        // A WXXX value is decoded as encoding 0 even when its description is UTF-16.
        value = fieldText(b, isUserLink(name) ? 0 : enc);
    } else {
        ok = false;
    }
    v << encodingField(d) << desc << value;
    return ok;
}

QByteArray buildUserText(QStringView name, const QStringList &v)
{
    const int enc = encodingOf(v);
    return QByteArray(1, char(enc)) + terminated(v.value(5), enc)
        + encodeId3v2Text(v.value(6), isUserLink(name) ? 0 : enc);
}

// ---------------------------------------------------------------------------------------------------------
// Link frames (family 22): the URL is the whole data, single-byte text.

bool decodeUrl(QByteArrayView d, bool ok, QStringList &v)
{
    // A link of a single byte counts as unreadable; otherwise all the data is the URL, with a
    // final NUL dropped.
    if (ok && d.size() > 1) {
        v << fieldText(d, 0);
        return true;
    }
    v << QString();
    return false;
}

QByteArray buildUrl(const QStringList &v)
{
    return encodeId3v2Text(v.value(4), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Picture frames (family 17): encoding byte, MIME type (NUL-terminated), picture type byte, description
// (terminated), picture data. Object frames (family 18): encoding byte, MIME type, file name and
// description (terminated), object.

// The MIME type that follows the encoding byte of a picture or object frame; an empty type stands for
// `empty`. Returns the position after its terminator, or -1 when it has none.
qsizetype frameMime(QByteArrayView d, const QString &empty, QString &mime)
{
    // Callers only pass data longer than 3 bytes, so d[1] exists. E.g. 00 "image/png" 00 gives z =
    // 10, the type "image/png" and the return value 11.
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

// True for an empty view as well, so empty picture data is refused too.
bool allNul(QByteArrayView b)
{
    for (char c : b)
        if (c != 0)
            return false;
    return true;
}

bool decodePicture(QByteArrayView d, bool ok, QStringList &v)
{
    const int enc = d.isEmpty() ? 0 : quint8(d[0]);
    QString mime, type, desc, data;
    if (ok && d.size() > 4) {
        const qsizetype p = frameMime(d, QStringLiteral("image/"), mime);
        ok = p > 0;
        QByteArrayView a, b;
        // p < d.size() guarantees the picture type byte at d[p]; the description starts after it.
        if (ok && p < d.size() && splitTerminated(d.sliced(p + 1), enc, a, b)) {
            type = QString(QChar(quint8(d[p])));
            desc = fieldText(a, enc);
            // Picture data made only of NULs is no picture.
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
    // Five entries in every case, empty when the data could not be read.
    v << encodingField(d) << mime << type << desc << data;
    return ok;
}

QByteArray buildPicture(const QStringList &v)
{
    const int enc = encodingOf(v);
    const QString type = v.value(6);
    // A type field that is not one character up to 0xFF is written as type 0.
    const char typeByte = type.size() == 1 && type[0].unicode() <= 0xFF ? char(type[0].unicode()) : '\0';
    // The MIME type is always single-byte with a single NUL; an empty one becomes a lone NUL,
    // which decodePicture reads back as "image/".
    return QByteArray(1, char(enc)) + v.value(5).toLatin1() + '\0' + typeByte + terminated(v.value(7), enc)
        + v.value(8).toLatin1();
}

bool decodeObject(QByteArrayView d, bool ok, QStringList &v)
{
    const int enc = d.isEmpty() ? 0 : quint8(d[0]);
    QString mime, file, desc, object;
    if (ok && d.size() > 3) {
        const qsizetype p = frameMime(d, QStringLiteral("A"), mime);
        ok = p > 0;
        QByteArrayView fn, rest, a, b;
        // Two terminated fields follow the MIME type, the file name then the description; the
        // rest, possibly empty, is the object.
        if (ok && p <= d.size() && splitTerminated(d.sliced(p), enc, fn, rest) && splitTerminated(rest, enc, a, b)) {
            file = fieldText(fn, enc);
            desc = fieldText(a, enc);
            object = latin(b);
        } else {
            ok = false;
        }
    } else {
        ok = false;
    }
    v << encodingField(d) << mime << file << desc << object;
    return ok;
}

QByteArray buildObject(const QStringList &v)
{
    const int enc = encodingOf(v);
    return QByteArray(1, char(enc)) + v.value(5).toLatin1() + '\0' + terminated(v.value(6), enc)
        + terminated(v.value(7), enc) + v.value(8).toLatin1();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

QStringList decodeId3v2Frame(const Id3v2Frame &f, Id3v2Utf16Seen *seen)
{
    const int fam = id3v2FrameFamily(f.name);
    // Entry 2 is filled in once the family's decoder has run; entry 3 is always "0" here.
    QStringList v{QString::number(fam), f.name, QString(), QStringLiteral("0")};
    const QByteArrayView d(f.data);
    // An invalid or null-value frame still yields the full list for its family, with empty fields
    // and "0" at index 2.
    const bool usable = f.valid && !f.nullValue;
    Id3v2Utf16Seen met;
    bool ok = usable;
    switch (fam) {
    case Id3v2Family::CommentLyrics: ok = decodeCommentLyrics(d, usable, v, met); break;
    case Id3v2Family::Text: ok = decodeText(d, usable, v, met); break;
    case Id3v2Family::UserText: ok = decodeUserText(f.name, d, usable, v); break;
    case Id3v2Family::Picture: ok = decodePicture(d, usable, v); break;
    case Id3v2Family::Object: ok = decodeObject(d, usable, v); break;
    case Id3v2Family::Url: ok = decodeUrl(d, usable, v); break;
    // A family with no layout leaves only the four head entries, and index 2 then reports whether
    // the frame was usable.
    default: break;
    }
    v[2] = ok ? QStringLiteral("1") : QStringLiteral("0");
    // The caller's flags are only ever raised, so they can gather over several frames.
    if (seen) {
        seen->text = seen->text || met.text;
        seen->comment = seen->comment || met.comment;
    }
    return v;
}

QByteArray buildId3v2FrameData(const QStringList &values, const QString &defaultLanguage, bool *languageReplaced)
{
    if (languageReplaced)
        *languageReplaced = false;
    const QString name = values.value(1);
    // The layout comes from the family number in entry 0, not from the name; an unknown family
    // builds empty data.
    switch (values.value(0).toInt()) {
    case Id3v2Family::CommentLyrics: return buildCommentLyrics(values, defaultLanguage, languageReplaced);
    case Id3v2Family::Text: return buildText(values);
    case Id3v2Family::UserText: return buildUserText(name, values);
    case Id3v2Family::Picture: return buildPicture(values);
    case Id3v2Family::Object: return buildObject(values);
    case Id3v2Family::Url: return buildUrl(values);
    default: return {};
    }
}

} // namespace au

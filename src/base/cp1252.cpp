/*
 * Converts between Windows-1252 bytes and UTF-16 text through the table of the 32 positions
 * 0x80..0x9F; every other byte maps to the code point of the same value. encodeOne is the one
 * reverse lookup that both encoding and the fit test use, and UTF-8 validity is checked
 * separately, byte by byte.
 */
#include "base/cp1252.h"

namespace au {

namespace {
// 0x80..0x9F; 0 marks the five undefined positions, which decode to the same C1 control code point.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Returns the byte for c, or -1 when the code page has none: 0x41 gives 0x41, a character found in
// the table gives 0x80 plus its index, and an undefined position's own C1 code gives itself back.
int encodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c || (kHigh[i] == 0 && c == 0x80 + i))
            return 0x80 + i;
    return -1;
}
} // namespace

QString decodeCp1252(QByteArrayView bytes)
{
    QString out;
    // One byte always gives one UTF-16 unit, so the output is sized up front and filled by index.
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b)) : QChar(b);
    }
    return out;
}

QByteArray encodeCp1252(QStringView text, char fallback)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int e = encodeOne(c.unicode());
        out.append(e < 0 ? fallback : char(e));
    }
    return out;
}

bool fitsCp1252(QStringView text)
{
    for (QChar c : text)
        if (encodeOne(c.unicode()) < 0)
            return false;
    return true;
}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Rejects overlong forms, surrogates and values past 0x10FFFF.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

} // namespace au

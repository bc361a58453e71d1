/*
 * Implements the shared text helpers by direct scans over string views: blank trimming, comparison
 * without case, the Basic-style number reader with its half-to-even rounding and clamping, number
 * formatting without the locale, and the escaping of control characters. basicInt chains basicVal,
 * then roundHalfEven, then a clamp. visibleControls and hasHiddenControls both decide through
 * hiddenAt, so they agree on which characters get escaped. plainToolTip escapes the markup only
 * after visibleControls has run.
 */
#include "base/text.h"

#include "base/collation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace au {

namespace {
// Only U+0020 counts as blank, plus U+0000 on request; tabs and U+00A0 are kept.
bool isTrimmed(QChar c, bool alsoNul) { return c == u' ' || (alsoNul && c == QChar(0)); }
} // namespace

QString trimBlanksLeft(QStringView s, bool alsoNul)
{
    qsizetype b = 0;
    while (b < s.size() && isTrimmed(s[b], alsoNul))
        ++b;
    return s.mid(b).toString();
}

QString trimBlanksRight(QStringView s, bool alsoNul)
{
    qsizetype e = s.size();
    while (e > 0 && isTrimmed(s[e - 1], alsoNul))
        --e;
    return s.left(e).toString();
}

QString trimBlanks(QStringView s, bool alsoNul)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isTrimmed(s[b], alsoNul))
        ++b;
    // The second scan stops at b, so an all-blank text gives an empty string.
    while (e > b && isTrimmed(s[e - 1], alsoNul))
        --e;
    return s.mid(b, e - b).toString();
}

bool sameNoCase(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

int compareNoCase(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive); }

namespace {
bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString asciiLower(QStringView s)
{
    QString out(s.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        d[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return out;
}
} // namespace

// Pure ASCII takes the quick path, where only A to Z change (by 32); anything else goes through
// QString::toLower.
QString lowerWord(QStringView s) { return isAscii(s) ? asciiLower(s) : s.toString().toLower(); }

void sortNoCase(QStringList &names) { sortFrench(names); }

double basicVal(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto skip = [&] {
        while (i < n && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r'))
            ++i;
    };
    skip();
    // "&H" and "&O" read hexadecimal or octal digits with no sign or fraction, stopping at the
    // first digit outside the base, so "&O19" is 1.
    if (i + 1 < n && s[i] == u'&' && (s[i + 1] == u'H' || s[i + 1] == u'h' || s[i + 1] == u'O' || s[i + 1] == u'o')) {
        const int base = (s[i + 1] == u'H' || s[i + 1] == u'h') ? 16 : 8;
        i += 2;
        qint64 v = 0;
        while (i < n) {
            const int d = QChar(s[i]).isDigit() ? s[i].unicode() - '0'
                        : (base == 16 && s[i].toLower() >= u'a' && s[i].toLower() <= u'f') ? s[i].toLower().unicode() - 'a' + 10
                                                                                            : -1;
            if (d < 0 || d >= base)
                break;
            v = v * base + d;
            // The digit that passes 0xFFFFFFFF is kept, but reading stops there: "&H1FFFFFFFF"
            // gives 0x1FFFFFFFF, and a tenth digit would be ignored.
            if (v > 0xFFFFFFFFLL)
                break;
            ++i;
        }
        return double(v);
    }
    QString digits;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        digits += s[i++];
    bool any = false;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
        digits += s[i++];
        any = true;
    }
    if (i < n && s[i] == u'.') {
        digits += s[i++];
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            digits += s[i++];
            any = true;
        }
    }
    // any is set only by a digit, so a lone sign or "." reads as 0.
    if (!any)
        return 0.0;
    // A "d" or "D" exponent is rewritten as "e". A marker with no digits after it is dropped, so
    // "3e" reads as 3.
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            exp += s[j++];
        bool expDigits = false;
        while (j < n && s[j] >= u'0' && s[j] <= u'9') {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits)
            digits += exp;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

qint64 roundHalfEven(double v)
{
    if (!std::isfinite(v))
        return 0;
    // Values beyond about ±9.2e18 saturate instead of overflowing the qint64 cast.
    if (v >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::nearbyint(v)); // default rounding mode: to nearest, ties to even
}

qint64 basicInt(QStringView s, qint64 lo, qint64 hi)
{
    const qint64 v = roundHalfEven(basicVal(s));
    // basicInt("2.5", 0, 10) is 2 and basicInt("-3", 0, 10) is 0.
    return v < lo ? lo : v > hi ? hi : v;
}

QString numberText(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // Whole values under 9e15 are exact in a double, so 3.0 prints as "3".
    if (v == std::trunc(v) && std::fabs(v) < 9.0e15)
        return QString::number(qint64(v)); // whole numbers are most of what is written
    QString t = QString::number(v, 'g', 15); // QString::number never uses the locale
    // 'g' would give exponent form ("1e-07" for 1e-7). Fixed notation with ten decimals and
    // trailing zeros chopped gives "0.0000001" instead, and 1e-11 becomes "0".
    if (t.contains(u'e')) {
        t = QString::number(v, 'f', 10);
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

namespace {
bool hiddenControl(char16_t c, bool keepLineLayout)
{
    // Below U+0020 every character is hidden except tab and LF when the layout is kept; a CR is
    // decided by hiddenAt.
    if (c < 0x20)
        return !(keepLineLayout && (c == u'\t' || c == u'\n'));
    return (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
           || (c >= 0x2066 && c <= 0x2069);
}

// A CR that ends a line (CR LF) belongs to the layout as much as the LF.
bool hiddenAt(QStringView s, qsizetype i, bool keepLineLayout)
{
    const char16_t c = s[i].unicode();
    // Only a CR directly followed by LF is spared, so in "a\rb" the CR is escaped.
    if (c == u'\r' && keepLineLayout && i + 1 < s.size() && s[i + 1] == u'\n')
        return false;
    return hiddenControl(c, keepLineLayout);
}
} // namespace

bool hasHiddenControls(QStringView s, bool keepLineLayout)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (hiddenAt(s, i, keepLineLayout))
            return true;
    return false;
}

QString visibleControls(QStringView s, bool keepLineLayout)
{
    // When nothing is hidden, the text is returned as it is, without building a new string.
    if (!hasHiddenControls(s, keepLineLayout))
        return s.toString();
    QString out;
    out.reserve(s.size() + 16);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        // Asking hiddenAt rather than hiddenControl keeps a CR LF exactly as hasHiddenControls
        // judged it.
        if (!hiddenAt(s, i, keepLineLayout))
            out += c;
        else if (u < 0x100)
            out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    // visibleControls runs before toHtmlEscaped, so an escape such as \x1b shows literally and "<"
    // becomes "&lt;".
    return QStringLiteral("<p style='white-space:pre'>") + visibleControls(text, true).toHtmlEscaped()
           + QStringLiteral("</p>");
}

} // namespace au

#include "library/soundcode.h"

#include "base/text.h"

namespace au {

namespace {
// The digit of an upper-case letter, or 0 for a character that gives none.
char digitOf(char32_t c)
{
    switch (c) {
    case U'B': case U'P': return '1';
    case U'C': case U'K': case U'Q': return '2';
    case U'D': case U'T': return '3';
    case U'L': return '4';
    case U'M': case U'N': return '5';
    case U'R': return '6';
    case U'G': case U'J': return '7';
    case U'X': case U'Z': case U'S': return '8';
    case U'F': case U'V': return '9';
    default: return 0;
    }
}
} // namespace

QString soundCode(QStringView text)
{
    const QString upper = trimBlanks(text).toUpper();
    if (upper.isEmpty())
        return QString();
    // The first character as it is (both halves of a pair of surrogates).
    const qsizetype firstLength = upper.size() > 1 && upper[0].isHighSurrogate() && upper[1].isLowSurrogate() ? 2 : 1;
    QString code = upper.left(firstLength);
    QString digits;
    for (qsizetype i = firstLength; i < upper.size() && digits.size() < 3; ++i) {
        const char d = digitOf(upper[i].unicode());
        if (d && !digits.contains(QLatin1Char(d)))
            digits += QLatin1Char(d);
    }
    code += digits;
    // A code of four characters: a first character made of two halves keeps its two.
    const qsizetype length = firstLength + 3;
    if (code.size() < length)
        code += QString(length - code.size(), u' ');
    return code;
}

} // namespace au

/*
 * Compiles a file-name pattern into tokens once and then matches names against them. The
 * constructor folds the case of literals and set bounds, merges runs of stars, and turns bracket
 * groups into sets of ranges. `matches` walks name and tokens together and, on a mismatch, goes
 * back to the last star and lets it take one more character.
 */
#include "library/wildcard.h"

#include "base/text.h"

#include <QChar>

namespace au {

namespace {
char32_t fold(char32_t c) { return QChar::toCaseFolded(c); }
} // namespace

Wildcard::Wildcard(const QString &pattern) : m_pattern(pattern)
{
    const QList<uint> cps = pattern.toUcs4();
    const qsizetype n = cps.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        Token t;
        if (c == U'*') {
            // Consecutive stars are one star.
            if (!m_tokens.isEmpty() && m_tokens.last().kind == Kind::Star)
                continue;
            t.kind = Kind::Star;
        } else if (c == U'?') {
            t.kind = Kind::Any;
        } else if (c == U'#') {
            t.kind = Kind::Digit;
        } else if (c == U'[') {
            qsizetype close = -1;
            for (qsizetype j = i + 1; j < n; ++j)
                if (cps[j] == U']') {
                    close = j;
                    break;
                }
            if (close < 0) {
                // A "[" that no "]" closes stands for itself.
                t.ch = fold(c);
            } else {
                qsizetype j = i + 1;
                t.kind = Kind::Set;
                // "[!]" is a negated set with no ranges, so it matches any single character.
                if (j < close && cps[j] == U'!') {
                    t.negated = true;
                    ++j;
                }
                for (; j < close; ++j) {
                    const char32_t lo = cps[j];
                    // "a-z": a range; a "-" first or last stands for itself.
                    if (j + 2 < close && cps[j + 1] == U'-') {
                        t.ranges.append({fold(lo), fold(cps[j + 2])});
                        j += 2;
                    } else {
                        t.ranges.append({fold(lo), fold(lo)});
                    }
                }
                i = close;
                // "[]" stands for nothing: no character is taken there.
                if (t.ranges.isEmpty() && !t.negated)
                    continue;
            }
        } else {
            t.ch = fold(c);
        }
        m_tokens.append(t);
    }
}

bool Wildcard::tokenMatches(const Token &t, char32_t c) const
{
    switch (t.kind) {
    case Kind::Literal:
        return fold(c) == t.ch;
    case Kind::Any:
        return true;
    case Kind::Digit:
        // Only the ASCII digits 0 to 9 match; other Unicode digits do not.
        return c >= U'0' && c <= U'9';
    case Kind::Set: {
        const char32_t f = fold(c);
        bool in = false;
        for (const Range &r : t.ranges)
            if (f >= r.low && f <= r.high) {
                in = true;
                break;
            }
        // Example: with "[!a-c]", the folded 'B' is inside the range, so `in` is true and the
        // result is false.
        return in != t.negated;
    }
    case Kind::Star:
        break;
    }
    return false;
}

bool Wildcard::matches(const QString &name) const
{
    // A pattern with no tokens, such as "" or "[]", matches no name, not even an empty one.
    if (m_tokens.isEmpty())
        return false;
    const QList<uint> s = name.toUcs4();
    // Every token but the star takes exactly one character, so going back to the last star is enough.
    qsizetype n = 0, p = 0, star = -1, mark = 0;
    const qsizetype tokens = m_tokens.size();
    // Trace of "a*b" on "axb": 'a' is taken; the star sets mark to 1; 'x' fails against 'b', so
    // the star takes 'x' (n=2); then 'b' is taken and all three tokens are used.
    while (n < s.size()) {
        if (p < tokens && m_tokens[p].kind != Kind::Star && tokenMatches(m_tokens[p], s[n])) {
            ++n;
            ++p;
        } else if (p < tokens && m_tokens[p].kind == Kind::Star) {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name.
    while (p < tokens && m_tokens[p].kind == Kind::Star)
        ++p;
    return p == tokens;
}

bool matchWildcard(const QString &name, const QString &pattern) { return Wildcard(pattern).matches(name); }

QString patternFileNamePart(const QString &pattern)
{
    const QString p = trimBlanks(pattern);
    // With no "/" present, `lastIndexOf` gives -1, so the whole trimmed text is kept.
    return p.mid(p.lastIndexOf(u'/') + 1);
}

} // namespace au

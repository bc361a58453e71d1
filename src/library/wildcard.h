// The file-name patterns of the disk search: "*" any run of characters, "?" one character, "#" one digit,
// "[abc]" and "[a-z]" one character of a list, "[!abc]" one character outside it; letters compare
// without regard to case. A pattern is compiled once and matched against many names; a match never takes
// more than (name length x pattern length) steps, whatever the stars.
#pragma once
#include <QList>
#include <QString>

namespace au {

class Wildcard {
public:
    Wildcard() = default;
    explicit Wildcard(const QString &pattern);

    bool matches(const QString &name) const;
    bool isEmpty() const { return m_tokens.isEmpty(); }
    const QString &pattern() const { return m_pattern; }

private:
    enum class Kind { Literal, Any, Digit, Star, Set };
    struct Range {
        char32_t low, high;
    };
    struct Token {
        Kind kind = Kind::Literal;
        char32_t ch = 0;       // Literal, folded
        bool negated = false;  // Set
        QList<Range> ranges;   // Set, folded
    };
    bool tokenMatches(const Token &t, char32_t c) const;

    QString m_pattern;
    QList<Token> m_tokens;
};

// One-off match of a name with a pattern (see Wildcard).
bool matchWildcard(const QString &name, const QString &pattern);

// The file-name part of a pattern as the search uses it: blanks trimmed, a leading "/" removed, only what
// follows the last "/".
QString patternFileNamePart(const QString &pattern);

} // namespace au

// Text helpers shared by every folder: the blank trim that keeps U+00A0, word comparison without case,
// and the Basic-like number reading and rounding that stored files and typed settings rely on.
#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

namespace au {

// Removes U+0020 blanks at both ends (and NUL characters when alsoNul). Never touches U+00A0.
QString trimBlanks(QStringView s, bool alsoNul = false);
QString trimBlanksLeft(QStringView s, bool alsoNul = false);
QString trimBlanksRight(QStringView s, bool alsoNul = false);

// Case-insensitive comparison of words, extensions, keys and commands; no locale.
bool sameNoCase(QStringView a, QStringView b);
int compareNoCase(QStringView a, QStringView b);

// Lower case of a word, fast for the plain ASCII names that settings, keys and extensions are.
QString lowerWord(QStringView s);
// Sorts names in French order (base/collation.h: accents and case weigh only between names otherwise
// equal, names equal but for case keep a fixed order), computing each name's key once.
void sortNoCase(QStringList &names);

// Reads the leading number of a text the way the old Basic does: blanks and tabs are skipped, an optional
// sign, digits, an optional fraction and exponent; "12abc" is 12, "abc" is 0, "&H1F" is 31.
double basicVal(QStringView s);

// Rounds half to even (2.5 -> 2, 3.5 -> 4), as the conversions of the old Basic do.
qint64 roundHalfEven(double v);

// basicVal, rounded half to even and clamped into [lo, hi].
qint64 basicInt(QStringView s, qint64 lo, qint64 hi);

// Formats a number with "." whatever the locale, without needless zeros ("2", "0.5", "-1.25").
QString numberText(double v);

// A text from a file or a tag made fit for a terminal or a label: every control character (C0, DEL, C1)
// and every bidirectional control (U+061C, U+200E/F, U+202A-202E, U+2066-2069) is written as a visible
// escape, "\x1b" below U+0100 and "\u202e" above. With keepLineLayout, tab, line feed and the CR of a
// CR LF stay as they are (for a text whose own layout is already made of them).
QString visibleControls(QStringView s, bool keepLineLayout = false);
// True when visibleControls would change something.
bool hasHiddenControls(QStringView s, bool keepLineLayout = false);
// A tooltip that shows a text from a file exactly, never as markup: Qt takes any tooltip that looks like
// HTML for HTML, so the text is escaped inside a paragraph that keeps its blanks and line ends.
QString plainToolTip(const QString &text);

} // namespace au

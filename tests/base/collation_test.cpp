#include "base/collation.h"
#include "base/text.h"

#include <QCollator>
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>

using namespace au;

// Pairs in French order, each written by hand: the first comes before the second.
TEST(Collation, PairsInFrenchOrder)
{
    const struct {
        const char16_t *before;
        const char16_t *after;
    } cases[] = {
        {u"Édith Piaf", u"Zaz"},            // É is E, not a letter after Z
        {u"Ébène", u"Edmond"},              // É with E: "ebene" before "edmond"
        {u"Eric", u"Étienne"},              // ... and the letters after it decide
        {u"Edith", u"Édith"},               // the accent weighs only between names otherwise equal
        {u"Odile", u"Œuvre"},               // Œ is OE: "od" before "oe"
        {u"Œuvre", u"Ovide"},               // "oe" before "ov"
        {u"Oeuvre", u"Œuvre"},              // the spelled-out form first
        {u"Adam", u"Æon"},                  // Æ is AE
        {u"Æon", u"Afar"},
        {u"Strasse", u"Straße"},            // ß is SS
        {u"Straße", u"Strasze"},
        {u"zaz", u"Zaz"},                   // case last, lower case first
        {u"Zaz", u"zazie"},                 // case never before the letters
        {u"ZAZ", u"zazie"},
        {u"abc", u"ABD"},
        {u"edith", u"Edith"},               // letters, then accents, then case
        {u"Edith", u"édith"},
        {u"édith", u"Édith"},
        {u"Øyvind", u"Oz"},                 // Ø is O with a mark
        {u"10", u"2"},                      // digits one by one, as names
        {u"9", u"A"},                       // digits before letters
        {u"99 Luftballons", u"Édith"},
        {u"", u"0"},                        // the empty name first
        {u"", u" "},
        {u"", u"a"},
        {u"a", u"a b"},                     // a name before its longer forms
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf16(c.before), b = QString::fromUtf16(c.after);
        EXPECT_LT(frenchCompare(a, b), 0) << qPrintable(a) << " / " << qPrintable(b);
        EXPECT_GT(frenchCompare(b, a), 0) << qPrintable(b) << " / " << qPrintable(a);
        EXPECT_TRUE(frenchLess(a, b)) << qPrintable(a) << " / " << qPrintable(b);
    }
    EXPECT_EQ(frenchCompare(u"Édith", u"Édith"), 0);
    EXPECT_EQ(frenchCompare(u"", u""), 0);
    // The same letter written precomposed and decomposed: two names, never equal, in a fixed order.
    const QString composed = QString::fromUtf16(u"\u00C9dith"), decomposed = QString::fromUtf16(u"E\u0301dith");
    EXPECT_NE(frenchCompare(composed, decomposed), 0);
    EXPECT_EQ(frenchCompare(composed, decomposed), -frenchCompare(decomposed, composed));
}

// Whole lists, from a shuffled order: the keys computed once give the order of the pairs above; the
// list sort that the file listings use gives the same.
TEST(Collation, ListsSortedOnce)
{
    const QStringList expected{QString(),
                               QStringLiteral("10"),
                               QStringLiteral("2"),
                               QStringLiteral("ABBA"),
                               QStringLiteral("Adamo"),
                               QStringLiteral("Æon"),
                               QStringLiteral("Édith Piaf"),
                               QStringLiteral("Elsa"),
                               QStringLiteral("Étienne Daho"),
                               QStringLiteral("Odezenne"),
                               QStringLiteral("oeuvre"),
                               QStringLiteral("Œuvre"),
                               QStringLiteral("Orelsan"),
                               QStringLiteral("zaz"),
                               QStringLiteral("Zaz"),
                               QStringLiteral("Zazie")};
    QStringList names = expected;
    std::reverse(names.begin(), names.end());
    std::rotate(names.begin(), names.begin() + 5, names.end());
    QStringList sorted = names;
    sortFrench(sorted);
    EXPECT_EQ(sorted, expected);
    QStringList noCase = names;
    sortNoCase(noCase);
    EXPECT_EQ(noCase, expected);

    const FrenchKeys keys(names);
    for (qsizetype i = 0; i < names.size(); ++i)
        for (qsizetype j = 0; j < names.size(); ++j) {
            const int byKeys = keys.compare(i, j), byPair = frenchCompare(names[i], names[j]);
            EXPECT_EQ(byKeys < 0, byPair < 0) << qPrintable(names[i]) << " / " << qPrintable(names[j]);
            EXPECT_EQ(byKeys == 0, byPair == 0) << qPrintable(names[i]) << " / " << qPrintable(names[j]);
        }

    // Repeated names keep their places among themselves.
    const QStringList repeated{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_EQ(frenchOrder(repeated), (QList<qsizetype>{1, 3, 0, 2}));
}

// Names of plain ASCII are compared without the collator: the order must be the collator's own, for every
// printable character and for names that differ by a sign, a digit, their length or their case.
TEST(Collation, PlainAsciiNamesInTheCollatorsOrder)
{
    QStringList names;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        names << QString(QChar(c));
    for (const char *n : {"a-b", "a_b", "a b", "ab", "a.b", "a'b", "a(b", "a1", "a9", "A1", "aB", "Ab", "AB", "ab ", "ab-",
                          "Zaz", "zaz", "ZAZ", "zazie", "Zaz - Recto.mp3", "Zaz-Recto.mp3", "zaz - recto.MP3", "10", "2",
                          "~x", "$x", "<Inconnu>", "[Live]", ";Virgule", "'Apostrophe", "\\x", "@x", "`x", "^x", "|x"})
        names << QString::fromLatin1(n);
    QCollator icu{QLocale(QLocale::French, QLocale::France)};
    icu.setCaseSensitivity(Qt::CaseSensitive);
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(), [&icu](const QString &a, const QString &b) {
        const int c = icu.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    QStringList sorted = names;
    std::reverse(sorted.begin(), sorted.end());
    sortFrench(sorted);
    EXPECT_EQ(sorted, expected);
    for (const QString &a : names)
        for (const QString &b : names) {
            const int c = icu.compare(a, b);
            EXPECT_EQ(frenchCompare(a, b) < 0, c != 0 ? c < 0 : a < b) << qPrintable(a) << " / " << qPrintable(b);
        }
}

// The letter a name is grouped under in the selector.
TEST(Collation, GroupingLetter)
{
    const struct {
        const char16_t *name;
        const char16_t *letter;
    } cases[] = {
        {u"Édith Piaf", u"E"}, {u"édith", u"E"},  {u"Eric", u"E"},    {u"Œuvre", u"O"}, {u"œil", u"O"},
        {u"Æon", u"A"},        {u"ßa", u"S"},     {u"Øyvind", u"O"},  {u"Ça ira", u"C"}, {u"ÿ", u"Y"},
        {u"zaz", u"Z"},        {u"Zaz", u"Z"},    {u"E\u0301dith", u"E"},
        {u"10cc", u"1"},       {u"'Til", u"'"},   {u"(live)", u"("},  {u"", u""},
        {u"\U0001F600 smile", u"\U0001F600"}, // a character outside the basic plane stays whole
    };
    for (const auto &c : cases)
        EXPECT_EQ(frenchLetter(QString::fromUtf16(c.name)), QString::fromUtf16(c.letter)) << qPrintable(QString::fromUtf16(c.name));
}

// The sound code, the comparisons of the search dialog, the similar lines and the typed dates.
#include "library/search.h"
#include "support/similarbypairs.h"
#include "library/soundcode.h"
#include "support/testenv.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>


using namespace au;

// Expected codes worked out by hand from the rules: first character kept, vowels, Y, H and W dropped, a
// digit kept only the first time it comes, blanks to four characters.
TEST(SoundCode, Table)
{
    const struct {
        const char *text;
        const char *code;
    } cases[] = {
        {"Robert", "R163"},
        {"Rupert", "R163"},
        {"Carter", "C63 "},
        {"Cartet", "C63 "},
        {"Tymczak", "T528"},   // C then K: the second 2 is dropped
        {"Pfister", "P983"},   // the first letter gives no digit, so F keeps its 9
        {"Barbara", "B61 "},   // R comes back after B: not only neighbours are dropped
        {"Tattoo", "T3  "},
        {"A", "A   "},
        {"Ashcraft", "A826"},  // H and W are dropped, not separators
        {"Jackson", "J285"},
        {"Gutierrez", "G368"},
        {"Bob Marley", "B156"}, // the blank gives nothing
        {"2Pac", "212 "},
        {"  robert  ", "R163"}, // trimmed, then upper-cased
        {"hélène", "H45 "},     // accented letters give nothing
        {"éric", "É62 "},       // the first character kept as it is, upper-cased
        {"Lee", "L   "},
        {"", ""},
        {"   ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(soundCode(QString::fromUtf8(c.text)), QString::fromUtf8(c.code)) << c.text;
    // A first character outside the basic plane stays whole.
    EXPECT_EQ(soundCode(QStringLiteral("\U0001D11Eab")), QStringLiteral("\U0001D11E1  "));
}

TEST(SearchFields, PlainCaseAndSoundComparisons)
{
    const struct {
        const char *field, *criterion;
        Comparison c;
        bool passes;
    } cases[] = {
        {"The Beatles", "beatles", Comparison::Normal, true},
        {"The Beatles", "beatles", Comparison::MatchCase, false},
        {"The Beatles", "Beatles", Comparison::MatchCase, true},
        {"  Abbey Road  ", " Abbey Road ", Comparison::Normal, true}, // both trimmed
        {"Abbey", "Abbey Road", Comparison::Normal, false},
        {"Robert", "Rupert", Comparison::Sound, true},
        {"Robert", "Rob", Comparison::Sound, false}, // whole codes, not a part
        {"   ", "", Comparison::Sound, true},       // two blank texts share the empty code
        {"Été", "été", Comparison::Normal, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fieldPasses(QString::fromUtf8(c.field), QString::fromUtf8(c.criterion), c.c), c.passes)
            << c.field << " / " << c.criterion;
}

TEST(SearchFields, TitleInAllFieldsOrEachCriterionInItsField)
{
    const SearchFields beatles{QStringLiteral("Something"), QStringLiteral("The Beatles"), QStringLiteral("Abbey Road")};
    const SearchFields stones{QStringLiteral("Angie"), QStringLiteral("The Rolling Stones"), QStringLiteral("Goats Head Soup")};
    const SearchFields beatlesToo{QStringLiteral("Help"), QStringLiteral("The Beatles"), QStringLiteral("Help!")};

    SearchCriteria all{QStringLiteral("beatles"), {}, {}, Comparison::Normal, true};
    EXPECT_TRUE(LineMatcher(all).passes(beatles));
    EXPECT_FALSE(LineMatcher(all).passes(stones));
    all.comparison = Comparison::MatchCase;
    EXPECT_FALSE(LineMatcher(all).passes(beatles));

    // Per field: every criterion given must pass in its own column.
    SearchCriteria per{QStringLiteral("help"), {}, QStringLiteral("help"), Comparison::Normal, false};
    EXPECT_TRUE(LineMatcher(per).passes(beatlesToo));
    EXPECT_FALSE(LineMatcher(per).passes(beatles));
    per.album = QStringLiteral("road");
    EXPECT_FALSE(LineMatcher(per).passes(beatlesToo)); // title passes, album does not
    // The title criterion in all fields is not looked for in the artist column when each field has its own.
    SearchCriteria perTitle{QStringLiteral("beatles"), {}, {}, Comparison::Normal, false};
    EXPECT_FALSE(LineMatcher(perTitle).passes(beatles));
    // Sound, per field.
    SearchCriteria sound{{}, QStringLiteral("Te Beetles"), {}, Comparison::Sound, false};
    EXPECT_TRUE(LineMatcher(sound).passes(beatles));
    EXPECT_FALSE(LineMatcher(sound).passes(stones));
}

TEST(SearchFields, CompactLinesAreCutAtTheSeparator)
{
    MediaLine line;
    line.texts = QStringList{QStringLiteral("Something - The Beatles - Abbey Road"), QStringLiteral("/m/x.mp3")};
    const SearchFields f = searchFieldsOf(line, true, QStringLiteral(" - "));
    EXPECT_EQ(f.title, QStringLiteral("Something"));
    EXPECT_EQ(f.artist, QStringLiteral("The Beatles"));
    EXPECT_EQ(f.album, QStringLiteral("Abbey Road"));
    line.texts = QStringList{QStringLiteral("Solo"), QStringLiteral("/m/y.mp3")};
    const SearchFields g = searchFieldsOf(line, true, QStringLiteral(" - "));
    EXPECT_EQ(g.title, QStringLiteral("Solo"));
    EXPECT_TRUE(g.artist.isEmpty() && g.album.isEmpty());
    line.texts = QStringList{QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("/p")};
    const SearchFields h = searchFieldsOf(line, false, QStringLiteral(" - "));
    EXPECT_EQ(h.artist, QStringLiteral("A"));
    EXPECT_EQ(h.album, QStringLiteral("B"));
}

using au::test::similarByPairs;

TEST(SimilarLines, CaseAndTrailingBlanksDoNotMatterButTheKindOfFileDoes)
{
    const QVector<SimilarLine> lines{
        {QStringLiteral("Yesterday"), QStringLiteral("Beatles"), 2},  // 0 audio
        {QStringLiteral("Help"), QStringLiteral("Beatles"), 2},       // 1
        {QStringLiteral("yesterday "), QStringLiteral("BEATLES"), 2}, // 2 similar to 0
        {QStringLiteral("Help"), QStringLiteral("Beatles"), 3},       // 3 a video: not similar to 1
        {QStringLiteral("Yesterday"), QStringLiteral("Beatles"), 2},  // 4 similar to 0
        {QStringLiteral("Imagine"), QStringLiteral("Lennon"), 2},     // 5
        {QStringLiteral("Imagine"), QStringLiteral("Lennon"), 2},     // 6 similar to 5
    };
    EXPECT_EQ(similarLines(lines), (QVector<int>{0, 2, 4, 5, 6}));
    // Letters beyond ASCII are lowered as the text functions lower them.
    EXPECT_EQ(similarLines({{QStringLiteral("Été"), QStringLiteral("Zoé"), 2}, {QStringLiteral("ÉTÉ"), QStringLiteral("ZOÉ "), 2}}),
              (QVector<int>{0, 1}));
    EXPECT_TRUE(similarLines({lines[1], lines[3]}).isEmpty());
    EXPECT_TRUE(similarLines({}).isEmpty());
}

TEST(SimilarLines, SameResultAsEveryPairComparedOnRandomLists)
{
    QRandomGenerator rng(20261213);
    const QStringList titles{QStringLiteral("A"), QStringLiteral("a "), QStringLiteral("B"), QStringLiteral(" b"),
                             QStringLiteral("C"), QStringLiteral(""), QStringLiteral("Été"), QStringLiteral("ÉTÉ "),
                             QStringLiteral("\u0130le"), QStringLiteral("i\u0307le")}; // İ lowers to two characters
    const QStringList artists{QStringLiteral("X"), QStringLiteral("x"), QStringLiteral("Y"), QStringLiteral("")};
    for (int round = 0; round < 40; ++round) {
        QVector<SimilarLine> lines;
        const int n = int(rng.bounded(60));
        for (int i = 0; i < n; ++i)
            lines.append({titles[rng.bounded(int(titles.size()))], artists[rng.bounded(int(artists.size()))],
                          1 + int(rng.bounded(3))});
        ASSERT_EQ(similarLines(lines), similarByPairs(lines)) << "round " << round;
    }
}

TEST(SimilarLines, ProgressComesBeforeEachLineAndMayStop)
{
    const QVector<SimilarLine> lines{{QStringLiteral("A"), QStringLiteral("X"), 2},
                                     {QStringLiteral("A"), QStringLiteral("X"), 2},
                                     {QStringLiteral("B"), QStringLiteral("X"), 2},
                                     {QStringLiteral("B"), QStringLiteral("X"), 2}};
    QVector<std::pair<int, int>> seen;
    const QVector<int> r = similarLines(lines, [&](int i, int results) {
        seen.append({i, results});
        return i < 2;
    });
    EXPECT_EQ(seen, (QVector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 2}}));
    EXPECT_EQ(r, (QVector<int>{0, 1}));
}

TEST(TypedDate, DayFirstWithAnySeparatorAndShortYears)
{
    const QDate today(2026, 12, 13);
    const struct {
        const char *text;
        QDate expected;
    } cases[] = {
        {"13/12/2026", QDate(2026, 12, 13)},
        {"1/2/2024", QDate(2024, 2, 1)},
        {"01.02.2024", QDate(2024, 2, 1)},
        {"1-2-2024", QDate(2024, 2, 1)},
        {"05/06/24", QDate(2024, 6, 5)},
        {"05/06/46", QDate(2046, 6, 5)}, // 20 years ahead at most
        {"05/06/47", QDate(1947, 6, 5)},
        {"05/06/99", QDate(1999, 6, 5)},
        {" 2024-02-01 ", QDate(2024, 2, 1)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"29/02/2023", QDate()}, // no such day
        {"31/04/2024", QDate()},
        {"1/13/2024", QDate()},
        {"01/02-2024", QDate()}, // one separator throughout
        {"01/02/024", QDate()},
        {"demain", QDate()},
        {"", QDate()},
    };
    for (const auto &c : cases) {
        const std::optional<QDate> d = parseTypedDate(QString::fromUtf8(c.text), today);
        if (c.expected.isValid()) {
            ASSERT_TRUE(d.has_value()) << c.text;
            EXPECT_EQ(*d, c.expected) << c.text;
        } else {
            EXPECT_FALSE(d.has_value()) << c.text;
        }
    }
    EXPECT_EQ(typedDateText(QDate(2026, 1, 5)), QStringLiteral("05/01/2026"));
}

TEST(TypedDate, CreationDateOfAFileAndOfNone)
{
    const QString path = test::writeFile(test::freshDir() + QStringLiteral("/new.mp3"), "x");
    // Created now: today's date, whether the file system keeps a birth time or only the change time.
    EXPECT_EQ(creationDate(path), QDate::currentDate());
    EXPECT_FALSE(creationDate(path + QStringLiteral(".missing")).isValid());
}

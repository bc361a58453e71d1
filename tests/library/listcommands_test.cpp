/*
 * Checks the list helpers that sort one column and move selected rows. It covers how a header text
 * picks a sort kind, the order sortOrder gives for number, date and text cells, the date keys
 * behind date sorting, and that equal cells keep their order. It also covers which rows
 * moveSelection shifts and when the up and down commands are enabled. sortOrder returns row
 * indices rather than cells, so the local sorted helper maps them back through the input to
 * compare with readable expected lists.
 */
#include "library/listcommands.h"

#include <gtest/gtest.h>

using namespace au;

namespace {
// Rebuilds the cells in the order sortOrder gives. For {"100", "9", "10"} ascending by number, the
// indices are 1, 2, 0, which yields 9, 10, 100.
QStringList sorted(const QStringList &cells, SortKind kind, bool descending)
{
    QStringList out;
    for (int i : sortOrder(cells, kind, descending))
        out << cells.at(i);
    return out;
}
} // namespace

// Only headers naming a size or a date get a non-text kind. A header with a trailing no-break
// space is Text, and a duration header is sorted as text, not as a number.
TEST(ListCommands, SortKindFromHeader)
{
    EXPECT_EQ(sortKindOfHeader(QStringLiteral("Taille")), SortKind::Number);
    EXPECT_EQ(sortKindOfHeader(QStringLiteral("Date création")), SortKind::Date);
    EXPECT_EQ(sortKindOfHeader(QStringLiteral("Date modif.")), SortKind::Date);
    EXPECT_EQ(sortKindOfHeader(QStringLiteral("Artiste\u00A0")), SortKind::Text);
    EXPECT_EQ(sortKindOfHeader(QStringLiteral("Durée")), SortKind::Text);
}

// Sizes by value, including sizes of 10 GB and more (eleven digits and up), with blanks first.
TEST(ListCommands, SortTable)
{
    // One table row: the column's cells, how to sort them, the direction, and the cells in the
    // order expected.
    struct Case {
        const char *name;
        QStringList cells;
        SortKind kind;
        bool descending;
        QStringList expected;
    } cases[] = {
        {"small sizes", {"100", "9", "10"}, SortKind::Number, false, {"9", "10", "100"}},
        {"sizes over 10 GB",
         {"10737418240", "9999999999", "123456789012", "5", "10000000000"},
         SortKind::Number, false,
         {"5", "9999999999", "10000000000", "10737418240", "123456789012"}},
        {"sizes descending", {"9", "21474836480", "", "100"}, SortKind::Number, true,
         {"21474836480", "100", "9", ""}},
        {"non-numbers first", {"12", "", "abc", "3"}, SortKind::Number, false, {"", "abc", "3", "12"}},
        {"decimals", {"2,5", "2", "10", "2,25"}, SortKind::Number, false, {"2", "2,25", "2,5", "10"}},
        {"dates in calendar order",
         {"02/01/2020", "31/12/2019", "01/02/2019", "15/06/1999"},
         SortKind::Date, false,
         {"15/06/1999", "01/02/2019", "31/12/2019", "02/01/2020"}},
        {"dates descending", {"01/01/0001", "05/05/2005", "04/05/2005"}, SortKind::Date, true,
         {"05/05/2005", "04/05/2005", "01/01/0001"}},
        {"date with time", {"01/01/2020 10:00:00", "01/01/2020 09:59:59", "01/01/2020"}, SortKind::Date, false,
         {"01/01/2020", "01/01/2020 09:59:59", "01/01/2020 10:00:00"}},
        // An unreadable date takes the key of the row before it; the first row takes 30/12/1899.
        {"unreadable dates", {"x", "01/01/2000", "?", "01/01/1990"}, SortKind::Date, false,
         {"x", "01/01/1990", "01/01/2000", "?"}},
        {"text", {"b", "a", "c"}, SortKind::Text, false, {"a", "b", "c"}},
        {"text descending", {"b", "a", "c"}, SortKind::Text, true, {"c", "b", "a"}},
        // French order: É with E, Œ as OE, case only between names otherwise equal (lower case first).
        {"French text", {"Zaz", "Édith", "Œuvre", "Ovide", "Odile", "zaz", "Eric", "Edith"}, SortKind::Text, false,
         {"Edith", "Édith", "Eric", "Odile", "Œuvre", "Ovide", "zaz", "Zaz"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sorted(c.cells, c.kind, c.descending), c.expected) << c.name;
}

// A key is year, month, day, hours, minutes and seconds as fourteen digits, so comparing keys as
// strings puts them in calendar order. "01/02/2003 04:05" becomes 20030201040500, with the seconds
// padded to 00. An impossible day such as 31 February gives an empty key, and so does an empty
// cell.
TEST(ListCommands, DateKeys)
{
    EXPECT_EQ(dateSortKey(QStringLiteral("31/12/2019")), QStringLiteral("20191231000000"));
    EXPECT_EQ(dateSortKey(QStringLiteral("01/02/2003 04:05:06")), QStringLiteral("20030201040506"));
    EXPECT_EQ(dateSortKey(QStringLiteral("01/02/2003 04:05")), QStringLiteral("20030201040500"));
    EXPECT_EQ(dateSortKey(QStringLiteral("31/02/2003")), QString());
    EXPECT_EQ(dateSortKey(QStringLiteral("")), QString());
}

// The sort is stable in both directions. Ascending puts the two 3s (rows 1 and 3) before the two
// 5s (rows 0 and 2). Descending swaps the two groups but keeps the rows inside each group in their
// first order.
TEST(ListCommands, SortKeepsEqualRowsInOrder)
{
    const QStringList cells{"5", "3", "5", "3"};
    EXPECT_EQ(sortOrder(cells, SortKind::Number, false), (QVector<int>{1, 3, 0, 2}));
    EXPECT_EQ(sortOrder(cells, SortKind::Number, true), (QVector<int>{0, 2, 1, 3}));
}

TEST(ListCommands, MoveSelection)
{
    struct Case {
        const char *name;
        QVector<bool> selected;
        bool up;
        bool moved;
        QVector<int> order;
        QVector<bool> after;
    } cases[] = {
        {"first line selected, up", {true, false, false}, true, false, {0, 1, 2}, {true, false, false}},
        {"lines 2 and 3 up", {false, true, true, false}, true, true, {1, 2, 0, 3}, {true, true, false, false}},
        {"apart lines up", {false, true, false, true}, true, true, {1, 0, 3, 2}, {true, false, true, false}},
        {"last line selected, down", {false, true}, false, false, {0, 1}, {false, true}},
        {"lines 1 and 2 down", {true, true, false}, false, true, {2, 0, 1}, {false, true, true}},
        {"nothing selected", {false, false}, true, false, {0, 1}, {false, false}},
    };
    for (Case &c : cases) {
        QVector<int> order;
        QVector<bool> sel = c.selected;
        EXPECT_EQ(moveSelection(sel, c.up, order), c.moved) << c.name;
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_EQ(sel, c.after) << c.name;
    }
}

// moveStates decides whether the up and down commands are enabled, from the list mode, whether a
// playlist is shown, and the selection. In these cases, modes /0 to /2 turn off up when the first
// row is selected and down when the last row is. Modes /3 and /4 allow neither, /5 with a playlist
// allows both, and an empty selection allows neither.
TEST(ListCommands, MoveStates)
{
    struct Case {
        const char *mode;
        bool playlist;
        QVector<bool> selected;
        bool up, down;
    } cases[] = {
        {"/0", false, {false, true, false}, true, true},
        {"/1", false, {true, false}, false, true},
        {"/2", false, {false, true}, true, false},
        {"/3", false, {false, true, false}, false, false},
        {"/4", false, {false, true, false}, false, false},
        {"/5", true, {false, true, false}, true, true},
        {"/0", false, {false, false}, false, false},
    };
    for (const Case &c : cases) {
        const MoveStates s = moveStates(QString::fromLatin1(c.mode), c.playlist, c.selected);
        EXPECT_EQ(s.up, c.up) << c.mode;
        EXPECT_EQ(s.down, c.down) << c.mode;
    }
}

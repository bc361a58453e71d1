/*
 * Computes orders for the media list's rows without touching the list. sortOrder returns a
 * permutation of row indices, moveSelection returns one that shifts the selected rows by one, and
 * moveStates says which move keys apply. sortKindOfHeader picks how a column is compared, and
 * dateSortKey and numberKey turn cell texts into keys that compare in order. Every sort is stable,
 * and a descending sort reverses the comparison rather than the result.
 */
#include "library/listcommands.h"

#include "base/collation.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <numeric>
#include <optional>

namespace au {

SortKind sortKindOfHeader(const QString &header)
{
    const QString h = header.trimmed();
    if (h == QLatin1String("Taille"))
        return SortKind::Number;
    if (h == QStringLiteral("Date création") || h == QLatin1String("Date modif."))
        return SortKind::Date;
    return SortKind::Text;
}

QString dateSortKey(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype space = t.indexOf(u' ');
    // Example: "05/03/2021 14:07" splits into date "05/03/2021" and rest "14:07". The rest fails
    // hh:mm:ss and matches hh:mm, giving "20210305140700".
    const QDate d = QDate::fromString(space < 0 ? t : t.left(space), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return QString();
    // A date without a time counts as midnight, so it sorts before any time on the same day.
    QTime time(0, 0, 0);
    if (space >= 0) {
        const QString rest = t.mid(space + 1).trimmed();
        time = QTime::fromString(rest, QStringLiteral("hh:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(rest, QStringLiteral("hh:mm"));
        // A date followed by text that is no time makes the whole cell no date, not a date at
        // midnight.
        if (!time.isValid())
            return QString();
    }
    return QStringLiteral("%1%2%3%4%5%6")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

namespace {
// A number cell: digits with an optional sign and fraction (a decimal comma or point). The whole part
// is kept as a 64-bit integer, the fraction as a double below 1.
struct NumberKey {
    bool valid = false;
    qint64 whole = 0;
    double fraction = 0;
};

NumberKey numberKey(const QString &text)
{
    NumberKey k;
    QString t = text.trimmed();
    if (t.isEmpty())
        return k;
    bool negative = false;
    // Only one sign is removed: "--5" leaves "-5", and its "-" then fails the digit check.
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    // A comma is taken as the separator before a point: "1.234,5" gets the whole part "1.234",
    // which fails the digit check, so the cell is no number.
    qsizetype sep = t.indexOf(u',');
    if (sep < 0)
        sep = t.indexOf(u'.');
    const QString whole = sep < 0 ? t : t.left(sep);
    const QString frac = sep < 0 ? QString() : t.mid(sep + 1);
    if (whole.isEmpty() && frac.isEmpty())
        return k;
    for (const QChar c : whole + frac)
        if (c < u'0' || c > u'9')
            return k;
    bool ok = true;
    // toLongLong fails beyond the 64-bit range, so a longer digit string sorts as no number.
    const qint64 w = whole.isEmpty() ? 0 : whole.toLongLong(&ok);
    if (!ok)
        return k;
    k.valid = true;
    k.whole = negative ? -w : w;
    k.fraction = frac.isEmpty() ? 0 : QString(QStringLiteral("0.") + frac).toDouble();
    // The fraction takes the sign too, so -3,5 is whole -3 plus -0.5 and sorts below -3,2.
    if (negative)
        k.fraction = -k.fraction;
    return k;
}

bool numberLess(const NumberKey &a, const NumberKey &b)
{
    // Invalid keys sort before all valid ones and compare equal among themselves, so the stable
    // sort keeps their order.
    if (a.valid != b.valid)
        return !a.valid;
    if (a.whole != b.whole)
        return a.whole < b.whole;
    return a.fraction < b.fraction;
}
} // namespace

QVector<int> sortOrder(const QStringList &cells, SortKind kind, bool descending)
{
    const int n = int(cells.size());
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Descending swaps the arguments of the comparison instead of reversing the sorted order,
    // which is why equal keys keep their input order in both directions.
    auto sortBy = [&](auto less) {
        if (descending)
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
        else
            std::stable_sort(order.begin(), order.end(), less);
    };
    switch (kind) {
    case SortKind::Number: {
        QVector<NumberKey> keys(n);
        for (int i = 0; i < n; ++i)
            keys[i] = numberKey(cells.at(i));
        sortBy([&](int a, int b) { return numberLess(keys.at(a), keys.at(b)); });
        break;
    }
    case SortKind::Date: {
        QStringList keys;
        // A cell that is no date inherits the previous valid key, so it stays next to the row
        // above; before any valid date the 1899 key is used. Example: "", "01/01/2000", "x" get
        // 18991230000000, 20000101000000, 20000101000000.
        QString previous = QStringLiteral("18991230000000");
        for (const QString &c : cells) {
            const QString k = dateSortKey(c);
            if (!k.isEmpty())
                previous = k;
            keys << previous;
        }
        sortBy([&](int a, int b) { return keys.at(a) < keys.at(b); });
        break;
    }
    case SortKind::Text: {
        const FrenchKeys keys(cells);
        sortBy([&](int a, int b) { return keys.less(a, b); });
        break;
    }
    }
    return order;
}

// order is set to the identity before any early return, so on false it is still a valid
// permutation with nothing moved.
bool moveSelection(QVector<bool> &selected, bool up, QVector<int> &order)
{
    const int n = int(selected.size());
    order.resize(n);
    std::iota(order.begin(), order.end(), 0);
    const auto first = std::find(selected.cbegin(), selected.cend(), true);
    if (first == selected.cend())
        return false;
    const int firstRow = int(first - selected.cbegin());
    const int lastRow = n - 1 - int(std::find(selected.crbegin(), selected.crend(), true) - selected.crbegin());
    if (up ? firstRow == 0 : lastRow == n - 1)
        return false;
    if (up) {
        // Walks top-down so that a block of adjacent selected rows moves as a unit. With rows 1
        // and 2 selected, row 1 swaps with row 0 first. Row 2 then swaps with row 1, which is now
        // unselected.
        for (int r = 1; r < n; ++r)
            if (selected[r] && !selected[r - 1]) {
                std::swap(order[r], order[r - 1]);
                std::swap(selected[r], selected[r - 1]);
            }
    } else {
        // Walks bottom-up for the same reason when moving down.
        for (int r = n - 2; r >= 0; --r)
            if (selected[r] && !selected[r + 1]) {
                std::swap(order[r], order[r + 1]);
                std::swap(selected[r], selected[r + 1]);
            }
    }
    return true;
}

MoveStates moveStates(const QString &listMode, bool playlistShown, const QVector<bool> &selected)
{
    MoveStates s;
    // List modes are compared as exact strings; in any other mode both keys stay off unless a
    // playlist is shown.
    const bool allowed = playlistShown || listMode == QLatin1String("/0") || listMode == QLatin1String("/1") ||
                         listMode == QLatin1String("/2");
    if (!allowed || selected.isEmpty())
        return s;
    const auto first = std::find(selected.cbegin(), selected.cend(), true);
    if (first == selected.cend())
        return s;
    const int n = int(selected.size());
    const int firstRow = int(first - selected.cbegin());
    const int lastRow = n - 1 - int(std::find(selected.crbegin(), selected.crend(), true) - selected.crbegin());
    s.up = firstRow > 0;
    s.down = lastRow < n - 1;
    return s;
}

} // namespace au

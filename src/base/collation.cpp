#include "base/collation.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace au {

namespace {

// A collator is not shared between threads; each thread makes its own the first time it sorts. With
// the locale given, the order comes from the collation tables and not from LANG or LC_ALL.
const QCollator &collator()
{
    thread_local const QCollator c = [] {
        QCollator made{QLocale(QLocale::French, QLocale::France)};
        made.setCaseSensitivity(Qt::CaseSensitive);
        made.setNumericMode(false);
        made.setIgnorePunctuation(false);
        return made;
    }();
    return c;
}

} // namespace

int frenchCompare(QStringView a, QStringView b)
{
    const int c = collator().compare(a, b);
    return c != 0 ? c : a.compare(b);
}

struct FrenchKeys::Data {
    QStringList names;
    std::vector<QCollatorSortKey> keys;
};

FrenchKeys::FrenchKeys(const QStringList &names) : d(std::make_unique<Data>())
{
    d->names = names;
    d->keys.reserve(size_t(names.size()));
    const QCollator &c = collator();
    for (const QString &n : names)
        d->keys.push_back(c.sortKey(n));
}

FrenchKeys::~FrenchKeys() = default;

int FrenchKeys::compare(qsizetype i, qsizetype j) const
{
    const int c = d->keys[size_t(i)].compare(d->keys[size_t(j)]);
    return c != 0 ? c : d->names.at(i).compare(d->names.at(j));
}

QList<qsizetype> frenchOrder(const QStringList &names)
{
    QList<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    const FrenchKeys keys(names);
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return keys.less(a, b); });
    return order;
}

void sortFrench(QStringList &names)
{
    const QList<qsizetype> order = frenchOrder(names);
    QStringList sorted;
    sorted.reserve(names.size());
    for (qsizetype i : order)
        sorted << names.at(i);
    names = std::move(sorted);
}

QString frenchLetter(QStringView name)
{
    if (name.isEmpty())
        return QString();
    // The first character whole, a pair of surrogates included.
    const qsizetype width = name.size() > 1 && name[0].isHighSurrogate() && name[1].isLowSurrogate() ? 2 : 1;
    const QString first = name.left(width).toString();
    // Letters that sort as another letter but do not decompose into it.
    switch (first[0].unicode()) {
    case u'Œ': case u'œ': case u'Ø': case u'ø':
        return QStringLiteral("O");
    case u'Æ': case u'æ':
        return QStringLiteral("A");
    case u'ß': case u'ẞ':
        return QStringLiteral("S");
    case u'Đ': case u'đ':
        return QStringLiteral("D");
    case u'Ł': case u'ł':
        return QStringLiteral("L");
    default:
        break;
    }
    const QString decomposed = first.normalized(QString::NormalizationForm_D);
    const qsizetype baseWidth = decomposed.size() > 1 && decomposed[0].isHighSurrogate() ? 2 : 1;
    const QString base = decomposed.left(baseWidth);
    const bool letter = baseWidth == 1 ? base[0].isLetter() : QChar::isLetter(QChar::surrogateToUcs4(base[0], base[1]));
    return (letter ? base : first).toUpper();
}

} // namespace au

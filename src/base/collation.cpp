#include "base/collation.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <array>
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

// Names made only of printable ASCII characters (blank to "~"), the common case, compare without the
// collator and give the same result: each such character is one collation element of its own, whose
// rank among the others the collator itself gives once (an upper case letter ranks with its lower case),
// so two names compare by their ranks, then by length, then lower case first at the first letter whose
// case differs.
bool plainAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

const std::array<quint8, 128> &asciiRanks()
{
    static const std::array<quint8, 128> ranks = [] {
        std::vector<char16_t> chars;
        for (char16_t c = 0x20; c <= 0x7E; ++c)
            if (c < u'A' || c > u'Z')
                chars.push_back(c);
        const QCollator &c = collator();
        std::sort(chars.begin(), chars.end(),
                  [&c](char16_t a, char16_t b) { return c.compare(QStringView(&a, 1), QStringView(&b, 1)) < 0; });
        std::array<quint8, 128> r{};
        for (size_t i = 0; i < chars.size(); ++i)
            r[chars[i]] = quint8(i + 1);
        for (char16_t u = u'A'; u <= u'Z'; ++u)
            r[u] = r[u + 32];
        return r;
    }();
    return ranks;
}

int plainCompare(QStringView a, QStringView b)
{
    const std::array<quint8, 128> &rank = asciiRanks();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype k = 0; k < n; ++k) {
        const int ra = rank[a[k].unicode()], rb = rank[b[k].unicode()];
        if (ra != rb)
            return ra < rb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype k = 0; k < n; ++k)
        if (a[k] != b[k])
            return a[k].unicode() >= u'a' ? -1 : 1; // the same letter in two cases: lower case first
    return 0;
}

} // namespace

int frenchCompare(QStringView a, QStringView b)
{
    const int c = plainAscii(a) && plainAscii(b) ? plainCompare(a, b) : collator().compare(a, b);
    return c != 0 ? c : a.compare(b);
}

struct FrenchKeys::Data {
    QStringList names;
    bool plain = true;                   // every name plain ASCII: no keys needed
    std::vector<QCollatorSortKey> keys;
};

FrenchKeys::FrenchKeys(const QStringList &names) : d(std::make_unique<Data>())
{
    d->names = names;
    d->plain = std::all_of(names.cbegin(), names.cend(), [](const QString &n) { return plainAscii(n); });
    if (d->plain)
        return;
    d->keys.reserve(size_t(names.size()));
    const QCollator &c = collator();
    for (const QString &n : names)
        d->keys.push_back(c.sortKey(n));
}

FrenchKeys::~FrenchKeys() = default;

int FrenchKeys::compare(qsizetype i, qsizetype j) const
{
    const QString &a = d->names.at(i), &b = d->names.at(j);
    const int c = d->plain ? plainCompare(a, b) : d->keys[size_t(i)].compare(d->keys[size_t(j)]);
    return c != 0 ? c : a.compare(b);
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

#include "library/search.h"

#include "base/text.h"
#include "library/medialist.h"
#include "library/soundcode.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>

namespace au {

QString comparisonWord(Comparison c)
{
    switch (c) {
    case Comparison::MatchCase: return QStringLiteral("Casse");
    case Comparison::Sound: return QStringLiteral("SoundEX");
    default: return QStringLiteral("Normal");
    }
}

Comparison comparisonFromWord(const QString &word)
{
    if (word == u"Casse")
        return Comparison::MatchCase;
    if (word == u"SoundEX")
        return Comparison::Sound;
    return Comparison::Normal;
}

SearchFields searchFieldsOf(const MediaLine &line, bool compact, const QString &separator)
{
    SearchFields f;
    if (compact) {
        const QString text = line.texts.value(0);
        const QStringList parts = separator.isEmpty() ? QStringList{text} : text.split(separator);
        f.title = parts.value(0);
        f.artist = parts.value(1);
        f.album = parts.value(2);
        return f;
    }
    f.title = line.texts.value(0);
    f.artist = line.texts.value(1);
    f.album = line.texts.value(2);
    return f;
}

bool fieldPasses(const QString &field, const QString &criterion, Comparison c)
{
    if (c == Comparison::Sound)
        return soundCode(field) == soundCode(criterion);
    return trimBlanks(field).contains(trimBlanks(criterion),
                                      c == Comparison::MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

LineMatcher::LineMatcher(const SearchCriteria &criteria) : m_c(criteria)
{
    const QString *texts[3] = {&m_c.title, &m_c.artist, &m_c.album};
    for (int i = 0; i < 3; ++i) {
        m_trimmed[i] = trimBlanks(*texts[i]);
        m_codes[i] = soundCode(*texts[i]);
    }
}

bool LineMatcher::one(const QString &field, int which) const
{
    if (m_c.comparison == Comparison::Sound)
        return soundCode(field) == m_codes[which];
    return trimBlanks(field).contains(m_trimmed[which],
                                      m_c.comparison == Comparison::MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool LineMatcher::passes(const SearchFields &f) const
{
    if (m_c.allFields) {
        if (m_c.title.isEmpty())
            return false;
        return one(f.title, 0) || one(f.artist, 0) || one(f.album, 0);
    }
    if (!m_c.any())
        return false;
    if (!m_c.title.isEmpty() && !one(f.title, 0))
        return false;
    if (!m_c.artist.isEmpty() && !one(f.artist, 1))
        return false;
    if (!m_c.album.isEmpty() && !one(f.album, 2))
        return false;
    return true;
}

QStringList matchingPaths(const MediaList &list, const SearchCriteria &criteria)
{
    const LineMatcher matcher(criteria);
    const bool compact = list.isCompact();
    const QString separator = ListSettings::current().separator;
    QStringList out;
    for (int r = 0; r < list.count(); ++r) {
        const MediaLine &l = list.line(r);
        if (matcher.passes(searchFieldsOf(l, compact, separator)))
            out << l.path;
    }
    return out;
}

// ---- Similar lines ----

namespace {
struct SimilarKey {
    QString title, artist;
    int category;
    bool operator==(const SimilarKey &o) const
    {
        return category == o.category && title == o.title && artist == o.artist;
    }
};
size_t qHash(const SimilarKey &k, size_t seed = 0) noexcept
{
    return qHashMulti(seed, k.title, k.artist, k.category);
}
} // namespace

QVector<int> similarLines(const QVector<SimilarLine> &lines, const std::function<bool(int, int)> &progress)
{
    // Each line's group: the lines of one key, in line order.
    const int n = int(lines.size());
    QVector<int> group(n);
    QVector<QVector<int>> groups;
    {
        QHash<SimilarKey, int> byKey;
        byKey.reserve(n);
        for (int i = 0; i < n; ++i) {
            const SimilarLine &l = lines[i];
            SimilarKey key{trimBlanks(l.title).toLower(), trimBlanks(l.artist).toLower(), l.category};
            auto it = byKey.constFind(key);
            if (it == byKey.constEnd()) {
                it = byKey.insert(std::move(key), int(groups.size()));
                groups.append(QVector<int>());
            }
            group[i] = *it;
            groups[*it].append(i);
        }
    }
    // Similarity is an equivalence: the first line of a group of two or more lists the whole group, and
    // no later line of it finds one not yet listed.
    QVector<int> results;
    QVector<bool> listed(groups.size(), false);
    for (int i = 0; i < n; ++i) {
        if (progress && !progress(i, int(results.size())))
            break;
        const int g = group[i];
        if (listed[g] || groups[g].size() < 2)
            continue;
        listed[g] = true;
        results += groups[g];
    }
    return results;
}

// ---- New files ----

std::optional<QDate> parseTypedDate(const QString &text, const QDate &today)
{
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})([/.\\-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QString t = trimBlanks(text);
    int day = 0, month = 0, year = 0;
    if (const QRegularExpressionMatch m = dayFirst.match(t); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(3).toInt();
        year = m.captured(4).toInt();
        if (m.capturedLength(4) == 2) {
            // The century that puts the year at most 20 years after today.
            const int limit = today.year() + 20;
            year += (limit / 100) * 100;
            if (year > limit)
                year -= 100;
        }
    } else if (const QRegularExpressionMatch y = yearFirst.match(t); y.hasMatch()) {
        year = y.captured(1).toInt();
        month = y.captured(2).toInt();
        day = y.captured(3).toInt();
    } else {
        return std::nullopt;
    }
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString typedDateText(const QDate &date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

QDate creationDate(const QString &path)
{
    struct statx st;
    const QByteArray name = QFile::encodeName(path);
    if (::statx(AT_FDCWD, name.constData(), 0, STATX_MTIME | STATX_BTIME, &st) != 0)
        return QDate();
    const qint64 seconds = (st.stx_mask & STATX_BTIME) ? qint64(st.stx_btime.tv_sec) : qint64(st.stx_mtime.tv_sec);
    return QDateTime::fromSecsSinceEpoch(seconds).date();
}

} // namespace au

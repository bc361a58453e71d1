#include "library/search.h"

#include "base/text.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "library/mediatypes.h"
#include "library/soundcode.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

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
        // The text of the last column: a track of the CD database keeps its marker, which names the disc.
        if (matcher.passes(searchFieldsOf(l, compact, separator)))
            out << (l.texts.isEmpty() || l.texts.last().isEmpty() ? l.path : l.texts.last());
    }
    return out;
}

// ---- Similar lines ----

namespace {

QStringView trimmedBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

// One field of a line as the comparison sees it: trimmed of blanks, compared lower-cased. A field of plain
// ASCII is lowered character by character as it is read; any other is lowered once by QString::toLower().
class LowerField {
public:
    explicit LowerField(QStringView s) : m_view(trimmedBlanks(s))
    {
        for (QChar c : m_view) {
            if (c.unicode() >= 0x80) {
                m_other = m_view.toString().toLower();
                m_view = m_other;
                m_ascii = false;
                break;
            }
        }
    }
    // A copy reads its own lowered text.
    LowerField(const LowerField &o) : m_view(o.m_view), m_other(o.m_other), m_ascii(o.m_ascii)
    {
        if (!m_ascii)
            m_view = m_other;
    }
    LowerField &operator=(const LowerField &) = delete;
    qsizetype size() const { return m_view.size(); }
    char16_t at(qsizetype i) const
    {
        const char16_t c = m_view[i].unicode();
        return m_ascii && c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    // FNV-1a over the lowered characters, then the length.
    quint64 hash(quint64 h) const
    {
        for (qsizetype i = 0; i < size(); ++i)
            h = (h ^ at(i)) * 1099511628211ULL;
        return (h ^ quint64(size())) * 1099511628211ULL;
    }
    bool operator==(const LowerField &o) const
    {
        if (size() != o.size())
            return false;
        for (qsizetype i = 0; i < size(); ++i)
            if (at(i) != o.at(i))
                return false;
        return true;
    }

private:
    QStringView m_view;
    QString m_other;
    bool m_ascii = true;
};

// What two similar lines share: the title, the artist and the file category.
struct SimilarKey {
    LowerField title, artist;
    int category;
    quint64 hash() const { return artist.hash(title.hash(14695981039346656037ULL ^ quint64(category))); }
    bool operator==(const SimilarKey &o) const { return category == o.category && title == o.title && artist == o.artist; }
};

// The file category of paths (fileCategory), worked out once for each text after the last "." of the file
// name: a list of thousands of files has a handful of extensions.
class Categories {
public:
    explicit Categories(QStringList patterns) : m_patterns(std::move(patterns)) {}
    int of(const QString &path)
    {
        // The category depends on the extension of the trimmed file name only: the text after the last
        // "." (blanks included) stands for it; a name without a dot is told apart by whether it is blank.
        // One pass from the end finds the last "." and the last "/".
        qsizetype slash = -1, dot = -1;
        for (qsizetype i = path.size() - 1; i >= 0; --i) {
            const char16_t c = path[i].unicode();
            if (c == u'/') {
                slash = i;
                break;
            }
            if (c == u'.' && dot < 0)
                dot = i;
        }
        QStringView key;
        if (dot > slash)
            key = QStringView(path).mid(dot + 1);
        else
            key = trimmedBlanks(QStringView(path).mid(slash + 1)).isEmpty() ? QStringView(u"/") : QStringView(u"/.");
        for (const auto &[known, category] : m_known)
            if (known.size() == key.size() && std::equal(known.cbegin(), known.cend(), key.cbegin()))
                return category;
        const int category = fileCategory(path, m_patterns);
        m_known.emplace_back(key.toString(), category);
        return category;
    }

private:
    QStringList m_patterns;
    std::vector<std::pair<QString, int>> m_known;
};

// Groups `n` lines by their key (an open-addressing table of the groups' hashes, each group compared with
// its first line), chaining each group's lines in line order; then every group of two or more is listed
// once, where its first line comes.
template <typename KeyOf>
QVector<int> groupSimilar(int n, KeyOf keyOf, const std::function<bool(int, int)> &progress)
{
    QVector<int> groupOf(n), next(n, -1), head, tail, size;
    QVector<quint64> hashes;
    std::vector<SimilarKey> keys; // each group's, from its first line
    {
        qsizetype slots = 16;
        while (slots < 2 * qsizetype(n))
            slots *= 2;
        std::vector<int> table(size_t(slots), -1);
        const quint64 mask = quint64(slots - 1);
        for (int i = 0; i < n; ++i) {
            const SimilarKey key = keyOf(i);
            const quint64 h = key.hash();
            quint64 slot = h & mask;
            int g = -1;
            while (table[slot] >= 0) {
                const int candidate = table[slot];
                if (hashes[candidate] == h && keys[size_t(candidate)] == key) {
                    g = candidate;
                    break;
                }
                slot = (slot + 1) & mask;
            }
            if (g < 0) {
                g = int(head.size());
                table[slot] = g;
                head.append(i);
                tail.append(i);
                size.append(1);
                hashes.append(h);
                keys.push_back(key);
            } else {
                next[tail[g]] = i;
                tail[g] = i;
                ++size[g];
            }
            groupOf[i] = g;
        }
    }
    // Similarity is an equivalence: the first line of a group lists the whole group, and no later line of
    // it finds one not yet listed.
    QVector<int> results;
    QVector<bool> listed(head.size(), false);
    for (int i = 0; i < n; ++i) {
        if (progress && !progress(i, int(results.size())))
            break;
        const int g = groupOf[i];
        if (listed[g] || size[g] < 2)
            continue;
        listed[g] = true;
        for (int j = head[g]; j >= 0; j = next[j])
            results.append(j);
    }
    return results;
}

} // namespace

QVector<int> similarLines(const QVector<SimilarLine> &lines, const std::function<bool(int, int)> &progress)
{
    return groupSimilar(
        int(lines.size()),
        [&lines](int i) { return SimilarKey{LowerField(lines[i].title), LowerField(lines[i].artist), lines[i].category}; },
        progress);
}

QVector<int> similarLinesIn(const MediaList &list, int count, const std::function<bool(int, int)> &progress)
{
    const int n = count < 0 ? list.count() : std::min(count, list.count());
    const bool compact = list.isCompact();
    const QString separator = compact ? ListSettings::current().separator : QString();
    Categories categories(splitFilter(config().text(u"Media_File_Filter")));
    return groupSimilar(
        n,
        [&](int i) {
            const MediaLine &l = list.line(i);
            const int category = categories.of(l.path);
            if (compact) {
                // The parts of the compact text, which the key's views point into.
                const QStringView text = l.texts.isEmpty() ? QStringView() : QStringView(l.texts[0]);
                const qsizetype cut = separator.isEmpty() ? -1 : text.indexOf(separator);
                const QStringView title = cut < 0 ? text : text.left(cut);
                QStringView artist = cut < 0 ? QStringView() : text.mid(cut + separator.size());
                const qsizetype cut2 = artist.indexOf(separator);
                if (cut2 >= 0)
                    artist = artist.left(cut2);
                return SimilarKey{LowerField(title), LowerField(artist), category};
            }
            const QStringView title = l.texts.size() > 0 ? QStringView(l.texts[0]) : QStringView();
            const QStringView artist = l.texts.size() > 1 ? QStringView(l.texts[1]) : QStringView();
            return SimilarKey{LowerField(title), LowerField(artist), category};
        },
        progress);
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

// Similar lines as the first form of the command found them, every line against every other: the
// reference the grouped search is checked against (tests, fuzzing) and timed beside (benchmark).
#pragma once
#include "library/search.h"

#include <QString>
#include <QVector>

namespace au::test {

// A field as the comparison sees it: blanks cut at both ends, lowered.
inline QString similarKey(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b).toLower();
}

inline QVector<int> similarByPairs(const QVector<SimilarLine> &lines)
{
    const qsizetype n = lines.size();
    QVector<QString> titles(n), artists(n);
    for (qsizetype i = 0; i < n; ++i) {
        titles[i] = similarKey(lines[i].title);
        artists[i] = similarKey(lines[i].artist);
    }
    QVector<int> results;
    QVector<bool> in(n, false);
    for (int i = 0; i < int(n); ++i) {
        bool first = true;
        for (int j = 0; j < int(n); ++j) {
            if (j == i || in[j] || lines[i].category != lines[j].category || titles[i] != titles[j]
                || artists[i] != artists[j])
                continue;
            if (first && !in[i]) {
                results << i;
                in[i] = true;
            }
            first = false;
            results << j;
            in[j] = true;
        }
    }
    return results;
}

} // namespace au::test

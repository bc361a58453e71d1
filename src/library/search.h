// Finding lines of the media file list by what they show: the criteria of the search dialog (title,
// artist, album; plain, exact-case or sound comparison; the title in every field or each criterion in its
// own field), the similar lines (same title, artist and kind of file), and the dates of the new-files
// search (a date typed by the user, the creation date of a file). Widget-free.
#pragma once
#include "library/medialine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace au {

class MediaList;

// The three comparisons of the search dialog, with the words the dialog's state keeps.
enum class Comparison { Normal, MatchCase, Sound };
QString comparisonWord(Comparison c);               // "Normal", "Casse", "SoundEX"
Comparison comparisonFromWord(const QString &word); // Normal for any other word

struct SearchCriteria {
    QString title, artist, album;
    Comparison comparison = Comparison::Normal;
    bool allFields = true; // the title criterion against the title, artist and album of a line
    // True when at least one box holds text (blanks count as text).
    bool any() const { return !title.isEmpty() || !artist.isEmpty() || !album.isEmpty(); }
};

// Title, artist and album as a line shows them.
struct SearchFields {
    QString title, artist, album;
};
// The three fields of a line: the first three columns, or in the compact layout the three parts of its
// text between the separators.
SearchFields searchFieldsOf(const MediaLine &line, bool compact, const QString &separator);

// Whether one field passes one criterion: plain and exact-case comparisons look for the trimmed criterion
// in the trimmed field (without and with regard to case); the sound comparison compares sound codes.
bool fieldPasses(const QString &field, const QString &criterion, Comparison c);

// The criteria compiled once (sound codes, trimmed texts) and tried on many lines.
class LineMatcher {
public:
    explicit LineMatcher(const SearchCriteria &criteria);
    bool passes(const SearchFields &f) const;

private:
    bool one(const QString &field, int which) const;
    SearchCriteria m_c;
    QString m_trimmed[3];
    QString m_codes[3];
};

// The paths of the lines of a list that pass, in list order, as their last column shows them (a line of the
// CD database keeps its marker; a missing file's marker is dropped again when the line is made anew).
QStringList matchingPaths(const MediaList &list, const SearchCriteria &criteria);

// ---- Similar lines ----

struct SimilarLine {
    QString title, artist;
    int category = 0; // the file category of the path's extension
};
// Lines i and j are similar when their titles and their artists, trimmed of blanks and lower-cased, are
// equal and their categories are the same. The result lists, for each line in order that has similar
// lines, that line followed by its similar lines not yet listed: each group once, in line order, from its
// first line. Lines are grouped in one pass over a hash table, so the time grows with the number of lines.
// `progress` (optional) is called before each line i (0-based) with the number of results so far; it
// answers false to stop.
QVector<int> similarLines(const QVector<SimilarLine> &lines,
                          const std::function<bool(int line, int results)> &progress = {});
// The same over the first `count` lines of a list (all when negative): the title and artist it shows, the
// file category of its path (Media_File_Filter as the other patterns).
QVector<int> similarLinesIn(const MediaList &list, int count = -1,
                            const std::function<bool(int line, int results)> &progress = {});

// ---- New files ----

// A date typed by the user, day first: "d/m/yyyy", "dd/mm/yy" and the same with "." or "-" between the
// numbers; a year of two digits falls in the century that puts it at most 20 years after `today`; also
// "yyyy-mm-dd". Blanks around are ignored. Nothing when the text is no real date.
std::optional<QDate> parseTypedDate(const QString &text, const QDate &today);
// The text that shows a date as it is typed: "dd/mm/yyyy".
QString typedDateText(const QDate &date);
// The local date the file was created (its birth time, else its last change where the file system keeps
// no birth time); invalid when the file cannot be read.
QDate creationDate(const QString &path);

} // namespace au

// Arbitrary bytes as a resume file and as a bookmark file. Resume: every record read has a path and
// numbers from 0; a record written back reads back the same; after a record is saved the lookup finds
// its position; after a follow-up no record names the old path. Bookmarks: the section "CHAPTERS" gives
// bookmarks sorted by time whose positions are their hours, minutes and seconds; written back as the
// editor writes them they read back the same, without a reported line.
#include "base/text.h"
#include "base/textfile.h"
#include "config/inifile.h"
#include "playback/bookmarks.h"
#include "playback/resume.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace au;

namespace {

void checkAt(bool ok, int line)
{
    if (!ok) {
        fprintf(stderr, "resumefiles_fuzz: invariant of line %d broken\n", line);
        abort();
    }
}
#define check(ok) checkAt((ok), __LINE__)

bool writable(const QString &path) { return !path.contains(u'"') && !path.contains(u'\r') && !path.contains(u'\n'); }

void resumeFile(const QStringList &lines)
{
    QString firstPath;
    for (const QString &l : lines) {
        ResumeRecord r;
        if (!parseResumeLine(l, r))
            continue;
        check(!trimBlanks(r.path).isEmpty());
        check(r.size >= 0 && r.position >= 0 && r.duration >= 0);
        if (firstPath.isEmpty())
            firstPath = r.path;
        if (writable(r.path) && trimBlanks(r.path) == r.path) {
            ResumeRecord again;
            check(parseResumeLine(resumeLine(r), again));
            check(again.path == r.path && again.size == r.size && again.position == r.position
                  && again.duration == r.duration);
        }
    }
    const ResumeRecord saved{QStringLiteral("/films/fuzz.avi"), 10, 30, 60};
    const QStringList after = linesWithRecord(lines, saved);
    check(positionInLines(after, QStringLiteral("/ailleurs/fuzz.avi")) == 30);
    for (const QString &l : after)
        check(!trimBlanks(l).isEmpty());
    if (!firstPath.isEmpty() && writable(firstPath)) {
        QStringList moved = lines;
        const QString to = QStringLiteral("/nouveau/nom.avi");
        if (firstPath != to) {
            check(replaceInLines(moved, firstPath, to));
            for (const QString &l : moved) {
                ResumeRecord r;
                check(!parseResumeLine(l, r) || r.path != firstPath);
            }
        }
    }
}

void bookmarkFile(const QStringList &lines)
{
    QStringList section;
    GetSectionTab(lines, u"CHAPTERS", section);
    const BookmarkRead read = parseBookmarkLines(section);
    check(!read.report.isEmpty());
    check((read.firstErrorLine == 0) == (read.report == QStringLiteral("Aucune erreur notable trouvée.")));
    for (size_t i = 0; i < read.marks.size(); ++i) {
        const Bookmark &b = read.marks[i];
        check(b.minutes < 60 && b.seconds < 60 && b.hours >= 0);
        check(b.position == qint64(b.hours) * 3600 + b.minutes * 60 + b.seconds);
        check(!b.description.isEmpty());
        check(i == 0 || read.marks[i - 1].position <= b.position);
    }
    const BookmarkRead again = parseBookmarkLines(bookmarkSectionLines(read.marks));
    check(again.firstErrorLine == 0);
    check(again.marks.size() == read.marks.size());
    for (size_t i = 0; i < read.marks.size(); ++i) {
        check(again.marks[i].timeText == read.marks[i].timeText);
        check(again.marks[i].description == read.marks[i].description);
        check(again.marks[i].position == read.marks[i].position);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = splitLines(decodeText(bytes));
    resumeFile(lines);
    bookmarkFile(lines);
    return 0;
}

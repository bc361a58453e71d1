// auralith-cli find and similar: the searches of the main window over the media files of directories,
// listed as the window lists them (the user's filter and display mode, album directories included), one
// path a line. find compares as the search dialog does: the title alone is looked for in the title, artist
// and album; an artist or album criterion makes each criterion compare with its own field; --casse
// respects case and --son compares sound codes. similar prints the groups of files with the same title,
// artist and kind of file, each group from its first file. --json gives the files (the groups) as one
// document, --null the paths alone.
#include "app/usage.h"
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"
#include "cli/jsonout.h"

#include "base/paths.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/mediatypes.h"
#include "library/search.h"

#include <QFileInfo>
#include <QJsonArray>
#include <cstdio>

namespace au::cli {

namespace {

int findUsage()
{
    return usage::cliUsageError(u"find");
}

int similarUsage()
{
    return usage::cliUsageError(u"similar");
}

// The directories given, absolute, each existing; false (said on standard error) otherwise.
bool checkDirectories(const QString &command, QStringList &dirs)
{
    for (QString &d : dirs) {
        if (!QFileInfo(d).isDir()) {
            writeTo(stderr, QStringLiteral("auralith-cli ") + command + QStringLiteral(" : répertoire inexistant : ")
                                + visibleControls(d) + u'\n');
            return false;
        }
        d = withSlash(QFileInfo(d).absoluteFilePath());
    }
    return true;
}

// The lines of the directories, one after the other, in the window's columns without the compact layout.
void listInto(MediaList &lines, const QStringList &dirs)
{
    ListSettings layout = ListSettings::current();
    layout.compact = false;
    au::config().set(u"LV_ColsReduit", false);
    lines.setColumns(columnLayout(layout, 0));
    const QString filter = au::config().text(u"Media_File_Filter");
    for (const QString &d : dirs) {
        MediaLister lister(lines, false);
        lister.listDirectory(d, filter, true, true, false);
        if (lister.stoppedAtMaximum())
            break;
    }
}

QJsonArray pathObjects(const QStringList &paths)
{
    QJsonArray out;
    for (const QString &p : paths)
        out.append(pathObject(p));
    return out;
}

// False when the JSON or NUL form could not be written (said on standard error).
bool printPaths(const QStringList &paths, OutputForm form)
{
    if (form == OutputForm::Json)
        return writeJson(QJsonObject{{QStringLiteral("files"), pathObjects(paths)}}); // {"files": [{"path"}]}
    if (form == OutputForm::Null)
        return writeNullPaths(paths);
    QByteArray out;
    for (const QString &p : paths) {
        out += visibleControls(p).toUtf8(); // one line a path, whatever the name holds
        out += '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    return true;
}

} // namespace

int find(const QStringList &args)
{
    SearchCriteria c;
    QStringList dirs;
    OutputChoice output;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (options && a == u"--") {
            options = false;
        } else if (options && (a == u"--titre" || a == u"--artiste" || a == u"--album")) {
            if (i + 1 >= args.size())
                return findUsage();
            (a == u"--titre" ? c.title : a == u"--artiste" ? c.artist : c.album) = args[++i];
        } else if (options && a == u"--son") {
            c.comparison = Comparison::Sound;
        } else if (options && a == u"--casse") {
            c.comparison = Comparison::MatchCase;
        } else if (options && output.take(a)) {
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            writeTo(stderr, QStringLiteral("auralith-cli find : option inconnue : ") + visibleControls(a) + u'\n');
            return findUsage();
        } else {
            dirs << a;
        }
    }
    if (dirs.isEmpty())
        return findUsage();
    OutputForm form = OutputForm::Text;
    if (!output.resolve(QStringLiteral("find"), form))
        return 2;
    if (!c.any()) {
        std::fputs("auralith-cli find : Aucun critère n'est spécifié (--titre, --artiste ou --album).\n", stderr);
        return 2;
    }
    c.allFields = c.artist.isEmpty() && c.album.isEmpty();
    StderrBoxes boxes;
    if (!loadUserSettings())
        return 1;
    if (!checkDirectories(QStringLiteral("find"), dirs))
        return 1;
    MediaList lines;
    listInto(lines, dirs);
    // The text lists the paths as the list shows them (a missing file's marker in front); the other forms
    // give the files' true paths.
    QStringList found;
    if (form == OutputForm::Text) {
        found = matchingPaths(lines, c);
    } else {
        const LineMatcher matcher(c);
        const QString separator = ListSettings::current().separator;
        for (int r = 0; r < lines.count(); ++r)
            if (matcher.passes(searchFieldsOf(lines.line(r), lines.isCompact(), separator)))
                found << lines.pathAt(r);
    }
    // Finding nothing is an answer: the document is written, empty, with the status of the text form.
    if (!printPaths(found, form))
        return 1;
    if (found.isEmpty()) {
        std::fputs("Aucune chanson n'a été trouvée.\n", stderr);
        return 1;
    }
    return 0;
}

int similar(const QStringList &args)
{
    OutputChoice output;
    QStringList dirs = fileArguments(QStringLiteral("similar"), args, &output);
    if (dirs.isEmpty())
        return similarUsage();
    OutputForm form = OutputForm::Text;
    if (!output.resolve(QStringLiteral("similar"), form))
        return 2;
    StderrBoxes boxes;
    if (!loadUserSettings())
        return 1;
    if (!checkDirectories(QStringLiteral("similar"), dirs))
        return 1;
    MediaList lines;
    listInto(lines, dirs);
    if (lines.count() < 2) {
        std::fputs("Au moins 2 fichiers doivent être trouvés dans les répertoires.\n", stderr);
        return 1;
    }
    // Each line that starts a group adds the whole group to the results before the next line is looked
    // at, so the counts of results seen line by line are where the groups start.
    QList<int> starts;
    const QVector<int> rows = similarLinesIn(lines, -1, [&starts](int, int results) {
        if (starts.isEmpty() || starts.last() != results)
            starts << results;
        return true;
    });
    QStringList found;
    for (int r : rows)
        found << lines.pathAt(r);
    if (form == OutputForm::Json) {
        // {"groups": [{"title", "artist", "files": [{"path"}]}]}: title and artist as the group's first line shows them.
        QJsonArray groups;
        for (qsizetype g = 0; g < starts.size() && starts[g] < rows.size(); ++g) {
            const qsizetype end = g + 1 < starts.size() ? starts[g + 1] : rows.size();
            const QStringList &texts = lines.line(rows[starts[g]]).texts;
            groups.append(QJsonObject{{QStringLiteral("title"), texts.value(0)},
                                      {QStringLiteral("artist"), texts.value(1)},
                                      {QStringLiteral("files"), pathObjects(found.mid(starts[g], end - starts[g]))}});
        }
        if (!writeJson(QJsonObject{{QStringLiteral("groups"), groups}}))
            return 1;
    } else if (!printPaths(found, form)) {
        return 1;
    }
    if (found.isEmpty()) {
        std::fputs("Aucune similitude n'a été trouvée.\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace au::cli

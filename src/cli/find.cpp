// auralith-cli find and similar: the searches of the main window over the media files of directories,
// listed as the window lists them (the user's filter and display mode, album directories included), one
// path a line. find compares as the search dialog does: the title alone is looked for in the title, artist
// and album; an artist or album criterion makes each criterion compare with its own field; --casse
// respects case and --son compares sound codes. similar prints the groups of files with the same title,
// artist and kind of file, each group from its first file.
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"

#include "base/paths.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/mediatypes.h"
#include "library/search.h"

#include <QFileInfo>
#include <cstdio>

namespace au::cli {

namespace {

int findUsage()
{
    std::fputs("usage : auralith-cli find [--titre T] [--artiste A] [--album B] [--son] [--casse] [--] REPERTOIRE...\n",
               stderr);
    return 2;
}

int similarUsage()
{
    std::fputs("usage : auralith-cli similar [--] REPERTOIRE...\n", stderr);
    return 2;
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
    config().set(u"LV_ColsReduit", false);
    lines.setColumns(columnLayout(layout, 0));
    const QString filter = config().text(u"Media_File_Filter");
    for (const QString &d : dirs) {
        MediaLister lister(lines, false);
        lister.listDirectory(d, filter, true, true, false);
        if (lister.stoppedAtMaximum())
            break;
    }
}

void printPaths(const QStringList &paths)
{
    QByteArray out;
    for (const QString &p : paths) {
        out += visibleControls(p).toUtf8(); // one line a path, whatever the name holds
        out += '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int find(const QStringList &args)
{
    SearchCriteria c;
    QStringList dirs;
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
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            writeTo(stderr, QStringLiteral("auralith-cli find : option inconnue : ") + visibleControls(a) + u'\n');
            return findUsage();
        } else {
            dirs << a;
        }
    }
    if (dirs.isEmpty())
        return findUsage();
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
    const QStringList found = matchingPaths(lines, c);
    if (found.isEmpty()) {
        std::fputs("Aucune chanson n'a été trouvée.\n", stderr);
        return 1;
    }
    printPaths(found);
    return 0;
}

int similar(const QStringList &args)
{
    QStringList dirs = fileArguments(QStringLiteral("similar"), args);
    if (dirs.isEmpty())
        return similarUsage();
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
    QStringList found;
    for (int r : similarLinesIn(lines))
        found << lines.pathAt(r);
    if (found.isEmpty()) {
        std::fputs("Aucune similitude n'a été trouvée.\n", stderr);
        return 1;
    }
    printPaths(found);
    return 0;
}

} // namespace au::cli

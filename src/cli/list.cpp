// auralith-cli list: the lines the media file list shows for one directory, one per line, the columns
// separated by tabs in the order of the tag-mode layout. The user's settings apply as in the window:
// the filter, the display mode and the maximum number of files.
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"

#include "config/commonsettings.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/worktable.h"

#include <QFileInfo>
#include <cstdio>

namespace au::cli {

namespace {
int listUsage()
{
    std::fputs("usage : auralith-cli list [--mode 0|1|2] [--filter MOTIFS] [--max N] [--] REPERTOIRE\n", stderr);
    return 2;
}
} // namespace

int list(const QStringList &args)
{
    StderrBoxes boxes;
    if (!loadUserSettings())
        return 1;
    int mode = int(config().number(u"Media_View_File"));
    QString filter = config().text(u"Media_File_Filter");
    QString dir;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (options && a == u"--") {
            options = false;
        } else if (options && a == u"--max" && i + 1 < args.size()) {
            bool ok = false;
            const int max = args[++i].toInt(&ok);
            if (!ok || max < kMediaCountMaxiLow || max > kMediaCountMaxiHigh) {
                std::fprintf(stderr, "auralith-cli list : le maximum doit être compris entre %d et %d.\n",
                             kMediaCountMaxiLow, kMediaCountMaxiHigh);
                return 2;
            }
            config().set(cmu::NbMaxiChansons, max);
        } else if (options && a == u"--mode" && i + 1 < args.size()) {
            bool ok = false;
            mode = args[++i].toInt(&ok);
            if (!ok || mode < 0 || mode > 2) {
                std::fputs("auralith-cli list : le mode d'affichage doit être 0, 1 ou 2.\n", stderr);
                return 2;
            }
        } else if (options && a == u"--filter" && i + 1 < args.size()) {
            filter = args[++i];
        } else if ((options && a.startsWith(u'-') && a.size() > 1) || !dir.isEmpty()) {
            return listUsage();
        } else {
            dir = a;
        }
    }
    if (dir.isEmpty())
        return listUsage();
    if (!QFileInfo(dir).isDir()) {
        writeTo(stderr, QStringLiteral("auralith-cli list : répertoire inexistant : ") + visibleControls(dir) + u'\n');
        return 1;
    }

    config().set(u"Media_View_File", mode);
    ListSettings layout = ListSettings::current();
    layout.displayMode = ModeTagV2;
    layout.compact = false;
    config().set(u"LV_ColsReduit", false);

    MediaList lines;
    lines.setColumns(columnLayout(layout, 0));
    MediaLister lister(lines, false);
    lister.listDirectory(QFileInfo(dir).absoluteFilePath(), filter, true, false, false);

    // The tabs between columns and the line ends are the only controls written: those of names and
    // tags are shown as escapes.
    QByteArray out;
    for (int r = 0; r < lines.count(); ++r) {
        QStringList texts = lines.line(r).texts;
        for (QString &t : texts)
            t = visibleControls(t);
        out += texts.join(u'\t').toUtf8();
        out += '\n';
        if (out.size() > (1 << 16)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    // The warning of a listing cut at the maximum has gone to standard error; the status says it too.
    return lister.stoppedAtMaximum() ? 1 : 0;
}

} // namespace au::cli

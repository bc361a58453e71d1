// auralith-cli list: the lines the media file list shows for one directory, one per line, the columns
// separated by tabs in the order of the tag-mode layout.
#include "cli/commands.h"

#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"

#include <QFileInfo>
#include <cstdio>

namespace au::cli {

namespace {
int listUsage()
{
    std::fputs("usage : auralith-cli list [--mode 0|1|2] [--filter MOTIFS] REPERTOIRE\n", stderr);
    return 2;
}
} // namespace

int list(const QStringList &args)
{
    int mode = int(config().number(u"Media_View_File"));
    QString filter = config().text(u"Media_File_Filter");
    QString dir;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--mode" && i + 1 < args.size()) {
            bool ok = false;
            mode = args[++i].toInt(&ok);
            if (!ok || mode < 0 || mode > 2) {
                std::fputs("auralith-cli list : le mode d'affichage doit être 0, 1 ou 2.\n", stderr);
                return 2;
            }
        } else if (a == u"--filter" && i + 1 < args.size()) {
            filter = args[++i];
        } else if (a.startsWith(u"--") || !dir.isEmpty()) {
            return listUsage();
        } else {
            dir = a;
        }
    }
    if (dir.isEmpty())
        return listUsage();
    if (!QFileInfo(dir).isDir()) {
        std::fprintf(stderr, "auralith-cli list : répertoire inexistant : %s\n", dir.toLocal8Bit().constData());
        return 1;
    }

    config().set(u"Media_View_File", mode);
    ListSettings layout = ListSettings::current();
    layout.displayMode = ModeTagV2;
    layout.compact = false;
    config().set(u"LV_ColsReduit", false);

    MediaList lines;
    lines.setColumns(columnLayout(layout, 0));
    MediaLister(lines, false).listDirectory(QFileInfo(dir).absoluteFilePath(), filter, true, false, false);

    QByteArray out;
    for (int r = 0; r < lines.count(); ++r) {
        out += lines.line(r).texts.join(u'\t').toUtf8();
        out += '\n';
        if (out.size() > (1 << 16)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

} // namespace au::cli

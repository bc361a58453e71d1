// auralith-cli list: the lines the media file list shows for one directory, one per line, the columns
// separated by tabs in the order of the tag-mode layout. The user's settings apply as in the window:
// the filter, the display mode and the maximum number of files. --json gives the lines as one document,
// --null the paths of the lines.
#include "app/usage.h"
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"
#include "cli/jsonout.h"

#include "config/commonsettings.h"
#include "config/configuration.h"
#include "library/mediadirs.h"
#include "library/medialist.h"
#include "library/worktable.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <cstdio>

namespace au::cli {

namespace {
int listUsage()
{
    return usage::cliUsageError(u"list");
}

// The key of a column in the JSON document: a stable identifier, whatever the header says.
QString columnKey(ListColumn id)
{
    switch (id) {
    case ListColumn::Title: return QStringLiteral("title");
    case ListColumn::Artist: return QStringLiteral("artist");
    case ListColumn::Album: return QStringLiteral("album");
    case ListColumn::Extension: return QStringLiteral("extension");
    case ListColumn::Genre: return QStringLiteral("genre");
    case ListColumn::Year: return QStringLiteral("year");
    case ListColumn::Track: return QStringLiteral("track");
    case ListColumn::Comment: return QStringLiteral("comment");
    case ListColumn::Size: return QStringLiteral("size");
    case ListColumn::Created: return QStringLiteral("created");
    case ListColumn::Modified: return QStringLiteral("modified");
    case ListColumn::FileName: return QStringLiteral("fileName");
    }
    return QString();
}

// {"directory", "truncated", "lines": [{"path", a key per column: its text}]}: the texts as the columns
// show them, exactly.
QJsonObject listDocument(const MediaList &lines, const QString &dir, bool truncated)
{
    QStringList keys;
    for (const ColumnDef &c : lines.columns())
        keys << columnKey(c.id);
    QJsonArray out;
    for (int r = 0; r < lines.count(); ++r) {
        const MediaLine &l = lines.line(r);
        QJsonObject o = pathObject(l.path);
        for (qsizetype c = 0; c < keys.size(); ++c)
            o.insert(keys[c], c < l.texts.size() ? l.texts[c] : QString());
        out.append(o);
    }
    QJsonObject doc;
    insertPath(doc, QStringLiteral("directory"), QDir::cleanPath(dir));
    doc.insert(QStringLiteral("truncated"), truncated);
    doc.insert(QStringLiteral("lines"), out);
    return doc;
}
} // namespace

int list(const QStringList &args)
{
    StderrBoxes boxes;
    if (!loadUserSettings())
        return 1;
    int mode = int(au::config().number(u"Media_View_File"));
    QString filter = au::config().text(u"Media_File_Filter");
    QString dir;
    OutputChoice output;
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
            au::config().set(cmu::NbMaxiChansons, max);
        } else if (options && a == u"--mode" && i + 1 < args.size()) {
            bool ok = false;
            mode = args[++i].toInt(&ok);
            if (!ok || mode < 0 || mode > 2) {
                std::fputs("auralith-cli list : le mode d'affichage doit être 0, 1 ou 2.\n", stderr);
                return 2;
            }
        } else if (options && a == u"--filter" && i + 1 < args.size()) {
            filter = args[++i];
        } else if (options && output.take(a)) {
        } else if ((options && a.startsWith(u'-') && a.size() > 1) || !dir.isEmpty()) {
            return listUsage();
        } else {
            dir = a;
        }
    }
    if (dir.isEmpty())
        return listUsage();
    OutputForm form = OutputForm::Text;
    if (!output.resolve(QStringLiteral("list"), form))
        return 2;
    if (!QFileInfo(dir).isDir()) {
        writeTo(stderr, QStringLiteral("auralith-cli list : répertoire inexistant : ") + visibleControls(dir) + u'\n');
        return 1;
    }

    au::config().set(u"Media_View_File", mode);
    ListSettings layout = ListSettings::current();
    layout.displayMode = ModeTagV2;
    layout.compact = false;
    au::config().set(u"LV_ColsReduit", false);

    MediaList lines;
    lines.setColumns(columnLayout(layout, 0));
    MediaLister lister(lines, false);
    lister.listDirectory(QFileInfo(dir).absoluteFilePath(), filter, true, false, false);
    // The warning of a listing cut at the maximum has gone to standard error; the status says it too.
    const int status = lister.stoppedAtMaximum() ? 1 : 0;
    if (form == OutputForm::Json) {
        return writeJson(listDocument(lines, QFileInfo(dir).absoluteFilePath(), lister.stoppedAtMaximum())) ? status : 1;
    }
    if (form == OutputForm::Null) {
        return writeNullPaths(lines.paths()) ? status : 1;
    }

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
    return status;
}

} // namespace au::cli

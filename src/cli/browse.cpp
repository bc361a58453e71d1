// auralith-cli browse: the values of one part of the hierarchical selector (artists, albums, genres,
// years or media types), one per line in the tree's order, built by the same code as the window's tree
// over the directories given. With --count, each value is followed by a tab and its number of files.
// --json gives the values with their counts as one document. Nothing is written: the saved branches file
// is neither read nor replaced.
#include "app/usage.h"
#include "base/text.h"
#include "cli/clisupport.h"
#include "cli/commands.h"
#include "cli/jsonout.h"

#include "base/paths.h"
#include "config/configuration.h"
#include "selector/selectormodel.h"

#include <QFileInfo>
#include <QJsonArray>
#include <cstdio>

namespace au::cli {

namespace {

int browseUsage()
{
    return usage::cliUsageError(u"browse");
}

} // namespace

int browse(const QStringList &args)
{
    StderrBoxes boxes;
    if (!loadUserSettings())
        return 1;
    int mode = int(au::config().number(u"Media_View_File"));
    QString filter = au::config().text(u"Media_File_Filter");
    QString by = QStringLiteral("artiste");
    bool count = false;
    QStringList dirs;
    OutputChoice output;
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (options && a == u"--") {
            options = false;
        } else if (options && a == u"--by" && i + 1 < args.size()) {
            by = args[++i];
            static const QStringList parts{QStringLiteral("artiste"), QStringLiteral("album"), QStringLiteral("genre"),
                                           QStringLiteral("annee"), QStringLiteral("type")};
            if (!parts.contains(by)) {
                std::fputs("auralith-cli browse : --by attend artiste, album, genre, annee ou type.\n", stderr);
                return 2;
            }
        } else if (options && a == u"--mode" && i + 1 < args.size()) {
            bool ok = false;
            mode = args[++i].toInt(&ok);
            if (!ok || mode < 0 || mode > 2) {
                std::fputs("auralith-cli browse : le mode d'affichage doit être 0, 1 ou 2.\n", stderr);
                return 2;
            }
        } else if (options && a == u"--filter" && i + 1 < args.size()) {
            filter = args[++i];
        } else if (options && a == u"--count") {
            count = true;
        } else if (options && output.take(a, false)) {
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            return browseUsage();
        } else {
            dirs << a;
        }
    }
    if (dirs.isEmpty())
        return browseUsage();
    OutputForm form = OutputForm::Text;
    if (!output.resolve(QStringLiteral("browse"), form))
        return 2;
    if ((by == u"genre" || by == u"annee") && mode == ModeFileName) {
        std::fputs("auralith-cli browse : Tag impossible en mode Nom de fichier! (--mode 1 ou 2 pour les genres et "
                   "les années)\n",
                   stderr);
        return 2;
    }
    for (QString &d : dirs) {
        if (!QFileInfo(d).isDir()) {
            writeTo(stderr, QStringLiteral("auralith-cli browse : répertoire inexistant : ") + visibleControls(d) + u'\n');
            return 1;
        }
        d = withSlash(QFileInfo(d).absoluteFilePath());
    }

    SelectorOptions o = SelectorOptions::current();
    o.mode = mode;
    o.filter = filter;
    o.mediaDirs = dirs;
    o.playlistDir.clear();
    o.savedBranches.clear();
    o.list.filterPatterns = splitFilter(filter);
    SelectorModel tree;
    tree.build(o, false, true);

    QList<QStandardItem *> nodes;
    if (by == u"artiste") {
        nodes = tree.valueNodes(seltext::artists());
    } else if (by == u"album") {
        nodes = tree.valueNodes(seltext::albums());
    } else if (by == u"genre" || by == u"annee") {
        if (QStandardItem *p = tree.part(by == u"genre" ? seltext::genres() : seltext::years()))
            for (int i = 0; i < p->rowCount(); ++i)
                nodes << p->child(i);
    } else if (QStandardItem *types = tree.part(seltext::mediaTypes())) {
        // The extensions, audio then video then the others; the nodes of all files of a type are left out.
        for (int g = 0; g < types->rowCount(); ++g)
            for (int i = 0; i < types->child(g)->rowCount(); ++i)
                if (SelectorModel::keyOf(types->child(g)->child(i)).contains(u"_ItemNomExt|"))
                    nodes << types->child(g)->child(i);
    }

    const auto countOf = [&tree](QStandardItem *n) {
        const QVariant c = n->data(SelectorModel::CountRole);
        return c.isValid() ? c.toInt() : int(tree.filesOf(n).size());
    };
    if (form == OutputForm::Json) {
        // {"by", "values": [{"name", "count"}]}: the value exactly as the tree shows it.
        QJsonArray values;
        for (QStandardItem *n : nodes)
            values.append(QJsonObject{{QStringLiteral("name"), n->text()}, {QStringLiteral("count"), countOf(n)}});
        return writeJson(QJsonObject{{QStringLiteral("by"), by}, {QStringLiteral("values"), values}}) ? 0 : 1;
    }
    QByteArray out;
    for (QStandardItem *n : nodes) {
        out += visibleControls(n->text()).toUtf8(); // a tag value: one line, its controls shown
        if (count)
            out += '\t' + QByteArray::number(countOf(n));
        out += '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace au::cli

/*
 * Builds the bytes of two exports of the selected media-list rows and runs the command that writes
 * them. exportSelection takes the sorted, deduplicated selection from selectedRowsInOrder and cuts
 * it to maxMediaFiles. It then asks the prompter for a target file and hands the rows to
 * textExportBytes or delimitedExportBytes. The result is written whole with writeFileAtomic. Both
 * builders skip rows outside the list and end every line with CR LF, and every cell of the
 * delimited table passes through tableCell. A failed write goes to reportWriteFailure, which
 * chooses between an explanatory box and the error report by its code.
 */
#include "library/exportlines.h"

#include "base/err.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "config/profiles.h"
#include "config/report.h"
#include "library/medialist.h"
#include "library/worktable.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>

namespace au {

namespace {

// Encodes as UTF-8 and ends the line with CR LF on every platform, so both exports always have
// these line ends.
void appendLine(QByteArray &out, const QString &line)
{
    out += line.toUtf8();
    out += "\r\n";
}

// A text between double quotes, a quote inside doubled: the field ends only where the format ends it.
QString quoted(const QString &text)
{
    // Example: He said "hi" becomes "He said ""hi""". Only quotes are doubled; commas and line
    // ends stay inside the quotes.
    QString t = text;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

// A cell of the delimited table, safe in a spreadsheet: a line end inside becomes a blank (one row a
// line), and a text that a spreadsheet would take for a formula ("=", "+", "-", "@", or a tab or CR
// before one) starts with a single quote, which keeps it text.
QString tableCell(const QString &text)
{
    QString t = text;
    // The test looks only at the first character, before line ends are replaced: "-12" becomes
    // "'-12", while "a=b" is left as it is.
    if (!t.isEmpty() && (t[0] == u'=' || t[0] == u'+' || t[0] == u'-' || t[0] == u'@' || t[0] == u'\t' || t[0] == u'\r'))
        t.prepend(u'\'');
    // CR LF is replaced first so that it gives one blank; replacing CR and LF one by one first
    // would give two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return quoted(t);
}

QString tableRow(const QStringList &cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const QString &c : cells)
        out << tableCell(c);
    return out.join(u',');
}

// The procedure name shown to the user in the failure box; procedureReported gives the name passed
// to reportError instead.
QString procedureShown(ExportKind kind)
{
    return kind == ExportKind::Text ? QStringLiteral("Exporter la sélection")
                                    : QStringLiteral("FichierExportDelimitedSelect");
}

QString procedureReported(ExportKind kind)
{
    return kind == ExportKind::Text ? QStringLiteral("MNFichierExportSelect_Click1")
                                    : QStringLiteral("MNFichierExportDelimitedSelect_Click2");
}

void reportWriteFailure(ExportKind kind, const QString &file, int code)
{
    // Only these two codes get the box that lists their likely causes. Any other code is raised
    // and then reported under the procedure name, with the file.
    if (code == 70 || code == 75) {
        showBox(QStringLiteral("Erreur n°") + QString::number(code) + QStringLiteral(": ") + errorDescription(code)
                    + QStringLiteral("\n\nProcédure : ") + procedureShown(kind) + QStringLiteral("\nFichier : '") + file
                    + QStringLiteral("' :\n\n(70) Soit le fichier en question est en lecture en ce moment.\n"
                                     "(70) Soit il est protégé par votre système ou réseau.\n"
                                     "(75) Soit le chemin d'accès contient une erreur.\n"
                                     "(75) Soit le fichier est en lecture seule."),
                Box::Information, product::title(QStringLiteral("Opération impossible")));
        return;
    }
    raiseError(code);
    reportError(procedureReported(kind), QStringLiteral("Fichier : ") + file);
}

} // namespace

// Duplicates from selectedRows are removed after the sort, so each row appears once, in ascending
// order: a selection made as rows 5, 2, 5 gives 2, 5.
QList<int> selectedRowsInOrder(MediaList &list)
{
    QList<int> rows;
    for (const QModelIndex &i : list.selection()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QByteArray textExportBytes(const MediaList &list, const QList<int> &rows)
{
    QByteArray out;
    for (int row : rows) {
        // Rows outside the list are skipped rather than failing the export, so the file holds only
        // the rows that still exist.
        if (row < 0 || row >= list.count())
            continue;
        QStringList fields;
        for (const QString &t : list.line(row).texts)
            fields << quoted(t);
        appendLine(out, fields.join(u','));
    }
    return out;
}

QByteArray delimitedExportBytes(const MediaList &list, const QList<int> &rows, const QString &platform,
                                const std::function<bool(const QString &path)> &exists)
{
    QByteArray out;
    // The two leading lines start with a single quote; they are neither quoted nor cleaned as
    // cells are.
    appendLine(out, u'\'' + product::programTitle + product::versionText());
    appendLine(out, u'\'' + platform);
    // The header has one column more than the list, "Coché", which matches the "0" put before each
    // row's texts.
    QStringList header{QStringLiteral("Coché")};
    for (const ColumnDef &c : list.columns())
        header << c.header;
    appendLine(out, tableRow(header));
    for (int row : rows) {
        if (row < 0 || row >= list.count())
            continue;
        const MediaLine &line = list.line(row);
        // An empty exists function keeps every row. exportSelection passes one that drops rows
        // whose path is not a regular file.
        if (exists && !exists(line.path))
            continue;
        appendLine(out, tableRow(QStringList{QStringLiteral("0")} + line.texts));
    }
    return out;
}

QString platformName() { return QSysInfo::prettyProductName(); }

bool exportSelection(MediaList &list, ExportKind kind)
{
    QList<int> rows = selectedRowsInOrder(list);
    if (rows.isEmpty())
        return false;
    // Example: with a maximum of 1000 and 1200 selected rows, the first 1000 in list order are
    // kept, and the warning shows once, before the dialog.
    const int maximum = maxMediaFiles();
    if (rows.size() > maximum) {
        rows.resize(maximum);
        warnTooManyFiles(maximum);
    }
    Prompter *p = services().prompter;
    // Without a prompter no dialog can be shown, so the command ends as nothing written.
    if (!p)
        return false;
    const bool text = kind == ExportKind::Text;
    const QString dir = withSlash(trimBlanks(config().text(u"Playlist_Path")));
    // The text export starts in the playlist directory; the delimited one also proposes the name
    // Collection_Delimited.txt there.
    QString file = trimBlanks(p->saveFile(text ? QStringLiteral("Exporter la liste des fichiers sélectionnées")
                                               : QStringLiteral("Exporter la sélection au format 'texte délimité'"),
                                          text ? dir : dir + QStringLiteral("Collection_Delimited.txt"),
                                          {QStringLiteral("Fichier texte (*.txt)")}));
    if (file.isEmpty())
        return false;
    // A chosen name with no extension gets ".txt": "liste" becomes "liste.txt", while "liste.csv"
    // is kept.
    if (extensionOf(fileNameOf(file)).isEmpty())
        file += QStringLiteral(".txt");
    if (refuseProgramDirectoryTarget(file, text ? QStringLiteral("Exporter la liste des fichiers sélectionnées")
                                                : QStringLiteral("Exporter la sélection au format 'texte délimité'")))
        return false;
    // A missing parent directory is reported under code 75 before any bytes are built.
    if (!QFileInfo(directoryOf(file)).isDir()) {
        reportWriteFailure(kind, file, 75);
        return false;
    }
    const QByteArray bytes = text ? textExportBytes(list, rows)
                                  : delimitedExportBytes(list, rows, platformName(),
                                                         [](const QString &path) { return QFileInfo(path).isFile(); });
    int error = 0;
    if (!writeFileAtomic(file, bytes, &error)) {
        // When the write fails without setting a code, 75 is reported.
        reportWriteFailure(kind, file, error ? error : 75);
        return false;
    }
    return true;
}

} // namespace au

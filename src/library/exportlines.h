// Writing the selected lines of the media file list to a text file for other programs: the quoted
// records of "&Exporter la liste des fichiers sélectionnées..." and the comma-delimited table of
// "&Exporte la sélection au format 'texte délimité'", each with the save dialog, the atomic write of the
// whole file and the messages of a failed write.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace au {

class MediaList;

enum class ExportKind { Text, Delimited };

// The selected rows (0-based) in list order, whatever order they were selected in.
QList<int> selectedRowsInOrder(MediaList &list);

// One record a row: every column's text between double quotes (a quote inside doubled), commas between
// them, the path last, CR LF after each record.
QByteArray textExportBytes(const MediaList &list, const QList<int> &rows);
// The program and version line, the platform line, the header ("Coché" and the column titles), then
// "0" and the texts of each row whose file `exists` says is there; CR LF after each line. Every cell of
// the header and the rows is quoted (a quote inside doubled), holds no line end (CR and LF become a
// blank, CR LF one blank) and starts with a single quote when it would start with "=", "+", "-", "@",
// a tab or a CR, so that a spreadsheet never takes a name or a tag for a formula.
QByteArray delimitedExportBytes(const MediaList &list, const QList<int> &rows, const QString &platform,
                                const std::function<bool(const QString &path)> &exists);

// The system's own product name ("Debian GNU/Linux 12 (bookworm)").
QString platformName();

// The command: the selection (cut to the maximum with its warning), the save dialog in the playlist
// directory, the file written whole or not at all. True when the file was written.
bool exportSelection(MediaList &list, ExportKind kind);

} // namespace au

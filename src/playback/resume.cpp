/*
 * Keeps the resume positions of video files in a text file of the profile, one record a line: a
 * quoted path, then the size, position and duration as whole numbers. Records are matched by file
 * name alone, the text after the last '/', so files of the same name in different directories
 * share one record. RSM_EnrPos adds or replaces a record, RSM_Position reads it back, and
 * replaceResumeReferences follows a renamed or removed file by its full path. ResumeDialogModel
 * loads the records last line first for the window's dialog and writes the kept ones back in file
 * order.
 */
#include "playback/resume.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/textfile.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "config/profiledirs.h"
#include "config/report.h"
#include "platform/services.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <unistd.h>

namespace au {

namespace {

ResumeDialogAsker &resumeAsker()
{
    // Empty until setResumeDialogAsker runs; openResumeDialog then loads the model but shows
    // nothing.
    static ResumeDialogAsker asker;
    return asker;
}

qint64 wholeSeconds(double seconds)
{
    // NaN, infinities, zero and negatives give 0, huge values are capped at 9e15, and fractions
    // are floored: 12.9 gives 12.
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return seconds >= 9.0e15 ? qint64(9.0e15) : qint64(std::floor(seconds));
}

// A number field of a record: the old Basic reading, whole, never negative.
qint64 fieldNumber(QStringView text)
{
    const double v = basicVal(text);
    return wholeSeconds(v);
}

bool isSameKey(const QString &line, const QString &key)
{
    ResumeRecord r;
    // A line that does not parse never matches a key.
    return parseResumeLine(line, r) && resumeKeyOf(r.path) == key;
}

bool readResumeLines(const QString &file, QStringList &lines, const QString &procedure, const QString &context)
{
    int error = 0;
    if (readTextLines(file, lines, &error))
        return true;
    // A code is always raised before reportError, a fixed one when the reader gave none.
    raiseError(error ? error : 75);
    reportError(procedure, context);
    return false;
}

bool writeResumeLines(const QString &file, const QStringList &lines, const QString &procedure, const QString &context)
{
    int error = 0;
    if (writeTextLinesAtomic(file, lines, &error, NewFile::Private))
        return true;
    raiseError(error ? error : 75);
    reportError(procedure, context);
    return false;
}

QStringList withoutEmptyLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (!trimBlanks(l).isEmpty())
            out << l;
    return out;
}

} // namespace

QString resumeFilePath() { return profileFile(QString(), QStringLiteral(".rsm")); }

bool parseResumeLine(const QString &line, ResumeRecord &out)
{
    const QString t = trimBlanks(line);
    QString path, rest;
    if (t.startsWith(u'"')) {
        const qsizetype close = t.indexOf(u'"', 1);
        // A quoted path runs to the next quote with no escape, which is why paths holding a quote
        // are never written.
        if (close < 0)
            return false;
        path = t.mid(1, close - 1);
        rest = trimBlanks(QStringView(t).mid(close + 1));
        // After the closing quote only blanks or a comma may follow; `"/v/a.mkv",700,30,90` gives
        // the path /v/a.mkv, size 700, position 30 and duration 90.
        if (!rest.isEmpty() && !rest.startsWith(u','))
            return false;
        rest = rest.mid(1);
    } else {
        const qsizetype comma = t.indexOf(u',');
        // Unquoted, the path ends at the first comma, so an unquoted path holding a comma is cut
        // there.
        path = trimBlanks(QStringView(t).left(comma < 0 ? t.size() : comma));
        rest = comma < 0 ? QString() : t.mid(comma + 1);
    }
    if (trimBlanks(path).isEmpty())
        return false;
    const QStringList fields = rest.split(u',');
    out.path = path;
    out.size = fieldNumber(fields.value(0));
    out.position = fieldNumber(fields.value(1));
    out.duration = fieldNumber(fields.value(2));
    return true;
}

QString resumeLine(const ResumeRecord &r)
{
    return u'"' + r.path + QStringLiteral("\",") + QString::number(r.size) + u',' + QString::number(r.position) + u','
        + QString::number(r.duration);
}

// From "/v/film.avi" the key is "film.avi"; without any '/' the whole path is the key.
QString resumeKeyOf(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QStringList linesWithRecord(const QStringList &lines, const ResumeRecord &record)
{
    // Blank lines are dropped. The first line with the record's key is replaced in place and any
    // later lines with that key stay; with no such line the record goes to the end.
    QStringList out = withoutEmptyLines(lines);
    const QString key = resumeKeyOf(record.path);
    for (QString &l : out)
        if (isSameKey(l, key)) {
            l = resumeLine(record);
            return out;
        }
    out << resumeLine(record);
    return out;
}

qint64 positionInLines(const QStringList &lines, const QString &path)
{
    const QString key = resumeKeyOf(path);
    for (const QString &l : lines) {
        ResumeRecord r;
        if (parseResumeLine(l, r) && resumeKeyOf(r.path) == key)
            return r.position < r.duration ? r.position : 0;
    }
    return 0;
}

bool replaceInLines(QStringList &lines, const QString &oldPath, const QString &newPath)
{
    bool any = false;
    QStringList out;
    for (const QString &l : std::as_const(lines)) {
        ResumeRecord r;
        if (trimBlanks(l).isEmpty())
            continue;
        // Here the whole path must match, not the key. Unparsable lines are kept, and an empty new
        // path drops the matching records.
        if (!parseResumeLine(l, r) || r.path != oldPath) {
            out << l;
            continue;
        }
        any = true;
        if (newPath.isEmpty())
            continue;
        r.path = newPath;
        out << resumeLine(r);
    }
    // The list is replaced only on a match, so blank lines are dropped only then.
    if (any)
        lines = out;
    return any;
}

bool RSM_EnrPos(const QString &path, double position, double duration)
{
    // With the setting off, an empty path or a non-video extension, nothing is written and true is
    // returned.
    if (!config().flag(u"Play_RSM_SaveFilePosition") || path.isEmpty() || !EstVideo(extensionOf(path)))
        return true;
    // The record's path sits between double quotes, one record a line: such a path cannot be kept.
    if (path.contains(u'"') || path.contains(u'\r') || path.contains(u'\n')) {
        showBox(standardMessageText(QStringLiteral("Enregistrer la reprise lecture"),
                                    QStringLiteral("Le nom de ce fichier contient un guillemet ou un saut de ligne et "
                                                   "ne peut pas être enregistré dans le fichier de reprise"),
                                    QStringLiteral("Chemin = ") + path),
                Box::Information, product::title(QStringLiteral("Opération impossible")));
        return false;
    }
    const QString file = resumeFilePath();
    QStringList lines;
    // A missing file starts an empty list; an existing file that cannot be read stops before
    // anything is written.
    if (QFileInfo::exists(file)
        && !readResumeLines(file, lines, QStringLiteral("RMS_OuvreFichier_TabLigne"), QStringLiteral("Chemin=") + file))
        return false;
    ResumeRecord r;
    r.path = path;
    r.size = std::max<qint64>(0, QFileInfo(path).size());
    r.position = wholeSeconds(position);
    r.duration = wholeSeconds(duration);
    return writeResumeLines(file, linesWithRecord(lines, r), QStringLiteral("RMS_SaveTabLigne_Fichier"),
                            QStringLiteral("Chemin=") + file);
}

double RSM_Position(const QString &path)
{
    if (!config().flag(u"Play_RSM_SaveFilePosition"))
        return 0;
    const QString file = resumeFilePath();
    if (!QFileInfo(file).isFile())
        return 0;
    QStringList lines;
    if (!readResumeLines(file, lines, QStringLiteral("RSM_Position"), QStringLiteral(" - Fichier:") + path))
        return 0;
    return double(positionInLines(lines, path));
}

bool replaceResumeReferences(const QString &oldPath, const QString &newPath)
{
    const QString file = resumeFilePath();
    if (oldPath.isEmpty() || oldPath == newPath || !QFileInfo(file).isFile())
        return true;
    if (newPath.contains(u'"') || newPath.contains(u'\r') || newPath.contains(u'\n'))
        return true; // such a name is never listed; its record keeps the old one
    QStringList lines;
    if (!readResumeLines(file, lines, QStringLiteral("RMS_OuvreFichier_TabLigne"), QStringLiteral("Chemin=") + file))
        return false;
    // When no record has the old path, the file is not rewritten.
    if (!replaceInLines(lines, oldPath, newPath))
        return true;
    return writeResumeLines(file, lines, QStringLiteral("RMS_SaveTabLigne_Fichier"), QStringLiteral("Chemin=") + file);
}

// ---- The dialog ----

QStringList ResumeDialogModel::columnTitles()
{
    return {QStringLiteral("Titre du fichier média"), QStringLiteral("Taille"), QStringLiteral("Position"),
            QStringLiteral("Durée"), QStringLiteral("% lu"), QStringLiteral("Nom fichier entier")};
}

std::vector<int> ResumeDialogModel::columnTwips() { return {4500, 1000, 700, 700, 600, 0}; }

bool ResumeDialogModel::load()
{
    m_items.clear();
    const QString file = resumeFilePath();
    if (!QFileInfo(file).isFile()) {
        showBox(QStringLiteral("Fichier '") + file + QStringLiteral("' introuvable\nCommande annulée."), Box::Information,
                product::title());
        return false;
    }
    QStringList lines;
    if (!readResumeLines(file, lines, QStringLiteral("Lecture Fichier RSM"), QStringLiteral("Chemin=") + file))
        return false;
    for (const QString &l : std::as_const(lines)) {
        Item item;
        if (!parseResumeLine(l, item.record))
            continue;
        item.exists = QFileInfo(item.record.path).isFile();
        // Each record goes to the front, so the dialog lists the file's last line first.
        // Unparsable lines are dropped here and are not written back by accept.
        m_items.insert(m_items.begin(), item);
    }
    return true;
}

QStringList ResumeDialogModel::rowTexts(int row) const
{
    if (row < 0 || row >= int(m_items.size()))
        return {};
    const ResumeRecord &r = m_items[size_t(row)].record;
    // The percentage is floored: 45 of 90 gives 50, and 89 of 90 gives 98. With no duration the
    // cell stays empty.
    const QString percent = r.duration > 0 ? QString::number(qint64(std::floor(100.0 * double(r.position) / double(r.duration))))
                                           : QString();
    return {resumeKeyOf(r.path), QString::number(r.size), QString::number(r.position), QString::number(r.duration),
            percent, r.path};
}

void ResumeDialogModel::remove(std::vector<int> rows)
{
    // Indexes are sorted, deduplicated and erased from the highest down, so each erase leaves the
    // lower indexes valid: {3, 1, 3} erases row 3, then row 1. Rows out of range are skipped.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && *it < int(m_items.size()))
            m_items.erase(m_items.begin() + *it);
}

bool ResumeDialogModel::canPlay(int row) const
{
    // Existence is checked again at the click, not taken from the `exists` flag read at load.
    return row >= 0 && row < int(m_items.size()) && QFileInfo(m_items[size_t(row)].record.path).isFile();
}

bool ResumeDialogModel::accept()
{
    const QString file = resumeFilePath();
    const QString procedure = QStringLiteral("FrmRSM:CmdOK_Click.Ecriture");
    const QString context = QStringLiteral("Chemin = ") + file;
    // With no records left, the file itself is removed. A file already gone counts as success, and
    // an unlink failure reports its errno.
    if (m_items.empty()) {
        if (!QFileInfo::exists(file) || ::unlink(QFile::encodeName(file).constData()) == 0)
            return true;
        raiseErrno(errno);
        reportError(procedure, context);
        return false;
    }
    QStringList lines;
    // Reversed back to the file's order, undoing the front insertion done by load().
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        lines << resumeLine(it->record);
    return writeResumeLines(file, lines, procedure, context);
}

void setResumeDialogAsker(ResumeDialogAsker asker) { resumeAsker() = std::move(asker); }

void openResumeDialog(std::function<void(const QString &)> play, std::function<void(const QStringList &)> showInfo)
{
    ResumeDialogModel model;
    model.play = std::move(play);
    model.showInfo = std::move(showInfo);
    // A failed load has already shown its box or report, and the dialog is not opened.
    if (!model.load())
        return;
    if (resumeAsker())
        resumeAsker()(model);
}

} // namespace au

/*
 * Reads, edits and writes the bookmarks of a media file. They are kept as numbered lines of a
 * CHAPTERS section in a .chf file named after the media. The free functions convert between
 * "hh:mm:ss description" lines and Bookmark records, list the candidate files in the playlist
 * directory and beside the media, and choose where a new file goes by the kind of drive.
 * BookmarkEditor holds one file's list, sorted by position, together with a selected row and a
 * modified flag: open or loadFile fills it, the editing calls change it, and save, deleteFile or
 * closing write it out. Only one editor window at a time is managed, through a process-wide set of
 * opener callbacks.
 */
#include "playback/bookmarks.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/inifile.h"
#include "config/report.h"
#include "fileops/fileops.h"
#include "platform/services.h"
#include "platform/volumes.h"
#include "playback/playlist.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace au {

namespace {

// Name of the section that holds the bookmark lines in a .chf file.
const QString kSection = QStringLiteral("CHAPTERS");

// Callbacks that show, query and close the editor window. They are empty until
// setBookmarkEditorOpener is called, and each caller below checks the callbacks it uses.
BookmarkEditorOpener &editorOpener()
{
    static BookmarkEditorOpener opener;
    return opener;
}

QString impossibleTitle() { return product::title(QStringLiteral("Opération impossible")); }

// At most nine digits, so toInt cannot overflow an int. "123456789" passes; "1234567890", "", "+1"
// and " 1" fail.
bool allDigits(QStringView s)
{
    if (s.isEmpty() || s.size() > 9)
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString twoDigits(qint64 n) { return QString::number(n).rightJustified(2, u'0'); }

void sortByTime(std::vector<Bookmark> &marks)
{
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Bookmark &a, const Bookmark &b) { return a.position < b.position; });
}

} // namespace

QString bookmarkTimeText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Hours are not capped at 24: 90061 seconds gives 25:01:01. Negative input reads 00:00:00.
    return twoDigits(seconds / 3600) + u':' + twoDigits(seconds % 3600 / 60) + u':' + twoDigits(seconds % 60);
}

bool parseBookmarkTime(const QString &text, Bookmark &out)
{
    // Needs exactly three colon-separated fields of one to nine digits each. Minutes and seconds
    // may be at most 59; hours are unbounded. "1:02:03" is accepted with position 3723 and its
    // timeText kept as typed.
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return false;
    for (const QString &p : parts)
        if (!allDigits(p))
            return false;
    const int h = parts[0].toInt(), m = parts[1].toInt(), s = parts[2].toInt();
    if (m > 59 || s > 59)
        return false;
    out.hours = h;
    out.minutes = m;
    out.seconds = s;
    // Widened to 64 bits before multiplying, since a nine-digit hour count times 3600 exceeds an
    // int.
    out.position = qint64(h) * 3600 + m * 60 + s;
    out.timeText = text;
    return true;
}

// Each line reads "n=hh:mm:ss description". The key must be a positive number, but its value and
// order are not checked, so duplicate or gapped keys are kept. A line with no equals sign, a bad
// key or a bad time is recorded in the report with its one-based index and then skipped.
// "3=00:01:05 Intro" gives position 65 and description "Intro".
BookmarkRead parseBookmarkLines(const QStringList &sectionLines)
{
    BookmarkRead r;
    for (int i = 0; i < sectionLines.size(); ++i) {
        const QString &line = sectionLines[i];
        const auto fail = [&] {
            r.report += u'\n' + QStringLiteral("Error Line:") + QString::number(i + 1) + u' ' + line;
            if (r.firstErrorLine == 0)
                r.firstErrorLine = i + 1;
        };
        const qsizetype eq = line.indexOf(u'=');
        const QString key = trimBlanks(QStringView(line).left(eq < 0 ? 0 : eq));
        const QString value = eq < 0 ? QString() : trimBlanks(QStringView(line).mid(eq + 1));
        if (!allDigits(key) || key.toInt() <= 0) {
            fail();
            continue;
        }
        // A key with no value is an empty slot, not an error.
        if (value.isEmpty())
            continue;
        // The time ends at the first space; the rest, trimmed, is the description, or "<CHAPITRE>"
        // when empty.
        const qsizetype blank = value.indexOf(u' ');
        Bookmark b;
        if (!parseBookmarkTime(blank < 0 ? value : value.left(blank), b)) {
            fail();
            continue;
        }
        b.description = blank < 0 ? QString() : trimBlanks(QStringView(value).mid(blank + 1));
        if (b.description.isEmpty())
            b.description = QStringLiteral("<CHAPITRE>");
        r.marks.push_back(b);
    }
    // The stable sort keeps lines with equal times in file order.
    sortByTime(r.marks);
    if (r.report.isEmpty())
        r.report = QStringLiteral("Aucune erreur notable trouvée.");
    return r;
}

// Renumbers from 1 in list order, so gaps and duplicates among the keys that were read disappear
// on save. A space always follows the time, even before an empty description.
QStringList bookmarkSectionLines(const std::vector<Bookmark> &marks)
{
    QStringList lines;
    int n = 0;
    for (const Bookmark &b : marks)
        lines << QString::number(++n) + u'=' + trimBlanks(b.timeText) + u' ' + b.description;
    return lines;
}

// ---- Places ----

QStringList bookmarkFileCandidates(const QString &mediaPath)
{
    // The playlist-directory path comes first, then the one beside the media, listed once when
    // both are the same. An empty or blank media path gives no candidates.
    QStringList out;
    if (trimBlanks(mediaPath).isEmpty())
        return out;
    const QString name = baseNameOf(mediaPath) + QStringLiteral(".chf");
    const QString playlists = playlistDirectory();
    if (!playlists.isEmpty())
        out << playlists + name;
    const QString beside = directoryOf(mediaPath) + name;
    if (!out.contains(beside))
        out << beside;
    return out;
}

QStringList existingBookmarkFiles(const QString &mediaPath)
{
    QStringList out;
    for (const QString &f : bookmarkFileCandidates(mediaPath))
        if (QFileInfo(f).isFile())
            out << f;
    return out;
}

// A drive known to be network, optical or Unknown is not writable. Without a volume service every
// drive counts as writable.
bool bookmarkDriveWritable(const QString &path)
{
    const std::optional<DriveKind> kind = driveKindOfNearest(path);
    return !kind || *kind == DriveKind::LocalFixed || *kind == DriveKind::Removable;
}

// An existing file wins, the playlist-directory one first. Otherwise a new file goes beside the
// media if that drive is writable, else in the playlist directory; failing both, the path stays
// empty and nothing can be saved.
BookmarkLocation locateBookmarkFile(const QString &mediaPath)
{
    BookmarkLocation l;
    const QStringList existing = existingBookmarkFiles(mediaPath);
    if (!existing.isEmpty()) {
        l.path = existing.first();
        l.exists = true;
        return l;
    }
    const QString name = baseNameOf(mediaPath) + QStringLiteral(".chf");
    if (bookmarkDriveWritable(directoryOf(mediaPath)))
        l.path = directoryOf(mediaPath) + name;
    else if (!playlistDirectory().isEmpty())
        l.path = playlistDirectory() + name;
    return l;
}

void followBookmarkFiles(const ReferenceChange &change)
{
    // Nothing to do when the reference was cleared or did not move.
    if (trimBlanks(change.newPath).isEmpty() || change.oldPath == change.newPath)
        return;
    const QStringList files = existingBookmarkFiles(change.oldPath);
    // The existing files are joined with '*' into one argument for renameBookmarkFiles.
    if (!files.isEmpty())
        renameBookmarkFiles(files.join(u'*'), change.newPath, change.oldPath, change.messages);
}

// ---- The editor ----

BookmarkEditor::BookmarkEditor(const QString &mediaPath, Player player) : m_media(mediaPath), m_player(std::move(player)) {}

QString BookmarkEditor::windowTitle() { return QStringLiteral("Editeur de signets"); }

// Resets the editor, then does one of three things: warns that no place can hold a new file, notes
// where a new file will be created, or reads the existing one.
void BookmarkEditor::open()
{
    m_location = locateBookmarkFile(m_media);
    m_marks.clear();
    m_selected = -1;
    m_modified = false;
    if (m_location.path.isEmpty()) {
        showBox(QStringLiteral("Procédure : Création d'un nouveau fichier Signets\n"
                               "Ce nouveau fichier ne peut pas être créé dans le répertoire du fichier média.\n"
                               "De plus, le répertoire des playlists n'est pas configuré.\n"
                               "Veuillez configurer le répertoire des playlists."),
                Box::Information, impossibleTitle());
        m_information = QStringLiteral("Ce nouveau fichier Signets ne peut pas être sauvegardé!");
        return;
    }
    if (!m_location.exists) {
        m_information = QStringLiteral("Ce nouveau fichier Signets sera créé dans: ") + m_location.path;
        return;
    }
    read(m_location.path);
}

// A section with bad lines still loads its good ones. Error 13 is raised and reported with the
// first bad line's number, and the first bookmark is selected.
void BookmarkEditor::read(const QString &path)
{
    QStringList lines;
    GetSectionFI(path, kSection, lines);
    const BookmarkRead r = parseBookmarkLines(lines);
    m_marks = r.marks;
    m_information = r.report;
    m_selected = m_marks.empty() ? -1 : 0;
    m_modified = false;
    if (r.firstErrorLine > 0) {
        raiseError(13);
        reportError(QStringLiteral("Signets_Convert_TabSect_TabSignetsCHF"),
                    QStringLiteral("Signet : n°") + QString::number(r.firstErrorLine));
    }
}

// Switches the editor to another .chf file without checking its drive; canSave judges that later.
void BookmarkEditor::loadFile(const QString &path)
{
    m_location.path = path;
    m_location.exists = QFileInfo(path).isFile();
    if (m_location.exists) {
        read(path);
    } else {
        m_marks.clear();
        m_selected = -1;
        m_modified = false;
        m_information = QStringLiteral("Ce nouveau fichier Signets sera créé dans: ") + path;
    }
}

// Any row out of range clears the selection.
void BookmarkEditor::select(int row) { m_selected = row >= 0 && row < int(m_marks.size()) ? row : -1; }

QString BookmarkEditor::description() const
{
    return m_selected >= 0 ? m_marks[size_t(m_selected)].description : QString();
}

void BookmarkEditor::setDescription(const QString &text)
{
    if (m_selected < 0)
        return;
    // One line of the file: a line break would end the bookmark and make the rest another line.
    QString clean = text;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    Bookmark &b = m_marks[size_t(m_selected)];
    // Setting the same text again does not mark the list modified.
    if (b.description != clean) {
        b.description = clean;
        m_modified = true;
    }
}

void BookmarkEditor::goTo(int row)
{
    if (row >= 0 && row < int(m_marks.size()) && m_player.seek)
        m_player.seek(double(m_marks[size_t(row)].position));
}

bool BookmarkEditor::addAtPlayerPosition()
{
    // With no position callback, or a NaN, infinite, zero or negative position, the time is 0.
    // Fractions are dropped, so 65.9 seconds makes 00:01:05.
    const double at = m_player.position ? m_player.position() : 0;
    const qint64 whole = std::isfinite(at) && at > 0 ? qint64(std::floor(at)) : 0;
    const QString text = bookmarkTimeText(whole);
    // Refused when a bookmark already has that time text. A mark read as "0:01:05" does not match
    // "00:01:05", so both can coexist.
    for (const Bookmark &b : m_marks)
        if (sameNoCase(trimBlanks(b.timeText), text))
            return false;
    Bookmark b;
    parseBookmarkTime(text, b);
    b.description = QStringLiteral("<NOUVEAU CHAPITRE>");
    // upper_bound puts the new mark after any with the same position, keeping the list sorted, and
    // the selection moves to it.
    auto at_ = std::upper_bound(m_marks.begin(), m_marks.end(), b,
                                [](const Bookmark &x, const Bookmark &y) { return x.position < y.position; });
    m_selected = int(at_ - m_marks.begin());
    m_marks.insert(at_, b);
    m_modified = true;
    return true;
}

void BookmarkEditor::eraseSelected()
{
    if (m_selected < 0)
        return;
    // The selection stays on the same row, which now holds the next mark, or moves to the new last
    // mark.
    m_marks.erase(m_marks.begin() + m_selected);
    m_modified = true;
    if (m_marks.empty())
        m_selected = -1;
    else if (m_selected >= int(m_marks.size()))
        m_selected = int(m_marks.size()) - 1;
}

// Needs a path, and a drive that bookmarkDriveWritable accepts.
bool BookmarkEditor::canSave() const { return !m_location.path.isEmpty() && bookmarkDriveWritable(m_location.path); }

bool BookmarkEditor::save()
{
    if (!canSave())
        return false;
    // An empty list is never written, so saving cannot empty a file; deleteFile removes it
    // instead.
    if (m_marks.empty()) {
        showBox(QStringLiteral("Aucun signet n'est affecté : Enregistrement annulé."), Box::Information, impossibleTitle());
        return false;
    }
    // Replace mode rewrites the CHAPTERS section. If the write fails, the editor stays modified
    // and its file state is unchanged.
    if (!AddModifSection_FichierTXT(m_location.path, kSection, bookmarkSectionLines(m_marks), IniWriteMode::Replace))
        return false;
    m_location.exists = true;
    m_modified = false;
    return true;
}

bool BookmarkEditor::deleteFile()
{
    const QString path = m_location.path;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        showBox(QStringLiteral("Ce fichier Signets n'existe pas."), Box::Information, impossibleTitle());
        return false;
    }
    if (!bookmarkDriveWritable(path)) {
        showBox(QStringLiteral("Ce fichier Signets ne peut pas être effacer de ce support."), Box::Information,
                impossibleTitle());
        return false;
    }
    if (showBox(QStringLiteral("Désirez-vous réellement supprimer ce fichier Signets ?"), Box::YesNo | Box::Question,
                product::title(QStringLiteral("Suppression de fichier")))
        != Answer::Yes)
        return false;
    // Deletes through KillFichier with the SafeWinCorbeil setting. Any nonzero result counts as
    // failure and leaves the editor state as it was.
    if (KillFichier(path, true, config().flag(u"SafeWinCorbeil")) != 0)
        return false;
    // The marks stay in memory, so a later save recreates the file.
    m_location.exists = false;
    m_modified = false;
    return true;
}

void BookmarkEditor::closing()
{
    if (!m_modified || m_location.path.isEmpty() || !canSave())
        return;
    // Any answer but No saves, including the OK that showBox returns without a prompter.
    if (showBox(QStringLiteral("Voulez-vous sauvegarder le fichier Signets modifié?"), Box::YesNo | Box::Question,
                product::title())
        != Answer::No)
        save();
}

void setBookmarkEditorOpener(BookmarkEditorOpener opener) { editorOpener() = std::move(opener); }

void closeBookmarkEditor()
{
    // Closes only when both callbacks exist and the window reports itself open.
    const BookmarkEditorOpener &o = editorOpener();
    if (o.close && o.isOpen && o.isOpen())
        o.close();
}

void openBookmarkEditor(const QString &mediaPath, bool isVideo, BookmarkEditor::Player player)
{
    const BookmarkEditorOpener &o = editorOpener();
    // An open editor blocks a second one, even for another file, and this box comes before the
    // video check.
    if (o.isOpen && o.isOpen()) {
        showBox(QStringLiteral("Procédure : Editeur de signets\nUne seul fenêtre de ce type peut être ouverte.\n"
                               "Veuillez d'abord fermer la fenêtre de signets actuelle."),
                Box::Information, impossibleTitle());
        return;
    }
    // Only video files get an editor; without a show callback nothing is built.
    if (!isVideo || mediaPath.isEmpty() || !o.show)
        return;
    // The editor is opened, filling its list or its notice, before it is handed to the show
    // callback, which takes ownership.
    auto editor = std::make_unique<BookmarkEditor>(mediaPath, std::move(player));
    editor->open();
    o.show(std::move(editor));
}

} // namespace au

/*
 * The main player's now-playing list ("En cours"): `m_globList` holds the paths with a 1-based
 * `m_current` (0 when there is none), and `m_globSelect` holds the last selection or the saved
 * view. `next`, `previous`, `advanceAtEnd`, `stopped` and `markCurrent` move the current entry and
 * the view's mark as the player reaches them. The filling methods take paths from the `MediaList`
 * view, and `EnrJoueGlobList_FichierTmp` hands the list to the player through a session temporary
 * file. `jukeBoxTick` and `sleepTick` act only while `m_jukeTimer` or `m_sleepTimer` is set.
 * `save` and `load` keep the list and the last view in the profile's ".enc" file, whose lines
 * `nowPlayingFileLines` writes and `readNowPlayingFileLines` reads back.
 */
#include "playback/nowplaying.h"

#include "base/clock.h"
#include "base/err.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/filelock.h"
#include "base/textfile.h"
#include "config/appdirs.h"
#include "config/configuration.h"
#include "config/filetypes.h"
#include "config/profiledirs.h"
#include "config/report.h"
#include "library/medialist.h"
#include "library/worktable.h"
#include "platform/eventpump.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "playback/extwindows.h"
#include "playback/playerprobe.h"

#include <QFileInfo>
#include <QItemSelectionModel>

#include <random>

namespace au {

// ---- The now-playing file ----

namespace {

// Stands between the play part and the view part of the file; reading requires this exact text,
// quoted, on the line after the entries.
const QString kSeparator = QStringLiteral("-------");

// Doubles every quote and wraps the text in quotes, so a"b becomes "a""b"; `splitFields` turns it
// back into a"b.
QString quoted(const QString &text)
{
    QString out = text;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

// A path holding CR or LF would spread over two lines and shift every later line, so writing
// leaves such paths out.
bool holdsLineEnd(const QString &path) { return path.contains(u'\n') || path.contains(u'\r'); }

// The values of one line: quoted texts (a doubled quote stands for one) and bare values, separated by
// commas. False when a quoted text does not end.
bool splitFields(const QString &line, QStringList &fields)
{
    fields.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        // Blanks and tabs before each value are skipped, for quoted and bare values alike.
        while (i < n && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        QString value;
        if (i < n && line[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'"') {
                    // A doubled quote inside a quoted text gives one quote and does not end the
                    // text.
                    if (i + 1 < n && line[i + 1] == u'"') {
                        value += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += line[i++];
            }
            if (!closed)
                return false;
            // Whatever follows the closing quote up to the next comma is dropped: `"a" x,1` gives
            // the fields a and 1.
            while (i < n && line[i] != u',')
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != u',')
                ++i;
            // A bare value is trimmed, so an empty line gives one empty field and "1," gives 1 and
            // an empty field.
            value = line.mid(start, i - start).trimmed();
        }
        fields << value;
        if (i >= n)
            return true;
        ++i; // the comma
    }
}

// On failure `out` keeps its value, so callers must test the result before using the number.
bool readNumber(const QString &text, int &out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return false;
    out = v;
    return true;
}

// Gives the first value of line `index`; a bare, unquoted line is accepted too. False past the
// last line or when a quote does not close.
bool readQuoted(const QStringList &lines, qsizetype index, QString &out)
{
    QStringList fields;
    if (index >= lines.size() || !splitFields(lines[index], fields) || fields.isEmpty())
        return false;
    out = fields.first();
    return true;
}

} // namespace

QStringList nowPlayingFileLines(const NowPlayingFile &f)
{
    QStringList entries;
    for (const QString &p : f.entries)
        if (!holdsLineEnd(p))
            entries << p;
    QStringList view;
    for (const QString &p : f.view)
        if (!holdsLineEnd(p))
            view << p;
    // The current number is only limited to the entries written: with 3 entries, one of them
    // dropped for a line end, a current of 3 becomes 2.
    const int current = std::clamp(f.current, 0, int(entries.size()));
    QStringList lines;
    lines << QString::number(entries.size()) + u',' + QString::number(current);
    for (const QString &p : entries)
        lines << quoted(p);
    lines << quoted(kSeparator);
    lines << QString::number(view.size());
    for (const QString &p : view)
        lines << quoted(p);
    QString mode = f.listMode;
    QString node = f.node;
    QString parent = f.parentNode;
    // These values are kept with their line ends removed rather than dropped, because they sit at
    // fixed positions after the view.
    for (QString *t : {&mode, &node, &parent})
        t->remove(u'\r').remove(u'\n');
    lines << quoted(mode);
    lines << quoted(node) + u',' + quoted(parent);
    return lines;
}

// `out` is reset first, so a part that cannot be read is left empty; the two flags tell which
// parts were taken.
void readNowPlayingFileLines(const QStringList &lines, int capacity, NowPlayingFile &out, bool *playingRead,
                             bool *viewRead)
{
    out = NowPlayingFile{};
    if (playingRead)
        *playingRead = false;
    if (viewRead)
        *viewRead = false;
    qsizetype at = 0;

    // Lines 1-2: the count and the current entry, then the entries.
    QStringList fields;
    int count = 0;
    int current = 0;
    // The first line needs at least two numbers and a count of zero or more; otherwise nothing at
    // all is read.
    bool playingOk = !lines.isEmpty() && splitFields(lines[0], fields) && fields.size() >= 2
                     && readNumber(fields[0], count) && readNumber(fields[1], current) && count >= 0;
    QStringList entries;
    if (playingOk) {
        at = 1;
        // Lines are read while they are there; the count is never trusted for a size.
        for (int i = 0; i < count; ++i, ++at) {
            QString path;
            if (!readQuoted(lines, at, path)) {
                playingOk = false;
                break;
            }
            path = trimBlanks(path);
            // Blank entries still use up their line but are not kept, and entries past `capacity`
            // are read and dropped so that the lines after them stay in place.
            if (!path.isEmpty() && entries.size() < capacity)
                entries << path;
        }
    }
    if (playingOk) {
        out.entries = entries;
        // With a count of 5 of which 2 are blank and a current of 5, three entries are kept and
        // the current becomes 3.
        out.current = std::clamp(current, 0, std::min(int(entries.size()), capacity));
        if (playingRead)
            *playingRead = true;
    } else {
        // The view part cannot be found when the lines before it are not what they should be.
        return;
    }

    // Lines 3-7: the separator, the view, the list mode and the selector's node.
    QString separator;
    int viewCount = 0;
    // The separator must be the line right after the entries, and the view count the line after
    // that.
    if (!readQuoted(lines, at, separator) || separator != kSeparator || at + 1 >= lines.size()
        || !readNumber(lines[at + 1], viewCount) || viewCount < 0)
        return;
    at += 2;
    QStringList view;
    for (int i = 0; i < viewCount; ++i, ++at) {
        QString path;
        if (!readQuoted(lines, at, path))
            return;
        path = trimBlanks(path);
        if (!path.isEmpty() && view.size() < capacity)
            view << path;
    }
    QString mode;
    if (!readQuoted(lines, at, mode))
        return;
    ++at;
    // The node line may hold one value; `fields.value(1)` then gives an empty parent node.
    if (at >= lines.size() || !splitFields(lines[at], fields) || fields.isEmpty())
        return;
    // The view, mode and node are taken only once every line of the tail has been read, so a
    // broken tail leaves the entries read and the view empty.
    out.view = view;
    out.listMode = mode;
    out.node = fields.value(0);
    out.parentNode = fields.value(1);
    if (viewRead)
        *viewRead = true;
}

// ---- The list ----

namespace {

// The box's title comes from `product::title` for `kind`, the default one when `kind` is empty.
Answer box(const QString &text, int style, const QString &kind = QString())
{
    return showBox(text, style, product::title(kind));
}

// A setting absent from the configuration counts as `fallback`; every call in this file passes
// true.
bool setting(QStringView name, bool fallback)
{
    return config().has(name) ? config().flag(name) : fallback;
}

// Shown when `SafeDelInProgress` is off and a list is already there: the list is then never
// replaced.
void refused()
{
    box(QStringLiteral("La fonction Autorisation d'effacer l' En cours est désactivée :\nCommande annulée."),
        Box::Information);
}

} // namespace

NowPlaying::NowPlaying(PlayerController &player, MediaList &list, QObject *parent)
    : QObject(parent), m_player(player), m_list(list)
{
    // Lines refilled or removed carry no mark: the next tick marks again.
    const auto forget = [this] {
        // The signal is sent only when a line was marked, so repeated resets stay quiet.
        if (m_markedRow < 0)
            return;
        m_markedRow = -1;
        Q_EMIT markChanged(-1);
    };
    connect(&m_list, &QAbstractItemModel::modelReset, this, forget);
    connect(&m_list, &QAbstractItemModel::rowsRemoved, this, forget);
}

NowPlaying::~NowPlaying() = default;

int NowPlaying::capacity() { return maxMediaFiles(); }

// Numbers run from 1 to `count()`; 0 or any number out of range gives an empty string.
QString NowPlaying::entry(int number) const
{
    return number >= 1 && number <= count() ? m_globList[number - 1] : QString();
}

void NowPlaying::setCurrent(int number)
{
    // Clamped to 0..count(), so 0 always means no current entry.
    m_current = std::clamp(number, 0, count());
    Q_EMIT changed();
}

bool NowPlaying::setEntries(const QStringList &paths, int current)
{
    const int cap = capacity();
    // Only the first `capacity()` paths are kept; the signal goes out before the box that reports
    // the cut, and the result is false.
    m_globList = paths.mid(0, cap);
    m_current = std::clamp(current, 0, count());
    Q_EMIT changed();
    if (paths.size() <= cap)
        return true;
    box(tooManyFilesText(cap),
        Box::Information, QStringLiteral("Opération impossible"));
    return false;
}

QString NowPlaying::listMode() const { return config().text(u"ModeListe"); }

void NowPlaying::playEntry(int number, bool message)
{
    // The number is not checked here; an out-of-range one plays an empty path.
    m_current = number;
    Q_EMIT changed();
    // The player plays the current entry for the list (its argument only tells the file kind).
    m_player.JouePlayer(entry(number), true, false, false, message);
}

void NowPlaying::next()
{
    // Without a current entry there is no place to start from, so nothing moves.
    if (m_current == 0 || count() == 0)
        return;
    if (m_skipping) {
        // The player met a missing entry while this walk runs: the walk moves on.
        return;
    }
    // The flag makes any `next()` that the player calls while `playEntry` runs return at once
    // instead of starting a second walk.
    m_skipping = true;
    int n = m_current;
    // At most `count()` tries, wrapping from the last entry to the first: current 3 of 3 tries 1,
    // 2, then 3. When no file exists nothing plays and the current entry stays.
    for (int tries = 0; tries < count(); ++tries) {
        n = n >= count() ? 1 : n + 1;
        if (QFileInfo(pathWithoutMarker(trimBlanks(entry(n)))).isFile()) {
            playEntry(n, true);
            break;
        }
    }
    m_skipping = false;
}

// Walks backwards, wrapping from the first entry to the last: current 1 of 4 tries 4, 3, 2 and 1.
// It sets `m_skipping` too, so a `next()` from the player during the start returns.
void NowPlaying::previous()
{
    if (m_current == 0 || count() == 0)
        return;
    m_skipping = true;
    int n = m_current;
    for (int tries = 0; tries < count(); ++tries) {
        n = n <= 1 ? count() : n - 1;
        if (QFileInfo(pathWithoutMarker(trimBlanks(entry(n)))).isFile()) {
            playEntry(n, true);
            break;
        }
    }
    m_skipping = false;
}

void NowPlaying::advanceAtEnd()
{
    // While the juke box runs its own tick chooses the next file, so the list does not move.
    if (count() == 0 || m_jukeTimer)
        return;
    int n;
    // At the last entry (or past it) the list loops to entry 1 only while `Play_Autoreverse` is
    // on, which it is when the setting is absent.
    if (m_current >= count()) {
        if (!setting(u"Play_Autoreverse", true)) {
            m_player.StopNorm();
            return;
        }
        n = 1;
    } else {
        n = m_current + 1;
    }
    m_current = n;
    Q_EMIT changed();
    markCurrent(); // the mark follows at this tick
    // A missing entry is passed over silently: the player stays at the end of the previous file and the
    // next tick moves the list on again.
    if (!QFileInfo(pathWithoutMarker(trimBlanks(entry(n)))).isFile())
        return;
    // The flag keeps a `next()` from the player during this start from walking the list again.
    m_skipping = true;
    m_player.JouePlayer(entry(n), true, false, false, false);
    m_skipping = false;
}

void NowPlaying::stopped()
{
    // The list stays with its first entry current (0 only when it is empty), so a later play
    // starts from the top.
    if (m_current > 0) {
        m_current = count() > 0 ? 1 : 0;
        Q_EMIT changed();
    }
    // Nothing plays: no line of the view is marked as playing.
    if (m_markedRow != -1) {
        m_markedRow = -1;
        Q_EMIT markChanged(-1);
    }
}

void NowPlaying::markCurrent()
{
    int row = -1;
    // A row is marked only in list mode "/3" and only when the current entry has a line in the
    // view; in every other case the mark is -1.
    if (listMode() == u"/3" && m_current > 0 && m_current <= m_list.count())
        row = m_current - 1;
    // The signal goes out only when the marked row changes, so calls on each tick cost nothing.
    if (row == m_markedRow)
        return;
    m_markedRow = row;
    Q_EMIT markChanged(row);
}

// ---- Filling ----

bool NowPlaying::collectSelection()
{
    // Markers are stripped from the selected paths; past `capacity()` the rest is dropped with a
    // box, yet the result is still true. False only when nothing is selected.
    m_globSelect.clear();
    const QStringList paths = m_list.selectedPaths();
    if (paths.isEmpty()) {
        box(QStringLiteral("Aucune chanson n'a été sélectionnée."), Box::Information,
            QStringLiteral("Opération impossible"));
        return false;
    }
    const int cap = capacity();
    for (const QString &p : paths) {
        if (m_globSelect.size() >= cap) {
            box(tooManyFilesText(cap),
                Box::Information, QStringLiteral("Opération impossible"));
            break;
        }
        m_globSelect << pathWithoutMarker(p);
    }
    return true;
}

// `adoptSelection` is not reached when nothing is selected.
bool NowPlaying::EnrSelectView_GlobList() { return collectSelection() && adoptSelection(); }

bool NowPlaying::adoptSelection()
{
    // The view goes back to mode "/1" and the selection becomes the whole list with no current
    // entry.
    m_list.setListMode(QStringLiteral("/1"));
    setEntries(m_globSelect, 0);
    return count() > 0;
}

bool NowPlaying::EnrView_GlobList()
{
    // The whole view becomes the list, markers stripped, with no current entry; past `capacity()`
    // it is cut with a box.
    QStringList all;
    for (const QString &p : m_list.paths())
        all << pathWithoutMarker(p);
    setEntries(all, 0);
    return count() > 0;
}

void NowPlaying::EnrJoueGlobList_FichierTmp(bool ForceProgExt)
{
    if (count() == 0)
        return;
    // The player is stopped before the hand-over file is written again.
    m_player.MonPlayer().Stop1();
    const QString file = handOverFile();
    int error = 0;
    if (file.isEmpty() || !writeTextLinesAtomic(file, m_globList, &error)) {
        // Error 76 is raised when there is no file path at all; otherwise the writer's own error.
        raiseError(file.isEmpty() ? 76 : error);
        reportError(QStringLiteral("EnrJoueGlobList_FichierTmp"), QStringLiteral("Fichier:") + file);
        return;
    }
    // An external program (setting 1, or forced) receives the file as a whole, and the list's
    // current entry and keys are left as they are.
    const bool external = ForceProgExt || config().number(u"ConfigPlayerUtilise") == 1;
    if (!external) {
        // For the built-in player the list starts at entry 1 with its previous and next keys
        // enabled.
        m_current = 1;
        m_player.setListKeys(true);
        Q_EMIT changed();
    }
    if (!external && !QFileInfo(pathWithoutMarker(trimBlanks(entry(1)))).isFile()) {
        // The first entry is missing: the list starts with the first one that is there.
        next();
        return;
    }
    m_player.JouePlayer(file, true, false, ForceProgExt, true);
}

void NowPlaying::playSelection()
{
    if (!collectSelection())
        return;
    // One selected file while a list exists plays on its own, leaving the list untouched.
    if (m_globSelect.size() == 1 && count() > 0) {
        quickPlay();
        return;
    }
    // The list is replaced only when replacing is allowed or there is no list yet.
    if (setting(u"SafeDelInProgress", true) || count() == 0) {
        if (adoptSelection())
            EnrJoueGlobList_FichierTmp(false);
        return;
    }
    refused();
}

void NowPlaying::forceExternal()
{
    if (!collectSelection())
        return;
    // The same guard as `playSelection`, then the selection goes to an external program whatever
    // the configured player.
    if (!setting(u"SafeDelInProgress", true) && count() > 0) {
        refused();
        return;
    }
    if (adoptSelection())
        EnrJoueGlobList_FichierTmp(true);
}

void NowPlaying::appendSelection()
{
    if (!collectSelection())
        return;
    const int cap = capacity();
    // The whole selection is refused when it would go past the capacity: with room for 100, 95
    // entries and 6 selected, nothing is added.
    if (count() + m_globSelect.size() > cap) {
        box(QStringLiteral("Commande annulée.\n\n Dépassement de capacité :\n Nombre maximum de fichiers En cours : ")
                + QString::number(cap) + QStringLiteral("     "),
            Box::Information, QStringLiteral("Opération annulée"));
        return;
    }
    // A list without a current entry gains entry 1 as current, so the player has a place in it.
    if (m_current == 0)
        m_current = 1;
    m_globList << m_globSelect;
    // The previous and next keys make sense from two entries on.
    if (count() >= 2)
        m_player.setListKeys(true);
    Q_EMIT changed();
    // Nothing in the player: the list plays from its first entry.
    if (!m_player.MonPlayer().Filename().isEmpty())
        refreshInfoLine();
    else
        playEntry(1, true);
}

void NowPlaying::refreshInfoLine() { m_player.refreshListLine(); }

void NowPlaying::quickPlay(bool special)
{
    // In mode "/3" the focused line is an entry of the list, so row 2 plays entry 3 as part of the
    // list.
    if (special && listMode() == u"/3") {
        const QModelIndex focus = m_list.selection()->currentIndex();
        if (focus.isValid() && focus.row() < count()) {
            playEntry(focus.row() + 1, true);
            return;
        }
    }
    const QModelIndex focus = m_list.selection()->currentIndex();
    // The focused line is used first, else the first selected path.
    QString path = focus.isValid() ? m_list.pathAt(focus.row()) : m_list.selectedPaths().value(0);
    path = pathWithoutMarker(trimBlanks(path));
    if (path.isEmpty())
        return;
    // A video goes to an external window while they are enabled and no external program plays.
    if (ExternalWindows *windows = externalWindows();
        windows && EstVideo(extensionOf(path)) && QFileInfo(path).isFile() && config().flag(u"FrmMedia_Enabled")
        && config().number(u"ConfigPlayerUtilise") != 1) {
        windows->open({path}, QString(), true);
        return;
    }
    // A CD track is refused before the player is touched: it keeps its file and its state.
    if (sameNoCase(extensionOf(path), u"cda")) {
        m_player.JouePlayer(path, false, true, false, true); // its refusal box
        return;
    }
    // The player is stopped before the new file; the list keys go off only when there is no list,
    // so an existing list keeps them.
    m_player.MonPlayer().Stop1();
    if (count() == 0)
        m_player.setListKeys(false);
    Q_EMIT changed();
    m_player.JouePlayer(path, false, true, false, true);
}

bool NowPlaying::replaceFromView()
{
    if (count() > 0) {
        if (!setting(u"SafeDelInProgress", true)) {
            refused();
            return false;
        }
        // With the reminder on, any answer but Yes, including Cancel, leaves the list as it was.
        if (setting(u"MsgBox_Recall_EraseInProgress", true)
            && box(QStringLiteral("Remplacer l' En cours existant (") + QString::number(count())
                       + QStringLiteral(" chansons) ?"),
                   Box::Exclamation | Box::YesNoCancel)
                   != Answer::Yes)
            return false;
    }
    if (!EnrView_GlobList())
        return false;
    EnrJoueGlobList_FichierTmp(false);
    return true;
}

// ---- Views ----

void NowPlaying::showLines(const QStringList &paths, const QString &mode)
{
    // The wait cursor appears only when a prompter service is installed.
    if (Prompter *p = services().prompter)
        p->setWaitCursor(true);
    m_list.clear();
    // The lines are added inside one batch, and the mode, count and column widths are set only
    // after it.
    m_list.beginBatch();
    for (const QString &path : paths)
        m_list.addLine(path);
    m_list.endBatch();
    m_list.setListMode(mode);
    m_list.showCount();
    m_list.boundColumnWidths();
    if (Prompter *p = services().prompter)
        p->setWaitCursor(false);
}

void NowPlaying::AffichePlayListEnCour()
{
    // While an external program is the player the list is not shown at all.
    if (config().number(u"ConfigPlayerUtilise") == 1)
        return;
    // An empty list brings the box even when the player holds a file.
    if (count() == 0) {
        box(QStringLiteral("Aucun enregistrement n'est mémorisé dans l'En cours."), Box::Information);
        return;
    }
    // With no list in progress, the file in the player stands alone.
    const QString inPlayer = m_player.MonPlayer().Filename();
    showLines(m_current == 0 && !inPlayer.isEmpty() ? QStringList{inPlayer} : m_globList, QStringLiteral("/3"));
    m_list.setPanel(4, QString());
    // The current entry's line is selected when the view holds that many lines.
    if (m_current > 0 && m_current <= m_list.count())
        m_list.selection()->setCurrentIndex(m_list.index(m_current - 1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void NowPlaying::AfficheGlobSelect()
{
    // The selection is shown in mode "/1" with its first line selected.
    showLines(m_globSelect, QStringLiteral("/1"));
    if (m_list.count() > 0)
        m_list.selection()->setCurrentIndex(m_list.index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void NowPlaying::emptyList()
{
    m_globList.clear();
    m_current = 0;
    m_player.setListKeys(false);
    // The list is cleared in any case; only stopping the player depends on the player's info line.
    const bool quick = m_player.panel().infoLine.startsWith(QStringLiteral("..."));
    if (!quick)
        m_player.MonPlayer().Stop1();
    Q_EMIT changed();
}

void NowPlaying::ViderAffichage(bool askJukeBox)
{
    const QString mode = listMode();
    // Clearing the shown list needs the delete permission, and the confirmation box has No as its
    // default.
    if (mode == u"/3" && count() > 0) {
        if (!setting(u"SafeDelInProgress", true)) {
            box(QStringLiteral("La fonction Autorisation d'effacer l'En cours est désactivée :\nCommande annulée."),
                Box::Information);
            return;
        }
        if (setting(u"MsgBox_Recall_ClearInProgress", true)
            && box(QStringLiteral("Effacer l'En cours existant (") + QString::number(count())
                       + QStringLiteral(" objet(s)) ?"),
                   Box::Exclamation | Box::YesNo | Box::DefaultButton2)
                   != Answer::Yes)
            return;
    }
    // The juke box question is asked only when `askJukeBox` is set and its reminder is on.
    if (mode == u"/4" && askJukeBox && setting(u"MsgBox_Recall_ClearJukeBox", true)
        && box(QStringLiteral("Effacer la lecture du mode Juke Box (") + QString::number(m_jukeCount)
                   + QStringLiteral(" objet(s)) ?"),
               Box::Exclamation | Box::YesNo | Box::DefaultButton2)
               != Answer::Yes)
        return;
    // The view is emptied before the step of its mode.
    m_list.clear();
    if (mode == u"/4") {
        jukeBoxStop(false);
    } else if (mode == u"/3") {
        emptyList();
        m_list.showCount();
    } else {
        // Any other mode just returns the emptied view to "/1".
        m_list.setListMode(QStringLiteral("/1"));
    }
}

void NowPlaying::removeViewRows(QList<int> rows)
{
    const QString mode = listMode();
    // Rows are sorted and made unique so that `binary_search` works; negative rows are dropped,
    // and rows past the last line match nothing.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const QStringList lines = m_list.paths();
    while (!rows.isEmpty() && (rows.first() < 0))
        rows.removeFirst();
    if (rows.isEmpty())
        return;
    QStringList remaining;
    int removedBefore = 0;
    for (int row = 0; row < lines.size(); ++row) {
        if (std::binary_search(rows.cbegin(), rows.cend(), row)) {
            // `removedBefore` counts the removed rows above the current entry's row, which is
            // `m_current - 1`.
            if (row + 1 < m_current)
                ++removedBefore;
            continue;
        }
        remaining << lines[row];
    }
    // When every line goes the view is emptied the normal way, without the juke box question.
    if (remaining.isEmpty()) {
        ViderAffichage(false);
        return;
    }
    m_list.clear();
    m_list.beginBatch();
    for (const QString &p : remaining)
        m_list.addLine(p);
    m_list.endBatch();
    m_list.showCount();
    // The line at the first removed row is selected, or the last line: removing rows 4 and 5 of 5
    // lines selects row 2.
    const int select = std::min(rows.first(), int(remaining.size()) - 1);
    m_list.selection()->setCurrentIndex(m_list.index(select, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (mode == u"/3") {
        // The current file keeps its turn; when it went, the one that followed it takes its number (the
        // last entry when it was at the end).
        int currentAfter = 0;
        // With current 4 (row 3) and rows 0 and 3 removed, only row 0 counts, so current becomes
        // 3, the line that was row 4.
        if (m_current > 0)
            currentAfter = std::clamp(m_current - removedBefore, 1, int(remaining.size()));
        m_globList = remaining;
        m_current = currentAfter;
        Q_EMIT changed();
    } else if (mode == u"/4") {
        // In juke box mode the file itself is written again, and the draws start a new round.
        int error = 0;
        if (!writeTextLinesAtomic(jukeBoxFile(), remaining, &error)) {
            raiseError(error);
            reportError(QStringLiteral("EffacerSelection"), QStringLiteral("Fichier:") + jukeBoxFile());
            return;
        }
        m_jukeCount = int(remaining.size());
        m_jukeDrawn.clear();
        Q_EMIT changed();
    }
}

int NowPlaying::appendDropped(const QStringList &paths)
{
    const int cap = capacity();
    int added = 0;
    m_list.beginBatch();
    // Paths go to the list and the view together; at the capacity the batch is closed for the box
    // and opened again before the final close.
    for (const QString &p : paths) {
        if (count() >= cap) {
            m_list.endBatch();
            box(tooManyFilesText(cap),
                Box::Information, QStringLiteral("Opération impossible"));
            m_list.beginBatch();
            break;
        }
        m_globList << p;
        m_list.addLine(p);
        ++added;
    }
    m_list.endBatch();
    if (!added)
        return 0;
    m_list.showCount();
    // The current entry does not move; the keys come on only for a list that already has one.
    if (m_current > 0 && count() >= 2)
        m_player.setListKeys(true);
    Q_EMIT changed();
    if (!m_player.MonPlayer().Filename().isEmpty() && m_current > 0)
        refreshInfoLine();
    return added;
}

void NowPlaying::replaceReferences(const QString &oldPath, const QString &newPath)
{
    // Paths are compared exactly: two names that differ by case are two files.
    bool any = false;
    // Only entries equal to `oldPath` change; the current number stays.
    for (QString &p : m_globList)
        if (p == oldPath) {
            p = newPath;
            any = true;
        }
    if (any)
        Q_EMIT changed();
    const QString juke = jukeBoxFile();
    if (juke.isEmpty() || !QFileInfo(juke).isFile())
        return;
    QStringList lines;
    int error = 0;
    // A juke box file that cannot be read is left alone without a report.
    if (!readTextLines(juke, lines, &error))
        return;
    bool changedLine = false;
    for (QString &l : lines)
        if (trimBlanks(l) == oldPath) {
            l = newPath;
            changedLine = true;
        }
    if (changedLine && !writeTextLinesAtomic(juke, lines, &error)) {
        raiseError(error);
        reportError(QStringLiteral("RemplaceReferences"), QStringLiteral("Fichier:") + juke);
    }
}

void NowPlaying::toggleLoop()
{
    // An absent setting counts as on, so the first toggle turns looping off.
    config().set(u"Play_Autoreverse", !setting(u"Play_Autoreverse", true));
    Q_EMIT changed();
}

// ---- Juke box ----

QString NowPlaying::jukeBoxFile() const { return appDirs().sessionTempFile(6); }

QString NowPlaying::handOverFile() const { return appDirs().sessionTempFile(2); }

bool NowPlaying::jukeBoxFileExists() const
{
    const QString f = jukeBoxFile();
    return !f.isEmpty() && QFileInfo(f).isFile();
}

double NowPlaying::draw()
{
    // When `m_random` is set its value is the draw; otherwise a generator seeded once for the
    // program gives a value from 0 up to, not including, 1.
    if (m_random)
        return m_random();
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

void NowPlaying::jukeBoxStart()
{
    // An empty view starts nothing and leaves any running juke box as it is.
    if (m_list.count() == 0)
        return;
    QStringList paths;
    for (const QString &p : m_list.paths())
        paths << pathWithoutMarker(p);
    const QString file = jukeBoxFile();
    int error = 0;
    if (file.isEmpty() || !writeTextLinesAtomic(file, paths, &error)) {
        raiseError(file.isEmpty() ? 76 : error);
        reportError(QStringLiteral("JukeBox_Demarrer"), QStringLiteral("Fichier:") + file);
        return;
    }
    // The count and the drawn set start afresh, and the list keys are off because the draws choose
    // the files.
    m_jukeCount = int(paths.size());
    m_jukeDrawn.clear();
    m_player.setListKeys(false);
    m_list.setListMode(QStringLiteral("/4"));
    m_jukeTimer = true;
    Q_EMIT changed();
}

void NowPlaying::jukeBoxStop(bool emptyView)
{
    // The file is removed, so `jukeBoxFileExists` turns false and a later tick does nothing.
    m_jukeTimer = false;
    m_jukeDrawn.clear();
    const QString file = jukeBoxFile();
    if (!file.isEmpty())
        QFile::remove(file);
    // The player is stopped unless its info line starts with "...".
    if (!m_player.panel().infoLine.startsWith(QStringLiteral("...")))
        m_player.StopNorm();
    if (emptyView && listMode() == u"/4") {
        m_list.clear();
        m_list.showCount();
    }
    Q_EMIT changed();
}

void NowPlaying::jukeBoxShow()
{
    if (!jukeBoxFileExists()) {
        box(QStringLiteral("Le Juke boxe n'est pas en train de jouer en ce moment."), Box::Information,
            QStringLiteral("Opération impossible"));
        return;
    }
    QStringList lines;
    // A read failure here is not reported and shows an empty view; blank lines are left out.
    readTextLines(jukeBoxFile(), lines);
    QStringList paths;
    for (const QString &l : lines)
        if (!trimBlanks(l).isEmpty())
            paths << trimBlanks(l);
    showLines(paths, QStringLiteral("/4"));
}

void NowPlaying::jukeBoxTick()
{
    if (!m_jukeTimer)
        return;
    // When the file has gone the timer just stops, with no box.
    if (!jukeBoxFileExists()) {
        m_jukeTimer = false;
        Q_EMIT changed();
        return;
    }
    if (m_jukeCount == 0)
        return;
    CtlPlayer_CLS &p = m_player.MonPlayer();
    const int state = p.PlayState();
    // While a file is still playing and has not reached the end of the progress bar, the tick only
    // updates the time labels and progress.
    if (state != StateStopped && state != StateWaiting && state != StateClosed
        && p.CurrentPosition() < m_player.panel().progressMax) {
        m_player.tick(); // time labels and progress
        return;
    }
    QStringList lines;
    int error = 0;
    if (!readTextLines(jukeBoxFile(), lines, &error)) {
        m_jukeTimer = false;
        Q_EMIT changed();
        // The timer stops on any read failure; every error but 53 is raised and reported.
        if (error != 53) {
            raiseError(error);
            reportError(QStringLiteral("Timer2_Timer"), QStringLiteral("Fichier:") + jukeBoxFile());
        }
        return;
    }
    // A round draws every line once before any comes again: the lines not drawn yet in this round are
    // numbered in order and the draw picks one of them. Missing files use up their turn. The draws go
    // on to the end of this round and through one whole round more, so every line is tried.
    const int lineCount = std::min<int>(m_jukeCount, int(lines.size()));
    if (int(m_jukeDrawn.size()) >= lineCount)
        m_jukeDrawn.clear();
    // With 5 lines and 2 already drawn there are 3 + 5 = 8 tries, enough for the rest of this
    // round and one full round.
    const int tries = lineCount - int(m_jukeDrawn.size()) + lineCount;
    for (int i = 0; i < tries && lineCount > 0; ++i) {
        if (int(m_jukeDrawn.size()) >= lineCount)
            m_jukeDrawn.clear();
        QList<int> left;
        for (int n = 1; n <= lineCount; ++n)
            if (!m_jukeDrawn.contains(n))
                left << n;
        // The draw picks among the lines left: 3 left and a draw of 0.7 give 2.1, so index 2; the
        // clamp keeps a draw of 1.0 in range.
        const int k = std::clamp(int(double(left.size()) * draw()), 0, int(left.size()) - 1);
        const int n = left[k];
        m_jukeDrawn.insert(n);
        const QString path = trimBlanks(lines[n - 1]);
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            // The player's line is prefixed with the drawn number and the total, as "Al:4 / 12 ".
            const QString prefix = QStringLiteral("Al:") + QString::number(n) + QStringLiteral(" / ")
                                   + QString::number(m_jukeCount) + u' ';
            m_player.JouePlayer(path, false, false, false, false, prefix);
            Q_EMIT changed();
            return;
        }
        // Between failing draws the pending events are processed, so the window stays responsive
        // during a long walk.
        if (EventPump *pump = services().pump)
            pump->processPending();
    }
    // Reached only when every try met a missing file; the juke box then stops.
    box(QStringLiteral("Lecture aléatoire du Juke box:\nLe juke box est arrété car aucun des fichiers programmés "
                       "n'existe!\nNombre de fichiers = ")
            + QString::number(m_jukeCount),
        Box::Exclamation, QStringLiteral("Opération annulée"));
    jukeBoxStop();
}

// ---- Sleep timer ----

int NowPlaying::sleepInterval() const
{
    const qint64 v = config().number(u"Prog_Time_Sommeil_Interval");
    // The setting is capped at one day in milliseconds; a missing, zero or negative one gives
    // 30000.
    return v > 0 ? int(std::min<qint64>(v, 24 * 3600 * 1000)) : 30000;
}

QString NowPlaying::sleepTargetText() const
{
    // The target time of day, or an empty string when no sleep is set.
    return m_sleepTarget.isValid() ? m_sleepTarget.time().toString(QStringLiteral("HH:mm:ss")) : QString();
}

void NowPlaying::sleepProgram()
{
    Prompter *p = services().prompter;
    if (!p)
        return;
    const QString title = m_sleepTarget.isValid() ? QStringLiteral("Sommeil à ") + sleepTargetText()
                                                  : QStringLiteral("Sommeil");
    const std::optional<QString> answer = p->input(QStringLiteral("Arrêter dans (minutes) :"), title,
                                                   m_sleepMinutes > 0 ? QString::number(m_sleepMinutes) : QString());
    // A cancelled input leaves any set sleep time unchanged.
    if (!answer)
        return;
    bool ok = false;
    const int minutes = trimBlanks(*answer).toInt(&ok);
    // Text that is not a number, or a count of zero or less, is ignored in the same way.
    if (!ok || minutes <= 0)
        return;
    m_sleepMinutes = minutes;
    // The whole date is kept, so a time that crosses midnight is reached after the given minutes.
    m_sleepTarget = clock().now().addSecs(qint64(minutes) * 60);
    m_sleepTimer = true;
    Q_EMIT changed();
}

void NowPlaying::sleepOff()
{
    m_sleepTimer = false;
    m_sleepMinutes = 0;
    m_sleepTarget = QDateTime();
    Q_EMIT changed();
}

void NowPlaying::sleepDisable()
{
    if (box(QStringLiteral("Annuler la commande Sommeil ?"), Box::Question | Box::OkCancel | Box::DefaultButton2,
            QStringLiteral("Commande Sommeil"))
        == Answer::Ok)
        sleepOff();
}

void NowPlaying::sleepTick()
{
    // Nothing happens before the target; the comparison uses the whole date and time.
    if (!m_sleepTimer || !m_sleepTarget.isValid() || clock().now() < m_sleepTarget)
        return;
    // A running juke box, or its leftover file, is stopped first, so its tick cannot start another
    // file.
    if (m_jukeTimer || jukeBoxFileExists())
        jukeBoxStop();
    m_player.StopNorm();
    m_player.StopNorm();
    sleepOff();
}

// ---- The now-playing file ----

QString NowPlaying::filePath() { return profileFile(QString(), QStringLiteral(".enc")); }

bool NowPlaying::save(bool playing, bool view)
{
    const QString path = filePath();
    const QString context = QStringLiteral("Fichier:") + path;
    // Without a profile path error 76 is raised and nothing is written.
    if (path.isEmpty()) {
        raiseError(76);
        reportError(QStringLiteral("SaveFichierEnCours"), context);
        return false;
    }
    // The part not saved is read again under the lock, so that another program's change to it stays.
    FileLock lock(path);
    if (!lock.locked()) {
        // The lock's error is taken before `release`.
        const int busy = lock.error();
        lock.release();
        raiseError(busy);
        reportError(QStringLiteral("SaveFichierEnCours"), context);
        return false;
    }
    NowPlayingFile f;
    if (!playing || !view) {
        // The part kept comes from the file: one that cannot be read is not written over with nothing.
        QStringList old;
        if (QFileInfo(path).isFile()) {
            int readError = 0;
            if (!readTextLines(path, old, &readError)) {
                lock.release();
                raiseError(readError);
                reportError(QStringLiteral("SaveFichierEnCours"), context);
                return false;
            }
            // The old file is parsed into `f`; the parts to be saved are then written over it, and
            // a part it lacks stays empty.
            readNowPlayingFileLines(old, capacity(), f);
        }
    }
    if (playing) {
        f.entries = m_globList;
        f.current = m_current;
    }
    if (view) {
        f.view.clear();
        for (const QString &p : m_list.paths())
            f.view << pathWithoutMarker(p);
        f.listMode = listMode();
        // Without a `selectedNode` callback the node and parent node are saved empty.
        const auto node = selectedNode ? selectedNode() : std::pair<QString, QString>{};
        f.node = node.first;
        f.parentNode = node.second;
    }
    int error = 0;
    // With `ConfigEncBak` on (the default), the file's present bytes go to ".bak" first; if that
    // fails, the file is not written.
    if (setting(u"ConfigEncBak", true) && QFileInfo(path).isFile()) {
        QByteArray old;
        if (!readFileBytes(path, old, &error) || !writeFileAtomic(path + QStringLiteral(".bak"), old, &error, NewFile::Private)) {
            lock.release();
            raiseError(error);
            reportError(QStringLiteral("SaveFichierEnCours"), path + QStringLiteral(" -> ") + path + QStringLiteral(".bak"));
            return false;
        }
    }
    if (!writeTextLinesAtomic(path, nowPlayingFileLines(f), &error, NewFile::Private)) {
        lock.release();
        raiseError(error);
        reportError(QStringLiteral("SaveFichierEnCours"), context);
        return false;
    }
    return true;
}

bool NowPlaying::saveAtExit()
{
    if (!setting(u"Play_RSM_SaveFileScreen", true))
        return true;
    // The play part is written only when it was read at loading and the view was shown or the list
    // or its current entry changed since then.
    const bool playing = m_listRead && (m_viewShown || m_globList != m_listAsRead || m_current != m_currentAsRead);
    // Nothing changed and no view shown: nothing is written and the result is true.
    if (!playing && !m_viewShown)
        return true;
    return save(playing, m_viewShown);
}

bool NowPlaying::load(bool showView)
{
    const QString path = filePath();
    m_listRead = false;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // A profile opened during the run without a now-playing file of its own starts with none.
        if (!m_globList.isEmpty() || !m_globSelect.isEmpty()) {
            m_globList.clear();
            m_globSelect.clear();
            m_current = 0;
            m_player.setListKeys(false);
            Q_EMIT changed();
        }
        // A profile path without a file still counts as read, so a later save may write the play
        // part.
        m_listRead = !path.isEmpty();
        m_listAsRead.clear();
        m_currentAsRead = 0;
        return false;
    }
    m_list.setPanel(4, QStringLiteral("Lecture du fichier 'En cours'..."));
    QStringList lines;
    int error = 0;
    NowPlayingFile f;
    // A read failure is reported, and the empty `f` then clears the list.
    if (!readTextLines(path, lines, &error)) {
        raiseError(error);
        reportError(QStringLiteral("LitFichierEnCours"), QStringLiteral("Fichier:") + path);
    } else {
        m_list.setPanel(4, QStringLiteral("Lecture du fichier 'En cours'\\Lecture en cours..."));
        readNowPlayingFileLines(lines, capacity(), f);
        m_list.setPanel(4, QStringLiteral("Lecture du fichier 'En cours'\\Dernière vue affichée..."));
        m_listRead = true;
    }
    m_globList = f.entries;
    // The current entry is limited again to the entries kept.
    m_current = std::clamp(f.current, 0, count());
    m_globSelect = f.view;
    m_listAsRead = m_globList;
    m_currentAsRead = m_current;
    // The selector goes to the saved node only when the view is to be shown and there is a node.
    if (showView && selectNode && !f.node.isEmpty())
        selectNode(f.node, f.parentNode);
    m_player.setListKeys(count() > 0);
    Q_EMIT changed();
    // False when there is no saved view or it is not to be shown; true only after the view has
    // been drawn.
    if (m_globSelect.isEmpty() || !showView) {
        m_list.setPanel(4, QString());
        return false;
    }
    m_list.setPanel(4, QStringLiteral("Affichage 'En cours'..."));
    AfficheGlobSelect();
    m_list.setPanel(4, QString());
    return true;
}

void NowPlaying::loadIntoPlayer()
{
    // Only a player with no file yet is loaded, and only from the list's current entry.
    if (m_current == 0 || count() == 0 || !m_player.MonPlayer().Filename().isEmpty())
        return;
    const QString path = pathWithoutMarker(trimBlanks(entry(m_current)));
    if (!QFileInfo(path).isFile())
        return;
    CtlPlayer_CLS &p = m_player.MonPlayer();
    // With auto start off the file waits in the player without playing.
    p.setAutoStart(false);
    p.setFilename(path);
}

} // namespace au

/*
 * Installs five menu actions on Princip in the constructor and clears them in the destructor; each
 * one calls a method here against the session's media list. Copy and move hand the file operations
 * a CopyMoveHost of callbacks that read and write panel 4, follow copied lines and finish the
 * list, and every copy, move or drop that gets past its early checks ends by sending the counts to
 * Princip. The first object built becomes the instance the console reaches. Statistics go through
 * a replaceable opener, and without an opener that command does nothing.
 */
#include "app/filecommands.h"

#include "app/console.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "base/paths.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/report.h"
#include "fileops/copymove.h"
#include "library/exportlines.h"
#include "library/medialist.h"
#include "library/mediadirs.h"
#include "library/mediatypes.h"
#include "library/screenmemory.h"
#include "library/statistics.h"
#include "library/worktable.h"
#include "playback/extwindows.h"
#include "playback/nowplaying.h"
#include "selector/selectormodel.h"

#include <QFileInfo>

namespace au {

namespace {

// Set by the first constructor and cleared only by that same object's destructor.
FileCommands *g_commands = nullptr;

StatisticsWindowOpener &statisticsOpener()
{
    // A function-local static, built on first use and replaced by setStatisticsWindowOpener.
    static StatisticsWindowOpener opener;
    return opener;
}

// These are the same five names the constructor installs, and the destructor clears each one, so a
// new action must be listed here too.
const char *const kCommands[] = {"MNOptionBonusCopier", "MNFichierDeplacer", "MNFichierExportSelect",
                                 "MNFichierExportDelimitedSelect", "MNOptionStatistiques"};

// The selector's nodes whose key is of one kind.
int countKeys(const SelectorModel &model, const QString &kind)
{
    int n = 0;
    // Held in a std::function so the lambda can call itself. It walks every node depth first,
    // parent before children, and counts each node whose key matches the kind.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < model.rowCount(parent); ++r) {
            const QModelIndex i = model.index(r, 0, parent);
            if (TVKeyEgal(i.data(SelectorModel::KeyRole).toString(), kind))
                ++n;
            walk(i);
        }
    };
    walk(QModelIndex());
    return n;
}

} // namespace

void setStatisticsWindowOpener(StatisticsWindowOpener opener) { statisticsOpener() = std::move(opener); }

FileCommands::FileCommands(MainSession &session, std::function<void(const QString &)> showPlaylist)
    : m_session(session), m_showPlaylist(std::move(showPlaylist))
{
    // A second FileCommands does not become the instance, but its actions still replace the first
    // one's.
    if (!g_commands)
        g_commands = this;
    Princip &p = session.princip();
    p.setAction(QStringLiteral("MNOptionBonusCopier"), [this] { copySelected(); });
    p.setAction(QStringLiteral("MNFichierDeplacer"), [this] { moveSelected(); });
    p.setAction(QStringLiteral("MNFichierExportSelect"),
                [this] { exportSelection(m_session.mediaList(), ExportKind::Text); });
    p.setAction(QStringLiteral("MNFichierExportDelimitedSelect"),
                [this] { exportSelection(m_session.mediaList(), ExportKind::Delimited); });
    p.setAction(QStringLiteral("MNOptionStatistiques"), [this] { showStatistics(); });
}

FileCommands::~FileCommands()
{
    // Each action is set empty so that no menu entry calls into the object once it is gone.
    for (const char *name : kCommands)
        m_session.princip().setAction(QString::fromLatin1(name), {});
    if (g_commands == this)
        g_commands = nullptr;
}

FileCommands *FileCommands::instance() { return g_commands; }

QStringList FileCommands::selectedUpToMaximum() const
{
    QStringList paths = m_session.mediaList().selectedPaths();
    const int maximum = maxMediaFiles();
    // For example, with 120 selected and a maximum of 100, the first 100 are kept and the user is
    // warned once.
    if (paths.size() > maximum) {
        paths.resize(maximum);
        warnTooManyFiles(maximum);
    }
    return paths;
}

void FileCommands::refreshCounts()
{
    MediaList &list = m_session.mediaList();
    m_session.princip().setListCounts(list.count(), list.selectedCount());
}

void FileCommands::copySelected()
{
    MediaList &list = m_session.mediaList();
    CopyMoveHost host;
    host.statusText = [&list] { return list.panel(4); };
    host.setStatus = [&list](const QString &text) { list.setPanel(4, text); };
    // For each row whose path is the copy's source, a line for the copy goes just below it;
    // external windows then point their references at the new path.
    host.lineFollows = [this, &list](const QString &from, const QString &to) {
        for (int row = 0; row < list.count(); ++row)
            if (list.pathAt(row) == from)
                list.addLine(to, row + 1);
        m_session.extWindows().replaceReferences(from, to);
    };
    host.finishList = [&list] {
        list.boundColumnWidths();
        list.finishAsSelection();
    };
    host.consoleLine = [this](const QString &line) {
        Console &c = m_session.console();
        c.setText(c.text() + line);
    };
    // The copy gets the selection cut to the maximum, while the move below takes every selected
    // path.
    copySelectedFiles(selectedUpToMaximum(), mediaDirectories(), host);
    refreshCounts();
}

void FileCommands::moveSelected()
{
    MediaList &list = m_session.mediaList();
    CopyMoveHost host;
    host.statusText = [&list] { return list.panel(4); };
    host.setStatus = [&list](const QString &text) { list.setPanel(4, text); };
    host.boundWidths = [&list] { list.boundColumnWidths(); };
    // Here the quiet flag is false and no directory is given; moveSelectedTo passes true and its
    // own directory.
    moveSelectedFiles(list.selectedPaths(), false, QString(), host);
    refreshCounts();
}

QString FileCommands::moveSelectedTo(const QString &dir)
{
    MediaList &list = m_session.mediaList();
    CopyMoveHost host;
    host.statusText = [&list] { return list.panel(4); };
    host.setStatus = [&list](const QString &text) { list.setPanel(4, text); };
    host.boundWidths = [&list] { list.boundColumnWidths(); };
    // The error text goes back to the console as it is, empty when the move went through.
    const QString error = moveSelectedFiles(list.selectedPaths(), true, dir, host);
    refreshCounts();
    return error;
}

void FileCommands::dropFiles(const QStringList &paths)
{
    MediaList &list = m_session.mediaList();
    NowPlaying &nowPlaying = m_session.nowPlaying();
    // The line marked as playing loses its mark.
    Q_EMIT nowPlaying.markChanged(-1);
    // The playing mark was dropped before this check, so even a drop that is then ignored clears
    // it.
    const QString mode = list.listMode();
    // A list in mode "/4" takes no drop, and an empty drop does nothing.
    if (mode == u"/4" || paths.isEmpty())
        return;
    const bool inNowPlaying = mode == u"/3";
    // When the setting is absent, files dropped in now-playing mode go into the now-playing list.
    const bool mayChangeNowPlaying =
        config().has(u"SafeDelInProgress") ? config().flag(u"SafeDelInProgress") : true;
    const int maximum = maxMediaFiles();
    QStringList toScreen;
    bool full = false;
    list.beginBatch();
    for (const QString &path : paths) {
        const QString ext = extensionOf(path);
        // A playlist ends the batch at once and is shown. The files added before it stay, and
        // those after it are not looked at.
        if (sameNoCase(ext, u"m3u")) {
            // A playlist among the files: it is shown, and the files after it are left.
            list.endBatch();
            if (m_showPlaylist)
                m_showPlaylist(path);
            list.finishAsSelection();
            list.boundColumnWidths();
            refreshCounts();
            return;
        }
        const int selected = list.selectedCount();
        // Panel 1 shows that work is going on: "3/..." with three lines selected, "..." with none.
        list.setPanel(1, selected > 0 ? QString::number(selected) + QStringLiteral("/...") : QStringLiteral("..."));
        const QString lower = ext.toLower();
        // Only existing regular files with an audio or video extension are taken; any other path
        // is skipped without a word.
        if (!(isAudioExtension(lower) || isVideoExtension(lower)) || !QFileInfo(path).isFile())
            continue;
        // No line beyond the maximum: the list stops at it.
        if (list.count() >= maximum) {
            // The count is checked before each add, so the list never grows past the maximum; the
            // warning comes after the batch ends.
            full = true;
            break;
        }
        // When appendDropped takes nothing, the rest of the drop is left; such files never join
        // the stored screen.
        if (inNowPlaying && mayChangeNowPlaying) {
            // The now-playing list takes the file and shows it as its line.
            if (nowPlaying.appendDropped({path}) == 0)
                break;
            continue;
        }
        // Only a line actually added, a positive result, joins the paths for screen memory.
        if (list.addLine(path) > 0)
            toScreen << path;
    }
    list.endBatch();
    if (full)
        warnTooManyFiles(maximum);
    if (!toScreen.isEmpty()) {
        ScreenMemory &screens = m_session.screens();
        StoredScreen current;
        // The current stored screen, when there is one (index above 0) and it reads back, gets the
        // new paths at its end, under the now-playing mode or "/1".
        if (screens.current() > 0 && screens.read(screens.current(), current) == ScreenMemory::Result::Done)
            screens.update(screens.current(), inNowPlaying ? mode : QStringLiteral("/1"), current.paths + toScreen);
    }
    // Now-playing mode only shows the selection count; other modes make the lines a selection.
    if (inNowPlaying)
        list.showSelectionCount();
    else
        list.finishAsSelection();
    list.boundColumnWidths();
    refreshCounts();
}

void FileCommands::showStatistics()
{
    if (!statisticsOpener())
        return;
    StatisticsSources sources;
    SelectorModel &selector = m_session.selector();
    // Both counts are taken from the selector's tree at the moment the statistics ask for them.
    sources.artists = [&selector] { return countKeys(selector, QString::fromUtf16(selkey::Artist)); };
    sources.albums = [&selector] { return countKeys(selector, QString::fromUtf16(selkey::Album)); };
    sources.rebuildSelector = [this] { m_session.buildSelector(true); };
    // The statistics object lives only during the opener's call, which is why the window must be
    // modal.
    CollectionStatistics statistics(m_session.mediaList(), std::move(sources));
    statisticsOpener()(statistics);
}

} // namespace au

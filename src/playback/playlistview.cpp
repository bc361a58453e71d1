/*
 * Puts a playlist's entries into the media file list, and rearranges or annotates what is shown
 * there. showPlaylist reads the file and adds its lines in one batch, while the count panel shows
 * progress and pending window events run. showShuffled rebuilds the list from its own paths in a
 * new order. noteOrderNotSaved and orderNotSavedText write the fourth-panel notice, and
 * playPlaylist hands a playlist's entries to the now-playing list instead of the view.
 */
#include "playback/playlistview.h"

#include "base/paths.h"
#include "base/text.h"
#include "config/report.h"
#include "library/medialist.h"
#include "platform/eventpump.h"
#include "platform/services.h"
#include "config/configuration.h"
#include "playback/nowplaying.h"
#include "playback/playlist.h"
#include "library/mediatypes.h"

#include <QFileInfo>
#include <algorithm>

namespace au {

// Worked values: 3000 entries give 50, raised to 100; 12000 give 200; 60000 give 1000, lowered to
// 500.
int playlistProgressStep(int total) { return std::clamp(total / 60, 100, 500); }

int showPlaylist(MediaList &list, const QString &path, int capacity,
                 const std::function<void(const QString &)> &setListMode)
{
    list.clear();
    // A missing file returns before setListMode runs, so the list mode is left as it was.
    if (!QFileInfo(path).isFile()) {
        list.setPanel(1, QStringLiteral("0"));
        list.setPanel(4, QString());
        return 0;
    }
    if (setListMode)
        setListMode(fileNameOf(path));
    list.setPanel(1, QStringLiteral("..."));
    const QStringList entries = readPlaylist(path);
    const int total = int(entries.size());
    const int step = playlistProgressStep(total);
    EventPump *pump = services().pump;
    list.beginBatch();
    int shown = 0, done = 0;
    for (const QString &e : entries) {
        // The limit is tested before each add, so at most `capacity` lines are shown. The batch is
        // closed around the warning and reopened, so the endBatch after the loop still has one to
        // close.
        if (shown >= capacity) {
            list.endBatch();
            warnTooManyFiles(capacity);
            list.beginBatch();
            break;
        }
        if (list.addLine(e) > 0)
            ++shown;
        // `done` counts every entry, added or not, so with a step of 100 the panel updates after
        // entries 100, 200 and so on, whatever addLine returned.
        if (++done % step == 0) {
            list.setPanel(1, QStringLiteral("...") + QString::number(shown) + u'/' + QString::number(total));
            if (pump)
                pump->processPending();
        }
    }
    list.endBatch();
    // The columns take the playlist's texts as they take a directory's (fitted when the width is automatic).
    list.boundColumnWidths();
    list.showCount();
    list.setPanel(4, QString());
    return list.count();
}

bool showShuffled(MediaList &list, const std::function<double()> &random)
{
    QStringList paths = list.paths();
    // With 0 or 1 lines there is no other order, so the list is left untouched.
    if (paths.size() < 2)
        return false;
    shufflePlaylistOrder(paths, random);
    list.clear();
    list.beginBatch();
    for (const QString &p : std::as_const(paths))
        list.addLine(p);
    list.endBatch();
    list.showCount();
    return true;
}

QString orderNotSavedText(const QString &name)
{
    return QStringLiteral("Ordre changé dans la liste seulement : la playlist ") + name
           + QStringLiteral(" garde son ordre (non enregistré)");
}

bool noteOrderNotSaved(MediaList &list, const QString &listMode)
{
    // Modes starting with '/' other than "/2", such as "/0", are not playlists and leave the panel
    // as it is.
    const bool playlist = listMode == u"/2" || (!listMode.isEmpty() && !listMode.startsWith(u'/'));
    if (!playlist)
        return false;
    list.setPanel(4, orderNotSavedText(listMode == u"/2" ? QStringLiteral("affichée") : listMode));
    return true;
}

bool playPlaylist(NowPlaying &nowPlaying, MediaList &list, const QString &path)
{
    const QStringList entries = readPlaylist(path);
    if (entries.isEmpty())
        return false;
    // More entries than the list holds: the message has been shown and the list holds the first ones.
    nowPlaying.setEntries(entries, 0);
    if (nowPlaying.count() == 0)
        return false;
    if (config().number(u"ConfigPlayerUtilise") != 1)
        list.setPanel(4, fileNameOf(path));
    nowPlaying.EnrJoueGlobList_FichierTmp(false);
    return true;
}

} // namespace au

/*
 * Fills seven count rows for a statistics window, one step after another, while window events keep
 * running. `compute` resets every row to "-" and then counts: media files through the listing
 * engine's callback, artists and albums through the caller's `StatisticsSources`, then pictures,
 * media directories, playlists and CD entries from configured paths. Each `set` stores the text
 * and calls `valueChanged`. `stateChanged` fires when a run starts and when it ends, so the
 * buttons follow `running()`. `rebuild` calls the selector's rebuild and then `compute`.
 */
#include "library/statistics.h"

#include "base/err.h"
#include "base/paths.h"
#include "base/text.h"
#include "config/configuration.h"
#include "config/inifile.h"
#include "library/medialine.h"
#include "library/mediadirs.h"
#include "platform/eventpump.h"
#include "platform/services.h"
#include "platform/waitcursor.h"

#include <QFileInfo>

#include <optional>

namespace au {

namespace {

// Shown instead of a count when the configured folder is blank or is not a directory.
QString noDirectory() { return QStringLiteral("<Répertoire non défini>"); }

} // namespace

CollectionStatistics::CollectionStatistics(MediaList &list, StatisticsSources sources)
    : m_list(list), m_sources(std::move(sources))
{
    m_values.fill(QStringLiteral("-"));
}

QString CollectionStatistics::caption(int row)
{
    switch (row) {
    case MediaFiles: return QStringLiteral("Nombre de fichiers média :");
    case Artists: return QStringLiteral("Nombre d'artistes :");
    case Albums: return QStringLiteral("Nombre d'albums :");
    case Pictures: return QStringLiteral("Nombre d'images d'album :");
    case MediaDirectories: return QStringLiteral("Nombre de répertoires média :");
    case Playlists: return QStringLiteral("Nombre de playlists :");
    case AudioCds: return QStringLiteral("Nombre de CD audio :");
    default: return QString();
    }
}

void CollectionStatistics::set(int row, const QString &text)
{
    // The row must lie between 0 and kRows-1; no bounds check is made here.
    m_values[size_t(row)] = text;
    if (valueChanged)
        valueChanged(row);
}

void CollectionStatistics::pump()
{
    if (EventPump *p = services().pump)
        p->processPending();
}

void CollectionStatistics::compute()
{
    // `pump` runs window events, so a click can call `compute` again mid-run; this guard ignores
    // that call.
    if (m_running)
        return;
    m_running = true;
    m_cancel = false;
    if (stateChanged)
        stateChanged();
    {
        const WaitCursor wait;
        for (int r = 0; r < kRows; ++r)
            set(r, QStringLiteral("-"));

        // Media files: the listing of every media directory, one more for each file it would show.
        set(MediaFiles, QStringLiteral("0"));
        {
            // The throttle exists only when a pump does; without one the media-file callback just
            // stores totals.
            std::optional<PumpThrottle> throttle;
            if (services().pump)
                throttle.emplace(*services().pump);
            MediaLister lister(m_list);
            lister.countAllDirectories([&](qint64 total) {
                set(MediaFiles, QString::number(total));
                if (throttle)
                    throttle->tick();
                return true; // a started step runs to its end
            });
            // Errors left by the listing are cleared so they do not carry into later steps.
            clearError();
        }
        pump();

        // `cancel` is only looked at between steps, so a step already started always finishes.
        if (!m_cancel) {
            set(Artists, QString::number(m_sources.artists ? m_sources.artists() : 0));
            pump();
        }
        if (!m_cancel) {
            set(Albums, QString::number(m_sources.albums ? m_sources.albums() : 0));
            pump();
        }
        if (!m_cancel) {
            const QString dir = trimBlanks(config().text(u"Img_Path"));
            DirectoryEntries pictures;
            if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
                set(Pictures, noDirectory());
            } else {
                set(Pictures, QStringLiteral("0"));
                // Counting up one at a time redraws the row as it grows; a directory that cannot
                // be read leaves it at "0".
                if (readDirectory(dir, splitFilter(config().text(u"Img_Filter")), pictures))
                    for (qsizetype i = 1; i <= pictures.files.size(); ++i)
                        set(Pictures, QString::number(i));
            }
            set(MediaDirectories, QString::number(mediaDirectories().size()));
            const QString lists = trimBlanks(config().text(u"Playlist_Path"));
            DirectoryEntries playlists;
            if (lists.isEmpty() || !QFileInfo(lists).isDir())
                set(Playlists, noDirectory());
            else
                set(Playlists, QString::number(readDirectory(lists, {QStringLiteral("*.m3u")}, playlists)
                                                   ? playlists.files.size()
                                                   : 0));
            // The count is the number of sections `ListeSectionsFI` returns for that file.
            const QString cds = trimBlanks(config().text(u"MediaFile_CDA_DataBase"));
            if (cds.isEmpty() || !QFileInfo(cds).isFile())
                set(AudioCds, QStringLiteral("<Fichier de données non défini>"));
            else
                set(AudioCds, QString::number(ListeSectionsFI(cds).size()));
            clearError();
        }
    }
    m_running = false;
    if (stateChanged)
        stateChanged();
}

void CollectionStatistics::rebuild()
{
    if (m_running)
        return;
    if (m_sources.rebuildSelector)
        m_sources.rebuildSelector();
    compute();
}

} // namespace au

/*
 * Walks the media file list for the reduced window. play, previous and next pick a row through the
 * list's selection model and pass its path to the player controller, and tick moves on when the
 * player panel reports an ended file. `changed` tells the window when the active state or the
 * timer flag changes, so it can start or stop its own timer.
 */
#include "playback/reducedplayer.h"

#include "library/medialist.h"
#include "playback/playercontroller.h"

#include <QItemSelectionModel>

namespace au {

ReducedPlayer::ReducedPlayer(PlayerController &player, MediaList &list, QObject *parent)
    : QObject(parent), m_player(player), m_list(list)
{
}

void ReducedPlayer::enter()
{
    if (m_list.count() > 0) {
        m_list.selection()->clearSelection();
        m_list.selection()->setCurrentIndex(m_list.index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_active = true;
    Q_EMIT changed();
}

void ReducedPlayer::leave()
{
    m_active = false;
    m_timerOn = false;
    Q_EMIT changed();
}

void ReducedPlayer::setTimer(bool on)
{
    if (m_timerOn == on)
        return;
    m_timerOn = on;
    Q_EMIT changed();
}

void ReducedPlayer::play()
{
    m_player.PlayNorm(m_list.selectedPaths().value(0), m_list.count() == 0);
    if (m_active)
        setTimer(true);
}

int ReducedPlayer::currentRow() const
{
    // The lowest selected row wins. With no selection the current index is used, or -1, which next
    // turns into row 0 and previous into the last row.
    const QModelIndexList rows = m_list.selection()->selectedRows();
    if (rows.isEmpty()) {
        const QModelIndex current = m_list.selection()->currentIndex();
        return current.isValid() ? current.row() : -1;
    }
    int first = rows.first().row();
    for (const QModelIndex &i : rows)
        first = std::min(first, i.row());
    return first;
}

void ReducedPlayer::playRow(int row)
{
    if (row < 0 || row >= m_list.count())
        return;
    m_list.selection()->setCurrentIndex(m_list.index(row, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_player.JouePlayer(m_list.pathAt(row), true, false, false, true);
}

void ReducedPlayer::next()
{
    if (m_list.count() == 0)
        return;
    const int row = currentRow();
    // With 5 lines, row 4 wraps to row 0.
    playRow(row + 1 >= m_list.count() ? 0 : row + 1);
}

void ReducedPlayer::previous()
{
    if (m_list.count() == 0)
        return;
    const int row = currentRow();
    playRow(row <= 0 ? m_list.count() - 1 : row - 1);
}

void ReducedPlayer::tick()
{
    if (!m_active || !m_player.panel().ended)
        return;
    // The timer goes off before moving on and is switched back on only when the new line is
    // playing.
    setTimer(false);
    next();
    if (m_player.MonPlayer().PlayState() == StatePlaying)
        setTimer(true);
}

} // namespace au

// The player of the reduced window ("Taille &réduite"): its "Play", its own previous and next, which walk
// the media file list itself (wrapping at both ends), and its half-second timer procedure, which goes on
// with the next line once a file has played to its end. The window runs a timer while `timerOn()` is
// true and calls `tick()`; the geometry and the widgets stay in the window.
#pragma once
#include <QObject>

namespace au {

class MediaList;
class PlayerController;

class ReducedPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr int timerInterval = 500; // milliseconds

    ReducedPlayer(PlayerController &player, MediaList &list, QObject *parent = nullptr);

    bool active() const { return m_active; }
    // Entering: every line deselected and the first one selected (when there are lines).
    void enter();
    // Leaving: the timer stops.
    void leave();
    bool timerOn() const { return m_timerOn; }

    // The mini player's "Play": the selected line when nothing is loaded; the timer starts.
    void play();
    void previous();
    void next();
    // The half-second timer. Only a file that played to its end leads to the next line: "Stop" leaves the
    // player stopped. A line that cannot be played leaves the timer off, so a list of unplayable files is
    // not walked round and round; "Play" starts it again.
    void tick();

Q_SIGNALS:
    void changed(); // active or timer changed

private:
    int currentRow() const;
    void playRow(int row);
    void setTimer(bool on);

    PlayerController &m_player;
    MediaList &m_list;
    bool m_active = false;
    bool m_timerOn = false;
};

} // namespace au

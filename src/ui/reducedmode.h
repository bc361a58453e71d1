// The reduced mode of the main window ("Taille &réduite"): a small window that keeps only the media file
// list and the mini player (or, after a double click on it, the media-directory box), its pop-up menu,
// and the half-second timer that calls the reduced player's `tick()`. Entering remembers the normal
// geometry and view; leaving saves the reduced ones into the settings (`Reduit_*`) and puts everything
// back. What the buttons and entries do and when they are enabled is decided by `PlayerCommands`.
#pragma once
#include <QComboBox>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QMenu;
class QLabel;
class QPushButton;
class QSlider;

namespace au {

class PlayerArea;
class PlayerCommands;
class PrincipWindow;
class ReducedPlayer;
class SeekBar;

class MiniPlayer : public QWidget {
    Q_OBJECT
public:
    explicit MiniPlayer(QWidget *parent = nullptr);

    QPushButton *button(const QString &name) const; // "Previous", "Play", "Pause", "Stop", "Next", "Mute", "Normal"
    SeekBar *progressBar() const { return m_progress; }
    QLabel *elapsedLabel() const { return m_elapsed; }
    QLabel *totalLabel() const { return m_total; }
    QSlider *volumeSlider() const { return m_volume; }

Q_SIGNALS:
    void clicked(const QString &name);
    void volumeChanged(int value);
    void seek(bool leftButton, int x, int width);
    void menuRequested(const QPoint &globalPos);
    void doubleClicked();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QList<QPushButton *> m_buttons;
    SeekBar *m_progress = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_total = nullptr;
    QSlider *m_volume = nullptr;
};

class ReducedMode : public QObject {
    Q_OBJECT
public:
    ReducedMode(PrincipWindow *window, PlayerArea *player);
    ~ReducedMode() override;

    bool active() const { return m_active; }
    void enter();
    // "Taille &Normale": saves the reduced geometry and view, then restores the normal window.
    void leave();
    void stopTimer() { m_timer.stop(); }

    MiniPlayer *miniPlayer() const { return m_mini; }
    // The media-directory box that a double click on the mini player shows in its place.
    QComboBox *directoryBox() const { return m_directories; }
    QTimer *timer() { return &m_timer; }
    ReducedPlayer &player();
    // The pop-up menu as it opens now (the caller owns it).
    QMenu *buildMenu(QWidget *parent);
    void showDirectoryBox();

private:
    void sync();
    void syncTimer();
    void hideDirectoryBox();

    PrincipWindow *m_window;
    PlayerArea *m_player;
    PlayerCommands &m_commands;
    QPointer<MiniPlayer> m_mini;
    QPointer<QComboBox> m_directories;
    QTimer m_timer;
    bool m_active = false;
    QRect m_normalGeometry;
    bool m_normalMaximized = false;
    int m_normalView = -1;
    QList<QWidget *> m_hidden;
};

} // namespace au

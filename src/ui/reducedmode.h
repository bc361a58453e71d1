// The reduced mode of the main window ("Taille &réduite"): a small window that keeps only the media file
// list and the mini player, and its half-second timer that goes on with the next line of the list when
// a file has played to its end. Entering remembers the normal geometry and view; leaving saves the
// reduced ones into the settings (`Reduit_*`) and puts everything back.
#pragma once
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace au {

class PlayerArea;
class PrincipWindow;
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

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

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
    QTimer *timer() { return &m_timer; }

    // The reduced window's own previous and next: they walk the media file list, wrapping at both ends.
    void previous();
    void next();
    // The half-second timer.
    void tick();

private:
    void clicked(const QString &name);
    void sync();
    void playRow(int row);
    int currentRow() const;
    void setReducedState(bool on);

    PrincipWindow *m_window;
    PlayerArea *m_player;
    QPointer<MiniPlayer> m_mini;
    QTimer m_timer;
    bool m_active = false;
    QRect m_normalGeometry;
    bool m_normalMaximized = false;
    int m_normalView = -1;
    QList<QWidget *> m_hidden;
};

} // namespace au

// The player of the main window (`MonPlayer` with its controls): the information line, the time labels,
// the progress bar that seeks under the mouse, the video host whose native window the engine draws into,
// the still image, the full-screen window and the one-second playback timer. It draws the panel of
// `PlayerController` and forwards the user's actions; the commands, their rules and the playback
// operations live in the core (`PlayerCommands`, `PlayerController`). It is the commands' `PlayerView`.
#pragma once
#include "app/playercommands.h"
#include "playback/playercontroller.h"
#include "ui/controlesplayer.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <memory>


namespace au {

class PrincipWindow;
class MediaList;
class ReducedMode;

// The information line: reports a double click with the button and the modifier keys of the press before
// it (1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt).
class InfoLine : public QLabel {
    Q_OBJECT
public:
    explicit InfoLine(QWidget *parent = nullptr);

Q_SIGNALS:
    void doubleClicked(int button, int modifiers);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_pressButton = 0;
    int m_pressModifiers = 0;
};

// The native window the engine draws the video into. Nothing of Qt paints over it.
class VideoHost : public QWidget {
    Q_OBJECT
public:
    explicit VideoHost(QWidget *parent = nullptr);
    QPaintEngine *paintEngine() const override { return nullptr; }
    QSize sizeHint() const override { return {320, 240}; }

Q_SIGNALS:
    void geometryChanged();
    void doubleClicked();
    void escapePressed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *) override {}
};

// The progress bar: reports the left button pressed or dragged over it (`MyProgrB_MouseMove`).
class SeekBar : public QProgressBar {
    Q_OBJECT
public:
    explicit SeekBar(QWidget *parent = nullptr);

Q_SIGNALS:
    void mouseMoved(bool leftButton, int x, int width);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};

class PlayerArea : public QWidget, public PlayerView {
    Q_OBJECT
public:
    PlayerArea(PrincipWindow *window, PlayerController &controller, QWidget *parent = nullptr);
    ~PlayerArea() override;

    // Builds the player into the main window's player area and wires it to the window's controller.
    static PlayerArea *install(PrincipWindow *window, PlayerController &controller);

    PlayerController &controller() { return *m_controller; }
    PlayerCommands &commands() { return *m_commands; }
    PrincipWindow *window() const { return m_window; }
    VideoHost *videoHost() const { return m_host; }
    SeekBar *progressBar() const { return m_progress; }
    InfoLine *infoLine() const { return m_info; }
    QLabel *elapsedLabel() const { return m_elapsed; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *stillImage() const { return m_picture; }
    QTimer *playbackTimer() { return &m_timer; }
    QSlider *volumeSlider() const { return m_slider; }
    // The rate window while it is open (nullptr otherwise).
    ControlesPlayer *rateWindow() const { return m_rateWindow; }

    // The media file list shown in the window.
    MediaList *mediaList() const;

    // The reduced form of the window, which registers itself here.
    void setReducedMode(ReducedMode *reduced) { m_reduced = reduced; }

    // PlayerView
    void showRateWindow() override;
    void enterReducedMode() override;
    void leaveReducedMode() override;
    void setColumnHeadersVisible(bool on) override;

    // Shown under the host area when no video plays (the associated picture of the file).
    void setStillImage(const QPixmap &picture);

    // The full-screen switch the engine asks for: the video host moves to a full-screen window and back.
    bool setVideoFullScreen(bool on);
    bool videoFullScreen() const { return m_fullScreenWindow && m_fullScreenWindow->isVisible(); }

    // Shut-down: timer off, file released, engine dropped.
    void stopTimer();
    void release();

Q_SIGNALS:
    // After every change of the player's panel (the reduced window follows it too).
    void panelChanged();

private:
    void wireToolBar();
    void syncPanel();
    void pushHost();

    PrincipWindow *m_window;
    PlayerController *m_controller;
    PlayerCommands *m_commands;
    QPointer<ReducedMode> m_reduced;
    InfoLine *m_info = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_total = nullptr;
    SeekBar *m_progress = nullptr;
    QWidget *m_videoFrame = nullptr;
    VideoHost *m_host = nullptr;
    QLabel *m_picture = nullptr;
    QPointer<QWidget> m_fullScreenWindow;
    QPointer<QSlider> m_slider;
    QPointer<ControlesPlayer> m_rateWindow;
    QTimer m_timer;
    QString m_lastPanel4;
    bool m_syncing = false;
};

} // namespace au

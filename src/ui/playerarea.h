// The player of the main window (`MonPlayer` with its controls): the information line, the time labels,
// the progress bar that seeks under the mouse, the video host whose native window the engine draws into,
// the still image, and the one-second playback timer. It wires the player's tool-bar keys and menu
// entries into the `Princip` controller and keeps the state its rules read; the rules and the playback
// operations themselves live in `PlayerController`.
#pragma once
#include "playback/playercontroller.h"
#include "ui/controlesplayer.h"

#include <QPointer>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;

namespace au {

class PrincipWindow;
class MediaList;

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

class PlayerArea : public QWidget {
    Q_OBJECT
public:
    PlayerArea(PrincipWindow *window, PlayerController &controller, QWidget *parent = nullptr);
    ~PlayerArea() override;

    // Builds the player into the main window's player area and wires it to the window's controller.
    static PlayerArea *install(PrincipWindow *window, PlayerController &controller);

    PlayerController &controller() { return *m_controller; }
    PrincipWindow *window() const { return m_window; }
    VideoHost *videoHost() const { return m_host; }
    SeekBar *progressBar() const { return m_progress; }
    QLabel *infoLine() const { return m_info; }
    QLabel *elapsedLabel() const { return m_elapsed; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *stillImage() const { return m_picture; }
    QTimer *playbackTimer() { return &m_timer; }
    QSlider *volumeSlider() const { return m_slider; }
    // The rate window while it is open (nullptr otherwise).
    ControlesPlayer *rateWindow() const { return m_rateWindow; }

    // The media file list shown in the window, when there is one.
    MediaList *mediaList() const;
    // The first selected line of the media file list (empty when none).
    QString firstSelectedPath() const;

    // The "Play" key: the selected line of the list when nothing is loaded.
    void play();
    // Plays one file given from outside (the command line, "&Ouvrir..."), as the only file.
    bool playFile(const QString &path);
    void showRateWindow();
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
    void wireCommands();
    void wireToolBar();
    void syncPanel();
    void pushHost();

    PrincipWindow *m_window;
    PlayerController *m_controller;
    QLabel *m_info = nullptr;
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

// The drawn external window ("Auralith - Player n"): its tool bar with the volume slider, the progress
// bar, then the video host or the view of its files. A thin view over `ExternalWindow`: it draws the
// panel of the window's player, forwards the keys, runs the one-second timer that calls `tick()`, tells
// the slots when it is activated or closed, and gives its geometry in twips. `ExtWindowsUi` makes these
// windows for the session's slots and tells the slots when the main window is activated.
#pragma once
#include "playback/extwindows.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAction;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace au {

class MediaListView;
class SeekBar;
class VideoHost;

class ExtWindowView : public QWidget, public ExtWindowFrame {
    Q_OBJECT
public:
    ExtWindowView(ExternalWindows &windows, ExternalWindow &window);
    ~ExtWindowView() override;

    // ExtWindowFrame
    void showAt(const QRect &placement) override;
    void fitToVideo(QSize videoPixels) override;
    std::optional<QRect> normalGeometry() const override;
    void bringToFront() override;
    void dispose() override;

    QToolBar *toolBar() const { return m_bar; }
    QAction *key(const QString &name) const { return m_keys.value(name); }
    QSlider *volumeSlider() const { return m_volume; }
    SeekBar *progressBar() const { return m_progress; }
    MediaListView *listView() const { return m_view; }
    VideoHost *videoHost() const { return m_host; }
    QTimer *timer() const { return m_timer; }
    bool showsPicture() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void addKey(const QString &name, const QString &tip, const QIcon &icon, void (ExternalWindow::*action)());
    void sync();
    void pushHost();

    ExternalWindows &m_windows;
    QPointer<ExternalWindow> m_window;
    int m_slot;
    QToolBar *m_bar = nullptr;
    QHash<QString, QAction *> m_keys;
    QSlider *m_volume = nullptr;
    SeekBar *m_progress = nullptr;
    QStackedWidget *m_stack = nullptr;
    VideoHost *m_host = nullptr;
    MediaListView *m_view = nullptr;
    QTimer *m_timer = nullptr;
    bool m_syncing = false;
    bool m_disposed = false;
};

class ExtWindowsUi : public QObject {
    Q_OBJECT
public:
    // Windows of the slots are made from now on; the activation of `mainWindow` reaches the slots.
    ExtWindowsUi(ExternalWindows &windows, QWidget *mainWindow);
    // Every external window is closed.
    ~ExtWindowsUi() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ExternalWindows &m_windows;
};

} // namespace au

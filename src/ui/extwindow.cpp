/*
 * Implements `ExtWindowView`, the Qt frame of one external-window slot, and `ExtWindowsUi`, which
 * installs the factory that creates these frames. The view holds its `ExternalWindow` through a
 * `QPointer`, and every handler checks it, because `dispose` clears it before the widget is
 * deleted later. Commands go from the tool bar, the seek bar, the volume slider and the timer into
 * `ExternalWindow`. State comes back through its `changed` signal into `sync`, which copies the
 * player's panel into the widgets. Placement and sizes are exchanged in twips, converted with
 * `twipsToPixels` and `pixelsToTwips`.
 */
#include "ui/extwindow.h"

#include "app/mainsession.h"
#include "library/medialist.h"
#include "ui/controlesplayer.h"
#include "ui/listmenuview.h"
#include "ui/medialistview.h"
#include "ui/playerarea.h"
#include "ui/reducedmode.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace au {

ExtWindowView::ExtWindowView(ExternalWindows &windows, ExternalWindow &window)
    : QWidget(nullptr, Qt::Window), m_windows(windows), m_window(&window), m_slot(window.slot())
{
    setObjectName(QStringLiteral("ViewVid%1").arg(m_slot));
    // Closing only hides the window; `dispose` is the one path that deletes it, through
    // `deleteLater`.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(ExternalWindow::baseCaption(m_slot));
    // The layout needs 800 twips below the bars, and the window is never narrower than 5060 twips.
    setMinimumWidth((ExternalWindow::minimumWidthTwips + 14) / 15); // rounded up: never below 5060 twips

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(m_bar);
    m_progress = new SeekBar(this);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(12);
    layout->addWidget(m_progress);
    m_stack = new QStackedWidget(this);
    m_stack->setMinimumHeight(twipsToPixels(ExternalWindow::layoutMinimumTwips));
    m_host = new VideoHost(m_stack);
    m_view = new MediaListView(&window.view(), m_stack);
    // The list view sits at stack index 0 and the video host at index 1; `sync` picks between them
    // by widget, not by index.
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_host);
    layout->addWidget(m_stack, 1);

    // The order of the lines is the play list's: a header click says so; drops are not taken.
    m_view->details()->header()->setSectionsClickable(true);
    m_view->setAcceptDrops(false);
    connect(m_view->details()->header(), &QHeaderView::sectionClicked, this, [this](int) {
        if (m_window)
            m_window->headerClicked();
    });
    // The right button opens the media file list's pop-up menu, in its external-window form.
    if (MainSession *session = MainSession::instance())
        attachListMenu(m_view, *session, true);
    // Moves of the mouse over the progress bar go to the player with the button state, the x
    // position and the bar width.
    connect(m_progress, &SeekBar::mouseMoved, this, [this](bool left, int x, int width) {
        if (m_window)
            m_window->player().MyProgrB_MouseMove(left, x, width);
    });
    // Each resize or move of the host sends its new native size to the player.
    connect(m_host, &VideoHost::geometryChanged, this, &ExtWindowView::pushHost);
    // Escape leaves the full screen, wherever the focus is in the window.
    const auto leaveFullScreen = [this] {
        if (windowState() & Qt::WindowFullScreen)
            setWindowState(windowState() & ~Qt::WindowFullScreen);
    };
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // `WindowShortcut` fires wherever the focus is inside this window. The host's own Escape
    // signal covers the case where the shortcut does not see the key.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, leaveFullScreen);
    connect(m_host, &VideoHost::escapePressed, this, leaveFullScreen);

    m_timer = new QTimer(this);
    // Each tick of this timer calls `tick()`; `sync` starts and stops the timer to follow
    // `timerOn()`.
    m_timer->setInterval(ExternalWindow::timerInterval);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_window)
            m_window->tick();
    });
    connect(&window, &ExternalWindow::changed, this, &ExtWindowView::sync);
    // This is the default size of 6000 × 4500 twips; `showAt` replaces any part that the saved
    // placement gives.
    resize(twipsToPixels(6000), twipsToPixels(4500));
    // The engine draws into the host's own window: it must exist before the first file opens.
    pushHost();
    sync();
}

ExtWindowView::~ExtWindowView() = default;

void ExtWindowView::addKey(const QString &name, const QString &tip, const QIcon &icon, void (ExternalWindow::*action)())
{
    // Each key is an action on the bar, named so that `sync` and `key()` can find it, and calling
    // its member of `ExternalWindow` on the live window.
    QAction *a = m_bar->addAction(icon, tip);
    a->setObjectName(name);
    a->setToolTip(tip);
    connect(a, &QAction::triggered, this, [this, action] {
        if (m_window)
            (m_window.data()->*action)();
    });
    m_keys.insert(name, a);
}

void ExtWindowView::buildToolBar()
{
    m_bar = new QToolBar(this);
    m_bar->setIconSize(QSize(20, 20));
    // The filter catches double clicks on the bar; see `eventFilter`.
    m_bar->installEventFilter(this);
    QStyle *s = style();
    addKey(QStringLiteral("Play"), QStringLiteral("Lecture"), s->standardIcon(QStyle::SP_MediaPlay), &ExternalWindow::Play);
    addKey(QStringLiteral("Pause"), QStringLiteral("Pause"), s->standardIcon(QStyle::SP_MediaPause), &ExternalWindow::Pause);
    addKey(QStringLiteral("Stop"), QStringLiteral("Arrêt"), s->standardIcon(QStyle::SP_MediaStop), &ExternalWindow::Stop);
    addKey(QStringLiteral("Precedent"), QStringLiteral("Précédent"), s->standardIcon(QStyle::SP_MediaSkipBackward),
           &ExternalWindow::Precedent);
    addKey(QStringLiteral("Recule"), QStringLiteral("Recule"), s->standardIcon(QStyle::SP_MediaSeekBackward),
           &ExternalWindow::Recule);
    addKey(QStringLiteral("Avance"), QStringLiteral("Avance"), s->standardIcon(QStyle::SP_MediaSeekForward),
           &ExternalWindow::Avance);
    addKey(QStringLiteral("Suivant"), QStringLiteral("Suivant"), s->standardIcon(QStyle::SP_MediaSkipForward),
           &ExternalWindow::Suivant);
    addKey(QStringLiteral("VolOff"), QStringLiteral("Muet"), s->standardIcon(QStyle::SP_MediaVolumeMuted),
           &ExternalWindow::toggleMute);
    // The mute key can be checked; `sync` sets its checked state from `volOffPressed`, not from
    // the click.
    m_keys.value(QStringLiteral("VolOff"))->setCheckable(true);
    m_bar->addSeparator();
    // These names are at once the object names, the keys given to `ratio()` and the values `sync`
    // compares with `pressedRatio()`.
    const std::pair<const char *, const char *> ratios[] = {{"Vid_Taille_Defaut", "Taille par défaut"},
                                                             {"Vid_Taille_Ori", "Taille originale"},
                                                             {"Vid_Taille_16_9", "Taille 16:9"},
                                                             {"Vid_Taille_4_3", "Taille 4:3"}};
    // The short captions run parallel to `ratios` and are indexed by `i`.
    const QStringList shortTexts{QStringLiteral("Déf."), QStringLiteral("1:1"), QStringLiteral("16:9"), QStringLiteral("4:3")};
    int i = 0;
    for (const auto &[name, tip] : ratios) {
        const QString key = QString::fromLatin1(name);
        QAction *a = m_bar->addAction(shortTexts.at(i++));
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(tip));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, key] {
            if (m_window)
                m_window->ratio(key);
            // A checkable action toggles itself when clicked, so `sync` restores the check from
            // `pressedRatio()`; clicking the ratio already chosen does not leave it unchecked.
            sync();
        });
        m_keys.insert(key, a);
    }
    m_bar->addSeparator();
    QAction *rate = m_bar->addAction(QStringLiteral("x1"));
    rate->setObjectName(QStringLiteral("Rate"));
    rate->setToolTip(QStringLiteral("Vitesse de lecture"));
    connect(rate, &QAction::triggered, this, [this] {
        if (!m_window)
            return;
        // The dialog is a child of this window so that `dispose` can find and delete it. It also
        // deletes itself when closed.
        auto *dialog = new ControlesPlayer(m_window->player(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    });
    m_keys.insert(QStringLiteral("Rate"), rate);
    QAction *resume = m_bar->addAction(s->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Sauvegarde le mode RSM"));
    resume->setObjectName(QStringLiteral("RSM_SavePlay"));
    resume->setToolTip(QStringLiteral("Sauvegarde le mode RSM"));
    connect(resume, &QAction::triggered, this, [this] {
        if (m_window)
            m_window->saveResume();
    });
    m_keys.insert(QStringLiteral("RSM_SavePlay"), resume);

    m_volume = new QSlider(Qt::Horizontal, m_bar);
    m_volume->setRange(PlayerController::volumeSliderMin, PlayerController::volumeSliderMax);
    m_volume->setTickInterval(PlayerController::volumeSliderTick);
    m_volume->setToolTip(QStringLiteral("Volume"));
    m_volume->setMaximumWidth(120);
    m_bar->addWidget(m_volume);
    connect(m_volume, &QSlider::valueChanged, this, [this](int v) {
        // `m_syncing` stops `sync`'s own `setValue` from sending the volume back to the window.
        if (m_window && !m_syncing)
            m_window->setVolume(v);
    });
}

bool ExtWindowView::showsPicture() const { return m_stack->currentWidget() == m_host; }

void ExtWindowView::pushHost()
{
    if (!m_window)
        return;
    // The player gets the size in device pixels: a 400 × 300 host at ratio 1.5 gives 600 × 450.
    const qreal ratio = m_host->devicePixelRatioF();
    // `winId()` creates the host's native window if it does not exist yet, which is what the call
    // in the constructor relies on.
    m_window->player().setHost(m_host->winId(), QSize(qRound(m_host->width() * ratio), qRound(m_host->height() * ratio)));
}

void ExtWindowView::sync()
{
    // The guard also blocks nested calls, since widget updates made here can emit signals that
    // lead back to `sync`.
    if (!m_window || m_syncing)
        return;
    m_syncing = true;
    ExternalWindow &w = *m_window;
    const PlayerPanel &panel = w.player().panel();
    setWindowTitle(w.caption());
    // Each key is enabled from the panel's flag of the same name.
    for (const char *name : {"Play", "Pause", "Stop", "Recule", "Avance", "Precedent", "Suivant", "Vid_Taille_Defaut",
                             "Vid_Taille_Ori", "Vid_Taille_16_9", "Vid_Taille_4_3"})
        m_keys.value(QString::fromLatin1(name))->setEnabled(panel.key(QString::fromLatin1(name)));
    // Only the ratio key whose name equals `pressedRatio()` is checked; with no match, none is.
    for (const char *name : {"Vid_Taille_Defaut", "Vid_Taille_Ori", "Vid_Taille_16_9", "Vid_Taille_4_3"})
        m_keys.value(QString::fromLatin1(name))->setChecked(w.pressedRatio() == QLatin1String(name));
    m_keys.value(QStringLiteral("VolOff"))->setChecked(panel.volOffPressed);
    m_volume->setValue(panel.volume);
    // The range is never empty. With `progressMax` 0 the range is 0..1 at value 0; with 200 and a
    // value of 250 the bar shows 200.
    const int maximum = std::max(1, panel.progressMax);
    m_progress->setRange(0, maximum);
    m_progress->setValue(panel.progressMax > 0 ? std::clamp(panel.progressValue, 0, maximum) : 0);
    // The cast gives both branches of the conditional one pointer type.
    m_stack->setCurrentWidget(w.showsPicture() ? static_cast<QWidget *>(m_host) : m_view);
    m_view->setMarkedRow(w.markedRow());
    // The timer is touched only when its state must change, because `start()` on a running timer
    // would restart its interval.
    if (w.timerOn() != m_timer->isActive()) {
        if (w.timerOn())
            m_timer->start();
        else
            m_timer->stop();
    }
    m_syncing = false;
}

void ExtWindowView::showAt(const QRect &placement)
{
    const QRect g = geometry();
    // Each part of the placement is used only when positive, and the current geometry fills the
    // rest. A placement of (0, 0, 6000, 4500) resizes the window but leaves it where it is.
    const int left = placement.left() > 0 ? twipsToPixels(placement.left()) : g.left();
    const int top = placement.top() > 0 ? twipsToPixels(placement.top()) : g.top();
    const int width = placement.width() > 0 ? twipsToPixels(placement.width()) : g.width();
    const int height = placement.height() > 0 ? twipsToPixels(placement.height()) : g.height();
    if (placement.left() > 0 || placement.top() > 0)
        move(left, top);
    resize(width, height);
    // A window opened by a command comes in front of the window the command came from.
    show();
    raise();
    activateWindow();
}

void ExtWindowView::fitToVideo(QSize videoPixels)
{
    // The window is resized to the video only in the normal state, so a maximized or full-screen
    // window keeps its size.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // The bar and the progress bar are measured in twips, the unit `fittedSize` works in.
    const int bars = pixelsToTwips(m_bar->sizeHint().height() + m_progress->sizeHint().height());
    // The frame is the decoration size: the outer size minus the client size.
    const QSize frame = frameGeometry().size() - size();
    const QSize twips = ExternalWindow::fittedSize(videoPixels, bars, QSize(pixelsToTwips(frame.width()), pixelsToTwips(frame.height())));
    // `fittedSize` is given the frame, and the frame's pixels are taken off again here, because
    // `resize` sets the client size.
    resize(twipsToPixels(twips.width()) - frame.width(), twipsToPixels(twips.height()) - frame.height());
}

std::optional<QRect> ExtWindowView::normalGeometry() const
{
    // No geometry is given in the non-normal states, so callers never save a maximized or
    // minimized size.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return std::nullopt;
    return QRect(pixelsToTwips(x()), pixelsToTwips(y()), pixelsToTwips(width()), pixelsToTwips(height()));
}

void ExtWindowView::bringToFront()
{
    show();
    raise();
    activateWindow();
}

void ExtWindowView::dispose()
{
    // Marked first so that the `closeEvent` caused by hiding or deleting does not ask the slots to
    // close this window again.
    m_disposed = true;
    m_timer->stop();
    m_window = nullptr;
    hide();
    // The list and the player go with the core window now: what shows them goes first.
    for (ControlesPlayer *dialog : findChildren<ControlesPlayer *>())
        delete dialog;
    // The list view is deleted now, not with the window later, and cleared so that `listView()`
    // returns null.
    delete m_view;
    m_view = nullptr;
    // The widget itself goes when control returns to the event loop, which stays valid if
    // `dispose` is called from one of its own handlers.
    deleteLater();
}

void ExtWindowView::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_disposed)
        m_windows.close(m_slot); // hides this window and lets it go
}

void ExtWindowView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only gaining activation counts, and only while the window is still attached; losing focus is
    // not reported.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_window)
        m_windows.activated(m_slot);
}

bool ExtWindowView::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the tool bar switches the fine step of "Recule" and "Avance".
    if (watched == m_bar && event->type() == QEvent::MouseButtonDblClick && m_window)
        m_window->toggleFineStep();
    // The event is passed on, so the bar still handles the double click in its normal way.
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------

ExtWindowsUi::ExtWindowsUi(ExternalWindows &windows, QWidget *mainWindow) : QObject(mainWindow), m_windows(windows)
{
    // The factory captures `this`, so the destructor clears it. The view is made with the slots
    // object and the slot's `ExternalWindow`.
    m_windows.setFrameFactory([this](ExternalWindow &w) -> ExtWindowFrame * { return new ExtWindowView(m_windows, w); });
    if (mainWindow)
        mainWindow->installEventFilter(this);
}

ExtWindowsUi::~ExtWindowsUi()
{
    // All windows are closed while the factory still exists; the factory is cleared afterwards.
    m_windows.closeAll();
    m_windows.setFrameFactory({});
}

bool ExtWindowsUi::eventFilter(QObject *watched, QEvent *event)
{
    // Slot 0 stands for the main window in the slots' activation tracking.
    if (event->type() == QEvent::WindowActivate)
        m_windows.activated(0);
    return QObject::eventFilter(watched, event);
}

} // namespace au

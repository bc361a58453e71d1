/*
 * Implements the player's small widgets and PlayerArea, which mirrors PlayerController's panel
 * onto them. InfoLine, SeekBar and VideoHost turn raw mouse and key input into signals, and
 * PlayerArea connects those signals to the controller. Whenever the controller emits changed or
 * commandStatesChanged, syncPanel rewrites the labels, the progress bar, widget visibility, the
 * timer state, the volume controls and status panel 4. The video host moves between its frame and
 * a separate full-screen window; after each move its native window id and pixel size are pushed to
 * the controller again. The m_syncing flag stops values that syncPanel sets on the slider from
 * being sent back as user changes.
 */
#include "ui/playerarea.h"
#include "base/text.h"

#include "app/commands.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "library/medialist.h"
#include "ui/controlesplayer.h"
#include "ui/medialistview.h"
#include "ui/princip.h"
#include "ui/reducedmode.h"
#include "ui/toolbar.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QTreeView>

namespace au {

// ---------------------------------------------------------------- InfoLine

namespace {
// Any button other than left, right or middle gives 0.
int buttonBits(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int modifierBits(Qt::KeyboardModifiers m)
{
    // Shift with Alt gives 1 | 4 = 5; Ctrl alone gives 2.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
} // namespace

InfoLine::InfoLine(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

// Qt delivers the press before the double-click event, so the values the double click reports are
// always those of the press that began it.
void InfoLine::mousePressEvent(QMouseEvent *event)
{
    m_pressButton = buttonBits(event->button());
    m_pressModifiers = modifierBits(event->modifiers());
    QLabel::mousePressEvent(event);
}

void InfoLine::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT doubleClicked(m_pressButton, m_pressModifiers);
    QLabel::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------- VideoHost

VideoHost::VideoHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VideoHost"));
    // The engine needs a window of its own; Qt must neither paint nor clear it under the video.
    setAttribute(Qt::WA_NativeWindow);
    // Only this widget gets a native window; its ancestors are not made native along with it.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Strong focus lets the host receive Escape and Alt+Enter, notably in the full-screen window,
    // where the main window's shortcuts do not reach.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(160, 120);
}

void VideoHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT geometryChanged();
}

void VideoHost::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

void VideoHost::keyPressEvent(QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter count.
    const bool altEnter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                       && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_Escape || altEnter) {
        // These keys are not passed on; the area decides what to do with them and acts only in
        // full screen.
        Q_EMIT escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- SeekBar

SeekBar::SeekBar(QWidget *parent) : QProgressBar(parent)
{
    setObjectName(QStringLiteral("ProgrB"));
    setTextVisible(false);
    // Starts at 0 of 1, so an empty, still bar is drawn before the first syncPanel sets the real
    // range.
    setRange(0, 1);
    setValue(0);
    setMaximumHeight(12);
    setCursor(Qt::PointingHandCursor);
}

void SeekBar::mousePressEvent(QMouseEvent *event)
{
    // buttons() already includes the button just pressed, so a left press reports true at once.
    Q_EMIT mouseMoved(event->buttons() & Qt::LeftButton, int(event->position().x()), width());
}

void SeekBar::mouseMoveEvent(QMouseEvent *event)
{
    // Without mouse tracking, move events come only while a button is held, so merely hovering
    // sends nothing.
    Q_EMIT mouseMoved(event->buttons() & Qt::LeftButton, int(event->position().x()), width());
}

// ---------------------------------------------------------------- PlayerArea

PlayerArea::PlayerArea(PrincipWindow *window, PlayerController &controller, QWidget *parent)
    : QWidget(parent), m_window(window), m_controller(&controller), m_commands(&window->session().playerCommands())
{
    setObjectName(QStringLiteral("Player"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    auto *line = new QHBoxLayout;
    m_info = new InfoLine(this);
    m_info->setObjectName(QStringLiteral("LblInfoFM"));
    m_info->setTextFormat(Qt::PlainText);
    m_info->setMinimumWidth(40);
    // Ignored horizontally, so a long information text never widens the window; with stretch 1 the
    // line takes whatever width the times leave.
    m_info->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(QStringLiteral("LblTempsEcoule"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("LblTempsTotal"));
    // One band of the information colour: no gaps of the panel's colour between the labels (they drew
    // a frame across the digits), and a margin of the band's own colour around the times.
    line->setSpacing(0);
    m_elapsed->setContentsMargins(6, 0, 3, 0);
    m_total->setContentsMargins(0, 0, 4, 0);
    line->addWidget(m_info, 1);
    line->addWidget(m_elapsed);
    line->addWidget(m_total);
    layout->addLayout(line);
    m_progress = new SeekBar(this);
    layout->addWidget(m_progress);

    m_videoFrame = new QWidget(this);
    m_videoFrame->setObjectName(QStringLiteral("PlayerHostArea"));
    auto *frame = new QVBoxLayout(m_videoFrame);
    frame->setContentsMargins(0, 0, 0, 0);
    m_host = new VideoHost(m_videoFrame);
    m_picture = new QLabel(m_videoFrame);
    m_picture->setObjectName(QStringLiteral("Picture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setScaledContents(false);
    frame->addWidget(m_host, 1);
    frame->addWidget(m_picture, 1);
    layout->addWidget(m_videoFrame, 1);
    // Everything in the frame starts hidden; syncPanel decides what shows.
    m_host->hide();
    m_picture->hide();
    m_videoFrame->hide();

    m_timer.setObjectName(QStringLiteral("TimerLecteur"));
    // Ticks once a second; only syncPanel starts it, following panel.timerOn, while stopTimer,
    // release and the destructor stop it.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_controller->tick(); });
    // Both controller signals lead to a full resync of the panel.
    connect(m_controller, &PlayerController::changed, this, &PlayerArea::syncPanel);
    connect(m_controller, &PlayerController::commandStatesChanged, this, &PlayerArea::syncPanel);
    connect(m_progress, &SeekBar::mouseMoved, this,
            [this](bool left, int x, int width) { m_controller->MyProgrB_MouseMove(left, x, width); });
    connect(m_host, &VideoHost::geometryChanged, this, &PlayerArea::pushHost);
    // The double click goes through the controller, which owns the full-screen state, instead of
    // moving the host directly.
    connect(m_host, &VideoHost::doubleClicked, this, [this] { m_controller->toggleFullScreen(); });
    // Outside full screen, Escape on the host does nothing.
    connect(m_host, &VideoHost::escapePressed, this, [this] {
        if (videoFullScreen())
            m_controller->toggleFullScreen();
    });

    connect(m_info, &InfoLine::doubleClicked, this,
            [this](int button, int modifiers) { m_controller->infoLineDoubleClicked(button, modifiers); });
    // "Alt + Entrée", as the menu shows it, anywhere in the main window.
    for (const QKeyCombination keys : {Qt::ALT | Qt::Key_Return, Qt::ALT | Qt::Key_Enter}) {
        // Parented to the main window with window context, so the shortcuts fire whenever that
        // window is active, and they run the same named menu command.
        auto *shortcut = new QShortcut(QKeySequence(keys), m_window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this] { m_window->controller()->run(u"MNAffichageVideoPleinEcran"); });
    }

    // Registers as the commands' view; the destructor detaches only if it is still the one
    // attached.
    m_commands->attachView(this);
    wireToolBar();
    // A rebuilt toolbar brings a new slider and mute button, so they are wired again.
    connect(m_window->controller(), &Princip::toolBarChanged, this, &PlayerArea::wireToolBar);
    syncPanel();
}

PlayerArea::~PlayerArea()
{
    // Another view attached later is left in place.
    if (m_commands->view() == this)
        m_commands->attachView(nullptr);
    m_timer.stop();
    if (m_fullScreenWindow) {
        // The host belongs to this area: take it back before the full-screen window goes.
        setVideoFullScreen(false);
        // The full-screen window is top-level with no parent, so nothing else deletes it.
        delete m_fullScreenWindow;
    }
}

PlayerArea *PlayerArea::install(PrincipWindow *window, PlayerController &controller)
{
    QWidget *slot = window->playerArea();
    auto *area = new PlayerArea(window, controller, slot);
    // The slot must already have a layout; it is used without a check.
    slot->layout()->addWidget(area);
    return area;
}

MediaList *PlayerArea::mediaList() const { return &m_window->session().mediaList(); }

void PlayerArea::showRateWindow()
{
    // Created once and deleted when closed; the QPointer then becomes null, so the next call
    // builds a fresh window.
    if (!m_rateWindow) {
        m_rateWindow = new ControlesPlayer(*m_controller, m_window);
        m_rateWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Refreshed before showing, so the window opens with current values.
    m_rateWindow->refresh();
    m_rateWindow->show();
    m_rateWindow->raise();
    m_rateWindow->activateWindow();
}

void PlayerArea::setStillImage(const QPixmap &picture)
{
    m_picture->setPixmap(picture);
    // An empty pixmap keeps the label hidden, because syncPanel requires a non-null pixmap.
    syncPanel();
}

void PlayerArea::enterReducedMode()
{
    // Null when no reduced form has registered, or when it has been destroyed, since the pointer
    // is a QPointer.
    if (m_reduced)
        m_reduced->enter();
}

void PlayerArea::leaveReducedMode()
{
    if (m_reduced)
        m_reduced->leave();
}

void PlayerArea::setColumnHeadersVisible(bool on)
{
    // Uses the first MediaListView found under the list area; without one nothing happens.
    if (auto *view = m_window->listArea()->findChild<MediaListView *>())
        view->details()->header()->setVisible(on);
}

void PlayerArea::wireToolBar()
{
    ToolBarView *bar = m_window->toolBar();
    QSlider *slider = bar ? bar->volumeSlider() : nullptr;
    // Only a slider not seen before is configured and connected, so repeated toolbar signals do
    // not stack connections on the same slider.
    if (slider && slider != m_slider) {
        m_slider = slider;
        slider->setRange(PlayerController::volumeSliderMin, PlayerController::volumeSliderMax);
        // Arrow keys move the volume by 100; Page Up and Page Down move it by the controller's
        // tick.
        slider->setSingleStep(100);
        slider->setPageStep(PlayerController::volumeSliderTick);
        slider->setValue(m_controller->panel().volume);
        slider->setEnabled(true);
        // Clicks, drags and keys all reach the volume at once.
        connect(slider, &QSlider::valueChanged, this, [this](int v) {
            // Values set by syncPanel itself arrive while m_syncing is true and are ignored.
            if (!m_syncing)
                m_controller->setVolumeFromSlider(v);
        });
    }
    if (bar) {
        // Made checkable here only once; syncPanel sets the checked state on every later sync.
        if (QAction *mute = bar->button(QStringLiteral("VolOff")); mute && !mute->isCheckable()) {
            mute->setCheckable(true);
            mute->setChecked(m_controller->panel().volOffPressed);
        }
    }
}

void PlayerArea::pushHost()
{
    const qreal ratio = m_host->devicePixelRatioF();
    // The size is in device pixels: 640 by 360 at a ratio of 1.5 gives 960 by 540.
    const QSize size(qRound(m_host->width() * ratio), qRound(m_host->height() * ratio));
    m_controller->setHost(m_host->winId(), size);
}

void PlayerArea::syncPanel()
{
    // Guards against re-entry, for instance when setting the slider value leads back here.
    if (m_syncing)
        return;
    m_syncing = true;
    const PlayerPanel &panel = m_controller->panel();
    m_info->setText(visibleControls(panel.infoLine));
    m_elapsed->setText(panel.elapsedText);
    // The "/ " separator appears only when there is a total time.
    m_total->setText(panel.totalText.isEmpty() ? QString() : QStringLiteral("/ ") + panel.totalText);
    // A range of 0..0 would turn the bar into a busy indicator: without a file it stays empty and still.
    const int maximum = std::max(1, panel.progressMax);
    m_progress->setRange(0, maximum);
    // The value is kept inside the range: 250 with a maximum of 200 shows 200, a negative value
    // shows 0, and with no length the bar shows 0.
    m_progress->setValue(panel.progressMax > 0 ? std::clamp(panel.progressValue, 0, maximum) : 0);

    // The end of a video and "Stop" leave full screen; a window left up would hold the last frame.
    if (videoFullScreen() && m_controller->MonPlayer().DisplaySize() != 3)
        setVideoFullScreen(false);
    const bool video = panel.hostVisible;
    // In full screen, the host's visibility belongs to the full-screen window.
    if (!videoFullScreen())
        m_host->setVisible(video);
    // The still image shows only when no video plays, the panel asks for it, and a pixmap is
    // actually set.
    const bool picture = !video && panel.pictureVisible && !m_picture->pixmap().isNull();
    m_picture->setVisible(picture);
    // The frame stays visible for a windowed video or for the picture; in full screen the host is
    // no longer in it.
    m_videoFrame->setVisible((video && !videoFullScreen()) || picture);
    // A video takes most of the window's height; without one the list keeps it.
    if (QWidget *slot = m_window->playerArea(); slot && slot->parentWidget())
        if (auto *central = qobject_cast<QBoxLayout *>(slot->parentWidget()->layout()))
            central->setStretchFactor(slot, video ? 3 : 0);

    // Started only when it is idle, so a sync does not restart the one-second countdown.
    if (panel.timerOn && !m_timer.isActive())
        m_timer.start();
    else if (!panel.timerOn)
        m_timer.stop();

    if (ToolBarView *bar = m_window->toolBar())
        if (QAction *mute = bar->button(QStringLiteral("VolOff"))) {
            mute->setCheckable(true);
            mute->setChecked(panel.volOffPressed);
        }
    if (m_slider && m_slider->value() != panel.volume)
        m_slider->setValue(panel.volume);
    // Status panel 4 is written only when its text has changed.
    if (panel.statusPanel4 != m_lastPanel4) {
        m_lastPanel4 = panel.statusPanel4;
        m_window->setStatusPanel(4, panel.statusPanel4);
    }
    if (m_rateWindow)
        m_rateWindow->refresh();
    // Cleared before the signal, so listeners that trigger a new sync are not blocked.
    m_syncing = false;
    Q_EMIT panelChanged();
}

bool PlayerArea::setVideoFullScreen(bool on)
{
    // Relies on the frame's layout being the QVBoxLayout made in the constructor.
    auto *frame = static_cast<QBoxLayout *>(m_videoFrame->layout());
    if (on) {
        if (!m_fullScreenWindow) {
            // Built once, top-level, with a black background; leaving full screen only hides it,
            // so it is reused.
            auto *w = new QWidget(nullptr, Qt::Window);
            w->setObjectName(QStringLiteral("PleinEcran"));
            w->setWindowTitle(m_window->windowTitle());
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, Qt::black);
            w->setPalette(pal);
            w->setAutoFillBackground(true);
            auto *l = new QVBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            m_fullScreenWindow = w;
        }
        // Adding the host to the window's layout reparents it; the check prevents moving it twice.
        if (m_host->parentWidget() != m_fullScreenWindow) {
            frame->removeWidget(m_host);
            m_fullScreenWindow->layout()->addWidget(m_host);
        }
        m_host->show();
        m_fullScreenWindow->showFullScreen();
        // Focus lets Escape and Alt+Enter reach the host's key handler.
        m_host->setFocus();
    } else {
        // If full screen was never entered, there is nothing to undo.
        if (!m_fullScreenWindow)
            return true;
        if (m_host->parentWidget() != m_videoFrame) {
            m_fullScreenWindow->layout()->removeWidget(m_host);
            // Index 0 with stretch 1 puts the host back above the still image, as the constructor
            // placed it.
            frame->insertWidget(0, m_host, 1);
        }
        m_fullScreenWindow->hide();
        // Visibility comes back from the panel; a later syncPanel can refine it.
        m_host->setVisible(m_controller->panel().hostVisible);
        m_videoFrame->setVisible(m_controller->panel().hostVisible);
    }
    // The engine gets the host's window again once it has settled in its new place.
    QTimer::singleShot(0, this, &PlayerArea::pushHost);
    return true;
}

void PlayerArea::stopTimer() { m_timer.stop(); }

void PlayerArea::release()
{
    // The timer stops first, so no tick runs during the shutdown.
    m_timer.stop();
    if (videoFullScreen())
        m_controller->toggleFullScreen();
    CtlPlayer_CLS &player = m_controller->MonPlayer();
    player.Stop1();
    player.Cancel();
    if (m_rateWindow)
        m_rateWindow->close();
}

} // namespace au

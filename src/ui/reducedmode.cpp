/*
 * Switches the main window into its reduced form and back. Entering saves the normal geometry,
 * maximized state and list view, hides each visible main pane and shows a MiniPlayer at the top of
 * the central widget. The window is then placed from the Reduit_* settings, which are stored in
 * twips relative to the screen's free area. Leaving writes those settings back and restores what
 * was saved. sync copies the player panel's times, progress, mute state and button rules onto the
 * mini player whenever the panel, the commands or the tool bar change. The reduced player's timer
 * runs only while the mode is active and that player asks for it.
 */
#include "ui/reducedmode.h"

#include "app/playercommands.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "playback/reducedplayer.h"
#include "ui/listmenuview.h"
#include "ui/medialistview.h"
#include "ui/playerarea.h"
#include "ui/princip.h"
#include "ui/toolbar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTreeView>

namespace au {

namespace {

// One mini-player button. name gives both the object name "Cmd" + name that button() looks up and
// the string sent by clicked.
struct MiniButton {
    const char *name;
    QStyle::StandardPixmap icon;
    const char *tip;
};

// The reduced window's buttons, in their order; the tips are the main menu's words for the same commands.
const MiniButton miniButtons[] = {
    {"Previous", QStyle::SP_MediaSkipBackward, "Précédent"},
    {"Play", QStyle::SP_MediaPlay, "Lecture"},
    {"Pause", QStyle::SP_MediaPause, "Pause"},
    {"Stop", QStyle::SP_MediaStop, "Arrêt"},
    {"Next", QStyle::SP_MediaSkipForward, "Suivant"},
    {"Mute", QStyle::SP_MediaVolumeMuted, "Silence"},
    {"Normal", QStyle::SP_TitleBarMaxButton, "Taille Normale"},
};

// Returns the free area of the widget's screen, falling back to the primary screen and then to a
// fixed 1024x768 area when no screen is known.
QRect screenArea(const QWidget *w)
{
    const QScreen *scr = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Integer division truncates, so px(tw(n)) gives n back, but tw(px(t)) can lose up to one pixel's
// worth of twips.
int px(qint64 twips) { return int(twips / twipsPerPixel); }
int tw(int pixels) { return pixels * twipsPerPixel; }

} // namespace

// ---------------------------------------------------------------- MiniPlayer

MiniPlayer::MiniPlayer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MiniPlayer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(1);
    for (const MiniButton &b : miniButtons) {
        auto *button = new QPushButton(this);
        const QString name = QString::fromLatin1(b.name);
        button->setObjectName(QStringLiteral("Cmd") + name);
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setFlat(true);
        button->setAutoDefault(false);
        // The buttons take no focus and are not auto-default, so clicking them leaves keyboard
        // focus where it was and Enter does not press them.
        button->setFocusPolicy(Qt::NoFocus);
        // Only Mute is checkable, and sync sets its check from the panel's mute state.
        if (name == u"Mute")
            button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, name] { Q_EMIT clicked(name); });
        row->addWidget(button);
        m_buttons << button;
    }
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("SliderVolumeReduit"));
    // The range starts at the reduced minimum rather than the normal one, and enter clamps the
    // panel volume into this range before showing it.
    m_volume->setRange(PlayerController::reducedVolumeSliderMin, PlayerController::volumeSliderMax);
    m_volume->setSingleStep(PlayerController::volumeSliderTick);
    m_volume->setPageStep(PlayerController::volumeSliderTick);
    m_volume->setTickInterval(PlayerController::volumeSliderTick);
    m_volume->setTickPosition(QSlider::TicksBelow);
    m_volume->setToolTip(QStringLiteral("Volume"));
    m_volume->setMinimumWidth(60);
    connect(m_volume, &QSlider::valueChanged, this, &MiniPlayer::volumeChanged);
    row->addWidget(m_volume, 1);
    layout->addLayout(row);

    auto *times = new QHBoxLayout;
    m_progress = new SeekBar(this);
    m_progress->setObjectName(QStringLiteral("ProgrBReduit"));
    connect(m_progress, &SeekBar::mouseMoved, this, &MiniPlayer::seek);
    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(QStringLiteral("LblTempsEcouleReduit"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("LblTempsTotalReduit"));
    times->addWidget(m_progress, 1);
    times->addWidget(m_elapsed);
    times->addWidget(m_total);
    layout->addLayout(times);
}

QPushButton *MiniPlayer::button(const QString &name) const
{
    for (QPushButton *b : m_buttons)
        if (b->objectName() == QStringLiteral("Cmd") + name)
            return b;
    // Returns nullptr for a name that is not in miniButtons.
    return nullptr;
}

void MiniPlayer::contextMenuEvent(QContextMenuEvent *event)
{
    // The reduced window has no menu bar: its pop-up menu is offered here.
    Q_EMIT menuRequested(event->globalPos());
}

void MiniPlayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a left double-click is reported, and ReducedMode opens the directory box on it.
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

// ---------------------------------------------------------------- ReducedMode

ReducedMode::ReducedMode(PrincipWindow *window, PlayerArea *player)
    : QObject(window), m_window(window), m_player(player), m_commands(player->commands())
{
    // The mode is parented to the window, so it is destroyed with it, and the timer is a member
    // that stops with it.
    m_timer.setObjectName(QStringLiteral("TimerReduit"));
    m_timer.setInterval(ReducedPlayer::timerInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_commands.reduced().tick(); });
    connect(&m_commands.reduced(), &ReducedPlayer::changed, this, &ReducedMode::syncTimer);
    connect(m_player, &PlayerArea::panelChanged, this, &ReducedMode::sync);
    connect(window->controller(), &Princip::commandsChanged, this, &ReducedMode::sync);
    connect(window->controller(), &Princip::toolBarChanged, this, &ReducedMode::sync);
    player->setReducedMode(this);
}

ReducedMode::~ReducedMode() = default;

ReducedPlayer &ReducedMode::player() { return m_commands.reduced(); }

void ReducedMode::syncTimer()
{
    // QTimer::start restarts a running timer, so it is started only when idle and its ticks keep
    // their interval.
    const bool on = m_active && m_commands.reduced().timerOn();
    if (on && !m_timer.isActive())
        m_timer.start();
    else if (!on)
        m_timer.stop();
}

void ReducedMode::enter()
{
    // Entering twice would overwrite the saved normal geometry with the reduced one.
    if (m_active)
        return;
    MediaList *list = m_player->mediaList();
    m_normalMaximized = m_window->isMaximized();
    // The maximized state is recorded first, and the window is then made a plain normal window so
    // the reduced geometry below takes effect. normalGeometry is invalid on a window never shown
    // normally, so the current geometry stands in for it.
    m_window->setWindowState(m_window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    m_normalGeometry = m_window->normalGeometry().isValid() ? m_window->normalGeometry() : m_window->geometry();
    m_normalView = list ? int(list->view()) : -1;
    // The state goes first, so the window stops taking its geometry for the normal one.
    m_active = true;
    m_commands.reduced().enter();

    // Only widgets visible now are hidden and listed, so leave shows exactly those again and keeps
    // anything the user had already hidden.
    m_hidden.clear();
    QWidget *selectorPane = m_window->selectorArea()->parentWidget();
    for (QWidget *w : {selectorPane, m_window->playerArea(), static_cast<QWidget *>(m_window->toolBar()),
                       static_cast<QWidget *>(m_window->statusBar()), static_cast<QWidget *>(m_window->menuBar())})
        if (w && w->isVisibleTo(m_window)) {
            w->hide();
            m_hidden << w;
        }
    m_player->setColumnHeadersVisible(!m_commands.columnHeadersHidden());

    // The mini player and the directory combo box are built on the first entry and reused on later
    // ones.
    if (!m_mini) {
        m_mini = new MiniPlayer(m_window->centralWidget());
        connect(m_mini, &MiniPlayer::clicked, this, [this](const QString &name) {
            m_commands.miniButtonClicked(name);
            sync();
        });
        connect(m_mini, &MiniPlayer::volumeChanged, this, [this](int v) {
            // Volume moves reach the player only while the mode is active.
            if (m_active)
                m_player->controller().setVolumeFromSlider(v);
        });
        connect(m_mini, &MiniPlayer::seek, this, [this](bool left, int x, int width) {
            m_player->controller().MyProgrB_MouseMove(left, x, width);
        });
        connect(m_mini, &MiniPlayer::menuRequested, this, [this](const QPoint &at) {
            // Deleted here unless it went with the mini player.
            QPointer<QMenu> menu(buildMenu(m_mini));
            menu->exec(at);
            delete menu.data();
        });
        connect(m_mini, &MiniPlayer::doubleClicked, this, &ReducedMode::showDirectoryBox);
        m_directories = new QComboBox(m_window->centralWidget());
        m_directories->setObjectName(QStringLiteral("CboRepertoireReduit"));
        m_directories->hide();
        connect(m_directories, qOverload<int>(&QComboBox::activated), this, [this](int index) {
            hideDirectoryBox();
            m_commands.chooseDirectory(index);
        });
        // Index 0 and 1 put the mini player and then the directory box above the rest of the
        // central layout.
        if (auto *central = qobject_cast<QBoxLayout *>(m_window->centralWidget()->layout())) {
            central->insertWidget(0, m_mini);
            central->insertWidget(1, m_directories);
        }
    }
    {
        // The slider is set with its signals blocked, so showing the current volume does not write
        // it back through setVolumeFromSlider.
        const QSignalBlocker block(m_mini->volumeSlider());
        m_mini->volumeSlider()->setValue(std::clamp(m_player->controller().panel().volume,
                                                    PlayerController::reducedVolumeSliderMin,
                                                    PlayerController::volumeSliderMax));
    }
    m_mini->show();
    // Reduit_Detail chooses between the details view and the list view while reduced.
    if (list)
        list->setView(config().flag(u"Reduit_Detail") ? MediaList::View::Details : MediaList::View::List);

    const QRect area = screenArea(m_window);
    // The saved position is relative to the free area's top-left corner. With twips converted to
    // pixels, an area at (0, 40) and a saved top of 0 put the window at y = 40.
    m_window->setGeometry(area.left() + px(config().number(u"Reduit_Left")), area.top() + px(config().number(u"Reduit_Top")),
                          px(config().number(u"Reduit_Width")), px(config().number(u"Reduit_Height")));
    sync();
}

void ReducedMode::leave()
{
    if (!m_active)
        return;
    // This is the inverse of the placement in enter, so the next entry finds the window where it
    // was left.
    const QRect area = screenArea(m_window);
    const QRect g = m_window->geometry();
    config().set(u"Reduit_Left", tw(g.left() - area.left()));
    config().set(u"Reduit_Top", tw(g.top() - area.top()));
    config().set(u"Reduit_Width", tw(g.width()));
    config().set(u"Reduit_Height", tw(g.height()));
    MediaList *list = m_player->mediaList();
    // Any view other than List is saved as the details view.
    if (list)
        config().set(u"Reduit_Detail", list->view() != MediaList::View::List);
    m_timer.stop();
    // The volume chosen in the reduced window stays.
    if (m_mini && m_mini->volumeSlider()->value() != m_player->controller().panel().volume)
        m_player->controller().setVolumeFromSlider(m_mini->volumeSlider()->value());

    // Restoring happens in reverse of enter: panes shown, mini player and box hidden, headers and
    // view back, then the saved geometry and maximized state.
    for (QWidget *w : std::as_const(m_hidden))
        w->show();
    m_hidden.clear();
    if (m_mini)
        m_mini->hide();
    if (m_directories)
        m_directories->hide();
    m_player->setColumnHeadersVisible(true);
    if (list && m_normalView >= 0)
        list->setView(MediaList::View(m_normalView));
    m_window->setGeometry(m_normalGeometry);
    // The geometry is set before maximizing, so it becomes the normal geometry under the maximized
    // window.
    if (m_normalMaximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    // m_active stays true until the normal geometry is back, mirroring enter, where it is set
    // before anything moves.
    m_active = false;
    m_commands.reduced().leave();
}

QMenu *ReducedMode::buildMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // A std::function is used so the lambda can call itself for sub-menus. An entry with
    // sub-entries becomes a sub-menu, a separator stays a separator, and any other entry becomes
    // an action. The caller owns the returned menu.
    const std::function<void(QMenu *, const std::vector<ReducedMenuEntry> &)> fill =
        [&](QMenu *into, const std::vector<ReducedMenuEntry> &entries) {
            for (const ReducedMenuEntry &e : entries) {
                if (e.separator) {
                    into->addSeparator();
                } else if (!e.entries.empty()) {
                    fill(into->addMenu(e.caption), e.entries);
                } else {
                    QAction *a = into->addAction(e.caption);
                    a->setEnabled(e.enabled);
                    a->setCheckable(e.checkable);
                    a->setChecked(e.checked);
                    // The entry is captured by value and the mode through a QPointer, so the
                    // deferred run neither uses a destroyed mode nor reads the menu's data after
                    // the menu is deleted.
                    QPointer<ReducedMode> self(this);
                    connect(a, &QAction::triggered, this, [self, e] {
                        // After the menu's own handling of the choice: an entry may leave this mode or end
                        // the program, taking the menu with its parent.
                        runAfterMenu([self, e] {
                            if (!self)
                                return;
                            self->m_commands.runReducedMenuEntry(e);
                            self->sync();
                        });
                    });
                }
            }
        };
    fill(menu, m_commands.reducedMenu());
    return menu;
}

void ReducedMode::showDirectoryBox()
{
    if (!m_active || !m_directories)
        return;
    // Signals are blocked so that refilling and selecting the current choice emit nothing. The box
    // then replaces the mini player until a choice is activated.
    const QSignalBlocker block(m_directories);
    m_directories->clear();
    m_directories->addItems(m_commands.directoryChoices());
    m_directories->setCurrentIndex(m_commands.currentDirectoryChoice());
    m_mini->hide();
    m_directories->show();
    m_directories->setFocus();
}

void ReducedMode::hideDirectoryBox()
{
    if (m_directories)
        m_directories->hide();
    // The mini player comes back only while the mode is active, so hiding the box after leave
    // shows nothing.
    if (m_active && m_mini)
        m_mini->show();
}

void ReducedMode::sync()
{
    // Before the first entry there is no mini player to update.
    if (!m_mini)
        return;
    const PlayerPanel &panel = m_player->controller().panel();
    m_mini->elapsedLabel()->setText(panel.elapsedText);
    // The total is shown as "/ total" only when there is one.
    m_mini->totalLabel()->setText(panel.totalText.isEmpty() ? QString() : QStringLiteral("/ ") + panel.totalText);
    // The range is at least 0..1, so an empty track still gives a valid range. With progressMax 0
    // the bar reads 0, and with progressMax 200 a value of 250 is clamped to 200.
    const int maximum = std::max(1, panel.progressMax);
    m_mini->progressBar()->setRange(0, maximum);
    m_mini->progressBar()->setValue(panel.progressMax > 0 ? std::clamp(panel.progressValue, 0, maximum) : 0);
    // Each button is enabled according to its command's rule, under the same names as miniButtons.
    for (const char *b : {"Previous", "Play", "Pause", "Stop", "Next", "Mute", "Normal"}) {
        const QString name = QString::fromLatin1(b);
        m_mini->button(name)->setEnabled(m_commands.miniButtonEnabled(name));
    }
    m_mini->button(QStringLiteral("Mute"))->setChecked(panel.volOffPressed);
}

} // namespace au

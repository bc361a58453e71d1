#include "ui/reducedmode.h"

#include "app/princip.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "ui/medialistview.h"
#include "ui/playerarea.h"
#include "ui/princip.h"
#include "ui/toolbar.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTreeView>

namespace au {

namespace {

struct MiniButton {
    const char *name;
    QStyle::StandardPixmap icon;
    const char *tip;
};

// The reduced window's buttons, in their order; the tips are the main menu's words for the same commands.
const MiniButton miniButtons[] = {
    {"Previous", QStyle::SP_MediaSkipBackward, "Precedent"},
    {"Play", QStyle::SP_MediaPlay, "Play"},
    {"Pause", QStyle::SP_MediaPause, "Pause"},
    {"Stop", QStyle::SP_MediaStop, "Stop"},
    {"Next", QStyle::SP_MediaSkipForward, "Suivant"},
    {"Mute", QStyle::SP_MediaVolumeMuted, "Silence"},
    {"Normal", QStyle::SP_TitleBarMaxButton, "Taille Normale"},
};

QRect screenArea(const QWidget *w)
{
    const QScreen *scr = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
}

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
        button->setFocusPolicy(Qt::NoFocus);
        if (name == u"Mute")
            button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, name] { Q_EMIT clicked(name); });
        row->addWidget(button);
        m_buttons << button;
    }
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("SliderVolumeReduit"));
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
    return nullptr;
}

void MiniPlayer::contextMenuEvent(QContextMenuEvent *event)
{
    // The reduced window has no menu bar: its commands are offered here.
    QMenu menu(this);
    menu.addAction(QStringLiteral("Taille &Normale"), this, [this] { Q_EMIT clicked(QStringLiteral("Normal")); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("P&revious"), this, [this] { Q_EMIT clicked(QStringLiteral("Previous")); });
    menu.addAction(QStringLiteral("&Play"), this, [this] { Q_EMIT clicked(QStringLiteral("Play")); });
    menu.addAction(QStringLiteral("P&ause"), this, [this] { Q_EMIT clicked(QStringLiteral("Pause")); });
    menu.addAction(QStringLiteral("&Stop"), this, [this] { Q_EMIT clicked(QStringLiteral("Stop")); });
    menu.addAction(QStringLiteral("&Next"), this, [this] { Q_EMIT clicked(QStringLiteral("Next")); });
    menu.addAction(QStringLiteral("&Mute"), this, [this] { Q_EMIT clicked(QStringLiteral("Mute")); });
    menu.exec(event->globalPos());
}

// ---------------------------------------------------------------- ReducedMode

ReducedMode::ReducedMode(PrincipWindow *window, PlayerArea *player)
    : QObject(window), m_window(window), m_player(player)
{
    m_timer.setObjectName(QStringLiteral("TimerReduit"));
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &ReducedMode::tick);
    connect(m_player, &PlayerArea::panelChanged, this, &ReducedMode::sync);
    window->controller()->setAction(QStringLiteral("MNAffichageTailleReduite"), [this] { enter(); });
}

ReducedMode::~ReducedMode() = default;

void ReducedMode::setReducedState(bool on)
{
    Princip *p = m_window->controller();
    PrincipState s = p->state();
    s.reduced = on;
    p->setState(s);
    config().set(u"Reduit_Actif", on);
}

void ReducedMode::enter()
{
    if (m_active)
        return;
    MediaList *list = m_player->mediaList();
    if (list && list->count() > 0) {
        list->selection()->clearSelection();
        list->selection()->setCurrentIndex(list->index(0, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_normalMaximized = m_window->isMaximized();
    m_window->setWindowState(m_window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    m_normalGeometry = m_window->normalGeometry().isValid() ? m_window->normalGeometry() : m_window->geometry();
    m_normalView = list ? int(list->view()) : -1;
    // The state goes first, so the window stops taking its geometry for the normal one.
    m_active = true;
    setReducedState(true);

    m_hidden.clear();
    QWidget *selectorPane = m_window->selectorArea()->parentWidget();
    for (QWidget *w : {selectorPane, m_window->playerArea(), static_cast<QWidget *>(m_window->toolBar()),
                       static_cast<QWidget *>(m_window->statusBar()), static_cast<QWidget *>(m_window->menuBar())})
        if (w && w->isVisibleTo(m_window)) {
            w->hide();
            m_hidden << w;
        }
    if (auto *view = m_window->listArea()->findChild<MediaListView *>())
        view->details()->header()->hide();

    if (!m_mini) {
        m_mini = new MiniPlayer(m_window->centralWidget());
        connect(m_mini, &MiniPlayer::clicked, this, &ReducedMode::clicked);
        connect(m_mini, &MiniPlayer::volumeChanged, this, [this](int v) {
            if (m_active)
                m_player->controller().setVolumeFromSlider(v);
        });
        connect(m_mini, &MiniPlayer::seek, this, [this](bool left, int x, int width) {
            m_player->controller().MyProgrB_MouseMove(left, x, width);
        });
        if (auto *central = qobject_cast<QBoxLayout *>(m_window->centralWidget()->layout()))
            central->insertWidget(0, m_mini);
    }
    {
        const QSignalBlocker block(m_mini->volumeSlider());
        m_mini->volumeSlider()->setValue(std::clamp(m_player->controller().panel().volume,
                                                    PlayerController::reducedVolumeSliderMin,
                                                    PlayerController::volumeSliderMax));
    }
    m_mini->show();
    if (list)
        list->setView(config().flag(u"Reduit_Detail") ? MediaList::View::Details : MediaList::View::List);

    const QRect area = screenArea(m_window);
    m_window->setGeometry(area.left() + px(config().number(u"Reduit_Left")), area.top() + px(config().number(u"Reduit_Top")),
                          px(config().number(u"Reduit_Width")), px(config().number(u"Reduit_Height")));
    sync();
}

void ReducedMode::leave()
{
    if (!m_active)
        return;
    const QRect area = screenArea(m_window);
    const QRect g = m_window->geometry();
    config().set(u"Reduit_Left", tw(g.left() - area.left()));
    config().set(u"Reduit_Top", tw(g.top() - area.top()));
    config().set(u"Reduit_Width", tw(g.width()));
    config().set(u"Reduit_Height", tw(g.height()));
    MediaList *list = m_player->mediaList();
    if (list)
        config().set(u"Reduit_Detail", list->view() != MediaList::View::List);
    m_timer.stop();
    // The volume chosen in the reduced window stays.
    if (m_mini && m_mini->volumeSlider()->value() != m_player->controller().panel().volume)
        m_player->controller().setVolumeFromSlider(m_mini->volumeSlider()->value());

    for (QWidget *w : std::as_const(m_hidden))
        w->show();
    m_hidden.clear();
    if (m_mini)
        m_mini->hide();
    if (auto *view = m_window->listArea()->findChild<MediaListView *>())
        view->details()->header()->show();
    if (list && m_normalView >= 0)
        list->setView(MediaList::View(m_normalView));
    m_window->setGeometry(m_normalGeometry);
    if (m_normalMaximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    m_active = false;
    setReducedState(false);
}

void ReducedMode::clicked(const QString &name)
{
    PlayerController &c = m_player->controller();
    if (name == u"Play") {
        m_player->play();
        m_timer.start();
    } else if (name == u"Pause") {
        c.PauseNorm();
    } else if (name == u"Stop") {
        c.StopNorm();
    } else if (name == u"Mute") {
        c.toggleMute();
    } else if (name == u"Previous") {
        previous();
    } else if (name == u"Next") {
        next();
    } else if (name == u"Normal") {
        leave();
    }
    sync();
}

void ReducedMode::sync()
{
    if (!m_mini)
        return;
    const PlayerPanel &panel = m_player->controller().panel();
    m_mini->elapsedLabel()->setText(panel.elapsedText);
    m_mini->totalLabel()->setText(panel.totalText.isEmpty() ? QString() : QStringLiteral("/ ") + panel.totalText);
    m_mini->progressBar()->setRange(0, std::max(0, panel.progressMax));
    m_mini->progressBar()->setValue(std::clamp(panel.progressValue, 0, std::max(0, panel.progressMax)));
    const bool external = m_window->controller()->state().externalPlayerInUse;
    for (const char *b : {"Previous", "Play", "Pause", "Stop", "Next", "Mute"})
        m_mini->button(QString::fromLatin1(b))->setEnabled(!external);
    QPushButton *mute = m_mini->button(QStringLiteral("Mute"));
    mute->setChecked(panel.volOffPressed);
}

int ReducedMode::currentRow() const
{
    MediaList *list = m_player->mediaList();
    if (!list)
        return -1;
    QModelIndexList rows = list->selection()->selectedRows();
    if (rows.isEmpty())
        return list->selection()->currentIndex().isValid() ? list->selection()->currentIndex().row() : -1;
    int first = rows.first().row();
    for (const QModelIndex &i : rows)
        first = std::min(first, i.row());
    return first;
}

void ReducedMode::playRow(int row)
{
    MediaList *list = m_player->mediaList();
    if (!list || row < 0 || row >= list->count())
        return;
    list->selection()->setCurrentIndex(list->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_player->controller().JouePlayer(list->pathAt(row), true, false, false, true);
}

void ReducedMode::next()
{
    MediaList *list = m_player->mediaList();
    if (!list || list->count() == 0)
        return;
    const int row = currentRow();
    playRow(row + 1 >= list->count() ? 0 : row + 1);
}

void ReducedMode::previous()
{
    MediaList *list = m_player->mediaList();
    if (!list || list->count() == 0)
        return;
    const int row = currentRow();
    playRow(row <= 0 ? list->count() - 1 : row - 1);
}

void ReducedMode::tick()
{
    // Only a file that played to its end leads to the next line: "Stop" keeps the player stopped.
    if (!m_active || !m_player->controller().panel().ended)
        return;
    // A line that cannot be played leaves the timer off, so a list of unplayable files is not walked
    // round and round; "Play" starts it again.
    m_timer.stop();
    next();
    if (m_player->controller().MonPlayer().PlayState() == StatePlaying)
        m_timer.start();
}

} // namespace au

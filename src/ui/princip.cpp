/*
 * Builds the program's main window and keeps it in step with the session's Princip object. The
 * menus, submenus and their QActions come from the command table and are stored by command name,
 * so Princip's evaluated states can show, hide, enable, check and retitle them. The centre holds
 * empty, named containers for the player, selector, picture and list, with the selector and list
 * side by side in a splitter; five status labels mirror the media list's panel texts. Geometry is
 * kept in the configuration in twips: applyLayout() reads it once, move and resize events write it
 * back, and the splitter width waits until the window is shown. The constructor installs the
 * dialogs and the destructor removes them again, clearing every callback that captured the window.
 */
#include "ui/princip.h"
#include "base/text.h"
#include "ui/hotkeyshortcuts.h"
#include "ui/consolewindow.h"

#include "app/appshell.h"
#include "app/listcoordinator.h"
#include "app/commands.h"
#include "base/product.h"
#include "config/configuration.h"
#include "library/medialist.h"
#include "playback/nowplaying.h"
#include "ui/choixboutons.h"
#include "ui/extwindow.h"
#include "ui/bookmarkeditor.h"
#include "ui/statisticsdialog.h"
#include "ui/listmenuview.h"
#include "ui/medialistview.h"
#include "ui/reducedmode.h"
#include "ui/playerarea.h"
#include "ui/presentationpages.h"
#include "platform/waitcursor.h"
#include "ui/playlistdialogs.h"
#include "ui/renamedialog.h"
#include "ui/albumdialogs.h"
#include "ui/resumedialog.h"
#include "ui/playlistsearchdialog.h"
#include "ui/fileinfodialog.h"
#include "ui/searchdialog.h"
#include "ui/profiledialog.h"
#include "ui/configdialog.h"
#include "ui/replacereferencedialog.h"
#include "ui/savenowdialog.h"
#include "ui/toolbar.h"
#include "ui/toolbardialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace au {

namespace {

// Integer division truncates, so a twips value converted with toPixels and back with toTwips can
// come back smaller by up to one pixel's worth of twips.
int toPixels(qint64 twips) { return int(twips / twipsPerPixel); }
int toTwips(int pixels) { return pixels * twipsPerPixel; }

// The fallback is used only when the key is absent; a stored zero stays zero.
qint64 numberOr(QStringView name, qint64 fallback) { return config().has(name) ? config().number(name) : fallback; }

// An empty container with a zero-margin vertical layout, so that what is later installed into it
// fills it edge to edge.
QWidget *placeholder(const QString &name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

} // namespace

// Takes four fifths of the area, capped at 1400 by 900 pixels but never below the minimum window
// size, and centres it. Example: for a 1920×1080 area, width = min(1536, 1400) = 1400 and height =
// min(864, 900) = 864, unless the minimums are larger.
QRect firstStartPlace(const QRect &area)
{
    const int width = std::max(toPixels(minWindowWidth), std::min(area.width() * 4 / 5, 1400));
    const int height = std::max(toPixels(minWindowHeight), std::min(area.height() * 4 / 5, 900));
    QRect r(0, 0, width, height);
    r.moveCenter(area.center());
    return r;
}

// Leaves the frame where it is when some screen holds its top row and shows at least `grip` pixels
// of that row. Otherwise it moves the frame onto the nearest screen. With no screens, the frame is
// returned unchanged.
QPoint placeOnScreens(const QRect &frame, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return frame.topLeft();
    // Enough of the top edge to catch the window by its title bar.
    const int grip = std::min(frame.width(), 48);
    for (const QRect &s : screens) {
        // The top row must lie inside this screen's height, or the title bar cannot be reached
        // there.
        if (frame.top() < s.top() || frame.top() > s.bottom())
            continue;
        // The horizontal overlap of the top row, with inclusive right edges, hence the +1; it is
        // zero or negative when they do not meet. Example: a frame from 1900 to 2699 on a screen
        // from 0 to 1919 gives 1919 − 1900 + 1 = 20, which is less than 48, so this screen does
        // not count.
        const int shown = std::min(frame.right(), s.right()) - std::max(frame.left(), s.left()) + 1;
        if (shown >= grip)
            return frame.topLeft();
    }
    // The nearest area: the one the frame overlaps most, else the one least far from it.
    auto gap = [](int from, int to, int lo, int hi) { return from > hi ? from - hi : (to < lo ? lo - to : 0); };
    // `gap` is the distance between two ranges along one axis, and 0 when they overlap.
    const QRect *best = nullptr;
    qint64 bestOverlap = -1, bestDistance = 0;
    for (const QRect &s : screens) {
        const QRect common = frame.intersected(s);
        // Computed in 64 bits so the product of two large sides cannot overflow an int.
        const qint64 overlap = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        const qint64 dx = gap(frame.left(), frame.right(), s.left(), s.right());
        const qint64 dy = gap(frame.top(), frame.bottom(), s.top(), s.bottom());
        const qint64 distance = dx * dx + dy * dy;
        // The first screen is always taken. A larger overlap wins; on equal overlap, for instance
        // 0 when the frame lies off every screen, the smaller squared distance wins, and remaining
        // ties keep the earlier screen.
        if (!best || overlap > bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
            best = &s;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    const QRect &s = *best;
    // Pulls the frame back so its far edge fits, but never past the screen's near edge, which wins
    // when the frame is larger than the screen. Example: screen 0..1919 and a frame at 1900 that
    // is 800 wide gives min(1900, 1120) = 1120.
    const int x = std::max(s.left(), std::min(frame.left(), s.right() + 1 - frame.width()));
    const int y = std::max(s.top(), std::min(frame.top(), s.bottom() + 1 - frame.height()));
    return QPoint(x, y);
}

// The command actions must exist before refreshActions() sets their state, and the window is
// attached to the session only once it is fully built.
PrincipWindow::PrincipWindow(MainSession &session, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_princip(&session.princip())
{
    setObjectName(QStringLiteral("Princip"));
    setWindowTitle(product::name);
    m_princip->setView(this);

    buildMenus();
    m_toolBar = new ToolBarView(m_princip, this);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    connect(m_toolBar, &ToolBarView::customizeRequested, this, &PrincipWindow::customizeToolBar);
    buildCentral();
    buildStatusBar();
    buildList();

    // Choices are parented to this window only while it is visible; before it is shown they open
    // with no parent.
    setChoiceAsker([this](const QString &title, const std::vector<ChoiceEntry> &entries, int width) {
        return ChoiceDialog::ask(isVisible() ? this : nullptr, title, entries, width);
    });
    installPlaylistDialogs(this);
    installRenameDialogs(this);
    installAlbumDialogs(this);
    installResumeDialog(this);
    installBookmarkEditor(this);
    installReplaceReferenceDialog(this);
    installPlaylistSearchDialogs(this);
    installFileInfoDialog(this);
    installSearchDialog(this);
    installStatisticsWindow(this);
    installConsoleWindows(this);
    installProfileDialogs(this);
    installConfigDialog(this);
    connect(&session, &MainSession::profileCaptionChanged, this,
            [this](const QString &suffix) { setWindowTitle(product::name + suffix); });
    new ExtWindowsUi(session.extWindows(), this); // the external windows, closed with this one
    connect(m_princip, &Princip::commandsChanged, this, &PrincipWindow::refreshActions);
    refreshActions();
    m_session.attachWindow(this);
}

// The session is detached only if it still points here. The choice asker and the colour applier
// both capture `this`, so both are cleared before the window goes.
PrincipWindow::~PrincipWindow()
{
    if (m_session.window() == this)
        m_session.attachWindow(nullptr);
    setChoiceAsker({});
    colourApplier() = nullptr;
    uninstallConsoleWindows();
    uninstallPlaylistDialogs();
    uninstallRenameDialogs();
    uninstallAlbumDialogs();
    uninstallResumeDialog();
    uninstallBookmarkEditor();
    uninstallReplaceReferenceDialog();
    uninstallPlaylistSearchDialogs();
    uninstallFileInfoDialog(this);
    uninstallSearchDialog(this);
    uninstallStatisticsWindow();
    uninstallProfileDialogs();
    uninstallConfigDialog(this);
    m_princip->setView(nullptr);
}

void PrincipWindow::buildMenus()
{
    // The top-level menus are the entries of the menu with an empty name. Each one asks Princip
    // for its entries' states just before it opens.
    for (const CommandDef *top : menuEntries(QString())) {
        QMenu *menu = menuBar()->addMenu(top->caption);
        menu->setObjectName(top->name);
        menu->setToolTipsVisible(true);
        // The menu's own action is stored under its name, so applyState() can hide or disable a
        // whole menu.
        m_actions.insert(top->name, menu->menuAction());
        connect(menu, &QMenu::aboutToShow, this, [this, name = top->name] { refreshMenu(name); });
        addEntries(menu, top->name);
    }
}

void PrincipWindow::addEntries(QMenu *menu, const QString &menuName)
{
    // Submenus are filled by recursing on their own name. Separators and submenus are registered
    // by name like actions.
    for (const CommandDef *d : menuEntries(menuName)) {
        QAction *a = nullptr;
        switch (d->kind) {
        case CommandKind::Separator:
            a = menu->addSeparator();
            break;
        case CommandKind::Menu: {
            QMenu *sub = menu->addMenu(d->caption);
            sub->setObjectName(d->name);
            sub->setToolTipsVisible(true);
            addEntries(sub, d->name);
            a = sub->menuAction();
            break;
        }
        case CommandKind::Action:
            // Text after a tab is shown by Qt as right-aligned shortcut text.
            a = menu->addAction(d->hint.isEmpty() ? d->caption : d->caption + u'\t' + d->hint);
            if (!d->shortcut.isEmpty())
                a->setShortcut(QKeySequence(d->shortcut, QKeySequence::PortableText));
            a->setCheckable(d->checkable);
            connect(a, &QAction::triggered, this, [this, name = d->name] {
                m_princip->run(name);
                // A command may change what its neighbours allow.
                refreshActions();
            });
            break;
        }
        a->setObjectName(d->name);
        m_actions.insert(d->name, a);
    }
}

// Unknown names are ignored. Separators take only visibility, only checkable entries take the
// checked state, and only actions take a caption, where an empty caption falls back to the table's
// caption. Unavailable commands get the pending tool tip.
void PrincipWindow::applyState(const QString &name, const CommandState &state)
{
    QAction *a = m_actions.value(name);
    const CommandDef *d = findCommand(name);
    if (!a || !d)
        return;
    a->setVisible(state.visible);
    if (d->kind == CommandKind::Separator)
        return;
    a->setEnabled(state.enabled);
    if (d->checkable)
        a->setChecked(state.checked);
    if (d->kind == CommandKind::Action) {
        const QString caption = state.caption.isEmpty() ? d->caption : state.caption;
        a->setText(d->hint.isEmpty() ? caption : caption + u'\t' + d->hint);
        a->setToolTip(m_princip->isAvailable(name) ? QString() : pendingToolTip());
    }
}

// Only the states Princip returns for this menu are applied; other actions keep theirs.
void PrincipWindow::refreshMenu(const QString &menuName)
{
    for (const auto &[name, state] : m_princip->menuOpening(menuName))
        applyState(name, state);
}

// Every command in the table that has an action is evaluated again. This runs after each command
// and whenever Princip signals a change.
void PrincipWindow::refreshActions()
{
    for (const CommandDef &d : commandTable())
        if (m_actions.contains(d.name))
            applyState(d.name, m_princip->evaluate(d.name));
}

void PrincipWindow::buildCentral()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PrincipCentral"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_playerArea = placeholder(QStringLiteral("PlayerArea"), central);
    layout->addWidget(m_playerArea);

    // Neither pane can be collapsed to nothing. With the left stretch at 0, extra width from
    // resizing goes to the list.
    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_splitter->setChildrenCollapsible(false);

    auto *left = new QWidget(m_splitter);
    left->setObjectName(QStringLiteral("SelectorPane"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_selectorArea = placeholder(QStringLiteral("SelectorArea"), left);
    m_pictureArea = placeholder(QStringLiteral("PictureArea"), left);
    leftLayout->addWidget(m_selectorArea, 1);
    leftLayout->addWidget(m_pictureArea, 0);
    // Dragging the splitter keeps the selector at least this wide.
    left->setMinimumWidth(toPixels(minDraggedSelectorWidth));

    m_listArea = placeholder(QStringLiteral("ListArea"), m_splitter);
    m_splitter->addWidget(left);
    m_splitter->addWidget(m_listArea);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // Each drag stores the selector's width in twips right away.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = m_splitter->sizes();
        if (!sizes.isEmpty())
            config().set(u"TV_FM_Widht", double(toTwips(sizes.first())));
    });
    layout->addWidget(m_splitter, 1);
    setCentralWidget(central);
}

void PrincipWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // The filter installed on each label lets eventFilter() pass double clicks on the panels to
    // the list.
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText); // panels name files and tags
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->installEventFilter(this);
        // Panels 1 and 2 fit their text, 3 has a fixed width, 4 and 5 share what is left.
        if (i == 2)
            label->setFixedWidth(toPixels(480));
        bar->addPermanentWidget(label, i >= 3 ? 1 : 0);
        m_panels[i] = label;
    }
}

void PrincipWindow::buildList()
{
    m_list = &m_session.mediaList();
    m_listView = MediaListView::install(m_listArea, m_list);
    // A double click plays the line quickly; in the now-playing view with a button and keys sharing a
    // bit, it makes that line the current entry.
    connect(m_listView, &MediaListView::lineDoubleClicked, this, [this](int button, int modifiers) {
        m_session.nowPlaying().quickPlay(PlayerController::buttonSharesModifier(button, modifiers));
    });
    connect(m_listView, &MediaListView::filesDropped, &m_session, &MainSession::filesDropped);
    attachListMenu(m_listView, m_session, false);
    connect(&m_session.nowPlaying(), &NowPlaying::markChanged, m_listView, &MediaListView::setMarkedRow);
    // Colours applied from the configuration reach the list, the player's panel and the information line
    // at once.
    followGeneralFont();
    // The applier is shared through colourApplier(), is called by refresh(), and is cleared in the
    // destructor because it captures this window.
    colourApplier() = [this] {
        WaitCursor busy;
        m_listView->applyColours();
        // The lists of the external windows take the colours and the 3D frame too.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != this)
                for (MediaListView *v : w->findChildren<MediaListView *>())
                    v->applyColours();
        if (auto *area = findChild<PlayerArea *>())
            applyPanelColours(area, {area->elapsedLabel(), area->totalLabel()}, area->infoLine());
        update();
    };
    // Panel numbers are 1 to 5; any other index is ignored.
    connect(m_list, &MediaList::statusPanelChanged, this, [this](int index, const QString &text) {
        if (index >= 1 && index <= 5)
            m_panels[index - 1]->setText(visibleControls(text));
    });
    // The signal only reports later changes, so the texts the list already holds are shown now.
    for (int i = 1; i <= 5; ++i)
        m_panels[i - 1]->setText(visibleControls(m_list->panel(i)));
    // Escape stops a listing between two files; what is listed so far stays.
    auto *stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stop, &QShortcut::activated, &m_session.lists(), &ListCoordinator::cancelListing);
    // The player's key combinations (Ctrl+Alt+P, S, I; Alt+Entrée in the external windows) while the
    // program has the focus, and the shortcut summary.
    new PlayerKeyShortcuts(this, m_session);
}

void PrincipWindow::setStatusPanel(int index, const QString &text)
{
    // The list keeps the panels' texts, so its double-click answers read what is shown.
    m_list->setPanel(index, text);
}

// The number is 1-based; anything outside 1 to 5 gives an empty string.
QString PrincipWindow::statusPanel(int index) const
{
    if (index < 1 || index > 5)
        return QString();
    return m_panels[index - 1]->text();
}

// The double click is passed on as a 1-based panel number and is not consumed, so the base class
// still sees the event.
bool PrincipWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 5; ++i)
            if (watched == m_panels[i])
                m_list->panelDoubleClicked(i + 1);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Without saved values, the window sits at 0,0 with a size of 9090×6340 twips and a selector width
// of 70. The result is then fitted to the available area by checkWindowSize(), and the fitted
// selector width is written back.
void PrincipWindow::applyLayout()
{
    WindowGeometry g;
    g.left = int(numberOr(u"Left1", 0));
    g.top = int(numberOr(u"Top1", 0));
    g.width = int(numberOr(u"Width1", 9090));
    g.height = int(numberOr(u"Height1", 6340));
    g.treeWidth = int(config().has(u"TV_FM_Widht") ? config().real(u"TV_FM_Widht") : 70);
    g.pictureWidth = g.treeWidth;
    // Falls back to the primary screen, then to a fixed 1024×768 area when no screen is known.
    const QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
    // Never placed (the built-in place and size): a first start takes a share of the screen, its
    // selector a quarter of the width.
    const bool neverPlaced = g.left == 0 && g.top == 0 && g.width == 9090 && g.height == 6340;
    if (neverPlaced) {
        const QRect first = firstStartPlace(area);
        g.width = toTwips(first.width());
        g.height = toTwips(first.height());
        // Positions are stored relative to positionOrigin(), the same way rememberGeometry()
        // writes them.
        g.left = toTwips(first.left() - positionOrigin().x());
        g.top = toTwips(first.top() - positionOrigin().y());
        // The selector takes at least a quarter of the first-start width.
        g.treeWidth = g.pictureWidth = std::max(g.treeWidth, toTwips(first.width() / 4));
    }
    g = checkWindowSize(g, toTwips(area.width()), toTwips(area.height()));

    config().set(u"TV_FM_Widht", double(g.treeWidth));
    m_pictureArea->setFixedWidth(toPixels(g.pictureWidth));
    // The position is the frame's, as rememberGeometry() reads it back; the size is the inside's.
    // Placing the inside at the frame's place would move the window up by its title bar every time.
    const QSize inside(toPixels(g.width), toPixels(g.height));
    // Zero on every side until the window manager has framed the window, so the outer rectangle
    // then equals the inside.
    const QMargins frame = frameMargins();
    QRect outer(positionOrigin() + QPoint(toPixels(g.left), toPixels(g.top)),
                inside.grownBy(frame));
    QList<QRect> screens;
    for (const QScreen *s : QGuiApplication::screens())
        screens.append(s->availableGeometry());
    // The check is made on the whole frame, so the title bar ends up on a screen.
    outer.moveTopLeft(placeOnScreens(outer, screens));
    resize(inside);
    move(outer.topLeft());
    // The width is applied now only if the window is visible; otherwise showEvent() places it.
    m_pendingTreeWidth = toPixels(g.treeWidth);
    if (isVisible())
        placeSplitter();
    // 2 is the maximized value that liveWindowState() reports.
    if (numberOr(u"WindowState1", 0) == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    m_princip->refreshToolBar();
    // The resize() and move() calls above may reach rememberGeometry() through their events. While
    // this flag is still false those calls return, so no half-applied geometry is written; the
    // final call then saves the fitted values.
    m_layoutApplied = true;
    rememberGeometry();
}

// Each pending width is applied once and then cleared. The list gets the rest of the splitter's
// width, at least 1 pixel.
void PrincipWindow::placeSplitter()
{
    if (m_pendingTreeWidth <= 0)
        return;
    const int tree = m_pendingTreeWidth;
    m_pendingTreeWidth = 0;
    m_splitter->setSizes({tree, std::max(1, m_splitter->width() - tree)});
}

void PrincipWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A hidden splitter spreads its sizes again when first laid out: place it once it is shown.
    placeSplitter();
}

// Rolled, reduced, minimized, maximized and full-screen windows are skipped, so the saved values
// stay those of the normal window.
void PrincipWindow::rememberGeometry(bool evenHidden)
{
    // The normal geometry follows the window, so the profile saves what the user last saw.
    if ((!m_layoutApplied && !evenHidden) || m_princip->state().rolled || m_princip->state().reduced)
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // The frame's position and the inside's size are saved, the same pair that applyLayout()
    // reads.
    const QPoint at = frameGeometry().topLeft() - positionOrigin();
    config().set(u"Left1", toTwips(at.x()));
    config().set(u"Top1", toTwips(at.y()));
    config().set(u"Width1", toTwips(width()));
    config().set(u"Height1", toTwips(height()));
}

QPoint PrincipWindow::positionOrigin()
{
    // The saved position counts from the top-left corner of the main screen's free area, whichever
    // screen the window is on, so that a panel at the top or left does not cover the default place.
    const QScreen *main = QGuiApplication::primaryScreen();
    return main ? main->availableGeometry().topLeft() : QPoint();
}

QMargins PrincipWindow::frameMargins() const
{
    // Known once the window manager has framed the window; nothing before.
    const QRect outer = frameGeometry(), inner = geometry();
    // Each margin is how far the frame reaches beyond the inside on that side.
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

void PrincipWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    rememberGeometry();
}

void PrincipWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    rememberGeometry();
}

// Always gives a value: 1 when minimized, 2 when maximized or full screen, else 0.
std::optional<int> PrincipWindow::liveWindowState() const
{
    const Qt::WindowStates s = QMainWindow::windowState();
    if (s & Qt::WindowMinimized)
        return 1;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

// There is no live width while the window is hidden or the splitter has no positive first size.
std::optional<double> PrincipWindow::liveSelectorWidth() const
{
    const QList<int> sizes = m_splitter->sizes();
    if (!isVisible() || sizes.isEmpty() || sizes.first() <= 0)
        return std::nullopt;
    return double(toTwips(sizes.first()));
}

void PrincipWindow::captureGeometry() { rememberGeometry(m_layoutApplied); }

// The window draws its colours straight from the settings: what it shows is what they hold.
std::optional<qint32> PrincipWindow::playerPanelColour() const { return qint32(config().number(u"TpsLabels_ColorF")); }

std::optional<std::array<qint32, 4>> PrincipWindow::listColours() const
{
    const Configuration &c = config();
    return std::array<qint32, 4>{qint32(c.number(u"LV_ColorB")), qint32(c.number(u"LV_ColorF")),
                                 qint32(c.number(u"Info_ColorB")), qint32(c.number(u"Info_ColorF"))};
}

void PrincipWindow::applyWindowState(int state)
{
    // Only the minimized and maximized flags are replaced; other flags such as full screen stay.
    // State 0 gives the normal window.
    Qt::WindowStates s = QMainWindow::windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 1)
        s |= Qt::WindowMinimized;
    else if (state == 2)
        s |= Qt::WindowMaximized;
    setWindowState(s);
}

void PrincipWindow::applySelectorWidth(double twips)
{
    // The width is kept at or above the smallest width a drag allows.
    m_pendingTreeWidth = std::max(toPixels(qint64(twips)), toPixels(minDraggedSelectorWidth));
    if (isVisible())
        placeSplitter();
}

// Without an applier, only the list's colours are applied again.
void PrincipWindow::refresh()
{
    if (colourApplier())
        colourApplier()();
    else
        m_listView->applyColours();
    refreshActions();
    update();
}

std::optional<SaveNowChoice> PrincipWindow::askSaveNow() { return SaveNowDialog::ask(this); }

int PrincipWindow::heightTwips() const { return toTwips(height()); }

// The rolled-up height is taken from the menu bar's preferred height.
int PrincipWindow::frameHeightTwips() const { return toTwips(menuBar()->sizeHint().height()); }

// Rolled up, only the menu bar remains and the height is fixed. Unrolling first removes the fixed
// limits, or the resize would stay clamped.
void PrincipWindow::setRolledHeight(int twips, bool rolled)
{
    centralWidget()->setVisible(!rolled);
    m_toolBar->setVisible(!rolled);
    statusBar()->setVisible(!rolled);
    if (rolled) {
        setFixedHeight(toPixels(twips));
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        resize(width(), toPixels(twips));
    }
}

// Does nothing when Princip does not allow customizing. The keys change only when the dialog is
// accepted.
void PrincipWindow::customizeToolBar()
{
    if (!m_princip->toolBarCustomizable())
        return;
    ToolBarDialog dialog(m_princip->toolBarKeys(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_princip->setToolBarKeys(dialog.keys());
}

// With an application shell, closing is refused here and the shell's quit sequence takes over.
void PrincipWindow::closeEvent(QCloseEvent *event)
{
    if (AppShell *shell = appShell()) {
        // The shut-down sequence ends the program; the window does not close on its own.
        event->ignore();
        shell->quit(false);
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace au

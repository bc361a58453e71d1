#include "ui/hotkeyshortcuts.h"

#include "app/mainsession.h"
#include "app/playerremote.h"
#include "base/product.h"
#include "playback/extwindows.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace au {

namespace {
// Object name that marks an external window's Alt+Entrée shortcuts, so a later pass can tell which
// windows are already covered.
const QString kExternalAltEnter = QStringLiteral("playerKeyAltEnter");
} // namespace

PlayerKeyShortcuts::PlayerKeyShortcuts(QWidget *mainWindow, MainSession &session) : QObject(mainWindow), m_session(session)
{
    const struct {
        Qt::Key key;
        KeyChord::Key chord;
    } keys[] = {{Qt::Key_P, KeyChord::P}, {Qt::Key_S, KeyChord::S}, {Qt::Key_I, KeyChord::I}};
    for (const auto &k : keys) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | k.key), mainWindow);
        // ApplicationShortcut makes the chord fire while any window of the program has the focus,
        // not only the main window.
        shortcut->setContext(Qt::ApplicationShortcut);
        const KeyChord chord{k.chord, true, true};
        connect(shortcut, &QShortcut::activated, this, [this, chord] { m_session.playerKeys().keyPressed(chord); });
    }
    // Alt+Entrée on an external window's video: the window itself fills the screen, or comes back.
    session.playerKeys().setExternalFullScreen([](ExternalWindow &w) {
        // Only frames that are QWidgets can toggle full screen; any other frame is left as it is.
        if (auto *view = dynamic_cast<QWidget *>(w.frame()))
            view->setWindowState(view->windowState() ^ Qt::WindowFullScreen);
    });
    connect(&session.extWindows(), &ExternalWindows::windowsChanged, this, &PlayerKeyShortcuts::coverExternalWindows);
    coverExternalWindows();

    // The QPointer becomes null once the main window is destroyed, so the stored lambdas check it
    // before touching the window.
    QPointer<QWidget> parent = mainWindow;
    // "Raise" of the desktop's sound menu: the main window comes to the front, restored when minimised.
    session.remote().setRaiser([parent] {
        if (!parent)
            return;
        if (parent->isMinimized())
            parent->showNormal();
        parent->show();
        parent->raise();
        parent->activateWindow();
    });
    setShortcutSummaryViewer([parent](const std::vector<ShortcutRow> &rows) {
        ShortcutSummaryDialog dialog(rows, parent);
        dialog.exec();
    });
}

// Empties the three hooks set in the constructor so the session holds no lambda that captures this
// object.
PlayerKeyShortcuts::~PlayerKeyShortcuts()
{
    setShortcutSummaryViewer({});
    m_session.playerKeys().setExternalFullScreen({});
    m_session.remote().setRaiser({});
}

void PlayerKeyShortcuts::coverExternalWindows()
{
    ExternalWindows &windows = m_session.extWindows();
    for (int slot = 1; slot <= ExternalWindows::slotCount; ++slot) {
        ExternalWindow *w = windows.window(slot);
        auto *view = w ? dynamic_cast<QWidget *>(w->frame()) : nullptr;
        // Skips empty slots, frames that aren't widgets, and windows that already hold a marked
        // shortcut; without this check each windowsChanged would stack duplicate shortcuts.
        if (!view || view->findChild<QShortcut *>(kExternalAltEnter, Qt::FindDirectChildrenOnly))
            continue;
        // Return and keypad Enter are distinct keys, so each gets its own shortcut.
        for (const QKeyCombination keys : {Qt::ALT | Qt::Key_Return, Qt::ALT | Qt::Key_Enter}) {
            auto *shortcut = new QShortcut(QKeySequence(keys), view);
            shortcut->setObjectName(kExternalAltEnter);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this,
                    [this] { m_session.playerKeys().keyPressed({KeyChord::Enter, false, true}); });
        }
    }
}

ShortcutSummaryDialog::ShortcutSummaryDialog(const std::vector<ShortcutRow> &rows, QWidget *parent)
    : QDialog(parent), m_table(new QTreeWidget(this))
{
    setWindowTitle(product::title(QStringLiteral("Raccourcis clavier")));
    m_table->setObjectName(QStringLiteral("shortcutSummary"));
    m_table->setColumnCount(2);
    m_table->setHeaderLabels({QStringLiteral("Raccourcis"), QStringLiteral("Description")});
    m_table->setRootIsDecorated(false);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const ShortcutRow &row : rows)
        m_table->addTopLevelItem(new QTreeWidgetItem(QStringList{row.keys, row.description}));
    // The first column fits the key texts, and the description column takes the remaining width.
    m_table->resizeColumnToContents(0);
    m_table->header()->setStretchLastSection(true);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("&Fermer"), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(480, 400);
}

} // namespace au

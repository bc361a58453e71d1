/*
 * Builds the console's two windows and connects them to the application. ConsoleWindow mirrors the
 * Console's text in a plain text box: before each action it copies the box into the model
 * (takeTyped), and afterwards it redraws the box from the model (showModel). ProgramsWindow lists
 * the program names and, on a double-click, sends a SET CALLPRG command. installConsoleWindows
 * registers an opener and a window measurer, both of which reach the main window only through a
 * guarded pointer; uninstallConsoleWindows clears both.
 */
#include "ui/consolewindow.h"

#include "app/console.h"
#include "app/princip.h"
#include "base/product.h"
#include "platform/services.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace au {

namespace {
// The model keeps line breaks as CRLF while the text box uses LF, so these two helpers convert
// between them on every copy in either direction.
QString fromModel(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString toModel(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }

// The main window's measures for the console's report, in twips: the selector and the list by the areas
// that hold them, their left edges in the window's own coordinates.
std::optional<WindowMeasures> measure(const QWidget *window)
{
    // With no window there is nothing to measure; when the selector or list area is not found, its
    // fields keep whatever WindowMeasures starts them at.
    if (!window)
        return std::nullopt;
    const auto *selector = window->findChild<const QWidget *>(QStringLiteral("SelectorArea"));
    const auto *list = window->findChild<const QWidget *>(QStringLiteral("ListArea"));
    WindowMeasures m;
    // width counts the outer frame with its border, innerWidth only the client area; every pixel
    // value is scaled by twipsPerPixel.
    m.width = window->frameGeometry().width() * twipsPerPixel;
    m.innerWidth = window->width() * twipsPerPixel;
    if (selector) {
        // mapTo gives the area's top-left corner in the window's coordinates, so nesting inside
        // other widgets does not shift the reported left edge.
        m.selectorLeft = selector->mapTo(window, QPoint(0, 0)).x() * twipsPerPixel;
        m.selectorWidth = selector->width() * twipsPerPixel;
    }
    if (list) {
        m.listLeft = list->mapTo(window, QPoint(0, 0)).x() * twipsPerPixel;
        m.listWidth = list->width() * twipsPerPixel;
    }
    return m;
}
} // namespace

ConsoleWindow::ConsoleWindow(Console &console, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_console(console),
      m_text(new QPlainTextEdit(this)), m_commands(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Sonavex Command"));
    setModal(false);
    setSizeGripEnabled(true);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_commands);
    m_commands->addItems(m_console.commandList());
    // As wide as its longest command with the scroll bar beside it, never under the old 185 pixels.
    m_commands->setFixedWidth(std::max(185, m_commands->sizeHintForColumn(0) + 2 * m_commands->frameWidth()
                                                + m_commands->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->installEventFilter(this);
    // The typed text is saved first so that insertEntry works on what the user has typed; then the
    // box is redrawn and focus goes back to it.
    connect(m_commands, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        takeTyped();
        m_console.insertEntry(item->text());
        showModel();
        m_text->setFocus();
    });
    // A window that opens anew starts with the hint line alone.
    m_console.startWindowText();
    showModel();
    // At least 520 pixels wide, and always 335 pixels wider than the command list.
    resize(std::max(520, m_commands->width() + 335), 360);
    // Centres the window over its parent; with no parent it stays where Qt places it.
    if (parent)
        move(parent->geometry().center() - rect().center());
}

void ConsoleWindow::takeTyped() { m_console.setText(toModel(m_text->toPlainText())); }

void ConsoleWindow::showModel()
{
    // setPlainText replaces the whole text, so the cursor and the scroll bar are moved to the end
    // to keep the latest line in view.
    m_text->setPlainText(fromModel(m_console.text()));
    m_text->moveCursor(QTextCursor::End);
    m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
    // The list's visibility comes from the model, so a Ctrl+D toggle survives every redraw.
    m_commands->setVisible(m_console.commandListVisible());
}

void ConsoleWindow::runLine()
{
    takeTyped();
    // When enter returns false the box is left as it is, without a redraw.
    if (m_console.enter())
        showModel();
    m_text->setFocus();
}

bool ConsoleWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+D belongs to the text box, not to a shortcut of the main window.
    if (watched == m_text && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier) {
            // Accepting the ShortcutOverride makes Qt deliver Ctrl+D to the box as a normal
            // KeyPress, which the branch below handles; returning true ends the filtering of this
            // event.
            event->accept();
            return true;
        }
    }
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Both the main Return key and the keypad Enter run the line instead of inserting a
        // newline.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            runLine();
            return true;
        }
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier) {
            m_console.setCommandListVisible(!m_console.commandListVisible());
            m_commands->setVisible(m_console.commandListVisible());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

ProgramsWindow::ProgramsWindow(Console &console, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_console(console),
      m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Liste des programmes"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    auto *edit = new QPushButton(QStringLiteral("&Editer"), this);
    auto *create = new QPushButton(QStringLiteral("&Nouveau"), this);
    auto *remove = new QPushButton(QStringLiteral("&Supprimer"), this);
    create->setEnabled(false);
    remove->setEnabled(false);
    buttons->addWidget(edit);
    buttons->addWidget(create);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    m_list->addItems(m_console.programNames());
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // The item text is a name without its extension, so ".prg" is added to it.
        m_console.execute(QStringLiteral("SET CALLPRG=") + item->text() + QStringLiteral(".prg"));
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        const QListWidgetItem *item = m_list->currentItem();
        // With no item selected, Editer does nothing.
        if (!item)
            return;
        bool opened = false;
        const QString reply = m_console.openInEditor(m_console.programDirectory() + item->text() + QStringLiteral(".prg"), &opened);
        // A rights refusal gets an information box; any other reply while the editor did not open
        // is shown as a warning; when the editor opened, no box appears.
        if (reply == Console::rightsRefusal())
            showBox(reply, Box::Information, product::title(QStringLiteral("Opération impossible")));
        else if (!opened)
            showBox(reply, Box::Exclamation, product::title(QStringLiteral("Editer un programme")));
    });
    setFixedSize(360, 300);
    if (parent)
        move(parent->geometry().center() - rect().center());
}

void installConsoleWindows(QWidget *parent)
{
    // The QPointer turns null once the main window is destroyed; the measurer then returns nullopt
    // and the opener uses no parent.
    QPointer<QWidget> owner(parent);
    setWindowMeasurer([owner] { return measure(owner.data()); });
    setConsoleWindowOpener([owner](Console &console, bool programs) {
        // A hidden main window is not used as parent, so the window does not sit on an invisible
        // owner.
        QWidget *p = owner && owner->isVisible() ? owner.data() : nullptr;
        if (programs) {
            // The program list is modal and lives on the stack: exec blocks until it closes, and
            // the window is destroyed on return.
            ProgramsWindow window(console, p);
            window.exec();
            return;
        }
        // A static guarded pointer keeps a single console window; WA_DeleteOnClose destroys it on
        // close, the QPointer becomes null, and the next call builds a new window starting from
        // the hint line.
        static QPointer<ConsoleWindow> open;
        if (!open) {
            open = new ConsoleWindow(console, p);
            open->setAttribute(Qt::WA_DeleteOnClose);
        }
        open->show();
        open->raise();
        open->activateWindow();
    });
}

void uninstallConsoleWindows()
{
    // Assigning empty functions unregisters both callbacks.
    setConsoleWindowOpener({});
    setWindowMeasurer({});
}

} // namespace au

/*
 * Turns the entries that the session's list menu produces into a pop-up QMenu and sends each
 * choice back to that same list menu. openListMenu asks the session for the entries of one list,
 * builds the menu through buildListMenu and pops it up. attachListMenu runs openListMenu whenever
 * a view asks for a menu. Chosen commands go through runAfterMenu. Both callbacks hold the session
 * through a QPointer, so a session destroyed in the meantime is skipped rather than used.
 */
#include "ui/listmenuview.h"

#include "app/mainsession.h"
#include "ui/medialistview.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace au {

void runAfterMenu(std::function<void()> command)
{
    // Queued to the application: the menu may already be gone when the command runs, and the command
    // never runs under the menu's own activation (which goes on using the menu after the signal).
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(command), Qt::QueuedConnection);
}

QMenu *buildListMenu(const std::vector<ListMenuEntry> &entries, const std::function<void(ListMenuItem)> &run,
                     QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ListMenu"));
    // The "open with" sub-menu, once its entry has been met. An entry marked inSubmenu that comes
    // before it, or in a list that has none, goes on the main menu instead.
    QMenu *openWith = nullptr;
    for (const ListMenuEntry &e : entries) {
        QAction *a = nullptr;
        if (e.separator) {
            a = menu->addSeparator();
        } else if (e.item == ListMenuItem::OpenWith) {
            openWith = menu->addMenu(e.caption);
            openWith->setObjectName(QStringLiteral("ListMenuOpenWith"));
            a = openWith->menuAction();
        } else if (e.inSubmenu && openWith) {
            a = openWith->addAction(e.caption);
        } else {
            a = menu->addAction(e.caption);
        }
        a->setVisible(e.visible);
        a->setEnabled(e.enabled);
        // Separators and the sub-menu's own action carry no command. Every other entry is
        // connected and captures its item and the callback by value, so nothing points back into
        // `entries`.
        if (!e.separator && e.item != ListMenuItem::OpenWith)
            QObject::connect(a, &QAction::triggered, menu, [run, item = e.item] { runAfterMenu([run, item] { run(item); }); });
    }
    return menu;
}

QMenu *openListMenu(MainSession &session, MediaList &list, bool external, const QPoint &globalPos, int button,
                    int modifiers, QWidget *parent)
{
    ListMenu &commands = session.listMenu();
    const std::vector<ListMenuEntry> entries = commands.open(list, external, button, modifiers);
    // Checked only when the queued command finally runs, since the session may have been destroyed
    // by then.
    QPointer<MainSession> alive(&session);
    QMenu *menu = buildListMenu(entries, [alive](ListMenuItem item) {
        if (alive)
            alive->listMenu().run(item);
    }, parent);
    // The menu deletes itself when closed, so the returned pointer is not owned by the caller and
    // must not be kept past the menu's close.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    return menu;
}

void attachListMenu(MediaListView *view, MainSession &session, bool external)
{
    QPointer<MainSession> alive(&session);
    QObject::connect(view, &MediaListView::popupMenuRequested, view,
                     [view, alive, external](const QPoint &at, int button, int modifiers) {
                         // A view whose model has been cleared opens no menu.
                         if (alive && view->model())
                             openListMenu(*alive, *view->model(), external, at, button, modifiers, view);
                     });
}

} // namespace au

// The media file list's pop-up menu as a QMenu: one action per entry of the list's menu, in its order,
// "Ou&vrir avec" as a sub-menu, shown and enabled as the entry says; choosing one hands its item back
// once the menu has closed (see runAfterMenu).
// `attachListMenu` opens it on a list view's right button, for the main window and external windows.
#pragma once
#include "app/listmenu.h"

#include <functional>
#include <vector>

class QMenu;
class QPoint;
class QWidget;

namespace au {

class MainSession;
class MediaList;
class MediaListView;

// Runs the command of a chosen pop-up menu entry from the event loop, after the menu's own handling of
// the choice has returned. A command may open boxes, re-read the list, rebuild the selector or close the
// window the menu was opened on; the menu (deleted when closed) is then no longer in use by anyone.
void runAfterMenu(std::function<void()> command);

QMenu *buildListMenu(const std::vector<ListMenuEntry> &entries, const std::function<void(ListMenuItem)> &run,
                     QWidget *parent);

// Opens the menu of `list` at `globalPos` (`external`: the list of an external window, whose menu hides
// the entries of the main window's list). The menu deletes itself when closed; it is returned for tests.
QMenu *openListMenu(MainSession &session, MediaList &list, bool external, const QPoint &globalPos, int button,
                    int modifiers, QWidget *parent);

// Opens the menu whenever `view` asks for it.
void attachListMenu(MediaListView *view, MainSession &session, bool external);

} // namespace au

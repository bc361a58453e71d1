// The hierarchical selector's pop-up menu as a QMenu: one action per entry of the selector's menu, in
// its order, shown, enabled and checked as the entry says; choosing one hands its item back once the
// menu has closed.
#pragma once
#include "selector/selectormenu.h"

#include <functional>
#include <vector>

class QMenu;
class QWidget;

namespace au {

QMenu *buildSelectorMenu(const std::vector<SelectorMenuEntry> &entries,
                         const std::function<void(SelectorMenuItem)> &run, QWidget *parent);

} // namespace au

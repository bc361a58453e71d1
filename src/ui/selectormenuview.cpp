/*
 * Turns the selector's menu entries into a QMenu parented to `parent`, with one action per entry,
 * separators included. Each non-separator action's trigger passes a call of run with the entry's
 * item through runAfterMenu.
 */
#include "ui/selectormenuview.h"

#include "ui/listmenuview.h"

#include <QMenu>

namespace au {

QMenu *buildSelectorMenu(const std::vector<SelectorMenuEntry> &entries,
                         const std::function<void(SelectorMenuItem)> &run, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("SelectorMenu"));
    for (const SelectorMenuEntry &e : entries) {
        QAction *a = e.separator ? menu->addSeparator() : menu->addAction(e.caption);
        a->setVisible(e.visible);
        a->setEnabled(e.enabled);
        a->setCheckable(e.checkable);
        a->setChecked(e.checked);
        if (!e.separator)
            QObject::connect(a, &QAction::triggered, menu, [run, item = e.item] { runAfterMenu([run, item] { run(item); }); });
    }
    return menu;
}

} // namespace au

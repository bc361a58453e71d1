// The small choice dialog the program uses as a pop-up menu: one option per entry, "&OK" and
// "Annu&ler". The core reaches it through askChoice().
#pragma once
#include "app/commands.h"

#include <QDialog>

class QButtonGroup;

namespace au {

class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ChoiceDialog(const QString &title, const std::vector<ChoiceEntry> &entries, int width = 0,
                 QWidget *parent = nullptr);

    // Key of the checked option (empty when none is checked).
    QString chosenKey() const;

    // Shows the dialog modally; the chosen key, empty when cancelled.
    static QString ask(QWidget *parent, const QString &title, const std::vector<ChoiceEntry> &entries, int width);

private:
    QButtonGroup *m_group;
    std::vector<ChoiceEntry> m_entries;
};

} // namespace au

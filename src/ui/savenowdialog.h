// "Sauver une configuration maintenant": which of the configuration files to write at once.
#pragma once
#include "config/fichierinit.h"

#include <QDialog>

class QCheckBox;

namespace au {

class SaveNowDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveNowDialog(QWidget *parent = nullptr);
    SaveNowChoice choice() const;

    // Shows the dialog and, on OK with at least one box ticked, saves what was chosen.
    static void run(QWidget *parent);

private:
    QCheckBox *m_playing = nullptr;
    QCheckBox *m_view = nullptr;
    QCheckBox *m_profile = nullptr;
};

// Wires the configuration-file commands of the main window: save now, export and import.
void installConfigCommands(QWidget *mainWindow);

} // namespace au

// "Sauver une configuration maintenant": which of the configuration files to write at once.
#pragma once
#include "config/fichierinit.h"

#include <QDialog>
#include <optional>

class QCheckBox;

namespace au {

class SaveNowDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveNowDialog(QWidget *parent = nullptr);
    SaveNowChoice choice() const;

    // Shows the dialog: the boxes ticked on OK, nothing when cancelled.
    static std::optional<SaveNowChoice> ask(QWidget *parent);

private:
    QCheckBox *m_playing = nullptr;
    QCheckBox *m_view = nullptr;
    QCheckBox *m_profile = nullptr;
};

} // namespace au

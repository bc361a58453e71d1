// The window "Contrôles du lecteur": the playback speed with its five buttons and the screen-saver
// check box. A double click on it shows the player state report. A view over `PlayerController`.
#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace au {

class PlayerController;

class ControlesPlayer : public QDialog {
    Q_OBJECT
public:
    explicit ControlesPlayer(PlayerController &player, QWidget *parent = nullptr);

    // The speed field and the check box read again.
    void refresh();

    QLineEdit *rateField() const { return m_rate; }
    QPushButton *rateButton(const QString &caption) const;
    QCheckBox *screenSaverBox() const { return m_screenSaver; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    PlayerController &m_player;
    QLineEdit *m_rate = nullptr;
    QCheckBox *m_screenSaver = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace au

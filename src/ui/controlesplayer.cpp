/*
 * Builds a non-modal player-controls dialog with a read-only speed field, one button per rate
 * caption from PlayerController and a screen-saver check box. Each rate button forwards its
 * caption to the player and then calls refresh, which rereads the speed text and the check box
 * state. A left double-click on the dialog asks the player for its state report.
 */
#include "ui/controlesplayer.h"

#include "platform/services.h"
#include "platform/shell.h"
#include "playback/playercontroller.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace au {

ControlesPlayer::ControlesPlayer(PlayerController &player, QWidget *parent) : QDialog(parent), m_player(player)
{
    setObjectName(QStringLiteral("ControlesPlayer"));
    setWindowTitle(QStringLiteral("Contrôles du lecteur"));
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    auto *speed = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Vitesse :"), this);
    m_rate = new QLineEdit(this);
    m_rate->setObjectName(QStringLiteral("TxtVitesse"));
    m_rate->setReadOnly(true);
    m_rate->setMaximumWidth(80);
    label->setBuddy(m_rate);
    speed->addWidget(label);
    speed->addWidget(m_rate);
    speed->addStretch(1);
    layout->addLayout(speed);

    auto *buttons = new QHBoxLayout;
    for (const QString &caption : PlayerController::rateButtons()) {
        auto *b = new QPushButton(caption, this);
        // The object name is built from the caption, so a caption X gives "CmdVitesseX";
        // rateButton finds buttons by their text.
        b->setObjectName(QStringLiteral("CmdVitesse") + caption);
        // Without auto-default, pressing Enter in the dialog does not trigger a rate button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, caption] {
            m_player.rateButton(caption);
            refresh();
        });
        buttons->addWidget(b);
        m_buttons << b;
    }
    layout->addLayout(buttons);

    // The delay as the desktop tells it; without one the caption goes without it.
    Shell *shell = services().shell;
    // -1 is passed when there is no shell, giving the caption without a delay.
    m_screenSaver = new QCheckBox(PlayerController::screenSaverCaption(shell ? shell->screenSaverDelay() : -1), this);
    m_screenSaver->setObjectName(QStringLiteral("ChkEcranVeille"));
    connect(m_screenSaver, &QCheckBox::toggled, this, [this](bool on) { m_player.setScreenSaverActive(on); });
    layout->addWidget(m_screenSaver);
    refresh();
}

void ControlesPlayer::refresh()
{
    m_rate->setText(m_player.rateField());
    if (Shell *shell = services().shell) {
        // Signals are blocked so that setting the box from the shell's state does not call
        // setScreenSaverActive back; checked means the screen saver is not inhibited.
        const QSignalBlocker block(m_screenSaver);
        m_screenSaver->setChecked(!shell->screenSaverInhibited());
    }
}

QPushButton *ControlesPlayer::rateButton(const QString &caption) const
{
    // Returns the first button whose text matches, or null when no button matches.
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void ControlesPlayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only double-clicks with the left button show the report.
    if (event->button() == Qt::LeftButton)
        m_player.showStateReport();
}

} // namespace au

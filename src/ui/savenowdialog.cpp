/*
 * Asks which configuration files to write now: three check boxes, two of them in one frame, above
 * an OK and a Cancel button. ask() builds the dialog on the stack and runs it modally. Only when
 * the dialog is accepted does it read the three ticks through choice(), before the dialog is
 * destroyed.
 */
#include "ui/savenowdialog.h"


#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace au {

SaveNowDialog::SaveNowDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SaveNow"));
    setWindowTitle(saveNowText::Title);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(saveNowText::Intro, this);
    intro->setWordWrap(true);
    // The intro can be selected with the mouse, for copying, but cannot be edited.
    intro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(intro);

    auto *frame = new QGroupBox(saveNowText::Frame, this);
    auto *frameLayout = new QVBoxLayout(frame);
    m_playing = new QCheckBox(saveNowText::Playing, frame);
    m_view = new QCheckBox(saveNowText::View, frame);
    frameLayout->addWidget(m_playing);
    frameLayout->addWidget(m_view);
    layout->addWidget(frame);
    m_profile = new QCheckBox(saveNowText::Profile, this);
    layout->addWidget(m_profile);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(saveNowText::Ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(saveNowText::Cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

SaveNowChoice SaveNowDialog::choice() const
{
    // The values follow SaveNowChoice's member order: playing, view, profile. The boxes start
    // unticked, so an OK with nothing touched gives three false values.
    return {m_playing->isChecked(), m_view->isChecked(), m_profile->isChecked()};
}

std::optional<SaveNowChoice> SaveNowDialog::ask(QWidget *parent)
{
    SaveNowDialog dialog(parent);
    // Any result other than Accepted counts as a cancel, including closing the window.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace au

/*
 * Builds and runs a modal single-choice dialog with a bold prompt that repeats the title, one
 * radio button per entry, and OK and cancel buttons. The constructor keeps at most
 * maxChoiceEntries entries and checks the first enabled one. If no entry is enabled, OK stays
 * disabled. chosenKey maps the checked button's id back to that kept list. ask chains the two and
 * returns an empty key on cancel or when there is no valid choice.
 */
#include "ui/choixboutons.h"

#include "ui/windowfit.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace au {

// Entries past maxChoiceEntries are dropped when m_entries is built, so they get no button and
// their keys can never be returned.
ChoiceDialog::ChoiceDialog(const QString &title, const std::vector<ChoiceEntry> &entries, int width, QWidget *parent)
    : QDialog(parent), m_group(new QButtonGroup(this)),
      m_entries(entries.begin(), entries.begin() + std::min<size_t>(entries.size(), maxChoiceEntries))
{
    setObjectName(QStringLiteral("ChoixBoutons"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    // The question in the box itself, as the window manager may cut or hide the caption.
    auto *prompt = new QLabel(title + QStringLiteral("\u00A0:"), this);
    prompt->setObjectName(QStringLiteral("Invite"));
    prompt->setTextFormat(Qt::PlainText);
    QFont bold = prompt->font();
    bold.setBold(true);
    prompt->setFont(bold);
    layout->addWidget(prompt);
    // Set by the first enabled entry. It decides both which button starts checked and whether OK
    // can be pressed at all.
    bool preselected = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        auto *option = new QRadioButton(m_entries[i].caption, this);
        option->setObjectName(QStringLiteral("Opt%1").arg(i));
        option->setEnabled(!m_entries[i].disabled);
        if (!preselected && !m_entries[i].disabled) {
            option->setChecked(true);
            preselected = true;
        }
        // The button id equals the entry's index in m_entries, which lets chosenKey index the list
        // directly.
        m_group->addButton(option, int(i));
        layout->addWidget(option);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    // With every entry disabled nothing is checked, so only cancel or closing the window can end
    // the dialog.
    ok->setEnabled(preselected);
    auto *cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    cancel->setObjectName(QStringLiteral("CmdAnnuler"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The box is as wide as asked, and wide enough for its caption to show whole in the title bar: the
    // fixed-size layout takes its width from a spacer, not from a minimum width.
    layout->addItem(new QSpacerItem(std::max(width, captionWidth(title)), 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    setSizeGripEnabled(false);
    // With SetFixedSize the dialog takes the layout's size hint and cannot be resized, which is
    // why the width comes from the spacer above.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString ChoiceDialog::chosenKey() const
{
    const int id = m_group->checkedId();
    // checkedId gives -1 when nothing is checked. The bounds and disabled tests turn that case,
    // and any id without a usable entry, into an empty key.
    if (id < 0 || size_t(id) >= m_entries.size() || m_entries[size_t(id)].disabled)
        return QString();
    return m_entries[size_t(id)].key;
}

QString ChoiceDialog::ask(QWidget *parent, const QString &title, const std::vector<ChoiceEntry> &entries, int width)
{
    ChoiceDialog dialog(title, entries, width, parent);
    // exec blocks until OK or cancel. A rejected dialog yields an empty key even if an option was
    // checked.
    return dialog.exec() == QDialog::Accepted ? dialog.chosenKey() : QString();
}

} // namespace au

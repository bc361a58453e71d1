/*
 * Builds the dialogs of two playlist commands as views over controller objects they do not own,
 * and hands them to the commands through asker callbacks. Each dialog passes user actions to its
 * controller first, then calls sync() to copy the controller's name, enabled and checked states
 * back onto the widgets, so the widgets hold no state of their own. installPlaylistDialogs
 * registers callbacks that build each dialog on the stack and run it modally; the removal asker
 * returns whether OK was pressed. uninstallPlaylistDialogs replaces both callbacks with empty
 * ones.
 */
#include "ui/playlistdialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace au {

// ---- Existing playlist ----

PlaylistChoiceDialog::PlaylistChoiceDialog(PlaylistChoice &choice, QWidget *parent)
    : QDialog(parent), m_choice(choice), m_list(new QListWidget(this)), m_name(new QLineEdit(this)),
      m_save(new QPushButton(PlaylistChoice::saveCaption(), this))
{
    setObjectName(QStringLiteral("FrmPlaylistExist"));
    setWindowTitle(PlaylistChoice::title());
    m_list->setObjectName(QStringLiteral("ListPlaylist"));
    m_list->addItems(choice.names());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_name->setObjectName(QStringLiteral("NomPlaylist"));
    // The name field is read-only: its text only ever comes from the controller through sync().
    m_name->setReadOnly(true);
    m_save->setObjectName(QStringLiteral("Enregistrer"));
    auto *cancel = new QPushButton(PlaylistChoice::cancelCaption(), this);
    cancel->setObjectName(QStringLiteral("Annuler"));

    auto *hint = new QLabel(PlaylistChoice::hint(), this);
    hint->setWordWrap(true);
    auto *nameLabel = new QLabel(PlaylistChoice::nameLabel(), this);
    nameLabel->setBuddy(m_name);

    auto *right = new QVBoxLayout;
    right->addWidget(hint);
    right->addSpacing(8);
    right->addWidget(nameLabel);
    right->addWidget(m_name);
    right->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    right->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(right, 1);
    resize(520, 300);

    // A click gives the controller the row, then resyncs, so the name field and the Save button's
    // enabled and default state follow the controller's answer.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_choice.click(m_list->row(item));
        sync();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // A double click closes the dialog only when the controller accepts that row; otherwise
        // the dialog stays open.
        if (m_choice.doubleClick(m_list->row(item)))
            accept();
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Save closes the dialog only if the controller reports success; on failure the dialog
        // stays open as it was.
        if (m_choice.save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Initial sync, after all connections, so the dialog opens showing the controller's starting
    // state.
    sync();
}

void PlaylistChoiceDialog::sync()
{
    m_name->setText(m_choice.name());
    m_save->setEnabled(m_choice.saveEnabled());
    // Save is the default (Enter) button exactly while it is enabled.
    m_save->setDefault(m_choice.saveEnabled());
}

// ---- Removal ----

RemovalDialog::RemovalDialog(RemovalDialogState &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_first(new QRadioButton(state.firstCaption())), m_second(nullptr),
      m_delete(new QCheckBox(RemovalDialogState::deleteCaption()))
{
    setObjectName(QStringLiteral("FrmEffacer"));
    setWindowTitle(RemovalDialogState::title());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(state.countText(), this));

    auto *group = new QGroupBox(RemovalDialogState::groupText(), this);
    auto *options = new QVBoxLayout(group);
    m_first->setObjectName(QStringLiteral("OptionPremiere"));
    // Each option button stands in a group of its own, so the first can be left unchosen (the now-playing
    // list that may not be changed) and the two of a playlist view follow the controller.
    auto *firstGroup = new QButtonGroup(this);
    firstGroup->setExclusive(false);
    firstGroup->addButton(m_first);
    options->addWidget(m_first);
    // The second control's type depends on the state: an option button when secondIsOption() is
    // true, a check box otherwise; the rest of the code handles both as a QAbstractButton.
    if (state.secondIsOption())
        m_second = new QRadioButton(state.secondCaption(), group);
    else
        m_second = new QCheckBox(state.secondCaption(), group);
    m_second->setObjectName(QStringLiteral("OptionPlaylists"));
    // Auto-exclusivity off, so Qt never unchecks an option button on its own; checked states only
    // come from the controller through sync().
    m_second->setAutoExclusive(false);
    options->addWidget(m_second);
    m_delete->setObjectName(QStringLiteral("SupprimerFichier"));
    options->addWidget(m_delete);
    layout->addWidget(group);

    auto *ok = new QPushButton(RemovalDialogState::okCaption(), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(RemovalDialogState::cancelCaption(), this);
    cancel->setObjectName(QStringLiteral("Annuler"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Each control reports its new checked state, then sync() rewrites all three controls, so any
    // effect the change has on the other two options shows at once.
    connect(m_first, &QAbstractButton::clicked, this, [this](bool on) {
        m_state.setFirst(on);
        sync();
    });
    connect(m_second, &QAbstractButton::clicked, this, [this](bool on) {
        m_state.setSecond(on);
        sync();
    });
    connect(m_delete, &QAbstractButton::clicked, this, [this](bool on) {
        m_state.setDelete(on);
        sync();
    });
    // OK and Cancel only end the modal loop; the installed asker reads which one through exec()'s
    // result.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    sync();
}

void RemovalDialog::sync()
{
    m_first->setEnabled(m_state.firstEnabled());
    m_first->setChecked(m_state.firstChecked());
    m_second->setEnabled(m_state.secondEnabled());
    m_second->setChecked(m_state.secondChecked());
    m_delete->setEnabled(m_state.deleteEnabled());
    m_delete->setChecked(m_state.deleteChecked());
}

// ---- Installation ----

void installPlaylistDialogs(QWidget *parent)
{
    // A QPointer reads as null once the parent widget is destroyed, instead of dangling inside the
    // stored lambdas.
    QPointer<QWidget> owner(parent);
    // The parent is resolved at each ask, not at installation: a hidden or destroyed window gives
    // nullptr and the dialog opens as its own window.
    const auto over = [owner]() -> QWidget * { return owner && owner->isVisible() ? owner.data() : nullptr; };
    setPlaylistChoiceAsker([over](PlaylistChoice &choice) {
        // The choice asker returns nothing: the outcome is what the dialog wrote into the
        // PlaylistChoice it was given.
        PlaylistChoiceDialog dialog(choice, over());
        dialog.exec();
    });
    setRemovalAsker([over](RemovalDialogState &state) {
        RemovalDialog dialog(state, over());
        // True only through OK; Cancel, Escape or closing the window all give false.
        return dialog.exec() == QDialog::Accepted;
    });
}

void uninstallPlaylistDialogs()
{
    // Empty callbacks replace the installed ones, which drops the lambdas holding the parent
    // pointer.
    setPlaylistChoiceAsker({});
    setRemovalAsker({});
}

} // namespace au

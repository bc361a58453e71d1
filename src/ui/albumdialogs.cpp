/*
 * Builds the album dialogs as thin views over controller objects passed by reference. Each dialog
 * reads its first values from the controller, forwards every button to it, and closes with accept
 * only when the controller's call returns true. The "Info album" dialog mirrors the controller in
 * two tree views: fill() rebuilds them after each change and sync() recomputes which buttons are
 * enabled. Its key editor is opened from edit() with a callback that applies the edit to the same
 * controller. installAlbumDialogs() registers askers that build a dialog on the stack and run it
 * with exec(); uninstallAlbumDialogs() clears them.
 */
#include "ui/albumdialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace au {

// ---- "Edition d'une clé" ----

AlbumKeyDialog::AlbumKeyDialog(AlbumKeyEdit &edit, std::function<bool(const AlbumKeyEdit &)> apply, QWidget *parent)
    : QDialog(parent), m_edit(edit), m_key(new QLineEdit(edit.key, this)), m_value(new QLineEdit(edit.value, this))
{
    setWindowTitle(AlbumKeyEdit::title());
    setModal(true);
    auto *form = new QFormLayout;
    form->addRow(AlbumKeyEdit::keyLabel(), m_key);
    form->addRow(AlbumKeyEdit::valueLabel(), m_value);
    // The key box is disabled when the controller says the key may not change, so only the value
    // can be edited in that case.
    m_key->setEnabled(edit.keyEnabled());
    auto *ok = new QPushButton(QStringLiteral("O&K"), this);
    auto *cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The typed text is written into the caller's AlbumKeyEdit before `apply` runs. If `apply`
    // refuses, the dialog stays open with the text kept, so the user can correct it and press O&K
    // again.
    connect(ok, &QPushButton::clicked, this, [this, apply] {
        m_edit.key = m_key->text();
        m_edit.value = m_value->text();
        if (apply(m_edit))
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    (edit.focusOnValue() ? m_value : m_key)->setFocus();
    // The width is fixed at 380 and the height comes from the layout's size hint.
    resize(380, sizeHint().height());
}

// ---- "Info album" ----

AlbumInfoDialog::AlbumInfoDialog(AlbumInfo &info, QWidget *parent)
    : QDialog(parent), m_info(info), m_general(new QTreeWidget(this)), m_titles(new QTreeWidget(this))
{
    setWindowTitle(info.caption());
    setModal(true);
    m_general->setHeaderLabels({QStringLiteral("Clé"), QStringLiteral("Valeur")});
    m_general->setRootIsDecorated(false);
    m_titles->setHeaderLabels({QStringLiteral("N°"), QStringLiteral("Titre")});
    m_titles->setRootIsDecorated(false);
    // Extended selection lets move() shift several titles in one step.
    m_titles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_up = new QPushButton(QStringLiteral("▲"), this);
    m_up->setToolTip(AlbumInfo::upCaption());
    m_up->setAccessibleName(AlbumInfo::upCaption());
    m_down = new QPushButton(QStringLiteral("▼"), this);
    m_down->setToolTip(AlbumInfo::downCaption());
    m_down->setAccessibleName(AlbumInfo::downCaption());
    m_add = new QPushButton(AlbumInfo::addCaption(), this);
    m_change = new QPushButton(AlbumInfo::changeCaption(), this);
    m_remove = new QPushButton(AlbumInfo::removeCaption(), this);
    m_save = new QPushButton(AlbumInfo::saveCaption(), this);
    auto *cancel = new QPushButton(AlbumInfo::cancelCaption(), this);

    auto *keys = new QHBoxLayout;
    keys->addWidget(m_add);
    keys->addWidget(m_change);
    keys->addWidget(m_remove);
    keys->addStretch();
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(m_up);
    moves->addWidget(m_down);
    moves->addStretch();
    auto *titles = new QHBoxLayout;
    titles->addWidget(m_titles, 1);
    titles->addLayout(moves);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_save);
    bottom->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_general, 2);
    layout->addLayout(keys);
    layout->addLayout(titles, 3);
    layout->addLayout(bottom);

    // Both signals feed sync(): change and remove depend on the current key row, while up and down
    // depend on a non-empty title selection.
    connect(m_general, &QTreeWidget::currentItemChanged, this, &AlbumInfoDialog::sync);
    connect(m_titles, &QTreeWidget::itemSelectionChanged, this, &AlbumInfoDialog::sync);
    connect(m_up, &QPushButton::clicked, this, [this] { move(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(false); });
    connect(m_add, &QPushButton::clicked, this, [this] { edit(true); });
    connect(m_change, &QPushButton::clicked, this, [this] { edit(false); });
    // The row of the current key is passed to the controller, and sync() has already checked it
    // with removeEnabled() before enabling this button. fill() then rebuilds both lists from the
    // controller.
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_info.removeKey(m_general->indexOfTopLevelItem(m_general->currentItem()));
        fill();
    });
    // A refused save keeps the dialog open with its contents unchanged.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_info.save())
            accept();
    });
    // Cancel goes through the overridden reject(), as Escape does, so the controller's cancel()
    // decides whether the dialog closes.
    connect(cancel, &QPushButton::clicked, this, &AlbumInfoDialog::reject);
    fill();
    resize(560, 520);
}

void AlbumInfoDialog::fill()
{
    // The current row number is read before clear() so the same number can be selected again after
    // the rebuild. For example, if row 2 was current and the controller now has only 2 keys (rows
    // 0 and 1), the range check fails and no key is current.
    const int generalRow = m_general->indexOfTopLevelItem(m_general->currentItem());
    m_general->clear();
    for (const AlbumKey &k : m_info.general())
        m_general->addTopLevelItem(new QTreeWidgetItem({k.key, k.value}));
    if (generalRow >= 0 && generalRow < m_general->topLevelItemCount())
        m_general->setCurrentItem(m_general->topLevelItem(generalRow));
    m_titles->clear();
    const QStringList titles = m_info.titles();
    // Titles are numbered from 1 in the first column (index 0 shows "1").
    for (qsizetype i = 0; i < titles.size(); ++i)
        m_titles->addTopLevelItem(new QTreeWidgetItem({QString::number(i + 1), titles.at(i)}));
    m_general->resizeColumnToContents(0);
    m_titles->resizeColumnToContents(0);
    // Clearing the lists resets the current item and the selection, so the button states must be
    // recomputed.
    sync();
}

void AlbumInfoDialog::sync()
{
    const int row = m_general->indexOfTopLevelItem(m_general->currentItem());
    // Up and down need both the controller's permission and at least one selected title.
    const bool moves = m_info.movesEnabled() && !m_titles->selectedItems().isEmpty();
    m_up->setEnabled(moves);
    m_down->setEnabled(moves);
    m_add->setEnabled(m_info.addEnabled());
    // Change and remove also need saveEnabled(), so they are disabled whenever the album cannot be
    // saved.
    m_change->setEnabled(m_info.saveEnabled() && m_info.changeEnabled(row));
    m_remove->setEnabled(m_info.saveEnabled() && m_info.removeEnabled(row));
    m_save->setEnabled(m_info.saveEnabled());
}

void AlbumInfoDialog::move(bool up)
{
    QList<int> rows;
    for (QTreeWidgetItem *item : m_titles->selectedItems())
        rows << m_titles->indexOfTopLevelItem(item);
    // The controller returns the rows the moved titles now occupy. fill() drops the selection, so
    // those rows are selected again afterwards; topLevelItem() returns null for a row out of
    // range, and such a row is skipped.
    rows = up ? m_info.moveUp(rows) : m_info.moveDown(rows);
    fill();
    m_titles->clearSelection();
    for (int r : std::as_const(rows))
        if (QTreeWidgetItem *item = m_titles->topLevelItem(r))
            item->setSelected(true);
    // Recomputes the buttons for the final selection, after the row-by-row setSelected calls.
    sync();
}

void AlbumInfoDialog::edit(bool add)
{
    const int row = m_general->indexOfTopLevelItem(m_general->currentItem());
    AlbumKeyEdit e = add ? m_info.addEditor() : m_info.changeEditor(row);
    // The callback captures the key row current when the editor opens. The editor is modal, so
    // applyEditor() always works on that same row; `e` lives on this stack frame for the whole
    // exec().
    AlbumKeyDialog dialog(e, [this, row](const AlbumKeyEdit &edit) { return m_info.applyEditor(edit, row); }, this);
    // The lists are rebuilt only when the editor was accepted; a cancelled edit leaves them as
    // they were.
    if (dialog.exec() == QDialog::Accepted)
        fill();
}

void AlbumInfoDialog::reject()
{
    // The dialog closes only when the controller's cancel() returns true; otherwise it stays open.
    if (m_info.cancel())
        QDialog::reject();
}

// ---- "Renommer un artiste" / "Renommer un album" ----

BatchRenameDialog::BatchRenameDialog(BatchRename &rename, QWidget *parent)
    : QDialog(parent), m_rename(rename), m_new(new QLineEdit(rename.newName(), this)),
      m_playlists(new QCheckBox(BatchRename::playlistCaption(), this))
{
    setWindowTitle(rename.caption());
    setModal(true);
    auto *warning = new QLabel(BatchRename::warning(), this);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    warning->setWordWrap(true);
    auto *old = new QLineEdit(rename.oldName(), this);
    old->setReadOnly(true);
    auto *form = new QFormLayout;
    form->addRow(BatchRename::oldLabel(), old);
    form->addRow(BatchRename::newLabel(), m_new);
    m_playlists->setChecked(rename.playlists());
    auto *save = new QPushButton(BatchRename::saveCaption(), this);
    auto *cancel = new QPushButton(BatchRename::cancelCaption(), this);
    save->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addLayout(form);
    layout->addWidget(m_playlists);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] {
        m_rename.setNewName(m_new->text());
        m_rename.setPlaylists(m_playlists->isChecked());
        // The whole dialog is disabled while the rename runs, which blocks a second click or an
        // edit. It is enabled again before the result decides whether to close.
        setEnabled(false);
        const bool closes = m_rename.save();
        setEnabled(true);
        if (closes)
            accept();
        else
            m_new->selectAll();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_new->setFocus();
    m_new->selectAll();
    resize(460, sizeHint().height());
}

void installAlbumDialogs(QWidget *parent)
{
    // The QPointer becomes null if the parent is destroyed before an asker runs, so the dialog
    // then opens without a parent instead of a dangling one.
    QPointer<QWidget> owner(parent);
    setAlbumInfoAsker([owner](AlbumInfo &info) {
        AlbumInfoDialog dialog(info, owner.data());
        dialog.exec();
    });
    setBatchRenameAsker([owner](BatchRename &rename) {
        BatchRenameDialog dialog(rename, owner.data());
        dialog.exec();
    });
}

void uninstallAlbumDialogs()
{
    // Empty functions clear the askers.
    setAlbumInfoAsker({});
    setBatchRenameAsker({});
}

} // namespace au

/*
 * Shows a ReplaceReferenceDialogState as a dialog with a read-only old path, an editable new path,
 * a playlists box, and browse and save buttons. User edits go straight into the state. Browse,
 * save and the playlists box each call the state and then copy back whatever it decided, so the
 * state may change or refuse any request. Browsing goes through a replaceable chooser that
 * defaults to runFileDialog(). installReplaceReferenceDialog() registers an asker that runs the
 * dialog modally.
 */
#include "ui/replacereferencedialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace au {

namespace {

// Opens a dialog limited to one existing file, set up from the request. It returns an empty string
// on cancel or when nothing is selected, and otherwise the first selected path.
QString runFileDialog(QWidget *parent, const ReplaceReferenceDialogState::BrowseRequest &r)
{
    QFileDialog dialog(parent, r.title, r.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(r.filters);
    dialog.selectNameFilter(r.selectedFilter);
    dialog.setDefaultSuffix(r.defaultSuffix);
    dialog.selectFile(r.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace

ReplaceReferenceDialog::ReplaceReferenceDialog(ReplaceReferenceDialogState &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_old(new QLineEdit(this)), m_new(new QLineEdit(this)),
      m_playlists(new QCheckBox(ReplaceReferenceDialogState::playlistsCaption(), this)),
      m_browse(new QPushButton(ReplaceReferenceDialogState::browseCaption(), this)),
      m_save(new QPushButton(ReplaceReferenceDialogState::saveCaption(), this))
{
    setObjectName(QStringLiteral("FrmRemplacerReference"));
    setWindowTitle(ReplaceReferenceDialogState::title());
    m_old->setObjectName(QStringLiteral("AncienNom"));
    m_old->setReadOnly(true);
    m_old->setText(state.oldPath());
    m_new->setObjectName(QStringLiteral("NouveauNom"));
    m_new->setText(state.newPath());
    m_playlists->setObjectName(QStringLiteral("ToutesPlaylists"));
    m_playlists->setChecked(state.playlistsChecked());
    m_playlists->setEnabled(state.playlistsEnabled());
    m_browse->setObjectName(QStringLiteral("Parcourir"));
    m_save->setObjectName(QStringLiteral("Enregistrer"));
    m_save->setDefault(true);
    auto *cancel = new QPushButton(ReplaceReferenceDialogState::cancelCaption(), this);
    cancel->setObjectName(QStringLiteral("Annuler"));

    auto *oldLabel = new QLabel(ReplaceReferenceDialogState::oldLabel(), this);
    oldLabel->setBuddy(m_old);
    auto *newLabel = new QLabel(ReplaceReferenceDialogState::newLabel(), this);
    newLabel->setBuddy(m_new);
    auto *grid = new QGridLayout;
    grid->addWidget(oldLabel, 0, 0);
    // The old path spans both right-hand columns, while the new path shares its row with the
    // browse button. Column 1 takes all extra width.
    grid->addWidget(m_old, 0, 1, 1, 2);
    grid->addWidget(newLabel, 1, 0);
    grid->addWidget(m_new, 1, 1);
    grid->addWidget(m_browse, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_playlists);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Height comes from the layout's hint, so only the width is fixed.
    resize(640, sizeHint().height());

    // The default chooser is set here; setFileChooser() can replace it after construction.
    m_choose = [this](const ReplaceReferenceDialogState::BrowseRequest &r) { return runFileDialog(this, r); };
    connect(m_new, &QLineEdit::textEdited, this, [this](const QString &text) { m_state.setNewPath(text); });
    // clicked, unlike toggled, fires only for user clicks, so the setChecked below does not
    // re-enter. The state may refuse the change, and re-reading it makes the box show the state's
    // answer.
    connect(m_playlists, &QCheckBox::clicked, this, [this](bool on) {
        m_state.setPlaylists(on);
        m_playlists->setChecked(m_state.playlistsChecked());
    });
    connect(m_browse, &QPushButton::clicked, this, &ReplaceReferenceDialog::browse);
    connect(m_save, &QPushButton::clicked, this, &ReplaceReferenceDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The chooser's answer, empty on cancel, goes to browsed(). The field is refreshed only when that
// returns true, and from the state's newPath, which may differ from the chosen file.
void ReplaceReferenceDialog::browse()
{
    if (m_state.browsed(m_choose(m_state.browseRequest())))
        m_new->setText(m_state.newPath());
}

// On a refused save the dialog stays open, with the new name focused and selected for retyping.
void ReplaceReferenceDialog::save()
{
    if (m_state.save()) {
        accept();
        return;
    }
    m_new->setFocus();
    m_new->selectAll();
}

// Same parent rule as the other askers: no parent when the owner is gone or hidden.
void installReplaceReferenceDialog(QWidget *parent)
{
    QPointer<QWidget> owner(parent);
    setReplaceReferenceAsker([owner](ReplaceReferenceDialogState &state) {
        ReplaceReferenceDialog dialog(state, owner && owner->isVisible() ? owner.data() : nullptr);
        dialog.exec();
    });
}

void uninstallReplaceReferenceDialog() { setReplaceReferenceAsker({}); }

} // namespace au

/*
 * Builds the three rename dialogs as views over controllers held by reference, so each controller
 * must outlive its dialog. Each constructor copies the controller's texts, check states and
 * enabled flags into widgets, then connects widget signals back to controller setters. A sync()
 * step reads the status text and button states back out, so every decision stays with the
 * controller. installRenameDialogs() registers askers that build a dialog on the stack and run it
 * modally each time a command asks, and uninstallRenameDialogs() replaces them with empty ones.
 */
#include "ui/renamedialog.h"
#include "base/text.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace au {

namespace {
// Foreground of both columns on rows the batch excludes; those rows also get no check box.
const QColor kExcludedColour(160, 40, 40);
}

// ---- Batch rename ----

RenameBatchDialog::RenameBatchDialog(RenameBatch &batch, QWidget *parent)
    : QDialog(parent), m_batch(batch), m_list(new QTreeWidget(this)), m_status(new QLabel(this)),
      m_progress(new QLabel(this)), m_playlists(new QCheckBox(RenameBatch::playlistCaption(), this)),
      m_rename(new QPushButton(RenameBatch::renameCaption(), this))
{
    setObjectName(QStringLiteral("RenFMLot_FRM"));
    // Plain text so file names are shown literally and never read as rich text.
    m_status->setTextFormat(Qt::PlainText);
    m_progress->setTextFormat(Qt::PlainText);
    setWindowTitle(batch.caption());
    m_list->setObjectName(QStringLiteral("LV_RenFMLot"));
    m_list->setHeaderLabels({RenameBatch::sourceHeader(), RenameBatch::targetHeader()});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (int row = 0; row < batch.rowCount(); ++row) {
        // Rows are added as flat top-level items in batch order, so a row's top-level index is its
        // batch index.
        auto *item = new QTreeWidgetItem(m_list, {batch.sourceText(row), batch.targetText(row)});
        item->setIcon(0, fileIcon);
        // Dropping the checkable flag alone would still draw an indicator while CheckStateRole
        // holds a value, so that role is cleared to an empty QVariant as well.
        if (batch.excluded(row)) {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setData(0, Qt::CheckStateRole, QVariant());
            for (int c = 0; c < 2; ++c)
                item->setForeground(c, kExcludedColour);
        } else {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, batch.checked(row) ? Qt::Checked : Qt::Unchecked);
        }
        item->setToolTip(1, plainToolTip(batch.entry(row).target));
    }
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->setColumnWidth(0, 330);
    m_playlists->setObjectName(QStringLiteral("ChkPlaylist"));
    // Checked and enabled both follow playlists(): a batch that starts with playlists off shows an
    // unticked box that cannot be turned on.
    m_playlists->setChecked(batch.playlists());
    m_playlists->setEnabled(batch.playlists());
    m_rename->setObjectName(QStringLiteral("RenommerTous"));
    auto *cancel = new QPushButton(RenameBatch::cancelCaption(), this);
    cancel->setObjectName(QStringLiteral("Annuler"));
    m_progress->hide();
    m_progress->setObjectName(QStringLiteral("Progression"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status);
    buttons->addStretch(1);
    buttons->addWidget(m_rename);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_playlists);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    resize(760, 420);

    // Connected only after the rows are filled, so the initial setCheckState calls do not echo
    // back into the batch. itemChanged fires for any change to an item, and only column 0 carries
    // the check.
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column != 0)
            return;
        m_batch.setChecked(m_list->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
        sync();
    });
    connect(m_playlists, &QCheckBox::toggled, this, [this](bool on) { m_batch.setPlaylists(on); });
    connect(m_rename, &QPushButton::clicked, this, &RenameBatchDialog::renameAll);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs once so the status line and the rename button match the initial checks.
    sync();
    // A zero-delay timer defers the message until exec() runs the event loop, after the
    // constructor has returned.
    if (!batch.anyRenamable())
        QTimer::singleShot(0, this, [this] { m_batch.showNothingRenamable(); });
}

void RenameBatchDialog::sync()
{
    m_status->setText(m_batch.statusText());
    m_rename->setEnabled(m_batch.renameEnabled());
}

// Swaps the status line and playlist box for the progress line during the run. If the batch
// reports it ran, the dialog accepts; otherwise the widgets are restored and sync() decides again
// whether renaming is enabled.
void RenameBatchDialog::renameAll()
{
    m_status->hide();
    m_playlists->hide();
    m_progress->show();
    // Stays off for the whole run; only sync() re-enables it, and only when the dialog is not
    // accepted.
    m_rename->setEnabled(false);
    const bool ran = m_batch.renameAll([this](int index, int count, const QString &file) {
        // For the third of twelve files this shows "3/12  " followed by the file name as
        // visibleControls() renders it.
        m_progress->setText(QString::number(index) + u'/' + QString::number(count) + QStringLiteral("  ") + visibleControls(file));
        // repaint() paints at once, and processEvents with user input excluded lets painting
        // proceed without clicks or keys reaching the dialog mid-rename.
        m_progress->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (ran) {
        accept();
        return;
    }
    m_progress->hide();
    m_status->show();
    m_playlists->show();
    sync();
}

// ---- One file ----

SingleRenameDialog::SingleRenameDialog(SingleRename &rename, QWidget *parent)
    : QDialog(parent), m_rename(rename), m_title(new QLineEdit(rename.titleField(), this)),
      m_artist(new QLineEdit(rename.artistField(), this)), m_album(new QLineEdit(rename.albumField(), this)),
      m_preview(new QLabel(visibleControls(rename.preview()), this)), m_playlists(new QCheckBox(SingleRename::playlistCaption(), this)),
      m_save(new QPushButton(SingleRename::saveCaption(), this))
{
    setObjectName(QStringLiteral("RenFichierSon"));
    setWindowTitle(SingleRename::title());
    m_title->setObjectName(QStringLiteral("Titre"));
    m_artist->setObjectName(QStringLiteral("Artiste"));
    m_album->setObjectName(QStringLiteral("Album"));
    // Artist and album may be disabled by the controller, but takeFields() still copies their
    // text.
    m_artist->setEnabled(rename.artistEnabled());
    m_album->setEnabled(rename.albumEnabled());
    m_preview->setObjectName(QStringLiteral("NouveauNom"));
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setWordWrap(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_playlists->setChecked(rename.playlists());
    m_playlists->setEnabled(rename.playlistsEnabled());
    m_save->setObjectName(QStringLiteral("Enregistrer"));
    m_save->setDefault(true);
    auto *cancel = new QPushButton(SingleRename::cancelCaption(), this);
    cancel->setObjectName(QStringLiteral("Annuler"));

    auto *old = new QLabel(visibleControls(rename.oldPath()), this);
    old->setTextFormat(Qt::PlainText);
    old->setWordWrap(true);
    old->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *form = new QFormLayout;
    form->addRow(SingleRename::titleLabel(), m_title);
    form->addRow(SingleRename::artistLabel(), m_artist);
    form->addRow(SingleRename::albumLabel(), m_album);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_playlists, 1);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(old);
    layout->addLayout(form);
    layout->addWidget(m_preview);
    layout->addLayout(buttons);
    resize(560, 230);

    // textEdited fires only for user edits, not for setText. Focus-in events, caught by the
    // filter, also push the fields, so the preview is refreshed whenever a field is entered or
    // typed in.
    for (QLineEdit *f : {m_title, m_artist, m_album}) {
        f->installEventFilter(this);
        connect(f, &QLineEdit::textEdited, this, &SingleRenameDialog::takeFields);
    }
    connect(m_playlists, &QCheckBox::toggled, this, [this](bool on) { m_rename.setPlaylists(on); });
    // Fields are taken first so the last typed text reaches save(). The dialog closes only when
    // save() returns true; otherwise it stays open.
    connect(m_save, &QPushButton::clicked, this, [this] {
        takeFields();
        if (m_rename.save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Observes focus-in without consuming it; the event still goes through the base filter.
bool SingleRenameDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        takeFields();
    return QDialog::eventFilter(watched, event);
}

// Copies all three fields at once, then asks the controller to recompute the preview and shows it
// through visibleControls().
void SingleRenameDialog::takeFields()
{
    m_rename.setTitleField(m_title->text());
    m_rename.setArtistField(m_artist->text());
    m_rename.setAlbumField(m_album->text());
    m_rename.refreshPreview();
    m_preview->setText(visibleControls(m_rename.preview()));
}

// ---- Pictures ----

PictureFollowUpDialog::PictureFollowUpDialog(PictureFollowUp &followUp, QWidget *parent)
    : QDialog(parent), m_followUp(followUp), m_list(new QListWidget(this)), m_picture(new QLabel(this)),
      m_status(new QLabel(this)), m_never(new QCheckBox(PictureFollowUp::neverAgainCaption(), this)),
      m_ok(new QPushButton(PictureFollowUp::okCaption(), this))
{
    setObjectName(QStringLiteral("RenFichierImg_FRM"));
    m_status->setTextFormat(Qt::PlainText);
    setWindowTitle(PictureFollowUp::title());
    auto *text = new QLabel(PictureFollowUp::explanation(), this);
    text->setWordWrap(true);
    auto *header = new QLabel(PictureFollowUp::columnHeader(), this);
    m_list->setObjectName(QStringLiteral("LV1"));
    for (int row = 0; row < followUp.rowCount(); ++row) {
        auto *item = new QListWidgetItem(followUp.rowText(row), m_list);
        // Each item also carries the controller's row key under Qt::UserRole.
        item->setData(Qt::UserRole, followUp.rowKey(row));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(followUp.checked(row) ? Qt::Checked : Qt::Unchecked);
    }
    m_picture->setObjectName(QStringLiteral("Apercu"));
    m_picture->setFixedSize(160, 160);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_never->setObjectName(QStringLiteral("NePlusAfficher"));
    m_ok->setObjectName(QStringLiteral("OK"));
    auto *cancel = new QPushButton(PictureFollowUp::cancelCaption(), this);
    cancel->setObjectName(QStringLiteral("Annuler"));

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(header);
    left->addWidget(m_list, 1);
    middle->addLayout(left, 1);
    middle->addWidget(m_picture);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(middle, 1);
    layout->addWidget(m_status);
    layout->addWidget(m_never);
    layout->addLayout(buttons);
    resize(600, 420);

    // The list row is passed as the controller's row index, since items were added in controller
    // order.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_followUp.setChecked(m_list->row(item), item->checkState() == Qt::Checked);
        sync();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_followUp.select(row);
        sync();
    });
    connect(m_never, &QCheckBox::toggled, this, [this](bool on) {
        m_followUp.setNeverAgain(on);
        sync();
    });
    // OK always closes the dialog after ok(); whether OK is clickable at all is decided in sync()
    // by okEnabled().
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_followUp.ok();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Selected only after the connections exist, so select(0) reaches the controller and the first
    // picture loads. The following sync() also covers an empty list.
    if (followUp.rowCount() > 0)
        m_list->setCurrentRow(0);
    sync();
}

// The selected offer's picture is read from disk again on every sync, with EXIF-style orientation
// applied. A failed read or no selection gives a null pixmap, which clears the label. Otherwise
// the picture is scaled to fit 160×160 with its aspect kept, so an 800×600 image becomes 160×120.
void PictureFollowUpDialog::sync()
{
    m_status->setText(m_followUp.statusText());
    m_ok->setEnabled(m_followUp.okEnabled());
    const int row = m_followUp.selected();
    QPixmap picture;
    if (row >= 0) {
        QImageReader reader(m_followUp.offer(row).oldPath);
        reader.setAutoTransform(true);
        picture = QPixmap::fromImage(reader.read());
    }
    if (picture.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(picture.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void installRenameDialogs(QWidget *parent)
{
    // QPointer becomes null if the parent is destroyed, and a hidden parent is passed as nullptr.
    // Either way the dialog opens without a parent.
    QPointer<QWidget> owner(parent);
    const auto over = [owner]() -> QWidget * { return owner && owner->isVisible() ? owner.data() : nullptr; };
    // Each asker returns only after its dialog closes. The outcome stays in the controller, since
    // exec()'s result is ignored.
    setRenameBatchAsker([over](RenameBatch &batch) {
        RenameBatchDialog dialog(batch, over());
        dialog.exec();
    });
    setSingleRenameAsker([over](SingleRename &rename) {
        SingleRenameDialog dialog(rename, over());
        dialog.exec();
    });
    setPictureFollowUpAsker([over](PictureFollowUp &followUp) {
        PictureFollowUpDialog dialog(followUp, over());
        dialog.exec();
    });
}

void uninstallRenameDialogs()
{
    setRenameBatchAsker({});
    setSingleRenameAsker({});
    setPictureFollowUpAsker({});
}

} // namespace au

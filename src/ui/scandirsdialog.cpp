/*
 * Shows a ScanDirsReview: the candidate directories on the left, the files of the current one on
 * the right, and buttons that add it or all of them. The review holds all the state; the dialog
 * forwards each choice to it (select, addShown, addAll, cancel) and then redraws from it.
 * fillCandidates rebuilds the list and restores the review's current row; showCurrent refreshes
 * the path box, the add buttons and the file list. Fermer keeps the additions, while Annuler and
 * the window's close undo them through the review.
 */
#include "ui/scandirsdialog.h"

#include "base/product.h"
#include "config/configuration.h"
#include "library/medialine.h"
#include "library/medialist.h"
#include "library/scandirs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace au {

namespace {
// Converts the column widths, which are given in twips, to pixels at 15 twips per pixel.
constexpr int twipsPerPixel = 15;
}

ScanDirsDialog::ScanDirsDialog(ScanDirsReview &review, QWidget *parent)
    : QDialog(parent), m_review(review), m_files(std::make_unique<MediaList>())
{
    setObjectName(QStringLiteral("FrmScanRep"));
    setWindowTitle(QStringLiteral("Scanner les répertoires"));
    setModal(true);

    m_shown = new QLineEdit(this);
    m_shown->setObjectName(QStringLiteral("ShownDirectory"));
    m_shown->setReadOnly(true);

    m_candidates = new QListWidget(this);
    m_candidates->setObjectName(QStringLiteral("Candidates"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("CandidateCount"));

    // The list has two columns: the title, and a file-name column of zero width that the view
    // hides.
    m_files->setColumns({ColumnDef{ListColumn::Title, columnTitle(ListColumn::Title), 1215},
                         ColumnDef{ListColumn::FileName, columnTitle(ListColumn::FileName), 0}});
    m_fileView = new QTreeView(this);
    m_fileView->setObjectName(QStringLiteral("AssociatedFiles"));
    m_fileView->setRootIsDecorated(false);
    m_fileView->setModel(m_files.get());
    // 1215 twips / 15 = 81 pixels, and times 3 this gives 243 pixels for the title column.
    m_fileView->setColumnWidth(0, 1215 / twipsPerPixel * 3);
    m_fileView->setColumnHidden(1, true);
    m_fileView->header()->setStretchLastSection(true);
    // The lines keep the media file list's colours: its background too, so they read the same.
    const QColor back = listColour(quint32(config().number(u"LV_ColorB")));
    // An invalid colour from the setting leaves the view's own background in place.
    if (back.isValid()) {
        QPalette palette = m_fileView->palette();
        palette.setColor(QPalette::Base, back);
        m_fileView->setPalette(palette);
    }
    m_filesCount = new QLabel(this);
    m_filesCount->setObjectName(QStringLiteral("FileCount"));

    m_add = new QPushButton(QStringLiteral("A&dditionner"), this);
    m_addAll = new QPushButton(QStringLiteral("Additionner &tous"), this);
    auto *close = new QPushButton(QStringLiteral("&Fermer"), this);
    auto *cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    m_add->setObjectName(QStringLiteral("Add"));
    m_addAll->setObjectName(QStringLiteral("AddAll"));
    close->setObjectName(QStringLiteral("Close"));
    cancel->setObjectName(QStringLiteral("Cancel"));

    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Répertoires scannés :"), this));
    left->addWidget(m_candidates, 1);
    left->addWidget(m_count);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Fichiers associées :"), this));
    right->addWidget(m_fileView, 1);
    right->addWidget(m_filesCount);
    lists->addLayout(left, 1);
    lists->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_addAll);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_shown);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(760, 420);

    // Refilling the list fires this signal: clear sends row -1 and setCurrentRow sends the
    // restored row. m_filling stops these from going back to the review as if the user had chosen
    // them.
    connect(m_candidates, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling || row < 0)
            return;
        m_review.select(row);
        showCurrent();
    });
    // Adding changes the set of candidates, so the whole list is rebuilt rather than only the
    // current file list.
    connect(m_add, &QPushButton::clicked, this, [this] {
        m_review.addShown();
        fillCandidates();
    });
    connect(m_addAll, &QPushButton::clicked, this, [this] {
        m_review.addAll();
        fillCandidates();
    });
    // Fermer accepts and keeps the additions made so far. Annuler goes through reject so that the
    // review takes them back.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ScanDirsDialog::reject);
    fillCandidates();
}

// The destructor is defined here, where MediaList is a complete type, so the unique_ptr can delete
// it.
ScanDirsDialog::~ScanDirsDialog() = default;

void ScanDirsDialog::fillCandidates()
{
    m_filling = true;
    m_candidates->clear();
    m_candidates->addItems(m_review.candidates());
    // With no current candidate, the list is left without a selected row.
    if (m_review.current() >= 0)
        m_candidates->setCurrentRow(m_review.current());
    m_filling = false;
    m_count->setText(m_review.countText());
    showCurrent();
}

void ScanDirsDialog::showCurrent()
{
    m_files->clear();
    m_shown->setText(m_review.shownDirectory());
    // Both add buttons follow canAdd. With nothing to add, the file list stays cleared and the
    // review supplies the count text.
    const bool any = m_review.canAdd();
    m_add->setEnabled(any);
    m_addAll->setEnabled(any);
    if (!any) {
        m_filesCount->setText(m_review.filesCountText());
        return;
    }
    const QStringList files = m_review.filesOfShown();
    m_files->beginBatch();
    for (const QString &f : files)
        m_files->addLine(f, 0, true);
    m_files->endBatch();
    // For example, three files give "3 objet(s)".
    m_filesCount->setText(QString::number(files.size()) + QStringLiteral(" objet(s)"));
}

void ScanDirsDialog::reject()
{
    // The review is told first, and then the base class closes the dialog with Rejected.
    m_review.cancel();
    QDialog::reject();
}

} // namespace au

/*
 * Lists the model's resume records in a multi-selection tree and acts on the selection through the
 * model. fill() rebuilds one row per model item in order, so a row number is also an index into
 * items(). Removing refills the list because indices shift. sync() enables Remove for any
 * selection and Play only when the topmost selected row can play. The optional play and showInfo
 * callbacks are checked before use.
 */
#include "ui/resumedialog.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace au {

namespace {

// Column widths come in twips; at 15 per pixel, 1500 twips gives 100 pixels.
constexpr int kTwipsPerPixel = 15;

} // namespace

ResumeDialog::ResumeDialog(ResumeDialogModel &model, QWidget *parent) : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("FrmRSM"));
    setWindowTitle(QStringLiteral("Reprise lecture"));
    setModal(true);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListeRSM"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels(ResumeDialogModel::columnTitles());
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    const std::vector<int> twips = ResumeDialogModel::columnTwips();
    for (size_t i = 0; i < twips.size(); ++i)
        // Never narrower than the column's title ("Position" was cut to "Positior").
        m_list->setColumnWidth(int(i), std::max(twips[i] / kTwipsPerPixel, m_list->header()->sectionSizeHint(int(i))));
    // The last column of columnTwips() is kept in the model but hidden from view.
    m_list->setColumnHidden(int(twips.size()) - 1, true);

    m_remove = new QPushButton(QStringLiteral("&Supprimer"), this);
    m_play = new QPushButton(QStringLiteral("&Jouer"), this);
    m_ok = new QPushButton(QStringLiteral("O&K"), this);
    auto *cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    m_ok->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_remove);
    buttons->addWidget(m_play);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(560, 320);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &ResumeDialog::sync);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_model.remove(selectedRows());
        fill();
    });
    connect(m_play, &QPushButton::clicked, this, [this] {
        const std::vector<int> rows = selectedRows();
        if (!rows.empty() && m_model.canPlay(rows.front()) && m_model.play)
            m_model.play(m_model.items()[size_t(rows.front())].record.path);
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_model.accept())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (selectedRows().empty())
            return;
        QMenu menu(this);
        QAction *info = menu.addAction(QStringLiteral("&Info fichiers..."));
        if (menu.exec(m_list->viewport()->mapToGlobal(at)) == info && m_model.showInfo) {
            QStringList paths;
            for (int row : selectedRows())
                paths << m_model.items()[size_t(row)].record.path;
            m_model.showInfo(paths);
        }
    });
    fill();
}

void ResumeDialog::fill()
{
    m_list->clear();
    for (int row = 0; row < int(m_model.items().size()); ++row) {
        auto *item = new QTreeWidgetItem(m_list, m_model.rowTexts(row));
        // Columns 1 to 4 are right-aligned; column 0 keeps the default alignment.
        for (int c = 1; c < 5; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // Rows whose file is missing are painted red across every column.
        if (!m_model.items()[size_t(row)].exists)
            for (int c = 0; c < m_list->columnCount(); ++c)
                item->setForeground(c, QBrush(Qt::red));
    }
    if (QTreeWidgetItem *first = m_list->topLevelItem(0))
        m_list->setCurrentItem(first);
    sync();
}

// Rows come out in ascending order, so front() is the topmost selected row, not the one clicked
// first.
std::vector<int> ResumeDialog::selectedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        if (m_list->topLevelItem(row)->isSelected())
            rows.push_back(row);
    return rows;
}

void ResumeDialog::sync()
{
    const std::vector<int> rows = selectedRows();
    m_remove->setEnabled(!rows.empty());
    // An empty model, or an empty selection after a removal, leaves both buttons disabled.
    m_play->setEnabled(!rows.empty() && m_model.canPlay(rows.front()));
}

void installResumeDialog(QWidget *parent)
{
    // A destroyed or hidden parent gives a dialog with no parent.
    setResumeDialogAsker([guard = QPointer<QWidget>(parent)](ResumeDialogModel &model) {
        ResumeDialog dialog(model, guard && guard->isVisible() ? guard.data() : nullptr);
        // Modal to the main window only: the external window "&Jouer" opens can be used meanwhile.
        dialog.setWindowModality(Qt::WindowModal);
        dialog.exec();
    });
}

void uninstallResumeDialog() { setResumeDialogAsker({}); }

} // namespace au

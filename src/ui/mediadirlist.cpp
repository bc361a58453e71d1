/*
 * Shows the rows of a MediaDirPicker in a two-column tree, with a count label and add and remove
 * buttons. It draws from its own picker until usePicker points it at another one, which must then
 * outlive its use here. Every edit goes through the picker: the buttons ask it to choose or remove
 * rows. Only when the picker reports a change does the widget redraw and emit changed. redraw
 * rebuilds all rows from the picker each time.
 */
#include "ui/mediadirlist.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace au {

MediaDirListWidget::MediaDirListWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mediaDirList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("mediaDirRows"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QStringLiteral("Répertoire"), QStringLiteral("Nom court")});
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list);
    auto *row = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("mediaDirCount"));
    m_add = new QPushButton(QStringLiteral("&Ajouter..."), this);
    m_add->setObjectName(QStringLiteral("mediaDirAdd"));
    m_remove = new QPushButton(QStringLiteral("&Retirer"), this);
    m_remove->setObjectName(QStringLiteral("mediaDirRemove"));
    row->addWidget(m_count);
    row->addStretch();
    row->addWidget(m_add);
    row->addWidget(m_remove);
    layout->addLayout(row);
    connect(m_add, &QPushButton::clicked, this, &MediaDirListWidget::addClicked);
    connect(m_remove, &QPushButton::clicked, this, &MediaDirListWidget::removeClicked);
    // Draws the still-empty own picker so the count label has its text from the start.
    redraw();
}

void MediaDirListWidget::usePicker(MediaDirPicker &picker)
{
    m_picker = &picker;
    redraw();
}

void MediaDirListWidget::load(const QStringList &dirs)
{
    // Loads into whichever picker is current, which may be a controller's picker set by usePicker.
    m_picker->load(dirs);
    redraw();
}

void MediaDirListWidget::setEditable(bool on)
{
    m_add->setEnabled(on);
    m_remove->setEnabled(on);
}

void MediaDirListWidget::redraw()
{
    // Rebuilds every item in the picker's row order. removeClicked relies on that order when it
    // turns selected items into picker row numbers.
    m_list->clear();
    for (const MediaDirRow &r : m_picker->rows()) {
        auto *item = new QTreeWidgetItem(m_list, {r.dir, r.label});
        // A directory the picker reports as missing is drawn red in both the directory and
        // short-name columns.
        if (MediaDirPicker::missing(r.dir))
            for (int c = 0; c < 2; ++c)
                item->setForeground(c, Qt::red);
    }
    m_list->resizeColumnToContents(0);
    m_count->setText(m_picker->countText());
}

void MediaDirListWidget::addClicked()
{
    // Only a row actually added refreshes the list and signals; any other result of the chooser
    // leaves the list and listeners alone.
    if (m_picker->choose(m_start) == MediaDirPicker::AddResult::Added) {
        redraw();
        Q_EMIT changed();
    }
}

void MediaDirListWidget::removeClicked()
{
    // Rows are passed in the order of the selection, not sorted. An empty selection still reaches
    // removeRows, whose result decides whether anything is redrawn.
    QList<int> rows;
    for (QTreeWidgetItem *item : m_list->selectedItems())
        rows << m_list->indexOfTopLevelItem(item);
    if (m_picker->removeRows(rows)) {
        redraw();
        Q_EMIT changed();
    }
}

} // namespace au

/*
 * Shows two playlists side by side over a shared PlaylistComparison state. Each button calls one
 * operation on the state and then redraws from it: refresh fills both lists, and applyButtons
 * enables controls from the state's Buttons. Compare passes a callback that the state calls with
 * progress text; the callback updates the buttons and the progress label during the run. While the
 * state reports running, the window's close button, Escape and both choose buttons do nothing, and
 * Cancel goes straight to the state. A header click sorts its own side through the state.
 */
#include "ui/playlistcomparedialog.h"

#include "config/configuration.h"
#include "library/medialist.h"
#include "ui/medialistview.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace au {

PlaylistCompareDialog::PlaylistCompareDialog(PlaylistComparison &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setWindowTitle(PlaylistComparison::title());
    resize(1000, 600);
    auto *layout = new QVBoxLayout(this);
    auto *sides = new QGridLayout;
    // Side 0 is the left column and side 1 the right; every per-side array holds these two
    // entries.
    for (int i = 0; i < 2; ++i) {
        auto *pathRow = new QHBoxLayout;
        m_path[i] = new QLineEdit(this);
        m_path[i]->setReadOnly(true);
        m_choose[i] = new QPushButton(QStringLiteral("..."), this);
        m_choose[i]->setToolTip(QStringLiteral("Choisir une playlist"));
        pathRow->addWidget(m_path[i], 1);
        pathRow->addWidget(m_choose[i]);
        sides->addLayout(pathRow, 0, i);
        m_list[i] = new QTreeWidget(this);
        m_list[i]->setRootIsDecorated(false);
        m_list[i]->setHeaderLabels({QStringLiteral("Nom du fichier"), QStringLiteral("Nom complet du fichier")});
        m_list[i]->header()->resizeSection(0, twipsToPixels(4455));
        m_list[i]->header()->setSectionsClickable(true);
        m_list[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        sides->addWidget(m_list[i], 1, i);
        m_count[i] = new QLabel(this);
        m_count[i]->setTextFormat(Qt::PlainText);
        sides->addWidget(m_count[i], 2, i);
        // i is captured by value, so each button keeps its own side.
        connect(m_choose[i], &QPushButton::clicked, this, [this, i] {
            m_state.choose(i);
            refresh();
        });
        connect(m_list[i]->header(), &QHeaderView::sectionClicked, this, [this, i](int column) { sortBy(i, column); });
    }
    layout->addLayout(sides, 1);
    m_progress = new QLabel(this);
    m_progress->setTextFormat(Qt::PlainText);
    layout->addWidget(m_progress);

    auto *buttons = new QHBoxLayout;
    m_exchange = new QPushButton(QStringLiteral("&Permuter"), this);
    m_onlyChanges = new QPushButton(QStringLiteral("&N'afficher que les changements"), this);
    m_toList = new QPushButton(QStringLiteral("&Affiche dans liste des fichiers média"), this);
    m_cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    m_compare = new QPushButton(QStringLiteral("&Comparer"), this);
    m_close = new QPushButton(QStringLiteral("&Fermer"), this);
    for (QPushButton *b : {m_exchange, m_onlyChanges, m_toList})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton *b : {m_cancel, m_compare, m_close}) {
        // These three never become the dialog's default button, so Enter does not start, cancel or
        // close a comparison.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(m_exchange, &QPushButton::clicked, this, [this] {
        m_state.exchange();
        refresh();
    });
    connect(m_compare, &QPushButton::clicked, this, [this] {
        // The state may call this callback repeatedly during the comparison; it updates only the
        // buttons and the progress text, and the lists are refilled once compare returns.
        m_state.compare([this](const QString &text) {
            applyButtons();
            m_progress->setText(text);
        });
        refresh();
    });
    // Cancel only signals the state and redraws nothing here.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_state.cancel(); });
    connect(m_onlyChanges, &QPushButton::clicked, this, [this] {
        m_state.keepOnlyChanges();
        refresh();
    });
    connect(m_toList, &QPushButton::clicked, this, [this] {
        // showInList is an optional callback; when it is unset the button does nothing.
        if (m_state.showInList)
            m_state.showInList(m_state.markedLines());
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

void PlaylistCompareDialog::fill(int i)
{
    const PlaylistComparison::Side &side = m_state.side(i);
    QTreeWidget *list = m_list[i];
    list->clear();
    // A marked row is coloured in both of its columns.
    const QBrush mark(listColour(PlaylistComparison::markColour()));
    QList<QTreeWidgetItem *> items;
    items.reserve(side.rows.size());
    for (const PlaylistComparison::Row &r : side.rows) {
        auto *item = new QTreeWidgetItem({r.name, r.line});
        if (r.marked)
            for (int c = 0; c < 2; ++c)
                item->setForeground(c, mark);
        items.append(item);
    }
    // All rows are added in one call instead of one at a time.
    list->addTopLevelItems(items);
    // Columns fit their contents only when the list's auto-width option is on.
    if (config().flag(u"LV_Col_AutoWidht"))
        for (int c = 0; c < 2; ++c)
            list->resizeColumnToContents(c);
    m_path[i]->setText(side.path);
    m_count[i]->setText(side.countLabel);
}

void PlaylistCompareDialog::refresh()
{
    fill(0);
    fill(1);
    applyButtons();
}

void PlaylistCompareDialog::applyButtons()
{
    const PlaylistComparison::Buttons b = m_state.buttons();
    m_exchange->setEnabled(b.exchange);
    m_onlyChanges->setEnabled(b.onlyChanges);
    m_toList->setEnabled(b.toList);
    m_cancel->setEnabled(b.cancel);
    m_compare->setEnabled(b.compare);
    // Close stays disabled while Cancel is enabled, that is, while a comparison can still be
    // cancelled.
    m_close->setEnabled(b.close && !b.cancel);
    for (QPushButton *c : m_choose)
        c->setEnabled(!m_state.running());
}

void PlaylistCompareDialog::sortBy(int i, int column)
{
    // Clicking the same column again flips the order, and a different column starts ascending:
    // clicking column 1 twice gives ascending, then descending.
    m_ascending[i] = m_sortColumn[i] == column ? !m_ascending[i] : true;
    m_sortColumn[i] = column;
    // The side is refilled only when the state reports that it sorted.
    if (m_state.sort(i, column, m_ascending[i]))
        fill(i);
}

void PlaylistCompareDialog::closeEvent(QCloseEvent *event)
{
    if (m_state.running()) {
        event->ignore(); // "&Fermer" waits for the end or "Annu&ler"
        return;
    }
    QDialog::closeEvent(event);
}

void PlaylistCompareDialog::reject()
{
    // Escape is ignored during a comparison, like the close button in closeEvent.
    if (m_state.running())
        return;
    QDialog::reject();
}

} // namespace au

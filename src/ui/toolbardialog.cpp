/*
 * Lets the user edit the tool bar's key list with two list widgets: the buttons that can be added
 * and the bar's buttons in order. Each item stores its key under keyRole, and keys() reads the bar
 * list back in order through sanitizeToolBar. Adding or removing an ordinary key moves the item
 * itself between the lists, so each key sits in only one of them. A separator is copied fresh when
 * added and deleted when removed, so the available list always keeps exactly one.
 */
#include "ui/toolbardialog.h"

#include "app/commands.h"
#include "ui/toolbar.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace au {

namespace {
constexpr int keyRole = Qt::UserRole;
// Every separator item the dialog creates carries this key, and keys() hands it to sanitizeToolBar
// as it stands.
const QString newSeparator = QStringLiteral("SEP");

QListWidgetItem *itemFor(const QString &key)
{
    // Text and icon are found as the tool bar finds them, including the fallback to the "not in
    // tool bar" image.
    auto *item = new QListWidgetItem(tool::description(key));
    item->setData(keyRole, key);
    const ToolImage *img = findToolImage(key);
    if (!img)
        img = findToolImage(tool::notInToolBarPrefix + key);
    if (img)
        item->setIcon(ToolBarView::imageIcon(img->image));
    return item;
}
} // namespace

ToolBarDialog::ToolBarDialog(const QStringList &current, QWidget *parent)
    : QDialog(parent), m_available(new QListWidget(this)), m_current(new QListWidget(this))
{
    setObjectName(QStringLiteral("PersonnaliserBarreOutils"));
    setWindowTitle(QStringLiteral("Personnaliser la barre d'outils"));
    m_available->setObjectName(QStringLiteral("LstDisponibles"));
    m_current->setObjectName(QStringLiteral("LstBarre"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Boutons &disponibles :"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Boutons de la &barre d'outils :"), this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_current, 1, 2);

    auto *middle = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral("&Ajouter ->"), this);
    auto *remove = new QPushButton(QStringLiteral("<- &Retirer"), this);
    middle->addStretch(1);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch(1);
    grid->addLayout(middle, 1, 1);

    auto *side = new QVBoxLayout;
    auto *up = new QPushButton(QStringLiteral("&Monter"), this);
    auto *down = new QPushButton(QStringLiteral("D&escendre"), this);
    auto *reset = new QPushButton(QStringLiteral("Ré&initialiser"), this);
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch(1);
    side->addWidget(reset);
    grid->addLayout(side, 1, 3);

    auto *box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("Annu&ler"), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);

    connect(add, &QPushButton::clicked, this, &ToolBarDialog::addSelected);
    connect(remove, &QPushButton::clicked, this, &ToolBarDialog::removeSelected);
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(reset, &QPushButton::clicked, this, &ToolBarDialog::resetToDefault);
    connect(m_available, &QListWidget::itemDoubleClicked, this, &ToolBarDialog::addSelected);
    connect(m_current, &QListWidget::itemDoubleClicked, this, &ToolBarDialog::removeSelected);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The given layout is passed through sanitizeToolBar before it is shown.
    fill(sanitizeToolBar(current));
}

void ToolBarDialog::fill(const QStringList &current)
{
    m_available->clear();
    m_current->clear();
    // A separator can always be added again.
    m_available->addItem(itemFor(newSeparator));
    // Keys already on the bar are left out here, so no key shows in both lists.
    for (const QString &key : customizableToolKeys())
        if (!current.contains(key))
            m_available->addItem(itemFor(key));
    for (const QString &key : current)
        m_current->addItem(itemFor(key));
}

QStringList ToolBarDialog::keys() const
{
    QStringList out;
    for (int i = 0; i < m_current->count(); ++i)
        out << m_current->item(i)->data(keyRole).toString();
    return sanitizeToolBar(out);
}

void ToolBarDialog::addSelected()
{
    QListWidgetItem *item = m_available->currentItem();
    if (!item)
        return;
    const QString key = item->data(keyRole).toString();
    // The item goes after the bar's current row, or at the end when nothing is current: with rows
    // 0 to 4 and row 2 current it goes in at 3.
    const int at = m_current->currentRow() < 0 ? m_current->count() : m_current->currentRow() + 1;
    if (tool::isSeparator(key)) {
        // The available separator stays where it is; a new separator item goes onto the bar.
        m_current->insertItem(at, itemFor(newSeparator));
    } else {
        // takeItem removes the item from the available list, and the same item is inserted on the
        // bar.
        m_current->insertItem(at, m_available->takeItem(m_available->row(item)));
    }
    m_current->setCurrentRow(at);
}

void ToolBarDialog::removeSelected()
{
    const int row = m_current->currentRow();
    if (row < 0)
        return;
    QListWidgetItem *item = m_current->takeItem(row);
    // A removed separator is deleted because the available list already has its own; any other
    // item goes back to the end of the available list, not to its old place.
    if (tool::isSeparator(item->data(keyRole).toString()))
        delete item;
    else
        m_available->addItem(item);
}

void ToolBarDialog::moveSelected(int delta)
{
    const int row = m_current->currentRow();
    const int to = row + delta;
    // Moves off either end are ignored: the top row with delta -1 gives to = -1 and returns.
    if (row < 0 || to < 0 || to >= m_current->count())
        return;
    // For a step of one, the row taken out and put back in at to lands exactly one place up or
    // down.
    m_current->insertItem(to, m_current->takeItem(row));
    m_current->setCurrentRow(to);
}

// Unlike the constructor, this passes the default layout to fill() without sanitizeToolBar; keys()
// still sanitizes what the bar list holds.
void ToolBarDialog::resetToDefault() { fill(defaultToolBar()); }

} // namespace au

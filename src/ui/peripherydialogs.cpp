/*
 * Builds the tip-of-the-day dialog and the about box, and registers the three help menu actions on
 * the Princip controller. The tip dialog copies the tip list and keeps a current index. It shows
 * one tip at a time in a plain-text label and moves to the next one in a cycle. However it closes,
 * it writes the start-up checkbox back to the configuration while that box is enabled.
 * showTipOfDay reads the tips file and picks the first tip from today's date before running the
 * dialog modally; the about box is built and run modally inside one function.
 */
#include "ui/peripherydialogs.h"

#include "app/periphery.h"
#include "base/product.h"
#include "app/princip.h"
#include "config/configuration.h"
#include "config/journal.h"

#include <QFileInfo>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace au {

// An empty list keeps index 0, which shownTip turns into an empty string; otherwise the requested
// tip is clamped into range, so asking for tip 7 of 5 gives index 4.
TipOfDayDialog::TipOfDayDialog(const QStringList &tips, int first, QWidget *parent)
    : QDialog(parent), m_tips(tips), m_index(tips.isEmpty() ? 0 : qBound(0, first, int(tips.size()) - 1))
{
    setWindowTitle(product::title(QStringLiteral("Astuce du jour")));
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto *heading = new QLabel(QStringLiteral("<b>Le saviez-vous ?</b>"), this);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setMinimumSize(360, 90);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    auto *textColumn = new QVBoxLayout;
    textColumn->addWidget(heading);
    textColumn->addWidget(m_text, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(textColumn, 1);

    m_atStart = new QCheckBox(QStringLiteral("&Afficher une astuce à chaque démarrage"), this);
    // Checked only when the stored number is exactly 1; any other value, including a missing one
    // read as something else, leaves it unchecked.
    m_atStart->setChecked(config().number(u"Start_User_TipOfDay") == 1);
    // Enabled only under the SafeConfig flag, and done() reuses this enabled state to decide
    // whether the box is written back at all.
    m_atStart->setEnabled(config().flag(u"SafeConfig"));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *next = buttons->addButton(QStringLiteral("Astuce &suivante"), QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(QStringLiteral("&Fermer"), QDialogButtonBox::AcceptRole);
    // With a single tip, "suivante" would show the same text again, so it is disabled.
    next->setEnabled(m_tips.size() > 1);
    close->setDefault(true);
    // Only "&Fermer" has the accept role; the next button has the action role, so clicking it
    // changes the tip without closing the dialog.
    connect(next, &QPushButton::clicked, this, &TipOfDayDialog::showNext);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_atStart);
    layout->addWidget(buttons);
    m_text->setText(shownTip());
}

// QStringList::value returns an empty string for an index outside the list, so an empty tip list
// shows nothing rather than failing.
QString TipOfDayDialog::shownTip() const { return m_tips.value(m_index); }

void TipOfDayDialog::showNext()
{
    if (m_tips.isEmpty())
        return;
    // Wraps around: with 3 tips, index 2 goes back to 0.
    m_index = (m_index + 1) % int(m_tips.size());
    m_text->setText(shownTip());
}

// Every way of ending the dialog passes through done(), including Escape and the window's close
// button, so the choice is saved however the user leaves.
void TipOfDayDialog::done(int result)
{
    // A disabled box never overwrites the stored value; an enabled one stores 1 or 0.
    if (m_atStart->isEnabled())
        config().set(u"Start_User_TipOfDay", m_atStart->isChecked() ? 1 : 0);
    QDialog::done(result);
}

void showTipOfDay(QWidget *parent)
{
    const QStringList tips = readTips(tipOfDayFile());
    // A file with no tips shows no dialog at all.
    if (tips.isEmpty())
        return;
    // The date-based start index is clamped again by the constructor, so any value it returns is
    // usable.
    TipOfDayDialog d(tips, tipOfDayIndex(QDate::currentDate(), int(tips.size())), parent);
    d.exec();
}

void installPeripheryActions(Princip &princip, QWidget *window)
{
    // Whether the read-me and tip files exist as regular files is checked once, when the actions
    // are installed.
    princip.setHelpFiles(QFileInfo(readMeFile()).isFile(), QFileInfo(tipOfDayFile()).isFile());
    princip.setAction(QStringLiteral("MNAideAstuce"), [window] { showTipOfDay(window); });
    princip.setAction(QStringLiteral("MNAideLisezMoi"), [] { showTextFile(readMeFile()); });
    princip.setAction(QStringLiteral("MNAideAPropos"), [window] { showAboutBox(window); });
}

void showAboutBox(QWidget *parent)
{
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("A propos de ") + product::name);
    auto *icon = new QLabel(&d);
    // The icon comes from the application's Qt resources, scaled to 64 by 64.
    icon->setPixmap(QIcon(QStringLiteral(":/auralith.svg")).pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    auto *text = new QLabel(aboutText(), &d);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setMinimumWidth(340);
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);
    auto *buttons = new QDialogButtonBox(&d);
    buttons->addButton(QStringLiteral("O&K"), QDialogButtonBox::AcceptRole)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    auto *layout = new QVBoxLayout(&d);
    layout->addLayout(top);
    layout->addWidget(buttons);
    d.exec();
}

} // namespace au

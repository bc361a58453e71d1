/*
 * Shows the collection statistics in a grid of caption and value labels and drives the count of a
 * CollectionStatistics through its callbacks and its rebuild, cancel and close calls. The
 * constructor hooks valueChanged to rewrite one value label and stateChanged to refreshButtons,
 * which enables each button from the statistics object's state. The first show starts compute(),
 * and Escape or closing the window during a count cancels it instead. installStatisticsWindow
 * registers an opener that runs the dialog modally and then unhooks the callbacks.
 */
#include "ui/statisticsdialog.h"

#include "app/filecommands.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace au {

StatisticsDialog::StatisticsDialog(CollectionStatistics &statistics, QWidget *parent)
    : QDialog(parent), m_stats(statistics)
{
    setObjectName(QStringLiteral("FormStatistiques"));
    setWindowTitle(QStringLiteral("Statistiques"));
    // With CustomizeWindowHint and only WindowTitleHint, the title bar carries no close, minimise
    // or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    for (int r = 0; r < CollectionStatistics::kRows; ++r) {
        grid->addWidget(new QLabel(CollectionStatistics::caption(r), this), r, 0);
        auto *value = new QLabel(m_stats.value(r), this);
        value->setObjectName(QStringLiteral("valeur%1").arg(r));
        // Plain text, so a value is never read as rich text.
        value->setTextFormat(Qt::PlainText);
        value->setMinimumWidth(180);
        m_values[size_t(r)] = value;
        grid->addWidget(value, r, 1);
    }
    m_rebuild = new QPushButton(QStringLiteral("&Reconstruire"), this);
    m_cancel = new QPushButton(QStringLiteral("Annu&ler"), this);
    m_close = new QPushButton(QStringLiteral("&Fermer"), this);
    // At the start only cancelling makes sense, so Cancel is the default button and Close is off.
    m_cancel->setDefault(true);
    m_close->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_rebuild);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both callbacks capture this, so they must not outlive the dialog; the opener clears them
    // once exec() returns.
    m_stats.valueChanged = [this](int row) { m_values[size_t(row)]->setText(m_stats.value(row)); };
    m_stats.stateChanged = [this] { refreshButtons(); };
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_stats.cancel(); });
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Close accepts only while the statistics object allows it, even if the button was somehow
        // clicked.
        if (m_stats.closeEnabled())
            accept();
    });
    connect(m_rebuild, &QPushButton::clicked, this, [this] { m_stats.rebuild(); });
    // Until the first counting is over only "Annu&ler" may be used.
    m_rebuild->setEnabled(false);
}

void StatisticsDialog::refreshButtons()
{
    m_rebuild->setEnabled(m_stats.rebuildEnabled());
    m_cancel->setEnabled(m_stats.cancelEnabled());
    m_close->setEnabled(m_stats.closeEnabled());
    // The default button follows the state: Close once closing is allowed, otherwise Cancel.
    if (m_stats.closeEnabled())
        m_close->setDefault(true);
    else
        m_cancel->setDefault(true);
}

void StatisticsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show starts a count; showing the dialog again leaves the current values
    // alone.
    if (m_started)
        return;
    m_started = true;
    m_close->setEnabled(false);
    // The single-shot timer runs compute() from the event loop after the show event has returned,
    // so the window is on screen first.
    QTimer::singleShot(1, this, [this] { m_stats.compute(); });
}

void StatisticsDialog::reject()
{
    // While counting, Escape or the window's close only cancels; the dialog stays open until
    // reject() comes again with no count running.
    if (m_stats.running()) {
        m_stats.cancel();
        return;
    }
    QDialog::reject();
}

void installStatisticsWindow(QWidget *parent)
{
    // QPointer turns null if the parent widget is deleted between installation and opening.
    QPointer<QWidget> over(parent);
    setStatisticsWindowOpener([over](CollectionStatistics &statistics) {
        // A dead or hidden parent is replaced by none, so the dialog opens as a top-level window.
        StatisticsDialog dialog(statistics, over && over->isVisible() ? over.data() : nullptr);
        dialog.exec();
        // The dialog is destroyed on leaving this scope; the callbacks that point into it are
        // cleared.
        statistics.valueChanged = nullptr;
        statistics.stateChanged = nullptr;
    });
}

void uninstallStatisticsWindow() { setStatisticsWindowOpener({}); }

} // namespace au

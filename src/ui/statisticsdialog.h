// "Statistiques": a thin window over CollectionStatistics (library/statistics.h). Modal, fixed size,
// without the window buttons of the title bar; the counting starts once it shows and the values grow
// as they are counted. installStatisticsWindow() makes "&Statistiques..." open it.
#pragma once
#include "library/statistics.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace au {

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    StatisticsDialog(CollectionStatistics &statistics, QWidget *parent = nullptr);

    QLabel *valueLabel(int row) const { return m_values[size_t(row)]; }
    QPushButton *rebuildButton() const { return m_rebuild; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Escape and the window's close wait for the end of the counting

private:
    void refreshButtons();

    CollectionStatistics &m_stats;
    std::array<QLabel *, CollectionStatistics::kRows> m_values{};
    QPushButton *m_rebuild;
    QPushButton *m_cancel;
    QPushButton *m_close;
    bool m_started = false;
};

void installStatisticsWindow(QWidget *parent);
void uninstallStatisticsWindow();

} // namespace au

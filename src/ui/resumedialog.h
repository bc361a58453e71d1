// The "Reprise lecture" dialog: the records of the resume file, the last one first, with their
// sizes, positions, durations and the share read; a record whose file is missing in red. A thin view
// over `ResumeDialogModel` (playback/resume.h); installResumeDialog() makes the command show it.
#pragma once
#include "playback/resume.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace au {

class ResumeDialog : public QDialog {
    Q_OBJECT
public:
    ResumeDialog(ResumeDialogModel &model, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *playButton() const { return m_play; }
    QPushButton *okButton() const { return m_ok; }

private:
    void fill();
    void sync();
    std::vector<int> selectedRows() const;

    ResumeDialogModel &m_model;
    QTreeWidget *m_list;
    QPushButton *m_remove;
    QPushButton *m_play;
    QPushButton *m_ok;
};

void installResumeDialog(QWidget *parent);
void uninstallResumeDialog();

} // namespace au

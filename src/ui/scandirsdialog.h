// The dialog "Scanner les répertoires": the directories found that are not media directories yet, the
// files of the one chosen, and the buttons that add one or all of them, keep the additions or take them
// back. A view over `ScanDirsReview`.
#pragma once
#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace au {

class MediaList;
class ScanDirsReview;

class ScanDirsDialog : public QDialog {
    Q_OBJECT
public:
    ScanDirsDialog(ScanDirsReview &review, QWidget *parent = nullptr);
    ~ScanDirsDialog() override;

    QListWidget *candidateList() const { return m_candidates; }
    MediaList *fileList() const { return m_files.get(); }
    QLabel *countLabel() const { return m_count; }
    QLabel *filesCountLabel() const { return m_filesCount; }
    QLineEdit *shownBox() const { return m_shown; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *addAllButton() const { return m_addAll; }

    void reject() override; // "Annu&ler" and the window's close: the additions are taken back

private:
    void showCurrent();
    void fillCandidates();

    ScanDirsReview &m_review;
    std::unique_ptr<MediaList> m_files;
    QLineEdit *m_shown = nullptr;
    QListWidget *m_candidates = nullptr;
    QLabel *m_count = nullptr;
    QTreeView *m_fileView = nullptr;
    QLabel *m_filesCount = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_addAll = nullptr;
    bool m_filling = false;
};

} // namespace au

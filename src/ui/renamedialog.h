// The dialogs of the rename commands, thin views over their controllers in fileops/: the batch rename
// after the tags (`RenameBatch`), the rename of one file from three fields (`SingleRename`) and the
// pictures that follow a renamed file (`PictureFollowUp`). installRenameDialogs() makes the commands use
// them.
#pragma once
#include "fileops/picturefollowup.h"
#include "fileops/renamebytag.h"
#include "fileops/renamesingle.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace au {

class RenameBatchDialog : public QDialog {
    Q_OBJECT
public:
    RenameBatchDialog(RenameBatch &batch, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    QPushButton *renameButton() const { return m_rename; }
    QCheckBox *playlists() const { return m_playlists; }
    QLabel *status() const { return m_status; }

private:
    void sync();
    void renameAll();

    RenameBatch &m_batch;
    QTreeWidget *m_list;
    QLabel *m_status;
    QLabel *m_progress;
    QCheckBox *m_playlists;
    QPushButton *m_rename;
};

class SingleRenameDialog : public QDialog {
    Q_OBJECT
public:
    SingleRenameDialog(SingleRename &rename, QWidget *parent = nullptr);

    QLineEdit *titleField() const { return m_title; }
    QLineEdit *artistField() const { return m_artist; }
    QLineEdit *albumField() const { return m_album; }
    QLabel *preview() const { return m_preview; }
    QCheckBox *playlists() const { return m_playlists; }
    QPushButton *saveButton() const { return m_save; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeFields();

    SingleRename &m_rename;
    QLineEdit *m_title, *m_artist, *m_album;
    QLabel *m_preview;
    QCheckBox *m_playlists;
    QPushButton *m_save;
};

class PictureFollowUpDialog : public QDialog {
    Q_OBJECT
public:
    PictureFollowUpDialog(PictureFollowUp &followUp, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QCheckBox *neverAgain() const { return m_never; }
    QPushButton *okButton() const { return m_ok; }
    QLabel *status() const { return m_status; }

private:
    void sync();

    PictureFollowUp &m_followUp;
    QListWidget *m_list;
    QLabel *m_picture;
    QLabel *m_status;
    QCheckBox *m_never;
    QPushButton *m_ok;
};

// The three dialogs over `parent` (nullptr while it is hidden); uninstallRenameDialogs() takes them away.
void installRenameDialogs(QWidget *parent);
void uninstallRenameDialogs();

} // namespace au

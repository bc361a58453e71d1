// The dialogs of the album directories, thin views over their controllers in fileops/: "Info album"
// (`AlbumInfo`) with its key editor "Edition d'une clé" (`AlbumKeyEdit`), and the batch rename of an
// artist or album (`BatchRename`). installAlbumDialogs() makes the commands use them.
#pragma once
#include "fileops/albumcommands.h"
#include "fileops/albuminfo.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace au {

class AlbumKeyDialog : public QDialog {
    Q_OBJECT
public:
    // "O&K" applies the edit through `apply`, which says whether the dialog closes.
    AlbumKeyDialog(AlbumKeyEdit &edit, std::function<bool(const AlbumKeyEdit &)> apply, QWidget *parent = nullptr);
    QLineEdit *keyBox() const { return m_key; }
    QLineEdit *valueBox() const { return m_value; }

private:
    AlbumKeyEdit &m_edit;
    QLineEdit *m_key;
    QLineEdit *m_value;
};

class AlbumInfoDialog : public QDialog {
    Q_OBJECT
public:
    AlbumInfoDialog(AlbumInfo &info, QWidget *parent = nullptr);
    QTreeWidget *general() const { return m_general; }
    QTreeWidget *titles() const { return m_titles; }

    void reject() override;

private:
    void fill();
    void sync();
    void move(bool up);
    void edit(bool add);

    AlbumInfo &m_info;
    QTreeWidget *m_general;
    QTreeWidget *m_titles;
    QPushButton *m_up, *m_down, *m_add, *m_change, *m_remove, *m_save;
};

class BatchRenameDialog : public QDialog {
    Q_OBJECT
public:
    BatchRenameDialog(BatchRename &rename, QWidget *parent = nullptr);
    QLineEdit *newName() const { return m_new; }

private:
    BatchRename &m_rename;
    QLineEdit *m_new;
    QCheckBox *m_playlists;
};

void installAlbumDialogs(QWidget *parent);
void uninstallAlbumDialogs();

} // namespace au

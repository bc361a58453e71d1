// The dialogs of the playlist commands, thin views over their controllers in playback/:
// "Additionner la sélection dans une playlist existante" (`PlaylistChoice`) and "Effacer le(s) fichier(s)
// sélectionné(s)" (`RemovalDialogState`). installPlaylistDialogs() makes the commands use them.
#pragma once
#include "playback/playlistchoice.h"
#include "playback/removal.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace au {

class PlaylistChoiceDialog : public QDialog {
    Q_OBJECT
public:
    PlaylistChoiceDialog(PlaylistChoice &choice, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *saveButton() const { return m_save; }

private:
    void sync();

    PlaylistChoice &m_choice;
    QListWidget *m_list;
    QLineEdit *m_name;
    QPushButton *m_save;
};

class RemovalDialog : public QDialog {
    Q_OBJECT
public:
    RemovalDialog(RemovalDialogState &state, QWidget *parent = nullptr);

    QRadioButton *first() const { return m_first; }
    // A check box, or an option button in a playlist view.
    QAbstractButton *second() const { return m_second; }
    QCheckBox *deleteFiles() const { return m_delete; }

private:
    void sync();

    RemovalDialogState &m_state;
    QRadioButton *m_first;
    QAbstractButton *m_second;
    QCheckBox *m_delete;
};

// Both dialogs over `parent` (nullptr while it is hidden); uninstallPlaylistDialogs() takes them away.
void installPlaylistDialogs(QWidget *parent);
void uninstallPlaylistDialogs();

} // namespace au

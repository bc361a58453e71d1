// "Remplacer la référence d'un fichier média": a thin view over ReplaceReferenceDialogState
// (fileops/replacereference.h). installReplaceReferenceDialog() makes the command use it.
#pragma once
#include "fileops/replacereference.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace au {

class ReplaceReferenceDialog : public QDialog {
    Q_OBJECT
public:
    ReplaceReferenceDialog(ReplaceReferenceDialogState &state, QWidget *parent = nullptr);

    QLineEdit *oldName() const { return m_old; }
    QLineEdit *newName() const { return m_new; }
    QCheckBox *playlists() const { return m_playlists; }
    QPushButton *browseButton() const { return m_browse; }
    QPushButton *saveButton() const { return m_save; }
    // The open-file dialog of the browse button (a QFileDialog); tests put their own.
    void setFileChooser(std::function<QString(const ReplaceReferenceDialogState::BrowseRequest &)> chooser)
    {
        m_choose = std::move(chooser);
    }

private:
    void browse();
    void save();

    ReplaceReferenceDialogState &m_state;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QCheckBox *m_playlists;
    QPushButton *m_browse;
    QPushButton *m_save;
    std::function<QString(const ReplaceReferenceDialogState::BrowseRequest &)> m_choose;
};

// The dialog over `parent` (nullptr while it is hidden); uninstallReplaceReferenceDialog() takes it away.
void installReplaceReferenceDialog(QWidget *parent);
void uninstallReplaceReferenceDialog();

} // namespace au

// The profile dialogs "Profil de configuration" and "Ouvrir les pouvoirs d'un profil dans la session
// actuelle": a name (typed, or chosen from the sorted list), a password that is never shown nor filled in,
// and for a change of profile the options under "&Détails...". Installed as the asker of config/profiles.
#pragma once
#include "config/profiles.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace au {

class ProfileDialog : public QDialog {
public:
    ProfileDialog(const ProfileDialogRequest &request, ProfileCheckFn check, QWidget *parent = nullptr);
    ProfileDialogAnswer answer() const;

private:
    void tryAccept();
    QString currentName() const;

    ProfileDialogRequest m_request;
    ProfileCheckFn m_check;
    QLineEdit *m_name = nullptr;
    QComboBox *m_list = nullptr;
    QLineEdit *m_password = nullptr;
    QWidget *m_details = nullptr;
    QCheckBox *m_keep = nullptr;
    QCheckBox *m_saveFirst = nullptr;
    QCheckBox *m_noAutoSearch = nullptr;
    QCheckBox *m_fileNameMode = nullptr;
};

void installProfileDialogs(QWidget *parent);
void uninstallProfileDialogs();

} // namespace au

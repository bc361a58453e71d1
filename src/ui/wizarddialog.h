// The window of the configuration wizard: a band with the step's title, subtitle and counter, one page a
// step, and the buttons "< &Précédent", "&Suivant >", "&Terminer" and "Annu&ler", over a ConfigWizard.
#pragma once
#include "app/wizard.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace au {

class MediaDirListWidget;
class PathChooser;

class WizardDialog : public QDialog {
    Q_OBJECT
public:
    explicit WizardDialog(ConfigWizard &wizard, QWidget *parent = nullptr);

    // Shows the wizard modally until it closes.
    static void ask(ConfigWizard &wizard);

    ConfigWizard &wizard() { return m_wizard; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *finishButton() const { return m_finish; }
    QPushButton *cancelButton() const { return m_cancel; }
    QListWidget *audioList() const { return m_audio; }
    QListWidget *videoList() const { return m_video; }
    QLineEdit *separatorBox() const { return m_separator; }
    MediaDirListWidget *directoryList() const { return m_dirs; }
    QRadioButton *picturesYes() const { return m_yes; }
    QRadioButton *picturesNo() const { return m_no; }
    PathChooser *picturePath() const { return m_picturePath; }
    PathChooser *playlistPath() const { return m_playlistPath; }
    PathChooser *editorPath() const { return m_editor; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildPage(int step);
    void showStep();
    void fillFromWizard();
    void nextClicked();
    void backClicked();
    void finishClicked();
    void cancelClicked();

    ConfigWizard &m_wizard;
    QWidget *m_band = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_counter = nullptr;
    QStackedWidget *m_pages = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_finish = nullptr;
    QPushButton *m_cancel = nullptr;
    QListWidget *m_audio = nullptr;
    QListWidget *m_video = nullptr;
    QLineEdit *m_separator = nullptr;
    QLabel *m_example = nullptr;
    MediaDirListWidget *m_dirs = nullptr;
    QRadioButton *m_yes = nullptr;
    QRadioButton *m_no = nullptr;
    PathChooser *m_picturePath = nullptr;
    QListWidget *m_pictureTypes = nullptr;
    QLabel *m_pictureType = nullptr;
    PathChooser *m_playlistPath = nullptr;
    PathChooser *m_editor = nullptr;
    bool m_filling = false;
    bool m_closing = false;
};

// Installs the window as the wizard's asker (the desktop program); the uninstall takes it away.
void installWizardDialog();
void uninstallWizardDialog();

} // namespace au

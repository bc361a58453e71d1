// The configuration dialog "Configuration": a tree of pages beside the page shown, over a
// `ConfigController` that holds every value, rule and check. The view fills its controls from the
// controller with its handlers quiet, reports the user's changes to it and asks it which controls are
// enabled after each one. The four presentation pages come from ui/presentationpages.
#pragma once
#include "app/configcontroller.h"

#include <QDialog>
#include <QHash>
#include <QList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace au {

class MediaDirListWidget;
class PathChooser;
class PresentationPage;

class ConfigDialog : public QDialog {
    Q_OBJECT
public:
    ConfigDialog(ConfigController &controller, QWidget *parent = nullptr);

    ConfigController &controller() { return m_c; }
    // Shows the page of a full node path ("Accès aux fichiers\Fichiers média"); false when none.
    bool showPage(const QString &path);
    QString selectedPage() const;
    QTreeWidget *tree() const { return m_tree; }
    QWidget *page(const QString &path) const { return m_pages.value(path); }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Controls bound to a value of the controller.
    QCheckBox *check(QWidget *parent, const QString &text, const QString &key);
    QLineEdit *line(QWidget *parent, const QString &key);
    PathChooser *path(QWidget *parent, int kind, const QString &key);
    void bind(QWidget *w, const QString &key) { m_enabling.append({w, key}); }

    QWidget *newPage(const QString &path, QVBoxLayout **layout);
    void buildPages();
    void buildStartPage();
    void buildMediaFilesPage();
    void buildOtherFilesPage();
    void buildAlbumPage();
    void buildProgramsPage();
    void buildSecurityPage();
    void buildGeneralListPage();
    void buildTagColumnsPage();
    void buildSelectorPage();
    void buildProfilesPage();
    void buildVariablesPage();
    void buildUpdatePage();
    void buildMessagesPage();
    void buildId3v1Page();
    void buildId3v2Page();
    void buildFramesPage();
    void buildTree();

    void fill();
    void fillProfiles();
    void fillVariables();
    void refreshEnabled();
    void refreshCaptions();
    void changed(const QString &key, const QVariant &value);
    void okClicked();
    void cancelClicked();
    void editProfile(bool creating);
    void keepOnScreen();

    ConfigController &m_c;
    bool m_filling = false;
    bool m_closing = false;
    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_noPage = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QHash<QString, QWidget *> m_pages;
    QList<std::pair<QWidget *, QString>> m_enabling;
    QHash<QString, QCheckBox *> m_checks;
    QHash<QString, QLineEdit *> m_lines;
    QHash<QString, PathChooser *> m_paths;
    std::vector<PresentationPage *> m_presentation;
    // Controls with their own handling.
    MediaDirListWidget *m_dirs = nullptr;
    QLineEdit *m_filter = nullptr;
    QLineEdit *m_separator = nullptr;
    QLabel *m_example = nullptr;
    QCheckBox *m_albumBox = nullptr;
    QComboBox *m_imageFilter = nullptr;
    QTreeWidget *m_rights = nullptr;
    QWidget *m_childFrame = nullptr;
    QRadioButton *m_childStarts = nullptr;
    QRadioButton *m_childEnds = nullptr;
    QLineEdit *m_childText = nullptr;
    QLineEdit *m_windowCount = nullptr;
    QCheckBox *m_tagMode = nullptr;
    QRadioButton *m_tagV1 = nullptr;
    QRadioButton *m_tagV2 = nullptr;
    QLabel *m_reducedLabel = nullptr;
    QTreeWidget *m_saveRows = nullptr;
    QPushButton *m_deleteSaved = nullptr;
    QTreeWidget *m_profiles = nullptr;
    QPushButton *m_profileDelete = nullptr;
    QTreeWidget *m_variables = nullptr;
    QLabel *m_variablesCaption = nullptr;
    QTreeWidget *m_messages = nullptr;
    QComboBox *m_language = nullptr;
    QComboBox *m_pictureType = nullptr;
};

// The form "Nouveau profil de configuration" / "Editer un Profil de configuration".
class ProfileFormDialog : public QDialog {
    Q_OBJECT
public:
    ProfileFormDialog(ProfileForm &form, QWidget *parent = nullptr);

private:
    void refresh();
    ProfileForm &m_form;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_confirmation;
    QComboBox *m_level;
    QPushButton *m_ok;
};

// Installs the dialog as the asker of "&Configuration..." (and removes it; with a window, only when that
// window installed it).
void installConfigDialog(QWidget *parent);
void uninstallConfigDialog(QWidget *parent = nullptr);

} // namespace au

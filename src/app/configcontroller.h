// The configuration dialog "Configuration" without its widgets: the tree of pages, the value of every
// control, which controls are enabled, the changes that act on the main window at once and what
// "Annu&ler" gives back, the checks with their boxes, the media directory list being edited, the profile
// page with its new/edit form, the read-only lists (variables, genres, frames), and the "O&K" sequence.
// The view (ui/configdialog) fills its controls from value() and reports every change through
// setValue() and the page's own calls; nothing it fills by program reaches the controller.
//
// Values are addressed by setting name. Controls that act at once write the running configuration and
// tell the host; the others are kept here until accept().
#pragma once
#include "config/profiles.h"
#include "library/mediadirpicker.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace au {

// What the dialog asks of the main window and the session while it is open. Every answer has a harmless
// default, so a test or the terminal may leave any of them out.
class ConfigHost {
public:
    virtual ~ConfigHost() = default;
    // The media file list drawn again in the current display mode, with the column settings as they are.
    virtual void redrawList() {}
    // The display mode (`Media_View_File`) changed: the list's lines are rebuilt in that mode.
    virtual void setDisplayMode(int mode);
    // The main window laid out again from the settings (associated picture, column widths).
    virtual void layoutWindow() {}
    // The columns fitted to their content now ("Largeur auto" ticked), and the widths bounded again.
    virtual void fitColumns() {}
    virtual void boundColumns() {}
    // The list's present column widths written into their width settings.
    virtual void captureColumnWidths() {}
    // Widths (twips) of the list's first three columns: title, artist, album.
    virtual std::array<int, 3> firstColumnWidths() const { return {0, 0, 0}; }
    // The artist (or album) branch of the selector rebuilt grouped under first letters or not.
    virtual void rebuildIndexBranch(bool artists, bool grouped)
    {
        (void)artists;
        (void)grouped;
    }
    // The commands that follow the rights (playlists, now-playing list) evaluated again.
    virtual void refreshCommands() {}
    // The playlist directory changed: the selector's playlist part is rebuilt from it.
    virtual void playlistDirectoryChanged() {}
    // The profile table changed (the profile command's visibility, the caption).
    virtual void profilesChanged() {}
    // The saved branches file of the selector.
    virtual bool savedBranchesExist() const { return false; }
    virtual void deleteSavedBranches() {}
    virtual void saveBranchesNow() {}
    // Values of the run that the variables page shows and only the session knows (screen memory...).
    virtual QHash<QString, QString> runVariables() const { return {}; }
};

struct ConfigPageNode {
    QString text;
    int depth = 0;
    bool hasPage = true;
};

struct ConfigCheckRow {
    QString text;
    QString setting;
};

struct ConfigVariable {
    QString name;
    QString value;
    bool missing = false; // a directory or program that does not exist: shown in red
};

struct ProfileRow {
    QString name;
    QString levelName;
    QString version;
    QString modified;
    bool fileMissing = false; // its configuration file does not exist: shown in red
};

// "Nouveau profil de configuration" and "Editer un Profil de configuration". Passwords are never shown:
// the form of an edit starts with both password boxes empty, and empty boxes keep the stored password.
class ProfileForm {
public:
    static ProfileForm forNew();
    static ProfileForm forEdit(const ProfileEntry &entry);

    bool editing() const { return m_editing; }
    QString title() const;
    QString okText() const; // "O&K", or "&Modifier" for an edit
    bool levelLocked() const { return m_levelLocked; }

    QString name;
    QString password;
    QString confirmation;
    int level = 1;

    // Leaving a box: its text is cut to 50 characters; a confirmation that differs from the password
    // beeps and is emptied (false then).
    void nameLeft();
    void passwordLeft();
    bool confirmationLeft();
    bool okEnabled() const;
    // The password to store: nullopt keeps the stored one (an edit with both boxes empty).
    std::optional<QString> newPassword() const;

private:
    bool m_editing = false;
    bool m_levelLocked = false;
};

class ConfigController {
public:
    explicit ConfigController(ConfigHost *host = nullptr);

    // ---- Pages ----
    // The tree in its order; "Profils de configuration" only when the rights in force are level 1.
    QList<ConfigPageNode> pages() const;
    static QList<ConfigPageNode> pageTree(bool withProfiles);
    // Full paths of the nodes ("Accès aux fichiers\Fichiers média"), in tree order.
    QStringList pagePaths() const;
    static QString noPageText();
    // The node shown on opening: the last confirmed page, or "Accès aux fichiers\Fichiers média" when
    // no page was confirmed yet; empty when no node has that path.
    QString initialPage() const;
    static QString lastConfirmedPage();
    static void forgetLastConfirmedPage(); // tests
    static QString mediaFilesPage();

    // ---- Opening and state ----
    // Keeps the values for cancelling and reads every value from the running configuration.
    void open();
    bool loaded() const { return m_loaded; }

    QVariant value(const QString &key) const;
    bool flag(const QString &key) const { return value(key).toBool(); }
    QString text(const QString &key) const { return value(key).toString(); }
    // A change made by the user. Keys that act at once write the running configuration and tell the host.
    // Nothing happens before open() has finished, nor while editing is not allowed (except the box
    // "Autoriser la modification de la configuration" itself, when the rights allow it).
    void setValue(const QString &key, const QVariant &value);
    // Whether a control (by its setting name, or a key named below) is enabled now.
    // Extra keys: "AlbumDefault", "SavedBranchesDelete", "MediaDirs", "ChildSafetyFrame" (visibility),
    // "ReducedColumnsLabel" (visibility of "(Mode Colonne réduite)").
    bool enabled(const QString &key) const;
    bool editable() const;                 // `SafeConfig`
    bool rightsAllowConfigChanges() const; // `GlobSecuAutorModifConfig`

    // ---- "Fichiers média" ----
    MediaDirPicker &mediaDirs() { return m_dirs; }
    // The filter box lost the focus: the cleaned text, which the box shows.
    QString filterLeft(const QString &text);
    // The separator box lost the focus: false (box shown) when refused; the view selects the text.
    bool separatorLeft();
    QString separatorExampleText() const;
    QString albumCaption() const;

    // ---- "Autres fichiers" ----
    static QStringList imageFilterEntries(); // "Bitmaps (*.bmp)" ...
    int imageFilterIndex() const;
    void setImageFilterIndex(int index);

    // ---- "Répertoire-Album" ----
    // "Par défaut": proposes "MAlb" with its boxes.
    void albumDefaultExtension();

    // ---- "Sécurité" ----
    static const QList<ConfigCheckRow> &authorisations();
    // A row of the list ticked or unticked; false when the user answered No to the ID3v2 warning (the
    // row is unticked again).
    bool setAuthorisation(const QString &setting, bool on);
    // The child-safety text box lost the focus.
    void childTextLeft(const QString &text);

    // ---- "Généralité" ----
    // Whether a click of "Largeur maxi des colonnes" resets the widths: a button and modifier sharing a bit
    // (left + Shift, right + Ctrl, middle + Alt).
    static bool maxWidthResetClick(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers);
    void maxWidthsClicked(bool reset);
    // "Nombre maxi :" lost the focus: the number kept between 1 and 10.
    int windowCountLeft(const QString &text);

    // ---- "Sélecteur hiérarchique" ----
    void deleteSavedBranches();
    void saveBranchesNow();

    // ---- Read-only pages ----
    QList<ConfigVariable> variables() const;
    // A double click on the caption of the variables: the common settings file in the text viewer
    // (a beep when there is none).
    void openCommonSettingsFile();
    static const QList<ConfigCheckRow> &confirmations();
    static QStringList genreRows();    // "number|name"
    static QStringList separateFrames(); // "index|frame|translation"
    static QStringList languageEntries();
    static QStringList pictureTypeEntries();
    int languageIndex() const;
    void setLanguageIndex(int index);

    // ---- "Profils de configuration" ----
    QList<ProfileRow> profileRows() const;
    bool canDeleteProfile(const QString &name) const;
    // OK of the new/edit form: false (boxes shown, the name emptied in the form) when refused.
    bool createProfile(ProfileForm &form);
    bool editProfile(const ProfileForm &form);
    // "Supprimer": asks, then removes; false when nothing was removed.
    bool deleteProfile(const QString &name);

    // ---- Closing ----
    // "O&K". False when the separator is refused: the dialog stays open on `pageToShow()`, nothing after
    // the start-up boxes has been applied.
    bool accept(const QString &selectedPage);
    QString pageToShow() const { return m_pageToShow; }
    // "Annu&ler": what was changed live returns to the values kept at opening.
    void cancel();

    // What the main window's command needs after the dialog.
    struct Outcome {
        bool cancelled = true;
        bool albumSettingsChanged = false; // `Media_View_Path` or `RepAlbum_Ext`
        bool journalChanged = false;
    };
    Outcome outcome() const { return m_outcome; }

    ConfigHost &host() { return *m_host; }

private:
    struct Kept {
        QString currentDir;
        QHash<QString, QVariant> settings;
    };
    void keepForCancel();
    void readValues();
    void live(const QString &key, const QVariant &value);
    void columnChanged(const QString &key, bool on);
    bool isLiveKey(const QString &key) const;
    void store(const QString &setting) const;

    ConfigHost m_noHost;
    ConfigHost *m_host;
    bool m_loaded = false;
    QHash<QString, QVariant> m_values;
    Kept m_kept;
    MediaDirPicker m_dirs;
    QString m_pageToShow;
    Outcome m_outcome;
    bool m_journalAtOpen = false;
};

} // namespace au

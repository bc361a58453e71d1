/*
 * Holds the state and rules of the configuration dialog between the dialog's widgets and a
 * ConfigHost that acts on the running session. open() must come first: it snapshots every setting
 * the dialog writes at once, copies the edited settings into m_values and sets m_loaded, and each
 * editing method does nothing until then. setValue() sends each key one of three ways: live keys
 * and authorisations go straight to config() and the host is told, the two index-branch keys
 * rebuild the selector at once, and the other keys wait in m_values. accept() checks the separator
 * and the texts, then writes the waiting values in a fixed order and fills the Outcome. cancel()
 * puts back the snapshot and asks the host to redraw, lay out and rebuild whatever differs.
 */
#include "app/configcontroller.h"

#include "base/paths.h"
#include "base/product.h"
#include "app/periphery.h"
#include "base/text.h"
#include "config/appdirs.h"
#include "config/commonsettings.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/id3v2settings.h"
#include "config/profiledirs.h"
#include "config/separatortest.h"
#include "library/mediadirs.h"
#include "library/worktable.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "tags/genres.h"
#include "tags/id3v2frames.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace au {

// Default for a host with no window: only the stored mode changes, and nothing is redrawn.
void ConfigHost::setDisplayMode(int mode) { config().set(u"Media_View_File", mode); }

namespace {

// Joins page names into paths, so "Accès aux fichiers" and its child "Fichiers média" give the
// same text as mediaFilesPage().
const QString kSep = QStringLiteral("\\");

// A function-local static shared by every controller for the life of the process, so the page
// chosen at the last "O&K" can be opened again next time.
QString &lastConfirmed()
{
    static QString path;
    return path;
}

// The settings the dialog edits that are applied on "O&K".
const QStringList &okSettings()
{
    // readValues() copies these into m_values, and none of them reaches the configuration before
    // accept() writes each one back explicitly.
    static const QStringList s = {
        QStringLiteral("Start_User_SearchPathFMAuto"), QStringLiteral("Start_User_TipOfDay"),
        QStringLiteral("Media_File_Filter"), QStringLiteral("Media_File_SepField"),
        QStringLiteral("Img_Path"), QStringLiteral("Img_Filter"), QStringLiteral("RepFM_ImgFolder_Affiche"),
        QStringLiteral("Playlist_Path"), QStringLiteral("MediaFile_CDA_DataBase"),
        QStringLiteral("Media_View_Path"), QStringLiteral("RepAlbum_Ext"), QStringLiteral("RepAlbum_NbMinObjets"),
        QStringLiteral("RepAlbum_ImgFolder_CopyInPath"),
        QStringLiteral("ProgExtern_Playlist_Edit"), QStringLiteral("ProgExtern_TXT_ASCII"), QStringLiteral("Prog_Player"),
        QStringLiteral("ConfigPlayerUtilise"), QStringLiteral("ProgExtern_IE"),
        QStringLiteral("SafeChild_Pos"),
        QStringLiteral("Media_File_ShowFilterOnly"),
        QStringLiteral("FrmMedia_Enabled"), QStringLiteral("FrmMedia_Multiple_Enabled"), QStringLiteral("FrmMedia_Multiple_Count"),
        QStringLiteral("FrmMedia_RedimAuto"), QStringLiteral("FenVideo_ForceLecturePause"),
        QStringLiteral("TV_FM_FirstTrie_Artist"), QStringLiteral("TV_FM_FirstTrie_Album"),
        QStringLiteral("TV_FM_Artist_Save"), QStringLiteral("TV_FM_Album_Save"),
        QStringLiteral("UpdateInternet"),
        QStringLiteral("Frame_Language_Default"), QStringLiteral("APIC_Type_Default"),
        QStringLiteral("Tag_Write_MsgBoxDisplay_APIC_Remove"), QStringLiteral("TCON_ValueNumeric_Write"),
        QStringLiteral("Frames_InLV_Name_Translate"),
    };
    return s;
}

// Column flags of the media file list that change at once.
const QStringList &columnFlags()
{
    // Live keys: each is written to the configuration as soon as it is toggled. keepForCancel()
    // saves them, and cancel() restores them and redraws the list.
    static const QStringList s = {
        QStringLiteral("LV_ColExtFile_Visible"), QStringLiteral("LV_ColGenre_Visible"), QStringLiteral("LV_ColYear_Visible"),
        QStringLiteral("LV_ColPiste_Visible"), QStringLiteral("LV_ColComment_Visible"), QStringLiteral("LV_ColTaille_Visible"),
        QStringLiteral("Fichier_DateCreated"), QStringLiteral("Fichier_DateModified"), QStringLiteral("LV_ColsReduit"),
    };
    return s;
}

// The dialog never edits these. They are snapshotted at open and written back on cancel, so widths
// that change while the dialog is open return to their earlier values.
const QStringList &widthSettings()
{
    static const QStringList s = {
        QStringLiteral("LV_ColTitle_Widht"), QStringLiteral("LV_ColArtist_Widht"), QStringLiteral("LV_ColAlbum_Widht"),
        QStringLiteral("LV_ColGenre_Widht"), QStringLiteral("LV_ColYear_Widht"), QStringLiteral("LV_ColTrack_Widht"),
        QStringLiteral("LV_ColComment_Widht"), QStringLiteral("LV_ColFileLen_Widht"), QStringLiteral("LV_ColFileExt_Widht"),
        QStringLiteral("LV_ColFileName_Widht"),
    };
    return s;
}

// The order is title, artist, album. It matches the indexes of firstColumnWidths() in
// maxWidthsClicked() and the maxNames rows in variables().
const QStringList &maxWidthSettings()
{
    static const QStringList s = {QStringLiteral("LV_ColTitle_WidhtMax"), QStringLiteral("LV_ColArtist_WidhtMax"),
                                  QStringLiteral("LV_ColAlbum_WidhtMax")};
    return s;
}

QString withFinalSlash(const QString &path)
{
    // Blanks are trimmed first, so " /music " becomes "/music/". An empty or blank path stays
    // empty instead of becoming "/".
    const QString t = trimBlanks(path);
    return t.isEmpty() || t.endsWith(u'/') ? t : t + u'/';
}

// The words used for boolean settings on the read-only "Variables" page.
QString boolText(bool b) { return b ? QStringLiteral("Vrai") : QStringLiteral("Faux"); }

// Turns a stored setting into display text by its variant type: a bool becomes Vrai or Faux, a
// string list is joined with ';', and anything else goes through QVariant::toString().
QString settingText(const QString &name)
{
    const QVariant v = config().value(name);
    if (v.typeId() == QMetaType::Bool)
        return boolText(v.toBool());
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u';');
    return v.toString();
}

void beep()
{
    // Without an installed prompter the beep is silently skipped.
    if (Prompter *p = services().prompter)
        p->beep();
}

} // namespace

// ---- Profile form ----

ProfileForm ProfileForm::forNew() { return ProfileForm(); }

// The password and confirmation stay empty, so newPassword() keeps the existing password unless
// one is typed.
ProfileForm ProfileForm::forEdit(const ProfileEntry &entry)
{
    ProfileForm f;
    f.m_editing = true;
    f.name = entry.name;
    f.level = entry.level;
    // The default profile's rights level cannot be changed from the form.
    f.m_levelLocked = entry.name == DefaultProfileName;
    return f;
}

QString ProfileForm::title() const
{
    return m_editing ? QStringLiteral("Editer un Profil de configuration") : QStringLiteral("Nouveau profil de configuration");
}

QString ProfileForm::okText() const { return m_editing ? QStringLiteral("&Modifier") : QStringLiteral("O&K"); }

// Applied when a field is left: a longer entry is cut to ProfileFieldLength characters.
void ProfileForm::nameLeft() { name = name.left(ProfileFieldLength); }
void ProfileForm::passwordLeft() { password = password.left(ProfileFieldLength); }

bool ProfileForm::confirmationLeft()
{
    // The text is truncated before the comparison so it is compared at the same length as the
    // password. A mismatch beeps and empties the field, which keeps okEnabled() false until a
    // matching confirmation is typed.
    confirmation = confirmation.left(ProfileFieldLength);
    if (confirmation != password) {
        beep();
        confirmation.clear();
        return false;
    }
    return true;
}

// Two empty fields count as matching, so a profile can be confirmed with no password at all.
bool ProfileForm::okEnabled() const { return !trimBlanks(name).isEmpty() && password == confirmation; }

std::optional<QString> ProfileForm::newPassword() const
{
    // When editing, nullopt means the stored password stays as it is. A new profile always gets a
    // value, possibly empty.
    if (m_editing && password.isEmpty() && confirmation.isEmpty())
        return std::nullopt;
    return password.left(ProfileFieldLength);
}

// ---- Pages ----

ConfigController::ConfigController(ConfigHost *host) : m_host(host ? host : &m_noHost) {}

// A flat list in display order. depth is the nesting level, so each node hangs under the nearest
// earlier node one level up.
QList<ConfigPageNode> ConfigController::pageTree(bool withProfiles)
{
    QList<ConfigPageNode> t = {
        {QStringLiteral("Démarrage"), 0, true},
        {QStringLiteral("Accès aux fichiers"), 0, false},
        {QStringLiteral("Fichiers média"), 1, true},
        {QStringLiteral("Autres fichiers"), 1, true},
        {QStringLiteral("Répertoire-Album"), 1, true},
        {QStringLiteral("Présentation"), 0, false},
        {QStringLiteral("Police générale"), 1, true},
        {QStringLiteral("Couleurs et autres"), 1, true},
        {QStringLiteral("Couleurs barres liste"), 1, true},
        {QStringLiteral("Programmes annexes"), 0, true},
        {QStringLiteral("Sécurité"), 0, true},
        {QStringLiteral("Affichage"), 0, false},
        {QStringLiteral("Liste des fichiers média"), 1, false},
        {QStringLiteral("Généralité"), 2, true},
        {QStringLiteral("Colonne Tag"), 2, true},
        {QStringLiteral("Sélecteur hiérarchique"), 1, true},
        {QStringLiteral("Profils de configuration"), 0, true},
        {QStringLiteral("Variables"), 0, true},
        {QStringLiteral("Mise à jour"), 0, true},
        {QStringLiteral("Fenêtres de messages"), 0, true},
        {QStringLiteral("Tag"), 0, false},
        {QStringLiteral("Polices"), 1, true},
        {QStringLiteral("ID3v1"), 1, true},
        {QStringLiteral("ID3v2"), 1, false},
        {QStringLiteral("Divers"), 2, true},
        {QStringLiteral("Frame(s) à part"), 2, true},
    };
    // Only the one node with this text is removed; its depth-0 neighbours keep their places.
    if (!withProfiles)
        t.erase(std::remove_if(t.begin(), t.end(),
                               [](const ConfigPageNode &n) { return n.text == u"Profils de configuration"; }),
                t.end());
    return t;
}

// The profiles page is offered only at rights level 1.
QList<ConfigPageNode> ConfigController::pages() const { return pageTree(currentRightsLevel() == 1); }

QStringList ConfigController::pagePaths() const
{
    QStringList out;
    QStringList stack;
    for (const ConfigPageNode &n : pages()) {
        // Cuts the ancestor stack to the node's depth before appending it. After "Accès aux
        // fichiers" (depth 0), "Fichiers média" (depth 1) gives "Accès aux fichiers\\Fichiers
        // média", and the next depth-0 node "Présentation" starts again from an empty stack.
        stack = stack.mid(0, n.depth);
        stack << n.text;
        out << stack.join(kSep);
    }
    return out;
}

QString ConfigController::noPageText()
{
    return QStringLiteral("Veuillez cliquer sur un objet 'enfant' dans le sélecteur hiérarchique de gauche");
}

QString ConfigController::mediaFilesPage() { return QStringLiteral("Accès aux fichiers\\Fichiers média"); }

QString ConfigController::initialPage() const
{
    // With nothing remembered, the media files page is proposed. A remembered page that is not
    // offered now, such as the profiles page under another rights level, gives an empty path.
    const QString wanted = lastConfirmed().isEmpty() ? mediaFilesPage() : lastConfirmed();
    return pagePaths().contains(wanted) ? wanted : QString();
}

QString ConfigController::lastConfirmedPage() { return lastConfirmed(); }
// Forgets the remembered page for every controller, since the path lives in the shared static.
void ConfigController::forgetLastConfirmedPage() { lastConfirmed().clear(); }

// ---- Opening ----

void ConfigController::keepForCancel()
{
    // The host is asked to capture first, and the width settings are read further below, so the
    // snapshot holds what the host has just captured.
    m_host->captureColumnWidths();
    m_kept.currentDir = currentMediaDirectory();
    m_kept.settings.clear();
    // Every setting the dialog writes before "O&K": the edit lock, child safety, the picture, the
    // display mode, automatic widths, and below the authorisations, column flags and widths.
    QStringList kept = {QStringLiteral("SafeConfig"), QStringLiteral("SafeChild_Text"), QStringLiteral("SafeChild_Activated"),
                        QStringLiteral("ImgAssociated"), QStringLiteral("Media_View_File"), QStringLiteral("LV_Col_AutoWidht")};
    for (const ConfigCheckRow &r : authorisations())
        kept << r.setting;
    kept << columnFlags() << maxWidthSettings() << widthSettings();
    for (const QString &k : kept)
        m_kept.settings.insert(k, config().value(k));
}

void ConfigController::readValues()
{
    // Raw copies first; the lines after replace some entries with the form the widgets use.
    m_values.clear();
    for (const QString &s : okSettings())
        m_values.insert(s, config().value(s));
    // Stored numbers become booleans here, and only the value 1 counts as true. accept() turns
    // them back into 1 or 0.
    m_values.insert(QStringLiteral("Start_User_TipOfDay"), config().number(u"Start_User_TipOfDay") == 1);
    m_values.insert(QStringLiteral("ConfigPlayerUtilise"), config().number(u"ConfigPlayerUtilise") == 1);
    m_values.insert(QStringLiteral("Media_View_Path"), config().number(u"Media_View_Path") == 1);
    // The pattern of `Img_Filter` chooses its entry; the first when none matches.
    m_values.insert(QStringLiteral("Img_Filter"), config().text(u"Img_Filter"));
    // Confirmation settings are read as flags because they are not in okSettings().
    for (const ConfigCheckRow &r : confirmations())
        m_values.insert(r.setting, config().flag(r.setting));
    const int mode = int(config().number(u"Media_View_File"));
    // The tag version follows the display mode: mode 2 gives 2, and modes 0 and 1 both give 1, so
    // in mode 0 the choice still shows version 1.
    m_values.insert(QStringLiteral("TagVersion"), mode == 2 ? 2 : 1);
    // Any stored value other than 1 becomes 2.
    m_values.insert(QStringLiteral("SafeChild_Pos"), config().number(u"SafeChild_Pos") == 1 ? 1 : 2);
    m_values.insert(QStringLiteral("APIC_Type_Default"), int(config().number(u"APIC_Type_Default")));
}

void ConfigController::open()
{
    // m_loaded stays false while the values load, so setValue() calls made during loading are
    // ignored.
    m_loaded = false;
    m_outcome = Outcome();
    m_pageToShow.clear();
    // Without the right to change the configuration, the lock is forced shut before the snapshot,
    // so cancel() restores it shut as well.
    if (!rightsAllowConfigChanges())
        config().set(u"SafeConfig", false);
    keepForCancel();
    readValues();
    m_dirs.load(mediaDirectories());
    // Compared again in accept() to report whether command journalling was switched by the dialog.
    m_journalAtOpen = config().flag(u"ConfigWriteJournalCmd");
    m_loaded = true;
}

// ---- Values ----

bool ConfigController::isLiveKey(const QString &key) const
{
    // Keys written to the configuration at once by live(); the column flags are live too.
    static const QStringList liveKeys = {QStringLiteral("SafeConfig"), QStringLiteral("SafeChild_Activated"),
                                         QStringLiteral("ImgAssociated"), QStringLiteral("LV_Col_AutoWidht"),
                                         QStringLiteral("Media_View_File")};
    return liveKeys.contains(key) || columnFlags().contains(key);
}

QVariant ConfigController::value(const QString &key) const
{
    // Live keys, the child-safety text and the authorisations are read back from the
    // configuration, where they are already written. Every other key comes from m_values, and an
    // unknown key gives an invalid QVariant.
    if (isLiveKey(key) || key == u"SafeChild_Text")
        return config().value(key);
    for (const ConfigCheckRow &r : authorisations())
        if (r.setting == key)
            return config().value(key);
    return m_values.value(key);
}

// The "SafeConfig" flag is the dialog's edit lock: editing methods check it before changing
// anything.
bool ConfigController::editable() const { return config().flag(u"SafeConfig"); }

bool ConfigController::rightsAllowConfigChanges() const { return config().flag(u"GlobSecuAutorModifConfig"); }

void ConfigController::setValue(const QString &key, const QVariant &v)
{
    // Calls that arrive before open(), or after cancel() has cleared m_loaded, are dropped.
    if (!m_loaded)
        return;
    // The lock is handled before the editable() check so it can be unlocked, but only when the
    // rights allow changes.
    if (key == u"SafeConfig") {
        if (!rightsAllowConfigChanges())
            return;
        config().set(u"SafeConfig", v.toBool());
        return;
    }
    if (!editable())
        return;
    if (isLiveKey(key)) {
        live(key, v);
        return;
    }
    for (const ConfigCheckRow &r : authorisations())
        if (r.setting == key) {
            setAuthorisation(key, v.toBool());
            return;
        }
    // The selector branch is rebuilt at once, and only when the value really changes. cancel()
    // compares m_values with the stored flag to rebuild it back.
    if (key == u"TV_FM_FirstTrie_Artist" || key == u"TV_FM_FirstTrie_Album") {
        const bool before = m_values.value(key).toBool();
        m_values.insert(key, v.toBool());
        if (before != v.toBool())
            m_host->rebuildIndexBranch(key == u"TV_FM_FirstTrie_Artist", v.toBool());
        return;
    }
    // Any value other than 2 becomes 1. In the two tag modes the display switches at once; in mode
    // 0 the choice is only remembered for the next switch.
    if (key == u"TagVersion") {
        m_values.insert(key, v.toInt() == 2 ? 2 : 1);
        if (config().number(u"Media_View_File") != 0)
            live(QStringLiteral("Media_View_File"), m_values.value(key));
        return;
    }
    m_values.insert(key, v);
}

void ConfigController::live(const QString &key, const QVariant &v)
{
    if (key == u"Media_View_File") {
        // Out-of-range modes are clamped: 5 gives 2 and -1 gives 0.
        const int mode = qBound(0, v.toInt(), 2);
        // Any tag mode (1 or 2) also becomes the remembered tag version, so the version choice
        // follows the mode.
        if (mode != 0)
            m_values.insert(QStringLiteral("TagVersion"), mode);
        if (mode != config().number(u"Media_View_File"))
            m_host->setDisplayMode(mode);
        return;
    }
    // The other live keys are booleans. A value equal to the stored one returns early, so no
    // redraw or layout happens.
    const bool on = v.toBool();
    if (config().flag(key) == on)
        return;
    config().set(key, on);
    if (key == u"SafeChild_Activated") {
        m_host->redrawList();
    } else if (key == u"ImgAssociated") {
        m_host->layoutWindow();
    } else if (key == u"LV_Col_AutoWidht") {
        // Switching automatic widths off leaves the current widths as they are; only switching it
        // on refits.
        if (on)
            m_host->fitColumns();
    } else {
        columnChanged(key, on);
    }
}

void ConfigController::columnChanged(const QString &key, bool)
{
    // These four columns are shown only in the two tag modes.
    static const QStringList tagColumns = {QStringLiteral("LV_ColGenre_Visible"), QStringLiteral("LV_ColYear_Visible"),
                                           QStringLiteral("LV_ColPiste_Visible"), QStringLiteral("LV_ColComment_Visible")};
    // The tag columns show in the two tag modes only: the list needs drawing again only there.
    if (tagColumns.contains(key) && config().number(u"Media_View_File") == 0)
        return;
    m_host->redrawList();
}

bool ConfigController::enabled(const QString &key) const
{
    // The first three keys are checked before the edit lock so they reflect rights and the
    // reduced-columns flag even while the dialog is locked.
    if (key == u"ChildSafetyFrame")
        return currentRightsLevel() == 1;
    if (key == u"SafeConfig")
        return rightsAllowConfigChanges();
    const bool reduced = config().flag(u"LV_ColsReduit");
    if (key == u"ReducedColumnsLabel")
        return reduced;
    if (!editable())
        return false;
    // The album-directory fields follow the buffered "Media_View_Path" choice, not the stored one.
    if (key == u"RepAlbum_Ext" || key == u"RepAlbum_NbMinObjets" || key == u"RepAlbum_ImgFolder_CopyInPath"
        || key == u"AlbumDefault")
        return flag(QStringLiteral("Media_View_Path"));
    if (key == u"Prog_Player")
        return flag(QStringLiteral("ConfigPlayerUtilise"));
    if (key == u"SafeChild_Text" || key == u"SafeChild_Pos")
        return config().flag(u"SafeChild_Activated");
    // Reduced columns disable the file columns, automatic width and the maximum-width buttons.
    if (key == u"LV_ColExtFile_Visible" || key == u"LV_ColTaille_Visible" || key == u"Fichier_DateCreated"
        || key == u"Fichier_DateModified" || key == u"LV_Col_AutoWidht" || key == u"MaxWidths")
        return !reduced;
    if (key == u"TagVersion")
        return config().number(u"Media_View_File") != 0;
    if (key == u"LV_ColGenre_Visible" || key == u"LV_ColYear_Visible" || key == u"LV_ColPiste_Visible"
        || key == u"LV_ColComment_Visible")
        return config().number(u"Media_View_File") != 0 && !reduced;
    if (key == u"FrmMedia_Multiple_Enabled" || key == u"FrmMedia_RedimAuto" || key == u"FenVideo_ForceLecturePause")
        return flag(QStringLiteral("FrmMedia_Enabled"));
    if (key == u"FrmMedia_Multiple_Count")
        return flag(QStringLiteral("FrmMedia_Enabled")) && flag(QStringLiteral("FrmMedia_Multiple_Enabled"));
    // The host says whether any saved branches exist to delete.
    if (key == u"SavedBranchesDelete")
        return m_host->savedBranchesExist();
    // Keys not listed here are always enabled once the dialog is editable.
    return true;
}

// ---- "Fichiers média" ----

QString ConfigController::filterLeft(const QString &text)
{
    // The cleaned filter is returned for the field even when it is not stored, that is when the
    // dialog is locked or not open.
    const QString cleaned = cleanFileFilter(text);
    if (m_loaded && editable())
        m_values.insert(QStringLiteral("Media_File_Filter"), cleaned);
    return cleaned;
}

// Checks the buffered separator. accept() calls it again and stays on the media files page when it
// fails.
bool ConfigController::separatorLeft() { return checkSeparator(text(QStringLiteral("Media_File_SepField"))); }

QString ConfigController::separatorExampleText() const
{
    return separatorExample(text(QStringLiteral("Media_File_SepField")));
}

QString ConfigController::albumCaption() const
{
    return albumDirectoryCaption(text(QStringLiteral("Media_File_SepField")), text(QStringLiteral("RepAlbum_Ext")));
}

// ---- "Autres fichiers" ----

QStringList ConfigController::imageFilterEntries()
{
    // The text between the parentheses of each entry is the value stored in "Img_Filter".
    return {QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("GIF (*.gif)"), QStringLiteral("JPEG (*.jpg)"),
            QStringLiteral("Metafichiers (*.wmf)"), QStringLiteral("PNG (*.png)")}; // PNG: the wizard offers it too
}

int ConfigController::imageFilterIndex() const
{
    const QStringList e = imageFilterEntries();
    const QString f = text(QStringLiteral("Img_Filter"));
    for (int i = 0; i < e.size(); ++i) {
        const QString &s = e[i];
        // Takes what lies between the first '(' and the last ')': "JPEG (*.jpg)" gives "*.jpg".
        const int a = s.indexOf(u'('), b = s.lastIndexOf(u')');
        if (s.mid(a + 1, b - a - 1) == f)
            return i;
    }
    // No entry matches, so the first entry, Bitmaps, is selected.
    return 0;
}

void ConfigController::setImageFilterIndex(int index)
{
    const QStringList e = imageFilterEntries();
    // An index out of range is ignored.
    if (index < 0 || index >= e.size())
        return;
    const QString &s = e[index];
    const int a = s.indexOf(u'('), b = s.lastIndexOf(u')');
    // Goes through setValue(), so the lock and the m_loaded check still apply.
    setValue(QStringLiteral("Img_Filter"), s.mid(a + 1, b - a - 1));
}

// ---- "Répertoire-Album" ----

void ConfigController::albumDefaultExtension()
{
    if (!m_loaded || !enabled(QStringLiteral("AlbumDefault")))
        return;
    const QString proposed = QStringLiteral("MAlb");
    // The comparison trims blanks and ignores case, so " malb" already counts as the default
    // extension.
    if (sameNoCase(trimBlanks(text(QStringLiteral("RepAlbum_Ext"))), proposed)) {
        showBox(QStringLiteral("L'extension de Répertoire Album configurée est identique à l'extension par défaut"),
                Box::OkOnly | Box::Information, product::title(QStringLiteral("Opération annulée")));
        return;
    }
    const Answer a = showBox(QStringLiteral("Il est préférable d'utiliser cette commande QUE si vous n'avez PAS ENCORE créé de Répertoirte Album.\n"
                                            "Désirez-vous tout de même modifier cette extension ?"),
                             Box::YesNo | Box::Exclamation,
                             product::title(QStringLiteral("Modifier l'extension d'un Répertoire Album")));
    // Only the buffered value changes; the extension is stored at accept().
    if (a == Answer::Yes)
        m_values.insert(QStringLiteral("RepAlbum_Ext"), proposed);
}

// ---- "Sécurité" ----

const QList<ConfigCheckRow> &ConfigController::authorisations()
{
    static const QList<ConfigCheckRow> rows = {
        {QStringLiteral("Autoriser la modification des fichiers média (renommer, supprimer...)"), QStringLiteral("SafeFileFM")},
        {QStringLiteral("Autoriser la modification des Tag ID3v1"), QStringLiteral("GlobSecuEnrTagMP3V1")},
        {QStringLiteral("Autoriser la modification des Tag ID3v2"), QStringLiteral("GlobSecuEnrTagMP3V2")},
        {QStringLiteral("Autoriser la modification des playlists"), QStringLiteral("SafePlaylist")},
        {QStringLiteral("Autoriser la création d'un Répertoire-Album"), QStringLiteral("GlobSecuRepAlbum_Cree")},
        {QStringLiteral("Autoriser l'effacement de l' En cours"), QStringLiteral("SafeDelInProgress")},
        {QStringLiteral("Effacer les fichiers vers corbeille (recommandé)"), QStringLiteral("SafeWinCorbeil")},
        {QStringLiteral("Enregistrer les erreurs dans le fichier d'erreur (LOG)"), QStringLiteral("SafeSaveFileLog")},
        {QStringLiteral("Enregistrer les commandes dans le fichier de commandes (LOG)"), QStringLiteral("ConfigWriteJournalCmd")},
        {QStringLiteral("Enregistrer une copie du fichier de configuration (BAK)"), QStringLiteral("SafeSaveCfgBak")},
        {QStringLiteral("Enregistrer une copie du fichier En cours (BAK)"), QStringLiteral("ConfigEncBak")},
    };
    return rows;
}

bool ConfigController::setAuthorisation(const QString &setting, bool on)
{
    // When nothing can change, the method returns whether the stored flag already equals the
    // request, so the caller can turn the box back when it does not.
    if (!m_loaded || !editable())
        return config().flag(setting) == on;
    // Turning on ID3v2 tag writing asks for confirmation, but only when the flag is off now. A
    // refusal stores false and returns false.
    if (on && setting == u"GlobSecuEnrTagMP3V2" && !config().flag(setting)) {
        const Answer a = showBox(QStringLiteral("La modification d'un Tag MP3 ID3v2 sous ") + product::programTitle
                                     + QStringLiteral(" n'est pas toujours compatible avec un flux audio de type VBR (bitrate variable).\n"
                                                      "Voulez-vous tout de même activer cette propriété ?"),
                                 Box::YesNo | Box::Exclamation | Box::DefaultButton2,
                                 product::title(QStringLiteral("Avertissement")));
        if (a != Answer::Yes) {
            config().set(setting, false);
            return false;
        }
    }
    // Authorisations are written at once. cancel() restores them from the snapshot.
    config().set(setting, on);
    // These two authorisations change which commands are available, so the host refreshes its
    // commands.
    if (setting == u"SafePlaylist" || setting == u"SafeDelInProgress")
        m_host->refreshCommands();
    return true;
}

void ConfigController::childTextLeft(const QString &t)
{
    // Does nothing when the text is unchanged, which avoids a needless redraw.
    if (!m_loaded || !editable() || t == config().text(u"SafeChild_Text"))
        return;
    QString refusal;
    // The configuration may refuse the text and give a reason. The list is redrawn only when the
    // text is stored, and the reason is shown otherwise.
    if (config().set(u"SafeChild_Text", t, &refusal))
        m_host->redrawList();
    else
        showBox(refusal, Box::OkOnly | Box::Exclamation, product::title(QStringLiteral("Opération impossible")));
}

// ---- "Généralité" ----

bool ConfigController::maxWidthResetClick(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers)
{
    // Any one of three button and modifier pairs asks for a reset instead of storing the widths:
    // left with Shift, right with Ctrl, or middle with Alt.
    return ((button & Qt::LeftButton) && (modifiers & Qt::ShiftModifier))
           || ((button & Qt::RightButton) && (modifiers & Qt::ControlModifier))
           || ((button & Qt::MiddleButton) && (modifiers & Qt::AltModifier));
}

void ConfigController::maxWidthsClicked(bool reset)
{
    if (!m_loaded || !enabled(QStringLiteral("MaxWidths")))
        return;
    // Index i of the host's widths matches maxWidthSettings()[i] (title, artist, album).
    const std::array<int, 3> widths = m_host->firstColumnWidths();
    // Written straight to the configuration, with no wait for "O&K". A reset writes 0 to all
    // three, and variables() shows any value below 1 as "(Désactivé)".
    for (int i = 0; i < 3; ++i)
        config().set(maxWidthSettings()[i], reset ? 0.0 : double(widths[size_t(i)]));
    showBox(reset ? QStringLiteral("La largeur maximum des colonnes est réinitialisée.")
                  : QStringLiteral("La largeur maximum des colonnes est mémorisée."),
            Box::OkOnly | Box::Information, product::title());
    // The host applies the new limits to the columns right away.
    m_host->boundColumns();
}

int ConfigController::windowCountLeft(const QString &t)
{
    // The typed text is read within ±1000000 and then bounded to 1..10, so "25" gives 10 and "0"
    // gives 1.
    const int n = int(qBound(qint64(1), basicInt(t, -1000000, 1000000), qint64(10)));
    if (m_loaded && editable())
        m_values.insert(QStringLiteral("FrmMedia_Multiple_Count"), n);
    return n;
}

// ---- "Sélecteur hiérarchique" ----

void ConfigController::deleteSavedBranches()
{
    // Done at once through the host, and only while the delete button would be enabled.
    if (m_loaded && enabled(QStringLiteral("SavedBranchesDelete")))
        m_host->deleteSavedBranches();
}

void ConfigController::saveBranchesNow()
{
    if (m_loaded && editable())
        m_host->saveBranchesNow();
}

// ---- Read-only pages ----

QList<ConfigVariable> ConfigController::variables() const
{
    // Each row carries a name, a value and a "missing" mark, which is set for directories and
    // programs that cannot be found.
    const AppDirs &d = appDirs();
    QList<ConfigVariable> rows;
    auto add = [&rows](const QString &name, const QString &value, bool missing = false) {
        rows.append({name, value, missing});
    };
    auto dir = [&add](const QString &name, const QString &path) { add(name, path, directoryMissing(path)); };
    auto prog = [&add](const QString &name, const QString &path) { add(name, path, programMissing(path)); };
    auto setting = [&add](const QString &name, const QString &s) { add(name, settingText(s)); };
    dir(QStringLiteral("Rep_Instal"), d.appDir);
    dir(QStringLiteral("Rep_FichierCmu"), d.commonCfgDir);
    dir(QStringLiteral("Rep_JournalCmd"), d.logDir);
    dir(QStringLiteral("Rep_FichierErreur"), d.logDir);
    dir(QStringLiteral("Rep_FichiersCfg"), configFilesDir());
    dir(QStringLiteral("Rep_Temp"), d.sessionDir);
    dir(QStringLiteral("Rep_Profils"), profilesDir());
    add(QStringLiteral("Rep_Prog"), config().text(u"Rep_Prog"));
    setting(QStringLiteral("RepAlbum_Affiche"), QStringLiteral("Media_View_Path"));
    setting(QStringLiteral("RepAlbum_NbMinObjets"), QStringLiteral("RepAlbum_NbMinObjets"));
    setting(QStringLiteral("RepAlbum_Modif_ListeChansons"), QStringLiteral("SafePathAlbum_FileINI_ChangeList"));
    setting(QStringLiteral("RepAlbum_Ext"), QStringLiteral("RepAlbum_Ext"));
    setting(QStringLiteral("RepAlbum_ImgFolder_CopyInPath"), QStringLiteral("RepAlbum_ImgFolder_CopyInPath"));
    prog(QStringLiteral("Prog_PlayList"), config().text(u"ProgExtern_Playlist_Edit"));
    prog(QStringLiteral("Prog_EditTexte"), config().text(u"ProgExtern_TXT_ASCII"));
    const QString editor = services().shell ? services().shell->textEditor() : QString();
    prog(QStringLiteral("Prog_EditProg"), editor);
    prog(QStringLiteral("Prog_Player"), config().text(u"Prog_Player"));
    prog(QStringLiteral("Prog_JournalCmd"), editor);
    add(QStringLiteral("Session_Presenta"), QString::number(config().number(u"Utili.Presenta")));
    add(QStringLiteral("Session_Name"), profileSession().openProfile());
    // The open profile's position in the profile table plus one, so the first entry shows 1.
    add(QStringLiteral("Session_Index"), QString::number(profileSession().table().indexOf(profileSession().openProfile()) + 1));
    setting(QStringLiteral("EcranVeille_Enabled"), QStringLiteral("EcranVeille_Enabled"));
    setting(QStringLiteral("EcranVeille_ForceEnd_Enabled"), QStringLiteral("EcranVeille_ForceEnd_Enabled"));
    setting(QStringLiteral("EcranVeille_ForceEnd_Value"), QStringLiteral("EcranVeille_ForceEnd_Value"));
    setting(QStringLiteral("Lect_Pas"), QStringLiteral("Play_Interval"));
    setting(QStringLiteral("Lect_Reprise"), QStringLiteral("Play_RSM_SaveFilePosition"));
    setting(QStringLiteral("Lect_CurrentPositionAudioHomeForward_Enabled"), cmu::Play_HomeForward_Enabled);
    setting(QStringLiteral("Lect_CurrentPositionAudioHomeForward_Step"), cmu::Play_HomeForward_Step);
    setting(QStringLiteral("Lect_Video_BackColor"), cmu::Play_Video_BackColor);
    add(QStringLiteral("Maxi_Fichiers"), QString::number(maxMediaFiles()));
    add(QStringLiteral("Maxi_FiltresFichiers"), QString::number(Maxi_FiltresFichiers));
    const char *maxNames[] = {"Maxi_LargeurColonne_TitreMedia", "Maxi_LargeurColonne_Auteur", "Maxi_LargeurColonne_Album"};
    for (int i = 0; i < 3; ++i) {
        const double w = config().real(maxWidthSettings()[i]);
        // For example, a stored width of 0 shows as "0 (Désactivé)".
        add(QString::fromLatin1(maxNames[i]), numberText(w) + (w < 1 ? QStringLiteral(" (Désactivé)") : QString()));
    }
    add(QStringLiteral("Sep_FiltresFichiers"), Sep_FiltresFichiers);
    add(QStringLiteral("Sep_ChampsFichiers"), config().text(u"Media_File_SepField"));
    add(QStringLiteral("File_EnrEnCours"), profileFile(profileSession().openProfile(), QStringLiteral(".enc")));
    const QString cd = config().text(u"MediaFile_CDA_DataBase");
    // A database path that is not an existing file gets "(<INCONNU>)" appended and is marked
    // missing.
    const bool cdMissing = !QFileInfo(cd).isFile();
    add(QStringLiteral("File_CdPlayer"), cdMissing ? cd + QStringLiteral(" (<INCONNU>)") : cd, cdMissing);
    // The program has no help file of its own: the row stays, empty and marked missing.
    add(QStringLiteral("File_Help"), QString(), true);
    const QString readMe = readMeFile();
    add(QStringLiteral("File_ReadMe"), readMe, !QFileInfo(readMe).isFile());
    // How a file and a folder are opened on this desktop.
    add(QStringLiteral("CmdOUVRIR_Fichier"), QStringLiteral("Application par défaut du type de fichier (GIO)"));
    add(QStringLiteral("CmdOUVRIR_Rep"), QStringLiteral("Gestionnaire de fichiers (org.freedesktop.FileManager1)"));
    setting(QStringLiteral("Cda_Vol_Enabled"), QStringLiteral("MediaFile_CDA_Vol_Enabled"));
    setting(QStringLiteral("Cda_Vol_NbChiffre"), QStringLiteral("MediaFile_CDA_Vol_NumberCount"));
    setting(QStringLiteral("Cda_Vol_Text"), QStringLiteral("MediaFile_CDA_Vol_Text"));
    add(QStringLiteral("File_CfgSession_FileName"), NomFichierCfg());
    add(QStringLiteral("File_CfgSession_Version"), LitVersionCfg(profileSession().openProfile()));
    add(QStringLiteral("MediaPath_Count_Actual"), QString::number(mediaDirectories().size()));
    add(QStringLiteral("MediaPath_Count_Default"), QStringLiteral("10"));
    add(QStringLiteral("MediaPath_Count_DimActual"), QString::number(mediaDirectoryCapacity(int(mediaDirectories().size()))));
    add(QStringLiteral("MediaPath_Count_Max"), QString::number(NbMaxiRepertoires) + QStringLiteral(" (max. variable)"));
    setting(QStringLiteral("MediaPicture_EnabledInMainForm(ID3v2)"), QStringLiteral("ImgAssociated"));
    add(QStringLiteral("DxKey_Interval"), QStringLiteral("25"));
    add(QStringLiteral("DxKey_Wait"), QStringLiteral("2"));
    setting(QStringLiteral("ID3v2_Frame_InFirstIndexIfModified"), QStringLiteral("Frame_InFirstIndexIfModified"));
    setting(QStringLiteral("ID3v2_TCON_ValueNumeric_Read"), QStringLiteral("TCON_ValueNumeric_Read"));
    setting(QStringLiteral("ID3v2_TCON_ValueNumeric_Write"), QStringLiteral("TCON_ValueNumeric_Write"));
    add(QStringLiteral("ID3v2_TCON_ValueNumeric_FirstString_Read"), QStringLiteral("("));
    add(QStringLiteral("ID3v2_TCON_ValueNumeric_LastString_Read"), QStringLiteral(")"));
    add(QStringLiteral("ID3v2_TCON_ValueNumeric_FirstString_Write"), QStringLiteral("("));
    add(QStringLiteral("ID3v2_TCON_ValueNumeric_LastString_Write"), QStringLiteral(")"));
    setting(QStringLiteral("ID3v2_Other_MP3_Mpeg_VBR_NotSave_Type_All"), QStringLiteral("Other_MP3_Mpeg_VBR_NotSave_Type_All"));
    add(QStringLiteral("Process_CommandLine"), QCoreApplication::instance() ? QCoreApplication::arguments().join(u' ') : QString());
    add(QStringLiteral("Process_Directory"), withSlash(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString()));
    add(QStringLiteral("Process_ProductName"), product::name);
    add(QStringLiteral("Process_Version"), product::versionText());
    // What only the running session knows (screen memory, player steps, list capacity...).
    const QHash<QString, QString> run = m_host->runVariables();
    for (auto it = run.cbegin(); it != run.cend(); ++it) {
        auto same = [&](const ConfigVariable &r) { return r.name == it.key(); };
        // A linear search for each host variable, matching names exactly (case counts here, unlike
        // the sort below).
        auto found = std::find_if(rows.begin(), rows.end(), same);
        if (found != rows.end())
            found->value = it.value();
        else
            add(it.key(), it.value());
    }
    // Sorted by name without regard to case. stable_sort keeps rows whose names compare equal in
    // the order they were added.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ConfigVariable &a, const ConfigVariable &b) { return compareNoCase(a.name, b.name) < 0; });
    return rows;
}

void ConfigController::openCommonSettingsFile()
{
    Shell *shell = services().shell;
    const QString viewer = config().text(u"ProgExtern_TXT_ASCII");
    // Without a shell, or when the configured text viewer cannot be found, the method only beeps.
    if (!shell || programMissing(viewer)) {
        beep();
        return;
    }
    shell->launch(viewer, {appDirs().commonSettingsFile()});
}

const QList<ConfigCheckRow> &ConfigController::confirmations()
{
    static const QList<ConfigCheckRow> rows = {
        {QStringLiteral("Effacer et remplacer l'En-cours par une autre programmation musicale"), QStringLiteral("MsgBox_Recall_EraseInProgress")},
        {QStringLiteral("Vider l'En-cours (annule la programmation de l'En-cours)"), QStringLiteral("MsgBox_Recall_ClearInProgress")},
        {QStringLiteral("Vider le Juke-box (annule la programmation du Juke-box)"), QStringLiteral("MsgBox_Recall_ClearJukeBox")},
        {QStringLiteral("Nouveau fichier 'INI' d'un Répertoire-Album (lors de sa création)"), QStringLiteral("MsgBox_Recall_NewPathAlbumINI")},
        {QStringLiteral("Additionner un  fichier déjà existant dans une playlist"), QStringLiteral("ConfigMsgBoxPlaylistAddItemExist")},
        {QStringLiteral("Avertir si la fonction de modification d'un Tag MP3 ID3v2 est activée (lors de l'ouverture d'une session)"),
         QStringLiteral("ConfigMsgBoxSaveTagID3V2EgalTrue")},
    };
    return rows;
}

QStringList ConfigController::genreRows()
{
    QStringList out;
    const QStringList &g = genreTable();
    // Each row is "index|name" with the genre's 0-based number, for example "0|" followed by the
    // first entry of the genre table.
    for (int i = 0; i < g.size(); ++i)
        out << QString::number(i) + u'|' + g[i];
    return out;
}

QStringList ConfigController::separateFrames()
{
    // The principal frames, decoded apart from the others into the values every list shows.
    const char *ids[] = {"TPE1", "TALB", "TIT2", "TRCK", "TYER", "TCON"};
    QStringList out;
    int i = 0;
    for (const char *id : ids) {
        const QString f = QString::fromLatin1(id);
        // Rows are numbered from 1, so "TPE1" gives "1|TPE1|" followed by its label.
        out << QString::number(++i) + u'|' + f + u'|' + id3v2FrameLabel(f);
    }
    return out;
}

QStringList ConfigController::languageEntries()
{
    QStringList out;
    for (int i = 0; i < int(frameLanguages().size()); ++i)
        out << frameLanguageChoiceText(i);
    return out;
}

QStringList ConfigController::pictureTypeEntries() { return id3v2PictureTypes(); }

int ConfigController::languageIndex() const
{
    const QString code = text(QStringLiteral("Frame_Language_Default"));
    // Language codes are matched without regard to case. When no choice matches, index 0 is
    // returned.
    for (int i = 0; i < int(frameLanguages().size()); ++i)
        if (sameNoCase(frameLanguageOfChoice(i), code))
            return i;
    return 0;
}

void ConfigController::setLanguageIndex(int index)
{
    // An index out of range is ignored. A valid one goes through setValue() and its lock checks.
    if (index >= 0 && index < int(frameLanguages().size()))
        setValue(QStringLiteral("Frame_Language_Default"), frameLanguageOfChoice(index));
}

// ---- Profiles ----

QList<ProfileRow> ConfigController::profileRows() const
{
    // One row for each entry in the profile table, in table order.
    QList<ProfileRow> rows;
    for (const ProfileEntry &e : profileSession().table().entries) {
        ProfileRow r;
        r.name = e.name;
        r.levelName = rightsLevelName(e.level);
        const QString file = NomFichierCfg(e.name);
        const QFileInfo info(file);
        r.fileMissing = !info.isFile();
        // Version and modification time are read only when the configuration file exists;
        // otherwise they stay empty and fileMissing is set.
        if (!r.fileMissing) {
            r.version = LitVersionCfg(e.name);
            r.modified = info.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        rows.append(r);
    }
    return rows;
}

bool ConfigController::canDeleteProfile(const QString &name) const
{
    // A profile can be deleted only while the dialog is editable, and never when its name is
    // empty, when it is the default profile, when it is the profile now open, or when it is absent
    // or first in the table.
    return editable() && !name.isEmpty() && name != DefaultProfileName && name != profileSession().openProfile()
           && profileSession().table().indexOf(name) > 0;
}

bool ConfigController::createProfile(ProfileForm &form)
{
    if (!editable() || !form.okEnabled())
        return false;
    // The name is trimmed and the password cut to ProfileFieldLength before the session creates
    // the profile.
    const ProfileSession::Refusal r =
        profileSession().create(trimBlanks(form.name), form.password.left(ProfileFieldLength), form.level);
    if (r != ProfileSession::Refusal::None) {
        showProfileRefusal(r, form.name);
        // After a refusal the name is cleared, so okEnabled() stays false until a new name is
        // typed.
        form.name.clear();
        return false;
    }
    m_host->profilesChanged();
    warnWhenRestrictionsCanBeLifted(QStringLiteral("Création d'un nouveau profil"));
    return true;
}

bool ConfigController::editProfile(const ProfileForm &form)
{
    if (!editable() || !form.okEnabled())
        return false;
    // A refusal returns false without a message. newPassword() decides whether the password
    // changes.
    const ProfileSession::Refusal r = profileSession().edit(form.name, form.newPassword(), form.level);
    if (r != ProfileSession::Refusal::None)
        return false;
    m_host->profilesChanged();
    warnWhenRestrictionsCanBeLifted(QStringLiteral("Modification d'un profil"));
    return true;
}

bool ConfigController::deleteProfile(const QString &name)
{
    if (!canDeleteProfile(name))
        return false;
    const Answer a = showBox(QStringLiteral("Supprimer le profil ") + name + QStringLiteral(" ?"),
                             Box::YesNo | Box::Exclamation, product::title(QStringLiteral("COMMANDE IRREVERSIBLE")));
    if (a != Answer::Yes)
        return false;
    // Set by remove() when the profile's directory still exists after deletion, which is reported
    // to the user below.
    bool left = false;
    if (profileSession().remove(name, &left) != ProfileSession::Refusal::None)
        return false;
    if (left)
        showBox(QStringLiteral("Procédure : Effacement de fichiers de configuration par session\n"
                               " Le répertoire existe encore.\nTous les fichiers n'ont pas été supprimés."),
                Box::OkOnly | Box::Information, product::title(QStringLiteral("Opération inachevée")));
    m_host->profilesChanged();
    return true;
}

// ---- Closing ----

void ConfigController::store(const QString &setting) const
{
    // Writes one buffered value. A refusal is shown, but accept() goes on with the next setting.
    QString refusal;
    if (!config().set(setting, m_values.value(setting), &refusal))
        showBox(refusal, Box::OkOnly | Box::Exclamation, product::title(QStringLiteral("Configuration")));
}

bool ConfigController::accept(const QString &selectedPage)
{
    // The outcome is reset first, so a refused or failed accept leaves cancelled true only when
    // Outcome starts that way.
    m_outcome = Outcome();
    if (!m_loaded)
        return false;
    m_outcome.cancelled = false;
    // With the lock shut nothing was buffered that can be stored. The journal flag is still
    // compared, since an authorisation may have been changed while the lock was open.
    if (!editable()) {
        // Nothing could be changed: only the page is remembered.
        lastConfirmed() = selectedPage;
        m_outcome.journalChanged = config().flag(u"ConfigWriteJournalCmd") != m_journalAtOpen;
        return true;
    }
    // 1. Start-up.
    config().set(u"Start_User_SearchPathFMAuto", flag(QStringLiteral("Start_User_SearchPathFMAuto")));
    // Written before the separator check, so these stay stored even when accept() returns false
    // below.
    config().set(u"Start_User_TipOfDay", flag(QStringLiteral("Start_User_TipOfDay")) ? 1 : 0);
    // 2. The separator.
    if (!separatorLeft()) {
        m_pageToShow = mediaFilesPage();
        return false;
    }
    store(QStringLiteral("Media_File_SepField"));
    // A text the configuration cannot hold (a double quote, a line break) is refused before anything else
    // changes: the dialog stays open on its page.
    static const std::pair<const char *, const char *> texts[] = {
        {"Media_File_Filter", "Accès aux fichiers\\Fichiers média"},
        {"Img_Path", "Accès aux fichiers\\Autres fichiers"},
        {"Playlist_Path", "Accès aux fichiers\\Autres fichiers"},
        {"MediaFile_CDA_DataBase", "Accès aux fichiers\\Autres fichiers"},
        {"RepAlbum_Ext", "Accès aux fichiers\\Répertoire-Album"},
        {"ProgExtern_Playlist_Edit", "Programmes annexes"},
        {"ProgExtern_TXT_ASCII", "Programmes annexes"},
        {"Prog_Player", "Programmes annexes"},
        {"ProgExtern_IE", "Programmes annexes"},
    };
    for (const auto &[name, page] : texts) {
        const SettingDef *def = findSetting(QString::fromLatin1(name));
        QString refusal;
        // Each text is run through the same normalisation the configuration uses, and nothing past
        // this loop is written on failure. A name with no definition is skipped.
        if (def && !normaliseSettingValue(*def, m_values.value(QString::fromLatin1(name)), &refusal).isValid()) {
            showBox(refusal, Box::OkOnly | Box::Exclamation, product::title(QStringLiteral("Configuration")));
            m_pageToShow = QString::fromUtf8(page);
            return false;
        }
    }
    // 3. Media directories, in the list's order.
    const QString viewPathBefore = config().text(u"Media_View_Path");
    const QString extBefore = config().text(u"RepAlbum_Ext");
    const QString current = currentMediaDirectory();
    // The current media directory always ends with '/' after accept.
    if (!current.isEmpty() && !current.endsWith(u'/'))
        setCurrentMediaDirectory(current + u'/');
    const QStringList dirs = m_dirs.directories();
    // The list is rebuilt only when it differs, and then in the order the dialog shows.
    if (dirs != mediaDirectories()) {
        clearMediaDirectories();
        for (const QString &d : dirs)
            addMediaDirectory(d, -1, false, QString(), false, false);
    }
    // 4. Files, album directories, pictures, playlists.
    config().set(u"Media_File_Filter", cleanFileFilter(text(QStringLiteral("Media_File_Filter"))));
    config().set(u"Media_View_Path", flag(QStringLiteral("Media_View_Path")) ? 1 : 0);
    store(QStringLiteral("RepAlbum_Ext"));
    // The minimum object count is read as an integer between 0 and 32767.
    config().set(u"RepAlbum_NbMinObjets", basicInt(text(QStringLiteral("RepAlbum_NbMinObjets")), 0, 32767));
    store(QStringLiteral("RepAlbum_ImgFolder_CopyInPath"));
    config().set(u"Img_Path", withFinalSlash(text(QStringLiteral("Img_Path"))));
    store(QStringLiteral("Img_Filter"));
    store(QStringLiteral("RepFM_ImgFolder_Affiche"));
    const QString playlistDir = withFinalSlash(text(QStringLiteral("Playlist_Path")));
    // Both sides are normalised before comparing, so "/lists" and "/lists/" count as equal and the
    // host is not told.
    if (playlistDir != withFinalSlash(config().text(u"Playlist_Path"))) {
        config().set(u"Playlist_Path", playlistDir);
        m_host->playlistDirectoryChanged();
    }
    store(QStringLiteral("MediaFile_CDA_DataBase"));
    store(QStringLiteral("Media_File_ShowFilterOnly"));
    // 6. Programs, child safety, widths, selector.
    for (const char *s : {"ProgExtern_Playlist_Edit", "ProgExtern_TXT_ASCII", "Prog_Player", "ProgExtern_IE"})
        store(QString::fromLatin1(s));
    config().set(u"ConfigPlayerUtilise", flag(QStringLiteral("ConfigPlayerUtilise")) ? 1 : 0);
    // Any value other than 1 is stored as 2, matching readValues().
    config().set(u"SafeChild_Pos", value(QStringLiteral("SafeChild_Pos")).toInt() == 1 ? 1 : 2);
    for (const char *s : {"TV_FM_FirstTrie_Artist", "TV_FM_FirstTrie_Album", "TV_FM_Artist_Save", "TV_FM_Album_Save"})
        store(QString::fromLatin1(s));
    // 7. External windows (the count bounded first).
    config().set(u"FrmMedia_Multiple_Count", qBound(1, value(QStringLiteral("FrmMedia_Multiple_Count")).toInt(), 10));
    for (const char *s : {"FrmMedia_Enabled", "FrmMedia_Multiple_Enabled", "FrmMedia_RedimAuto", "FenVideo_ForceLecturePause"})
        store(QString::fromLatin1(s));
    // 8. Confirmations, update check, ID3v2.
    for (const ConfigCheckRow &r : confirmations())
        store(r.setting);
    // The update check is stored only at rights level 1; other levels keep the stored value.
    if (currentRightsLevel() == 1)
        store(QStringLiteral("UpdateInternet"));
    for (const char *s : {"Frame_Language_Default", "APIC_Type_Default", "Tag_Write_MsgBoxDisplay_APIC_Remove",
                          "TCON_ValueNumeric_Write", "Frames_InLV_Name_Translate"})
        store(QString::fromLatin1(s));
    // 9.
    lastConfirmed() = selectedPage;
    // Compares the stored text of the two settings before and after, so any change to album
    // display or the album extension is reported.
    m_outcome.albumSettingsChanged =
        config().text(u"Media_View_Path") != viewPathBefore || config().text(u"RepAlbum_Ext") != extBefore;
    m_outcome.journalChanged = config().flag(u"ConfigWriteJournalCmd") != m_journalAtOpen;
    return true;
}

void ConfigController::cancel()
{
    m_outcome = Outcome();
    // The outcome says cancelled even when the controller was never opened.
    m_outcome.cancelled = true;
    if (!m_loaded)
        return;
    // Puts back the media directory current at open, without the trailing slash accept() would
    // add.
    setCurrentMediaDirectory(m_kept.currentDir);
    auto kept = [this](const QString &k) { return m_kept.settings.value(k); };
    // Authorisations, the right to edit and child safety.
    bool childChanged = false;
    // Only values that differ from the snapshot are written back, and any difference means the
    // list must be redrawn.
    for (const QString &k : {QStringLiteral("SafeChild_Text"), QStringLiteral("SafeChild_Activated")})
        if (config().value(k) != kept(k)) {
            config().set(k, kept(k));
            childChanged = true;
        }
    config().set(u"SafeConfig", kept(QStringLiteral("SafeConfig")));
    for (const ConfigCheckRow &r : authorisations())
        config().set(r.setting, kept(r.setting));
    // Commands are refreshed every time because any restored authorisation may change them.
    m_host->refreshCommands();
    // The associated picture (the window is laid out again below).
    config().set(u"ImgAssociated", kept(QStringLiteral("ImgAssociated")));
    // Display mode and columns.
    bool columns = false;
    for (const QString &k : columnFlags())
        if (config().value(k) != kept(k))
            columns = true;
    const int mode = kept(QStringLiteral("Media_View_File")).toInt();
    const bool modeChanged = config().number(u"Media_View_File") != mode;
    // The column flags are restored before the mode change or redraw so the list is drawn with
    // them. A mode change leaves the redraw to setDisplayMode(), and a child-safety change alone
    // still redraws.
    if (columns || modeChanged) {
        for (const QString &k : columnFlags())
            config().set(k, kept(k));
        if (modeChanged)
            m_host->setDisplayMode(mode);
        else
            m_host->redrawList();
    } else if (childChanged) {
        m_host->redrawList();
    }
    // Widths.
    config().set(u"LV_Col_AutoWidht", kept(QStringLiteral("LV_Col_AutoWidht")));
    for (const QString &k : maxWidthSettings())
        config().set(k, kept(k));
    for (const QString &k : widthSettings())
        config().set(k, kept(k));
    // Laid out every time, which also covers the restored picture setting and the widths.
    m_host->layoutWindow();
    // Index branches shown other than their settings.
    for (const char *k : {"TV_FM_FirstTrie_Artist", "TV_FM_FirstTrie_Album"}) {
        const QString key = QString::fromLatin1(k);
        // m_values holds the order the branches show now, and the configuration holds the stored
        // one. Each branch that differs is rebuilt to match the stored one.
        if (m_values.value(key).toBool() != config().flag(key))
            m_host->rebuildIndexBranch(key == u"TV_FM_FirstTrie_Artist", config().flag(key));
    }
    // Later setValue() calls are ignored until open() is called again.
    m_loaded = false;
}

} // namespace au

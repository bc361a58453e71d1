/*
 * Holds the configuration wizard of the window program: the French texts of its steps, the state
 * the steps edit, the checks that keep a step from being left, and the helpers of the first start.
 * ConfigWizard::load copies the stored configuration into the wizard's fields, the asker set by
 * setWizardAsker drives it through go, next, back and the setters, and finish checks the steps
 * again before writing every key back. The static hooks that finish and the automatic
 * configuration call are set by installWizard, which also binds the menu action to
 * runConfigWizard. runConfigWizard builds and loads a fresh wizard on each call and hands it to
 * the asker.
 */
#include "app/wizard.h"

#include "app/appshell.h"
#include "app/mainsession.h"
#include "app/princip.h"
#include "app/quietprompter.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "config/appdirs.h"
#include "config/commonsettings.h"
#include "config/confighooks.h"
#include "config/configuration.h"
#include "config/fichierinit.h"
#include "config/inifile.h"
#include "config/filetypes.h"
#include "config/profiledirs.h"
#include "config/separatortest.h"
#include "library/mediadirs.h"
#include "library/medialine.h"
#include "library/mediatypes.h"
#include "library/worktable.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace au {

namespace wizardText {

QString caption() { return QStringLiteral("Assistant de configuration de ") + product::programTitle; }
QString welcome() { return QStringLiteral("Bienvenue dans l'Assistant de Configuration de ") + product::programTitle; }
QString intro()
{
    return QStringLiteral("Cet Assistant va vous permettre de configurer ") + product::programTitle
           + QStringLiteral(" en fonction de vos besoins.");
}
// The total is written into the text, not taken from the step count: step 3 gives "Etape : 3/9".
QString counter(int step) { return QStringLiteral("Etape : ") + QString::number(step) + QStringLiteral("/9"); }

// Steps outside 1 to 9, step 0 among them, get an empty title.
QString stepTitle(int step)
{
    switch (step) {
    case 1: return QStringLiteral("Accès à vos fichiers média / Types de fichiers");
    case 2: return QStringLiteral("Accès à vos répertoires média / Séparateur de champs");
    case 3: return QStringLiteral("Accès à vos répertoires média");
    case 4: return QStringLiteral("Accès à vos images-album");
    case 5: return QStringLiteral("Accès à vos images-album / Chemin d'accès");
    case 6: return QStringLiteral("Accès à vos images-album / Types de fichiers");
    case 7: return QStringLiteral("Accès à vos playlists / Chemin d'accès");
    case 8: return QStringLiteral("Accès à vos playlists / Programme d'édition");
    case 9: return QStringLiteral("Fin de la configuration de ") + product::name;
    default: return QString();
    }
}

// The numbers shown follow the parts of the wizard, not the steps: steps 2 and 3 are part 2, steps
// 4 to 6 part 3, steps 7 and 8 part 4.
QString stepSubtitle(int step)
{
    switch (step) {
    case 1: return QStringLiteral("1. Vous devez sélectionner les types de fichiers que ") + product::name + QStringLiteral(" doit afficher.");
    case 2: return QStringLiteral("2.1. Vous devez écrire un séparateur de champs.");
    case 3: return QStringLiteral("2.2. Vous devez sélectionner vos répertoires où se trouvent vos fichiers média.");
    case 4: return QStringLiteral("3.1. Cliquez sur Oui ou Non.");
    case 5: return QStringLiteral("3.2. Indiquez le chemin d'accès.");
    case 6:
        return QStringLiteral("3.3. Vous devez sélectionner le type de fichiers que ") + product::name
               + QStringLiteral(" doit prendre en compte pour afficher les images.");
    case 7: return QStringLiteral("4.1. Indiquez le chemin d'accès.");
    case 8: return QStringLiteral("4.2. Indiquez le chemin de votre programme.");
    case 9: return QStringLiteral("Cliquez sur 'Terminer' pour enregistrer votre nouvelle configuration.");
    default: return QString();
    }
}

namespace {
// Only the file name of the found editor is shown: "/usr/bin/gedit" is shown as 'gedit'. An empty
// path gives the advice to install one.
QString editorSuggestionText(const QString &editor)
{
    if (editor.isEmpty())
        return QStringLiteral("installez un éditeur de texte (aucun n'a été trouvé sur ce système) puis cliquez sur 'Par défaut'.");
    return QStringLiteral("vous pouvez choisir l'éditeur de texte installé sur ce système ('") + QFileInfo(editor).fileName()
           + QStringLiteral("') en cliquant sur le bouton 'Par défaut'.");
}

QString picturesOwned()
{
    return QStringLiteral("Si vous possédez des images de pochette correspondant à vos chansons, ") + product::name
           + QStringLiteral(" peut les afficher.");
}
} // namespace

// Each step's paragraphs, empty for any other step. Step 8 runs the editor lookup every time its
// texts are built, so the suggestion follows what is installed at that moment.
QStringList stepTexts(int step)
{
    switch (step) {
    case 1:
        return {QStringLiteral("Les tableaux ci-dessous correspondent à vos fichiers déjà configurés."),
                QStringLiteral("Cochez les extensions (type) de fichiers que vous voulez lire."),
                QStringLiteral("NOTA : Pour chaque type de fichier sélectionné, vous devez posséder le(s) codec(s) et/ou filtre(s) adéquat(s)."),
                QStringLiteral("ATTENTION : pour un traitement rapide, il est préférable de ne pas sélectionner plus de 2 à 5 types de "
                               "fichiers différents.")};
    case 2:
        return {QStringLiteral("Pour identifier un fichier média, comme une chanson MP3 par exemple, ce fichier doit contenir, dans "
                               "son nom, certaines informations comme :\n"
                               "    - Le nom de l'Artiste\n"
                               "    - Le titre de l'Album\n"
                               "    - Le titre de la chanson\n"
                               "\n"
                               "Ces différentes caractéristiques s'appellent des 'Champs'.\n"
                               "Ces champs doivent donc être délimités par un 'Séparateur de champs', comme par exemple ' - '.\n"
                               "Si vous utilisez déjà un tel délimitateur, écrivez-le dans la zone de texte ci-dessous.\n"
                               "\n"
                               "Nota : Le Séparateur de champs doit contenir OBLIGATOIREMENT trois caractères.")};
    case 3:
        return {QStringLiteral("Le tableau ci-dessous correspond à vos répertoires déjà configurés."),
                QStringLiteral("- Cliquez sur 'Ajouter' pour ajouter un répertoire afin que ") + product::programTitle
                    + QStringLiteral(" puisse y accéder."),
                QStringLiteral("- Cliquez sur \"Retirer\" pour enlever un répertoire de la liste.")};
    // Steps 4 and 5 share the same first sentence about cover pictures.
    case 4: return {picturesOwned() + QStringLiteral("\nPossédez-vous ces fichiers images dans un même répertoire?")};
    case 5:
        return {picturesOwned() + QStringLiteral("\n\nSélectionnez le répertoire où sont stockées vos images")
                + QStringLiteral(" en cliquant sur le bouton à droite de la zone de texte grisée.")};
    case 6: return {QStringLiteral("Sélectionnez un type de fichier.")};
    case 7:
        return {QStringLiteral("Sélectionnez le répertoire où sont stockées vos playlists en cliquant sur le bouton à droite de la "
                               "zone de texte grisée.")};
    case 8:
        return {QStringLiteral("Ecrivez dans la zone de texte ci-dessous le nom complet (chemin+fichier+extension) de votre éditeur de "
                               "Playlists.\n"
                               "Ou sélectionnez le en cliquant sur le bouton à droite de la zone de texte.\n"
                               "\n"
                               "Si vous n'avez aucun éditeur de ce genre, ")
                + editorSuggestionText(installedTextEditor())};
    case 9:
        return {QStringLiteral("Félicitation!"), QStringLiteral("Vous avez terminer et réussi la configuration de ") + product::name + u'.',
                QStringLiteral("   - Pour revenir à une étape, cliquez sur 'Précédent'\n"
                               "    - Pour annuler votre travail, cliquez sur 'Annuler'\n"
                               "    - Pour tenir compte de vos nouveaux paramètres, cliquer sur 'Terminer'.")};
    default: return {};
    }
}

QString picturesYes() { return QStringLiteral("Oui, je possède des fichiers images dans un même répertoire."); }
QString picturesNo()
{
    return QStringLiteral("Non, je ne veux pas tenir compte d'image de pochette dans ") + product::programTitle + u'.';
}

} // namespace wizardText

// The index in this list is what the wizard stores as its picture type, so the order of the
// entries must stay as it is; pictureTypeFilter reads the pattern between the brackets.
const QStringList &wizardPictureTypes()
{
    static const QStringList types{QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("GIF (*.gif)"),
                                   QStringLiteral("JPEG (*.jpg)"),    QStringLiteral("Icones (*.ico)"),
                                   QStringLiteral("Metafichiers (*.wmf)"), QStringLiteral("DIBs (*.dib)"),
                                   QStringLiteral("PNG (*.png)")};
    return types;
}

QString installedTextEditor(const QString &pathVariable)
{
    // The desktop's own choice for plain text first, as GIO gives it, unless it is an editor of the
    // terminal: started without one, as the playlist editor is, it would show nothing.
    static const QStringList terminalEditors{QStringLiteral("vi"),    QStringLiteral("vim"),  QStringLiteral("nvim"),
                                             QStringLiteral("nano"),  QStringLiteral("micro"), QStringLiteral("joe"),
                                             QStringLiteral("mcedit"), QStringLiteral("ne"),   QStringLiteral("ed")};
    // Without a shell service the desktop's choice is skipped and only the PATH search below is
    // made.
    if (Shell *shell = services().shell) {
        const QString desktop = shell->textEditor();
        // Only the file name is compared, so "/usr/bin/vim" is refused as well as "vim".
        if (!desktop.isEmpty() && !terminalEditors.contains(QFileInfo(desktop).fileName()))
            return desktop;
    }
    // Else the first of the usual editors of the Linux desktops that is on the PATH. Looked up only:
    // nothing is run to find out.
    static const char *const editors[] = {"gnome-text-editor", "gedit", "kate",     "kwrite",  "mousepad",
                                          "pluma",             "xed",   "featherpad", "geany", "leafpad"};
    QStringList dirs;
    // Empty entries are dropped: "/usr/bin::bin:/opt/x" keeps "/usr/bin" and "/opt/x" only.
    for (const QString &d : pathVariable.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d))
            dirs << d; // a relative entry would name a program of whatever folder the program runs in
    // Returning here matters: QStandardPaths::findExecutable given an empty list of folders
    // searches the process's own PATH, which would bring back the relative entries left out above.
    if (dirs.isEmpty())
        return QString();
    // The order of the list is the order of preference: the first editor found in any of the
    // folders wins.
    for (const char *name : editors) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name), dirs);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// "JPEG (*.jpg)" has '(' at 5 and ')' at 11, so mid(6, 5) gives "*.jpg". An index out of range
// gives an empty entry and then an empty filter.
QString pictureTypeFilter(int index)
{
    const QString entry = wizardPictureTypes().value(index);
    const qsizetype open = entry.indexOf(u'('), close = entry.lastIndexOf(u')');
    return open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : QString();
}

namespace {

// One asker for the whole process, empty until setWizardAsker fills it.
WizardAsker &asker()
{
    static WizardAsker a;
    return a;
}

// Matches when any pattern's extension equals ext without regard to case, so "*.MP3" ticks "mp3".
bool hasExtension(const QStringList &patterns, const QString &ext)
{
    for (const QString &p : patterns)
        if (sameNoCase(patternExtension(p), ext))
            return true;
    return false;
}

QString titled(const char *kind) { return product::title(QString::fromUtf8(kind)); }

} // namespace

// Shared by every wizard and empty until installWizard sets them, which is why each caller tests a
// hook before calling it.
ConfigWizard::Hooks &ConfigWizard::hooks()
{
    static Hooks h;
    return h;
}

// Must come before filterText and defaultTypes, which index the tick vectors by the sizes of the
// extension lists that are set here. It also puts the wizard back on step 0.
void ConfigWizard::load()
{
    const Configuration &c = config();
    const QString cfg = NomFichierCfg();
    // True when there is no configuration file yet, so the wizard is being used for the first
    // time.
    m_neverConfigured = cfg.isEmpty() || !QFileInfo(cfg).isFile();
    m_step = 0;
    m_focusSeparator = false;
    m_audio = ListeExtAudio();
    m_video = ListeExtVideo();
    const QStringList patterns = selectionPatterns(c.text(u"Media_File_Filter"));
    // Both vectors are sized to their extension lists, then each tick tells whether the stored
    // filter names that extension: "*.mp3;*.avi" ticks mp3 in the audio list and avi in the video
    // list.
    m_audioTicked.assign(size_t(m_audio.size()), false);
    m_videoTicked.assign(size_t(m_video.size()), false);
    for (int i = 0; i < m_audio.size(); ++i)
        m_audioTicked[size_t(i)] = hasExtension(patterns, m_audio[i]);
    for (int i = 0; i < m_video.size(); ++i)
        m_videoTicked[size_t(i)] = hasExtension(patterns, m_video[i]);
    m_separator = c.text(u"Media_File_SepField");
    m_dirs.load(mediaDirectories());
    m_pictures = c.flag(u"ImgAssociated");
    m_picturePath = c.text(u"Img_Path");
    // Covers are JPEG pictures most of the time: that type unless the configuration names another one.
    m_pictureType = kJpegPictureType;
    // The loop keeps the last type whose extension matches; with no match, or no stored filter,
    // the JPEG type set above stays.
    const QString imgExt = patternExtension(c.text(u"Img_Filter"));
    for (int i = 0; i < wizardPictureTypes().size(); ++i)
        if (sameNoCase(patternExtension(pictureTypeFilter(i)), imgExt))
            m_pictureType = i;
    m_playlistPath = c.text(u"Playlist_Path");
    m_editor = c.text(u"ProgExtern_Playlist_Edit");
}

// An index out of range reads as not ticked.
bool ConfigWizard::ticked(bool video, int index) const
{
    const auto &v = video ? m_videoTicked : m_audioTicked;
    return index >= 0 && size_t(index) < v.size() && v[size_t(index)];
}

// An index out of range is ignored.
void ConfigWizard::setTicked(bool video, int index, bool on)
{
    auto &v = video ? m_videoTicked : m_audioTicked;
    if (index >= 0 && size_t(index) < v.size())
        v[size_t(index)] = on;
}

// Replaces every tick. Yes ticks mp3, wav, avi, mpg and mpeg; No ticks mp3 and wav. An extension
// missing from the lists just ticks nothing.
void ConfigWizard::defaultTypes()
{
    const bool videos = showBox(QStringLiteral("Possédez-vous des fichiers vidéos?"), Box::YesNo | Box::Question,
                                titled("Fichiers média par défaut"))
                        == Answer::Yes;
    const QStringList wanted = selectionPatterns(videos ? QStringLiteral("*.mp3;*.wav;*.avi;*.mpg;*.mpeg")
                                                        : QStringLiteral("*.mp3;*.wav;"));
    for (int i = 0; i < m_audio.size(); ++i)
        m_audioTicked[size_t(i)] = hasExtension(wanted, m_audio[i]);
    for (int i = 0; i < m_video.size(); ++i)
        m_videoTicked[size_t(i)] = hasExtension(wanted, m_video[i]);
}

// Audio patterns come before video ones, e.g. ticked mp3 and avi give "*.mp3;*.avi". Nothing
// ticked gives an empty text, which step 1's check refuses.
QString ConfigWizard::filterText() const
{
    QStringList out;
    for (int i = 0; i < m_audio.size(); ++i)
        if (m_audioTicked[size_t(i)])
            out << QStringLiteral("*.") + m_audio[i];
    for (int i = 0; i < m_video.size(); ++i)
        if (m_videoTicked[size_t(i)])
            out << QStringLiteral("*.") + m_video[i];
    return out.join(u';');
}

// An empty choice, as from a cancelled dialog, keeps the path already set; a chosen one is stored
// with its final slash.
void ConfigWizard::choosePicturePath(const QString &chosen)
{
    if (!chosen.isEmpty())
        m_picturePath = withSlash(chosen);
}

void ConfigWizard::choosePlaylistPath(const QString &chosen)
{
    if (!chosen.isEmpty())
        m_playlistPath = withSlash(chosen);
}

// An index out of the list of picture types is ignored and the previous type stays.
void ConfigWizard::setPictureType(int index)
{
    if (index >= 0 && index < wizardPictureTypes().size())
        m_pictureType = index;
}

// When no editor is found the field is emptied and, if there is a prompter, a beep tells the user;
// the editor shown before is not kept.
void ConfigWizard::defaultEditor()
{
    const QString editor = installedTextEditor();
    if (editor.isEmpty()) {
        if (Prompter *p = services().prompter)
            p->beep();
        m_editor.clear();
        return;
    }
    m_editor = editor;
}

// Any step given is brought into 0 to LastStep, so callers may pass a step without checking it.
void ConfigWizard::go(int step) { m_step = std::clamp(step, 0, LastStep); }

// Step 5 checks the pictures' folder, any other step the playlists' folder. An existing folder
// passes at once; else the user may have it created.
bool ConfigWizard::testDirectory(int step)
{
    const bool images = step == 5;
    const QString dir = images ? m_picturePath : m_playlistPath;
    if (!dir.isEmpty() && QFileInfo(dir).isDir())
        return true;
    const Answer a = showBox(QStringLiteral("Le répertoire ") + u'\'' + dir + u'\'' + QStringLiteral("n'existe pas.\nVoulez-vous le créer?"),
                             Box::YesNo | Box::Question | Box::DefaultButton2,
                             titled(images ? "Configuration du répertoire des images" : "Configuration du répertoire des Playlists"));
    // Only a non-blank absolute path is created, parents included, so the new folder never depends
    // on the folder the program runs in.
    if (a == Answer::Yes && !trimBlanks(dir).isEmpty() && QDir::isAbsolutePath(dir) && QDir().mkpath(dir))
        return true;
    // The wizard is moved to the failing step, so a failed finish leaves the user on the page to
    // correct.
    go(step);
    showBox(QStringLiteral("Vous devez configurer un répertoire existant!\nCliquez sur le bouton à droite de la zone de texte."),
            Box::OkOnly | Box::Exclamation,
            titled(images ? "Configuration du répertoire d'images" : "Configuration du répertoire des Playlists"));
    return false;
}

// The separator's focus flag is cleared first, so only a failing step 2 leaves it set. Steps not
// listed, such as 4, 6 and 8, always pass.
bool ConfigWizard::testStep(int step)
{
    m_focusSeparator = false;
    switch (step) {
    case 1:
        if (filterText().isEmpty()) {
            go(1);
            return false;
        }
        return true;
    case 2:
        if (!checkSeparator(m_separator)) {
            go(2);
            m_focusSeparator = true;
            return false;
        }
        return true;
    case 3:
        if (m_dirs.count() < 1) {
            go(3);
            showBox(QStringLiteral("Vous devez configurer AU MOINS UN répertoire!\nCliquez sur le bouton 'Ajouter...'."),
                    Box::OkOnly | Box::Exclamation, titled("Configuration des répertoires média"));
            return false;
        }
        return true;
    // The pictures' folder is checked only when the user wants cover pictures.
    case 5: return !m_pictures || testDirectory(5);
    case 7: return testDirectory(7);
    default: return true;
    }
}

// Returns false, without moving, at the last step or when the current step's check fails. Without
// pictures, step 4 leads straight to 7, skipping the pictures' path and type.
bool ConfigWizard::next()
{
    if (m_step >= LastStep)
        return false;
    if (!testStep(m_step))
        return false;
    go(m_step == 4 && !m_pictures ? 7 : m_step + 1);
    return true;
}

// The mirror of next: without pictures, step 7 goes back to 4.
void ConfigWizard::back()
{
    if (!backEnabled())
        return;
    go(m_step == 7 && !m_pictures ? 4 : m_step - 1);
}

// The checks run in step order and stop at the first failure, which has already moved the wizard
// there; nothing is written until all of them pass.
bool ConfigWizard::finish()
{
    for (int s : {1, 2, 3, 5, 7})
        if (!testStep(s))
            return false;
    Configuration &c = config();
    const QString filter = filterText();
    c.set(u"Media_File_Filter", filter);
    c.set(u"Media_File_SepField", m_separator);
    // The media directories are replaced only when the list differs from the stored one and
    // SafeConfig is set.
    const QStringList dirs = m_dirs.directories();
    // Without the right to change the configuration the directories stay as they are.
    if (dirs != mediaDirectories() && c.flag(u"SafeConfig")) {
        const QString current = currentMediaDirectory();
        clearMediaDirectories();
        for (const QString &d : dirs)
            addMediaDirectory(d, -1, false, QString(), false, false);
        // The current directory is kept when it is still listed, with or without its final slash;
        // else the first directory becomes current.
        const QStringList now = mediaDirectories();
        if (!now.isEmpty() && !now.contains(withSlash(current)) && !now.contains(current))
            setCurrentMediaDirectory(now.first());
    }
    c.set(u"ImgAssociated", m_pictures);
    // The window is laid out again after ImgAssociated is stored, so it shows or hides the picture
    // at once.
    if (hooks().relayout)
        hooks().relayout();
    const QString storedImages = c.text(u"Img_Path");
    // With pictures turned off, a stored path that is an existing folder stays, even if the
    // wizard's path differs.
    if (storedImages.isEmpty() || !QFileInfo(storedImages).isDir() || m_pictures)
        c.set(u"Img_Path", m_picturePath);
    c.set(u"Img_Filter", pictureTypeShown());
    c.set(u"Playlist_Path", m_playlistPath);
    c.set(u"ProgExtern_Playlist_Edit", m_editor);
    const QString cfg = NomFichierCfg();
    // The settings file is written whole only when there was none before.
    if (cfg.isEmpty() || !QFileInfo(cfg).isFile())
        SaveFichierInit();
    // The selector is rebuilt only when the filter yields at least one pattern.
    if (!selectionPatterns(filter).isEmpty() && hooks().rebuildSelector)
        hooks().rebuildSelector();
    // Directories without a single media file give an empty list: the user is told where music is added.
    const QStringList configured = mediaDirectories();
    if (!configured.isEmpty() && !anyMediaFileUnder(configured, filter))
        showBox(noMediaFileText(configured, filter), Box::OkOnly | Box::Information, titled("Configuration des répertoires média"));
    // True even when no media file was found: that box only informs, and the configuration is
    // already stored.
    return true;
}

// True as soon as one file matching the filter is found under any of the folders, subfolders
// included; later folders are then not searched.
bool anyMediaFileUnder(const QStringList &dirs, const QString &filter)
{
    DiskSearch search(splitFilter(filter));
    search.setCollectFiles(false);
    // The first file found is enough.
    search.setCallback([](const DiskSearchProgress &p) { return p.found == 0; }, 0);
    for (const QString &d : dirs) {
        if (search.stopped() || search.filesFound() > 0)
            break;
        search.search(d, true, true);
    }
    return search.filesFound() > 0;
}

QString noMediaFileHint()
{
    return QStringLiteral("Pour ajouter le dossier de votre musique : Option > Assistant de configuration..., "
                          "étape 3, bouton « Ajouter... », ou Edition > Rechercher d'autres répertoires média...");
}

QString noMediaFileText(const QStringList &dirs, const QString &filter)
{
    return QStringLiteral("Aucun fichier média (") + filter + QStringLiteral(") n'a été trouvé dans vos répertoires média :\n")
           + dirs.join(u'\n') + QStringLiteral("\n\n") + noMediaFileHint();
}

// With a configuration file the wizard just closes. Without one, Yes asks for the automatic
// configuration and No keeps the wizard open.
ConfigWizard::CancelOutcome ConfigWizard::cancel()
{
    const QString cfg = NomFichierCfg();
    if (!cfg.isEmpty() && QFileInfo(cfg).isFile())
        return CancelOutcome::Close;
    const Answer a = showBox(product::name + QStringLiteral(" n'a pas encore était configuré.\n"
                                                           "Préférez-vous une configuration automatique (cela peut prendre du temps)?\n\n"
                                                           "   - Cliquez sur 'Oui' pour une configuration automatique.\n"
                                                           "   - Cliquez sur 'Non' pour revenir à l'Assistant de Configuration"),
                             Box::YesNo | Box::Question, titled("Configuration automatique"));
    return a == Answer::Yes ? CancelOutcome::AutoConfigure : CancelOutcome::Stay;
}

// Only NothingFound shows a box and only Done changes the display mode and calls the hooks; any
// other outcome is returned without a word.
AutoConfigResult ConfigWizard::runAutomaticConfiguration(const DiskSearchCallback &progress)
{
    const AutoConfigResult r = automaticConfigurationByDiskSearch(progress);
    if (r.outcome == AutoConfigResult::Outcome::NothingFound)
        showBox(QStringLiteral("Procédure : Configuration automatique\nAucun fichier média n'a été trouvé dans votre "
                               "dossier personnel ni sur les supports montés qui vous appartiennent.\n\n")
                    + noMediaFileHint(),
                Box::OkOnly | Box::Information, titled("Configuration automatique"));
    if (r.outcome == AutoConfigResult::Outcome::Done) {
        // The mode chosen at the first start was for the music folder: the files found now decide it.
        config().set(u"Media_View_File", displayModeForDirectories(r.directories));
        if (hooks().relayout)
            hooks().relayout();
        if (hooks().rebuildSelector)
            hooks().rebuildSelector();
    }
    return r;
}

// Files plus a quarter, rounded up to a thousand, kept within 3600 and kMediaCountMaxiHigh. 10000
// files give 12500, then 13000; 1000 files give 1250, then 2000, then 3600. A negative count is
// taken as 0 and gives 3600.
int mediaCountMaxiForCollection(qint64 files)
{
    constexpr qint64 builtIn = 3600;
    const qint64 wanted = (std::max<qint64>(files, 0) * 5 + 3) / 4; // a quarter more, rounded up
    const qint64 rounded = (wanted + 999) / 1000 * 1000;
    return int(std::clamp<qint64>(rounded, builtIn, kMediaCountMaxiHigh));
}

// Counts the files of every audio and video extension, and the search goes on only while fewer
// than atMost are found; the result never exceeds atMost.
qint64 countMediaFilesUnder(const QStringList &dirs, qint64 atMost)
{
    QStringList patterns;
    for (const QString &ext : audioVideoExtensions())
        patterns << QStringLiteral("*.") + ext;
    DiskSearch search(patterns);
    search.setCollectFiles(false);
    search.setCallback([atMost](const DiskSearchProgress &p) { return p.found < atMost; }, 0);
    // A folder met twice (a media directory under another) is walked once: its files count once.
    for (const QString &d : dirs) {
        if (search.stopped())
            break;
        search.search(d, true, true);
    }
    return std::min<qint64>(search.filesFound(), atMost);
}

// Raises the maximum of shown media files to fit the collection, and only raises it. With no
// common settings folder, or a value the user has already stored, the current maximum is returned
// unchanged.
int setMediaCountMaxiAtFirstStart()
{
    const QString cmu = appDirs().commonSettingsFile();
    // The user's own choice stays, whatever the collection.
    if (appDirs().commonCfgDir.isEmpty()
        || !GetValeurDansSectionFI(cmu, u"Memory", u"Media_View_CountMaxi", QString()).isEmpty())
        return maxMediaFiles();
    // Counting stops at the upper bound, so a very large collection costs no more than that. For
    // example, 10000 files give 13000.
    const int maximum = mediaCountMaxiForCollection(countMediaFilesUnder(mediaDirectories(), kMediaCountMaxiHigh));
    if (maximum <= maxMediaFiles())
        return maxMediaFiles();
    // A file that cannot be written is reported by the writer; this run has the maximum all the same.
    SetValeurDansSectionFI(cmu, u"Memory", u"Media_View_CountMaxi", QString::number(maximum));
    config().set(cmu::NbMaxiChansons, maximum);
    return maxMediaFiles();
}

// Reads at most 3 audio files per directory, in name order, and 60 in all. Tags are used when at
// least half the files read have an artist or album: 3 of 5 give 6 >= 5, tags; 2 of 5 give 4 < 5,
// file names. No file read gives file names.
int displayModeForDirectories(const QStringList &dirs)
{
    // A few files of each directory are enough to tell a tagged collection from one named by hand, and
    // keep the first start short whatever the size of the collection.
    constexpr int perDirectory = 3, atMost = 60;
    int read = 0, tagged = 0;
    for (const QString &dir : dirs) {
        int here = 0;
        // Only the readable files at the top of each directory are looked at; subfolders are not
        // entered.
        const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo &f : files) {
            if (here >= perDirectory || read >= atMost)
                break;
            if (!EstAudio(f.suffix()))
                continue;
            ++here;
            ++read;
            TagInfo info;
            if (readListTags(f.filePath(), ModeTagV2, info)
                && (!trimBlanks(info.artist).isEmpty() || !trimBlanks(info.album).isEmpty()))
                ++tagged;
        }
        if (read >= atMost)
            break;
    }
    return read > 0 && 2 * tagged >= read ? ModeTagV2 : ModeFileName;
}

// The selector hook keeps a reference to the session, so the session must outlive every wizard
// that finishes and every automatic configuration that is run.
void installWizard(MainSession &session)
{
    configHooks().displayModeFor = [](const QStringList &dirs) { return displayModeForDirectories(dirs); };
    ConfigWizard::Hooks &h = ConfigWizard::hooks();
    // The window is refreshed through the configuration's hook only when that hook has been set.
    h.relayout = [] {
        if (const auto &refresh = configHooks().refreshWindow)
            refresh();
    };
    // During start-up the selector is built by its own step, right after.
    h.rebuildSelector = [&session] {
        if (!appShell() || !appShell()->loading())
            session.buildSelector(true);
    };
    session.princip().setAction(QStringLiteral("MNOptionAssistant"), [] { runConfigWizard(); });
}

// Replaces any asker set before.
void setWizardAsker(WizardAsker a) { asker() = std::move(a); }
bool wizardAskerInstalled() { return bool(asker()); }

// Returns true once the asker has returned, whatever the user did in the wizard; false when no
// wizard was opened.
bool runConfigWizard()
{
    // While the program is being terminated nobody is there to answer: no wizard opens.
    if (!asker() || dynamic_cast<QuietPrompter *>(services().prompter))
        return false;
    // A new wizard for each run, loaded from the configuration as it is now, so nothing left from
    // a cancelled run carries over.
    ConfigWizard wizard;
    wizard.load();
    asker()(wizard);
    return true;
}

} // namespace au

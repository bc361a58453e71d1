// The configuration wizard "Assistant de configuration" without its widgets: nine steps over the answers
// (media types, field separator, media directories, album pictures, playlist directory and editor), the
// test of each step when leaving it forward, "&Terminer" that applies the answers to the running
// configuration, and "Annu&ler" that offers the automatic configuration by disk search on a profile
// never configured. The answers stay here until "&Terminer"; nothing reaches the configuration before.
#pragma once
#include "library/disksearch.h"
#include "library/mediadirpicker.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace au {

namespace wizardText {
QString caption();                 // "Assistant de configuration de " + program title
QString welcome();                 // step 0, first line
QString intro();                   // step 0, second line
inline const QString ClickNext = QStringLiteral("Cliquez sur Suivant pour continuer.");
QString stepTitle(int step);       // steps 1..9
QString stepSubtitle(int step);
QString counter(int step);         // "Etape : n/9"
inline const QString Back = QStringLiteral("< &Précédent");
inline const QString Next = QStringLiteral("&Suivant >");
inline const QString Finish = QStringLiteral("&Terminer");
inline const QString Cancel = QStringLiteral("Annu&ler");
inline const QString Default = QStringLiteral("Par &défaut");
// The texts shown in the body of steps 1 to 9, one entry a paragraph.
QStringList stepTexts(int step);
inline const QString AudioList = QStringLiteral("Types de fichiers 'Audio' :");
inline const QString VideoList = QStringLiteral("Types de fichiers 'Vidéo' :");
inline const QString SeparatorLabel = QStringLiteral("Séparateur de champs :");
QString picturesYes();
QString picturesNo();
inline const QString PathLabel = QStringLiteral("Chemin d'accès :");
inline const QString PictureTypesList = QStringLiteral("Types de fichiers 'Image-album' :");
inline const QString PictureTypeChosen = QStringLiteral("Type de fichier sélectionné :");
inline const QString EditorLabel = QStringLiteral("Editeur de playlist :");
} // namespace wizardText

// The picture types of step 6.
const QStringList &wizardPictureTypes();      // "Bitmaps (*.bmp)", ...
QString pictureTypeFilter(int index);         // "*.bmp", ...
inline constexpr int kJpegPictureType = 2;    // the one taken when the configuration names none of them

// The text editor step 8 suggests and "Par &défaut" takes: the desktop's default application for plain
// text (GIO) unless it is a terminal's editor (vi, vim, nano...), else the first of a short list of common editors found in the folders of `pathVariable`
// (a PATH value; relative entries are ignored). Empty when there is none. Nothing is run to find out.
QString installedTextEditor(const QString &pathVariable = qEnvironmentVariable("PATH"));

class ConfigWizard {
public:
    static constexpr int LastStep = 9;

    // The answers from the running configuration; `neverConfigured` when the open profile has no
    // configuration file yet.
    void load();
    bool neverConfigured() const { return m_neverConfigured; }

    int step() const { return m_step; }
    bool backEnabled() const { return m_step >= 2; }
    bool finishVisible() const { return m_step == LastStep; }
    bool nextEnabled() const { return m_step < LastStep; }

    // "&Suivant >": the test of the step, then the next step (7 after 4 with "Non"). False when the
    // wizard stays; `focusSeparator()` tells the view to put the focus on the separator box.
    bool next();
    // "< &Précédent": one step back (4 from 7 with "Non").
    void back();
    // "&Terminer": the tests of steps 1, 2, 3, 5 and 7 in order, the first failure shows its step; then
    // the answers applied (and the profile file saved when it has none yet). True when the wizard closes.
    bool finish();
    enum class CancelOutcome { Close, Stay, AutoConfigure };
    // "Annu&ler": on a profile never configured, the question of the automatic configuration.
    CancelOutcome cancel();
    // The automatic configuration by disk search that "Oui" chose; the selector is rebuilt afterwards.
    AutoConfigResult runAutomaticConfiguration(const DiskSearchCallback &progress);
    bool focusSeparator() const { return m_focusSeparator; }

    // Step 1.
    const QStringList &audio() const { return m_audio; }
    const QStringList &video() const { return m_video; }
    bool ticked(bool video, int index) const;
    void setTicked(bool video, int index, bool on);
    // "Par &défaut": the question about videos, then only the default extensions ticked.
    void defaultTypes();
    // The filter "&Terminer" stores: "*." + each ticked extension, audio list first, in list order.
    QString filterText() const;

    // Step 2.
    QString separator() const { return m_separator; }
    void setSeparator(const QString &text) { m_separator = text; }
    void defaultSeparator() { m_separator = QStringLiteral(" - "); }

    // Step 3.
    MediaDirPicker &directories() { return m_dirs; }

    // Steps 4 to 6.
    bool pictures() const { return m_pictures; }
    void setPictures(bool yes) { m_pictures = yes; }
    QString picturePath() const { return m_picturePath; }
    void setPicturePath(const QString &path) { m_picturePath = path; }
    // A folder chooser's answer for the box of step 5 or 7 (empty: cancelled, nothing changes).
    void choosePicturePath(const QString &chosen);
    void choosePlaylistPath(const QString &chosen);
    int pictureType() const { return m_pictureType; }
    void setPictureType(int index);
    QString pictureTypeShown() const { return pictureTypeFilter(m_pictureType); }

    // Steps 7 and 8.
    QString playlistPath() const { return m_playlistPath; }
    void setPlaylistPath(const QString &path) { m_playlistPath = path; }
    QString playlistEditor() const { return m_editor; }
    void setPlaylistEditor(const QString &program) { m_editor = program; }
    // "Par &défaut" of step 8: installedTextEditor(), else a beep and an empty box.
    void defaultEditor();

    // What "&Terminer" and the automatic configuration need of the run (the session fills them).
    struct Hooks {
        std::function<void()> relayout;       // the main window laid out again
        std::function<void()> rebuildSelector; // the selector rebuilt with a full scan
    };
    static Hooks &hooks();

private:
    bool testStep(int step);
    bool testDirectory(int step);
    void go(int step);

    int m_step = 0;
    bool m_neverConfigured = false;
    bool m_focusSeparator = false;
    QStringList m_audio, m_video;
    std::vector<bool> m_audioTicked, m_videoTicked;
    QString m_separator;
    MediaDirPicker m_dirs;
    bool m_pictures = false;
    QString m_picturePath;
    int m_pictureType = 0;
    QString m_playlistPath;
    QString m_editor;
};

// True when one of `dirs` or a folder under it holds a file of `filter`; stops at the first one.
bool anyMediaFileUnder(const QStringList &dirs, const QString &filter);
// Where music is added, and the box "&Terminer" shows when `dirs` hold no file of `filter`.
QString noMediaFileHint();
QString noMediaFileText(const QStringList &dirs, const QString &filter);

// The maximum number of media files a first start gives for a collection of `files` media files: room
// for a quarter more than there is (the collection grows), rounded up to the thousand, never under the
// built-in 3,600 nor over the setting's own limit of 32,730.
int mediaCountMaxiForCollection(qint64 files);
// The audio and video files (every known type) in `dirs` and the folders under them, each folder once;
// the count stops at `atMost`.
qint64 countMediaFilesUnder(const QStringList &dirs, qint64 atMost);
// The first start, after its automatic configuration: when the common settings file does not set the
// maximum yet ("Media_View_CountMaxi" of [Memory]), the maximum for the music of the media directories is
// written there and takes effect now. Returns the maximum in force afterwards.
int setMediaCountMaxiAtFirstStart();

// The display mode for a first start over the media directories `dirs`: "Mode Tag Version 2" when at
// least half of the audio files met (the first few of each directory, in name order) carry a tag that
// names their artist or album; file names otherwise, and when there is no audio file at all.
int displayModeForDirectories(const QStringList &dirs);

// The wizard's needs filled from the session, and the command "A&ssistant de configuration...".
class MainSession;
void installWizard(MainSession &session);

// The window over a wizard: installed by the desktop program; without one the wizard does not open.
using WizardAsker = std::function<void(ConfigWizard &)>;
void setWizardAsker(WizardAsker asker);
bool wizardAskerInstalled();
// Opens the wizard on the running configuration (modal); false when no window can show it or the
// program is being terminated.
bool runConfigWizard();

} // namespace au

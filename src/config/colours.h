// Colours and fonts of the windows: the colour record of the running configuration, the two built-in
// colour sets, the presentation models of the common settings file, the alternating bars of the media
// file lists and the font records. No widgets: the pages of the configuration dialog and the main window
// use these, and tests run them headless.
//
// A colour is an old 32-bit colour value: red in the low byte, then green and blue; a value with the top
// bit set names a colour of the desktop's palette (5 window background, 8 window text, 15 button face...),
// resolved only when a window paints it (`listColour` in library/medialist.h).
#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace au {

struct ColourRecord {
    qint32 listBack = 0;      // LV_ColorB
    qint32 listText = 0;      // LV_ColorF
    qint32 missing = 0;       // FileFM_NotExist_ColorF
    qint32 cdTrack = 0;       // FileFM_Cda_ColorF
    qint32 playing = 0;       // FileFM_InProgress_ColorF
    qint32 playlistBack = 0;  // Playlist_ColorF
    qint32 playlistText = 0;  // Playlist_ColorB
    qint32 panelBack = 0;     // Frm_ColorB
    qint32 playerPanel = 0;   // carried along, never shown
    qint32 timeLabels = 0;    // TpsLabels_ColorF
    qint32 infoBack = 0;      // Info_ColorB
    qint32 infoText = 0;      // Info_ColorF
    bool all3D = true;        // All3D
    bool operator==(const ColourRecord &) const = default;
};

// The record as the running configuration holds it, and the record written back into it.
ColourRecord currentColours();
void storeColours(const ColourRecord &record);

// Stores the record and puts it on the main window at once (the applier that the window installs; none
// in tests and in the terminal program).
void applyColours(const ColourRecord &record);
std::function<void()> &colourApplier();

// The entries of the model list before and after the saved models.
namespace colourText {
inline const QString Current = QStringLiteral("Actuel");
inline const QString Default = QStringLiteral("Par défaut");
inline const QString Windows = QStringLiteral("Windows");
inline const QString SaveAs = QStringLiteral("Enregistrer sous...");
inline const QString Delete = QStringLiteral("Supprimer...");
inline const QString SearchProcedure = QStringLiteral("Procédure : Recherche couleur.");
inline const QString NotFound = QStringLiteral("Couleur non trouvée.");
inline const QString EmptyFile = QStringLiteral("Le fichier mémorisant les couleurs est vide ou inexistant.");
inline const QString SaveProcedure = QStringLiteral("Procédure : Enregistrement du modèle de présentation");
inline const QString DeleteProcedure = QStringLiteral("Procédure : Suppression du modèle de présentation");
inline const QString BadName = QStringLiteral(" Nom de modèle incorrect!");
inline const QString ReservedName = QStringLiteral(" Nom de modèle réservé!");
inline const QString Overwrite = QStringLiteral(" Ecraser le modèle existant?");
inline const QString ConfirmDelete = QStringLiteral(" Supprimer le modèle ?");
inline const QString NoModel = QStringLiteral(" Aucun modèle personalisé n'a encore été mémorisé!");
inline const QString NumberPrompt = QStringLiteral("Valeur numérique de la couleur:");
} // namespace colourText

enum class ColourSet { Default, Windows };
// The set with the record's player-panel colour kept as 0 and every other colour of the table.
ColourRecord colourSet(ColourSet set);

// The model list of the page: "Actuel", "Par défaut", "Windows", the saved models in file order, then
// "Enregistrer sous..." and "Supprimer...".
QStringList modelListEntries(const QStringList &savedModels);

// The saved models of the common settings file at `path`: the names after "PRESENTATION\" of its
// sections, in file order.
QStringList presentationModels(const QString &path);

// Reading a model over a record: each key present and numeric replaces its colour ("ListFM_For_Cda"
// defaults to the value read for "ListFM_For_Inext"); the panel, time-label and player-panel colours
// stay. On failure `message` holds the box text (missing section, or missing or empty file) and the
// record is left as it was.
bool readPresentationModel(const QString &path, const QString &name, ColourRecord &record, QString *message);

// The ten key lines of a model, in the file's order.
QStringList presentationModelLines(const ColourRecord &record);

// The check of a name before a save. `Refused` comes with its message (procedure line included);
// `Overwrite` means a saved model already has the name (trimmed, without case) and the user must agree.
struct ModelNameCheck {
    enum Outcome { Ok, Refused, Overwrite } outcome = Ok;
    QString name;     // the trimmed name
    QString message;  // the box text for Refused and Overwrite
};
ModelNameCheck checkModelNameForSave(const QString &typed, const QStringList &savedModels);

// Writes the ten keys into the model's section (its other lines stay); false when the file could not
// be written (reported through the error report, the file left as it was).
bool savePresentationModel(const QString &path, const QString &name, const ColourRecord &record);
bool deletePresentationModel(const QString &path, const QString &name);

// A number typed for a colour: a whole number in the 32-bit range (decimal, "&H" hexadecimal as the old
// values were written); nothing for anything else.
std::optional<qint32> parseColourNumber(const QString &typed);

// The alternating bars of the media file lists (common settings, section "LV_MultiColorLine").
struct ColourBars {
    bool enabled = false;
    qint32 bar1 = 15920876;
    int lines1 = 1;
    qint32 bar2 = 213 + 218 * 256 + 227 * 65536;
    int lines2 = 1;
    bool thinBorder = false;
    bool flatHeader = false;
    bool operator==(const ColourBars &) const = default;
};
ColourBars currentColourBars();
// "Par défaut" of the page: both bars back to their colours and one line each, both flags false; the
// enabled flag stays.
ColourBars defaultColourBars(bool enabled);
// A line count kept between 1 and 10.
int boundBarLines(int lines);
// The five keys written into "LV_MultiColorLine" (line counts bounded, other keys of the section kept)
// and the running configuration's copy brought up to date; false when the write failed.
bool saveColourBars(const QString &path, const ColourBars &bars);
// The colours of `rows` lines from the first line of a list: bar 1 over its count, then bar 2, repeated.
std::vector<qint32> barColoursOfRows(const ColourBars &bars, int rows);

// A font as the dialogs hand it over; `error` is non-zero when the font dialog was cancelled or failed.
struct FontRecord {
    QString name;
    float size = 8;
    bool bold = false;
    bool italic = false;
    int error = 0;
};
inline const QString DefaultGeneralFont = QStringLiteral("MS Sans Serif");

// The general font's name (profile setting FontGeneral_Name) and whether windows take it ("SetConfig").
QString generalFontName();
bool generalFontApplies();
void setGeneralFontName(const QString &name);

// The fonts of the ID3v2 editor: the comment and lyrics frames, the other frames.
enum class EditorFont { CommentAndLyrics, OtherFrames };
FontRecord editorFont(EditorFont which);
// Hands a font to the editor's settings unless its dialog was cancelled (`error` non-zero).
void setEditorFont(EditorFont which, const FontRecord &font);

// ---- The controllers of the four pages of the configuration dialog ----

// "Couleurs et autres": the colour boxes of the page, in the page's order.
enum class ColourBox { ListBack, ListText, Playing, Missing, CdTrack, InfoBack, InfoText, PlaylistBack, PlaylistText, Count };
qint32 &colourOfBox(ColourRecord &record, ColourBox box);
QString colourBoxLabel(ColourBox box);

class ColoursPageModel {
public:
    // What a choice in the model list asks of the page.
    enum class Choice { Nothing, Shown, SaveDialog, DeleteDialog };

    // Opening: the record kept for "Annu&ler", the boxes, the model list with "Actuel" selected.
    void load();
    const ColourRecord &boxes() const { return m_boxes; }
    const ColourRecord &atOpening() const { return m_opening; }
    bool touched() const { return m_touched; }
    const QStringList &entries() const { return m_entries; }
    int selected() const { return m_selected; }
    QStringList savedModels() const;

    // A colour chosen in the colour dialog for a box: the boxes are applied to the main window at once.
    void setBox(ColourBox box, qint32 colour);
    // Ctrl+C on a box: the number typed; anything but a number leaves the box as it was (false).
    bool typeBox(ColourBox box, const QString &typed);
    // "Apparence 3D", applied at once.
    void set3D(bool on);
    // A choice in the model list (an index of entries()); messages are shown through the boxes.
    Choice choose(int index);

    // The model dialog: "&Enregistrer" with the typed name; true when the dialog closes. The overwrite
    // question is asked through the boxes.
    bool saveModel(const QString &typed);
    // "&Supprimer" with the shown name; true when the dialog closes.
    bool deleteModel(const QString &typed);
    // After either dialog: the list built again with the entry last saved selected (else the first).
    void modelDialogClosed();

    // "O&K": the colour settings take the boxes. "Annu&ler": the record of the opening comes back when
    // the colours were touched.
    void ok();
    void cancel();

private:
    void show(const ColourRecord &record);
    ColourRecord m_opening;
    ColourRecord m_boxes;
    QStringList m_entries;
    int m_selected = 0;
    QString m_remembered;
    bool m_touched = false;
};

// "Couleurs barres liste".
class ColourBarsModel {
public:
    void load();
    const ColourBars &bars() const { return m_bars; }
    bool changed() const { return m_changed; }
    // Every change after load marks the bars as changed.
    void set(const ColourBars &bars);
    void setEnabled(bool on);
    void setBar(int bar, qint32 colour);
    bool typeBar(int bar, const QString &typed);
    void setLines(int bar, int lines);
    void restoreDefaults();
    // Colour and line controls and both buttons are enabled only while the bars are.
    bool controlsEnabled() const { return m_bars.enabled; }
    // "O&K": the keys written into the common settings file when the bars changed; false when that failed.
    bool ok();
    void cancel() {}

private:
    ColourBars m_bars;
    bool m_changed = false;
};

// "Police générale".
class GeneralFontModel {
public:
    void load();
    QString name() const { return m_name; }
    // The font dialog's answer (nothing: cancelled, a beep); the name is taken at once and the windows
    // follow through `applied`.
    void choose(const std::optional<QString> &name);
    void restoreDefault();
    void ok() {}
    void cancel();
    std::function<void()> applied;

private:
    QString m_name;
    QString m_opening;
};

// "Polices".
class EditorFontsModel {
public:
    void load();
    const FontRecord &font(EditorFont which) const { return m_fonts[size_t(which)]; }
    // The font dialog's answer for one font; a cancelled dialog (nothing, or `error` set) changes nothing.
    void choose(EditorFont which, const std::optional<FontRecord> &font);
    // "O&K": both fonts handed to the editor's settings.
    void ok();
    void cancel() {}

private:
    std::array<FontRecord, 2> m_fonts;
};

} // namespace au

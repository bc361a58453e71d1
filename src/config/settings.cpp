/*
 * Holds the single table of profile settings, a name index over it, and the conversion of incoming
 * values to each setting's type. settingsTable builds the rows once through buildTable; nameIndex,
 * built on the first lookup, maps every name, console name and dialog name in lower case to a row
 * position, which findSetting turns into a pointer. normaliseSettingValue dispatches on the row's
 * type, using numberFrom for numeric input and checkText for texts, and returns an invalid
 * QVariant plus an optional French reason on refusal. Defaults come from defaultValue, which calls
 * a provider at that moment or expands slot settings into lists.
 */
#include "config/settings.h"

#include "base/paths.h"
#include "base/text.h"
#include "config/appdirs.h"
#include "platform/services.h"
#include "platform/shell.h"

#include <QDir>
#include <QHash>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace au {

namespace {

using T = SettingType;
using G = SettingGroup;
namespace F = SettingFlag;
// Short aliases keep the table rows on one line; SEV marks a setting that is stored in the profile
// file, exported and carried by ConfigV3_CLS.
constexpr unsigned S = F::Stored, E = F::Exported, V = F::CarriedV3, N = F::NotStored, R = F::RightsGated;
constexpr unsigned SEV = S | E | V;

QString documentsFolder(const QString &sub)
{
    // When the platform reports no documents location, the home directory takes its place.
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return withSlash(withSlash(docs) + sub);
}

QVariant defaultImgPath() { return documentsFolder(QStringLiteral("Mes Images albums")); }
QVariant defaultPlaylistPath() { return documentsFolder(QStringLiteral("Mes Playlists")); }

QVariant defaultTextEditor()
{
    Shell *shell = services().shell;
    // Without a shell service the editor default is an empty text.
    return shell ? shell->textEditor() : QString();
}

// The CD title database sits in the common configuration directory, as it sat in the Windows directory.
QVariant defaultCdDatabase()
{
    // When the common configuration directory is unknown, the generic configuration location plus
    // "auralith/" is used instead.
    QString dir = appDirs().commonCfgDir;
    if (dir.isEmpty())
        dir = withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + QStringLiteral("auralith/");
    return dir + QStringLiteral("cdPlayer.ini");
}

// The one row builder: trailing arguments default to no group and no alternative names, and
// maxItems stays 0 unless a caller sets it.
SettingDef def(const char *name, T type, QVariant dflt, unsigned flags, G group = G::None, QStringList console = {},
               QStringList dialog = {})
{
    SettingDef d;
    d.name = QString::fromUtf8(name);
    d.type = type;
    d.fixedDefault = std::move(dflt);
    d.flags = flags;
    d.group = group;
    d.consoleNames = std::move(console);
    d.dialogNames = std::move(dialog);
    return d;
}

// A provided default is always a String whose fixedDefault is empty; the provider runs each time
// defaultValue is called, so the value follows the desktop at that moment.
SettingDef provided(const char *name, QVariant (*provider)(), unsigned flags, QStringList console = {})
{
    SettingDef d = def(name, T::String, QString(), flags, G::None, std::move(console));
    d.defaultProvider = provider;
    return d;
}

// Slot settings are Single lists of ten that are stored and carried but not exported; their
// default expands to ten 0.0 values.
SettingDef slotSetting(const char *name)
{
    SettingDef d = def(name, T::Single, 0.0, S | V);
    d.maxItems = 10; // one value per external-window slot 0..9
    return d;
}

std::vector<SettingDef> buildTable()
{
    // This key serves as both console and dialog name of the CD volume switch, which has
    // "ConfigVolCD.Enabled" as a second console name.
    const QString q = QStringLiteral("ConfigVolCD_Enabled");
    // A row's position is its key in the name index; because QHash::insert replaces, an alias
    // shared by two rows would resolve to the later row.
    std::vector<SettingDef> t = {
        // Main window and layout
        def("Height1", T::Long, 6340, SEV, G::MainWindow),
        def("Width1", T::Long, 9090, SEV, G::MainWindow),
        def("Left1", T::Long, 0, SEV, G::MainWindow),
        def("Top1", T::Long, 0, SEV, G::MainWindow),
        def("WindowState1", T::Integer, 0, SEV, G::MainWindow),
        def("TV_FM_Widht", T::Single, 70.0, SEV),
        def("TV_Mode", T::Integer, 0, S),
        def("All3D", T::Boolean, true, SEV),
        // Media file list
        def("LV_ColGenre_Visible", T::Boolean, true, SEV, G::Columns),
        def("LV_ColYear_Visible", T::Boolean, true, SEV, G::Columns),
        def("LV_ColPiste_Visible", T::Boolean, false, SEV, G::Columns),
        def("LV_ColComment_Visible", T::Boolean, false, SEV, G::Columns),
        def("LV_ColTaille_Visible", T::Boolean, false, SEV, G::Columns),
        def("LV_ColExtFile_Visible", T::Boolean, false, SEV, G::Columns),
        def("Fichier_DateCreated", T::Boolean, false, S, G::Columns),
        def("Fichier_DateModified", T::Boolean, false, S, G::Columns),
        def("LV_ColsReduit", T::Boolean, false, SEV, G::Columns),
        def("LV_Col_AutoWidht", T::Boolean, true, SEV, G::Columns),
        def("LV_ColTitle_Widht", T::Long, 1800, SEV, G::Columns),
        def("LV_ColArtist_Widht", T::Long, 800, SEV, G::Columns),
        def("LV_ColAlbum_Widht", T::Long, 2000, SEV, G::Columns),
        def("LV_ColGenre_Widht", T::Long, 800, SEV, G::Columns),
        def("LV_ColYear_Widht", T::Long, 360, SEV, G::Columns),
        def("LV_ColTrack_Widht", T::Long, 300, SEV, G::Columns),
        def("LV_ColComment_Widht", T::Long, 2000, SEV, G::Columns),
        def("LV_ColFileLen_Widht", T::Long, 600, SEV, G::Columns),
        def("LV_ColFileExt_Widht", T::Long, 600, SEV, G::Columns),
        def("LV_ColFileName_Widht", T::Long, 4000, SEV, G::Columns),
        def("LV_ColTitle_WidhtMax", T::Single, 40000.0, SEV, G::Columns),
        def("LV_ColArtist_WidhtMax", T::Single, 40000.0, SEV, G::Columns),
        def("LV_ColAlbum_WidhtMax", T::Single, 40000.0, SEV, G::Columns),
        def("Media_View_File", T::Integer, 0, SEV, G::None, {QStringLiteral("ConfigTypeVueChanson")}),
        def("ModeListe", T::String, QStringLiteral("/0"), SEV, G::None, {QStringLiteral("ConfigModeListe")}),
        // Colours
        def("LV_ColorB", T::Long, 2232576, SEV, G::Colours),
        def("LV_ColorF", T::Long, 16757092, SEV, G::Colours),
        def("FileFM_NotExist_ColorF", T::Long, 1978540, SEV, G::Colours),
        def("FileFM_Cda_ColorF", T::Long, 1978540, SEV, G::Colours),
        def("FileFM_InProgress_ColorF", T::Long, 16777215, SEV, G::Colours),
        def("Playlist_ColorF", T::Long, 1710592, SEV, G::Colours),
        def("Playlist_ColorB", T::Long, 16776960, SEV, G::Colours),
        def("Frm_ColorB", T::Long, systemColour(15), SEV, G::Colours),
        def("TpsLabels_ColorF", T::Long, 16777215, S, G::Colours),
        def("Info_ColorB", T::Long, 0, SEV, G::Colours),
        def("Info_ColorF", T::Long, 16777215, SEV, G::Colours),
        def("TV_Node_ColorF", T::Long, 16711680, SEV, G::Colours),
        def("TV_File_ColorF", T::Long, 0, SEV, G::Colours),
        def("TV_FileNotAutorise_ColorF", T::Long, systemColour(17), SEV, G::Colours),
        def("TV_FileNotSave_ColorF", T::Long, 8421376, SEV, G::Colours),
        // Media directories and files
        def("Media_Path", T::StringList, QStringList(), SEV),
        def("ConfigCheminSon", T::String, QString(), S, G::None, {QStringLiteral("ConfigCheminSon")}),
        def("Media_File_SepField", T::String, QStringLiteral(" - "), SEV, G::None, {QStringLiteral("ConfigSepChampFichier")}),
        def("Media_File_Filter", T::String, QStringLiteral("*.mp3"), SEV | F::LowerCase, G::None,
            {QStringLiteral("ConfigFiltresFichier")}),
        def("Media_File_ShowFilterOnly", T::Boolean, false, S),
        def("Start_User_SearchPathFMAuto", T::Boolean, false, SEV),
        def("Media_View_Path", T::Integer, 1, SEV),
        // Pictures, playlists and external programs
        provided("Img_Path", defaultImgPath, SEV, {QStringLiteral("ConfigCheminImage")}),
        def("Img_Filter", T::String, QStringLiteral("*.bmp"), SEV, G::None, {QStringLiteral("ConfigFiltreImage")}),
        def("ImgAssociated", T::Boolean, false, SEV, G::None, {QStringLiteral("ConfigImageAssocie")}),
        def("RepFM_ImgFolder_Affiche", T::Boolean, false, N),
        provided("Playlist_Path", defaultPlaylistPath, SEV, {QStringLiteral("ConfigCheminPlaylist")}),
        def("ProgExtern_Playlist_Edit", T::String, QString(), SEV, G::None, {QStringLiteral("ConfigCheminEditPlaylist")}),
        provided("ProgExtern_TXT_ASCII", defaultTextEditor, SEV, {QStringLiteral("ConfigCheminEditTexte")}),
        def("Prog_Player", T::String, QString(), S, G::None, {QStringLiteral("ConfigCheminPlayer")}),
        def("ConfigPlayerUtilise", T::Integer, 0, S, G::None, {QStringLiteral("ConfigPlayerUtilise")}),
        def("ProgExtern_IE", T::String, QString(), SEV),
        // Authorisations, logs and backups
        def("SafeFileFM", T::Boolean, false, SEV | R, G::None, {QStringLiteral("GlobSecuFichier")},
            {QStringLiteral("GlobSecuFichier")}),
        def("SafeConfig", T::Boolean, false, SEV | R, G::None, {QStringLiteral("GlobSecuConfig")},
            {QStringLiteral("GlobSecuConfig")}),
        def("SafePlaylist", T::Boolean, false, SEV | R, G::None, {}, {QStringLiteral("GlobSecuPlaylist")}),
        def("SafeDelInProgress", T::Boolean, true, SEV | R, G::None, {QStringLiteral("GlobSecuEfEncours")},
            {QStringLiteral("GlobSecuEfEncours")}),
        def("SafePathAlbum_FileINI_ChangeList", T::Boolean, false, SEV),
        def("SafeWinCorbeil", T::Boolean, true, SEV, G::None, {}, {QStringLiteral("GlobSecuWinCorbeil")}),
        def("SafeImg", T::Boolean, false, E | V | R),
        def("GlobSecuRepAlbum_Cree", T::Boolean, false, S | R),
        def("GlobSecuEnrTagMP3V1", T::Boolean, true, S | R),
        def("GlobSecuEnrTagMP3V2", T::Boolean, false, S | R),
        def("GlobSecuEnrTagNoMP3", T::Boolean, false, N | R, G::None, {QStringLiteral("GlobSecuEnrTagNoMP3")}),
        def("GlobSecuAutorModifConfig", T::Boolean, true, N | R, G::None, {QStringLiteral("GlobSecuAutorModifConfig")}),
        def("SafeSaveFileLog", T::Boolean, true, SEV, G::None, {QStringLiteral("ConfigEcritureLog")},
            {QStringLiteral("ConfigEcritureLog")}),
        def("ConfigWriteJournalCmd", T::Boolean, false, S),
        def("SafeSaveCfgBak", T::Boolean, true, SEV, G::None, {QStringLiteral("ConfigCfgBak")}, {QStringLiteral("ConfigCfgBak")}),
        def("ConfigEncBak", T::Boolean, true, S),
        // Confirmations
        def("MsgBox_Recall_EraseInProgress", T::Boolean, true, SEV, G::None, {QStringLiteral("ConfigMsgBoxEfEnCour")},
            {QStringLiteral("ConfigMsgBoxEfEnCour")}),
        def("MsgBox_Recall_ClearInProgress", T::Boolean, true, SEV, G::None, {}, {QStringLiteral("ConfigMsgBoxVideEnCour")}),
        def("MsgBox_Recall_ClearJukeBox", T::Boolean, true, SEV, G::None, {}, {QStringLiteral("ConfigMsgBoxVideJukeBox")}),
        def("MsgBox_Recall_NewPathAlbumINI", T::Boolean, true, SEV, G::None,
            {QStringLiteral("ConfigMsgBoxNouveauRepAlbumINI")}, {QStringLiteral("ConfigMsgBoxNouveauRepAlbumINI")}),
        def("ConfigMsgBoxPlaylistAddItemExist", T::Boolean, true, S),
        def("ConfigMsgBoxSaveTagID3V2EgalTrue", T::Boolean, false, S),
        // Playback, resume and timers
        def("Play_Autoreverse", T::Boolean, true, SEV, G::None, {QStringLiteral("ConfigLecteurAutoreverse")}),
        def("Play_Interval", T::Double, 5.0, SEV),
        def("Play_RSM_SaveFileScreen", T::Boolean, true, SEV),
        def("Play_RSM_SaveFilePosition", T::Boolean, true, SEV),
        def("Prog_Time_Sommeil_Interval", T::Long, 30000, SEV),
        // External windows
        def("FrmMedia_Enabled", T::Boolean, true, SEV),
        def("FrmMedia_Multiple_Enabled", T::Boolean, false, SEV),
        def("FrmMedia_Multiple_Count", T::Integer, 1, SEV),
        def("FrmMedia_RedimAuto", T::Boolean, true, SEV),
        def("FenVideo_ForceLecturePause", T::Boolean, true, S),
        slotSetting("FrmMedia_Locate_Left"),
        slotSetting("FrmMedia_Locate_Top"),
        slotSetting("FrmMedia_Locate_Width"),
        slotSetting("FrmMedia_Locate_Height"),
        // Reduced mode of the main window
        def("Reduit_Actif", T::Boolean, false, S, G::Reduced),
        def("Reduit_Height", T::Long, 2745, S, G::Reduced),
        def("Reduit_Width", T::Long, 4545, S, G::Reduced),
        def("Reduit_Left", T::Long, 2190, S, G::Reduced),
        def("Reduit_Top", T::Long, 1800, S, G::Reduced),
        def("Reduit_Detail", T::Boolean, true, S, G::Reduced),
        // Hierarchical selector, album directories, CD audio
        def("TV_FM_FirstTrie_Artist", T::Boolean, true, SEV),
        def("TV_FM_FirstTrie_Album", T::Boolean, true, SEV),
        def("TV_FM_Artist_Save", T::Boolean, false, S),
        def("TV_FM_Album_Save", T::Boolean, false, S),
        def("RepAlbum_NbMinObjets", T::Integer, 2, S),
        def("RepAlbum_Ext", T::String, QString(), S),
        def("RepAlbum_ImgFolder_CopyInPath", T::Boolean, true, S),
        def("MediaFile_CDA_Vol_Enabled", T::Boolean, false, SEV, G::None, {q, QStringLiteral("ConfigVolCD.Enabled")}, {q}),
        def("ConfigVolCD.LstChanson.Enabled", T::Boolean, false, S, G::None, {QStringLiteral("ConfigVolCD.LstChanson.Enabled")}),
        def("MediaFile_CDA_Vol_NumberCount", T::Integer, 0, SEV),
        def("MediaFile_CDA_Vol_Text", T::String, QString(), SEV),
        provided("MediaFile_CDA_DataBase", defaultCdDatabase, SEV),
        // Start-up, update check, child safety, dialogs
        def("Start_User_TipOfDay", T::Integer, 1, SEV),
        // No check is ever made (the program never connects): off for a new profile, a stored value stays.
        def("UpdateInternet", T::Boolean, false, S | R),
        def("UpdateInternet_Date", T::String, QString(), S),
        def("EcranVeille_Enabled", T::Boolean, false, S),
        def("EcranVeille_ForceEnd_Enabled", T::Boolean, false, S),
        def("EcranVeille_ForceEnd_Value", T::Boolean, true, S),
        def("SafeChild_Activated", T::Boolean, false, SEV),
        def("SafeChild_Text", T::String, QString(), SEV),
        def("SafeChild_Pos", T::Integer, 0, SEV),
        def("DlgBox_OpenFile_FileName", T::String, QStringLiteral("*.wav;*.mp3;*.m3u;*.avi;*.mpg"), SEV),
        def("DlgBox_OpenFile_Path", T::String, QString(), SEV),
        // Tag editing settings stored per profile, and the general font's name
        def("Frame_Language_Default", T::String, QStringLiteral("fre"), S),
        def("APIC_Type_Default", T::Integer, 3, S),
        def("USLT_Font_Name", T::String, QStringLiteral("arial"), S),
        def("OtherFrames_Font_Name", T::String, QStringLiteral("arial"), S),
        def("Tag_Write_MsgBoxDisplay_APIC_Remove", T::Boolean, true, S),
        def("TCON_ValueNumeric_Write", T::Boolean, false, S),
        def("Frames_InLV_Name_Translate", T::Boolean, false, S),
        def("FontGeneral_Name", T::String, QStringLiteral("MS Sans Serif"), S),
        // The other properties of the ID3v2 settings object (config/id3v2settings.h), for the run only
        def("Other_MP3_Mpeg_VBR_NotSave_Type_All", T::Boolean, false, N),
        def("USLT_Font_Size", T::Integer, 8, N),
        def("USLT_Font_Bold", T::Boolean, false, N),
        def("USLT_Font_Italic", T::Boolean, false, N),
        def("OtherFrames_Font_Size", T::Integer, 8, N),
        def("OtherFrames_Font_Bold", T::Boolean, false, N),
        def("OtherFrames_Font_Italic", T::Boolean, false, N),
        def("Frame_InFirstIndexIfModified", T::Boolean, true, N),
        def("APIC_Safe_Import_ImgForFile", T::Boolean, false, N),
        def("LineCommand_Safe_DeleteFrame", T::Boolean, false, N),
        def("Gen_MsgBoxDisplay_AccesInFile", T::Boolean, false, N),
        def("Tag_Write_MsgBoxDisplay_Mpeg_BadHeader", T::Boolean, true, N),
        def("Tag_Write_MsgBoxDisplay_Mpeg_Vbr", T::Boolean, true, N),
        def("Frame_Data_SaveNotEncoding", T::Boolean, false, N),
        def("TCON_ValueNumeric_Read", T::Boolean, true, N),
        def("FrameName_Bold", T::StringList, QStringList(), N),
        // The console's program-file directory: set by the console only, never stored
        def("Rep_Prog", T::String, QString(), N, G::None, {QStringLiteral("ConfigCheminProgramme")}),
    };
    // Media_Path gets its capacity here because def takes none; 32767 bounds the StringList check
    // in normaliseSettingValue.
    for (SettingDef &d : t)
        if (d.name == u"Media_Path")
            d.maxItems = NbMaxiRepertoires;
    return t;
}

// The index keys and every lookup go through this one folding, so the two always agree on case.
QString lowerKey(QStringView s) { return lowerWord(s); }

const QHash<QString, int> &nameIndex()
{
    // The static local is built on the first call and reused after; its values are positions in
    // the equally static table, so the pointers findSetting returns stay valid for the whole run.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &t = settingsTable();
        for (int i = 0; i < int(t.size()); ++i) {
            h.insert(lowerKey(t[i].name), i);
            for (const QString &n : t[i].consoleNames)
                h.insert(lowerKey(n), i);
            for (const QString &n : t[i].dialogNames)
                h.insert(lowerKey(n), i);
        }
        return h;
    }();
    return index;
}

QString refusedText(const SettingDef &def, const QString &why)
{
    return QStringLiteral("Valeur refusée pour '") + def.name + QStringLiteral("' : ") + why;
}

// Any string is accepted as whatever basicVal yields; a Bool becomes -1 or 0; other variants must
// convert and be finite, so an invalid variant or NaN fails.
bool numberFrom(const QVariant &v, double *out)
{
    if (v.typeId() == QMetaType::QString) {
        *out = basicVal(v.toString());
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        *out = v.toBool() ? -1 : 0; // the old Basic's True
        return true;
    }
    bool ok = false;
    *out = v.toDouble(&ok);
    return ok && std::isfinite(*out);
}

QVariant checkText(const SettingDef &def, QString text, QString *refusal)
{
    // Quote, CR and LF are refused before any lower-casing; the refusal pointer may be null, in
    // which case only the invalid QVariant signals it.
    if (text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n')) {
        if (refusal)
            *refusal = refusedText(def, QStringLiteral("un texte de configuration ne peut contenir ni guillemet (\") "
                                                      "ni retour à la ligne."));
        return {};
    }
    if (def.has(SettingFlag::LowerCase))
        text = text.toLower();
    return text;
}

} // namespace

QVariant SettingDef::defaultValue() const
{
    // A provider, when present, wins over every other rule.
    if (defaultProvider)
        return defaultProvider();
    // Only Single lists expand: slotSetting rows give ten copies of 0.0, while Media_Path, a
    // StringList with a capacity, returns its empty fixed default.
    if (maxItems > 0 && type == SettingType::Single) {
        QVariantList l;
        for (int i = 0; i < maxItems; ++i)
            l << fixedDefault;
        return l;
    }
    return fixedDefault;
}

const std::vector<SettingDef> &settingsTable()
{
    static const std::vector<SettingDef> table = buildTable();
    return table;
}

const SettingDef *findSetting(QStringView name)
{
    // The name is trimmed, then folded like the index keys, so " ConfigSepChampFichier " finds
    // Media_File_SepField; an unknown name gives null.
    const auto it = nameIndex().constFind(lowerKey(trimBlanks(name)));
    return it == nameIndex().constEnd() ? nullptr : &settingsTable()[size_t(*it)];
}

// The word lists are tried before the number, so "Vrai" and "#FAUX#" are read as words, "0" gives
// false, "2.5" gives true, and "oui" sets *ok false and returns false.
bool parseBooleanText(QStringView text, bool *ok)
{
    const QString t = trimBlanks(text);
    *ok = true;
    for (const char *w : {"TRUE", "#TRUE#", "VRAI", "#VRAI#"})
        if (t.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    for (const char *w : {"FALSE", "#FALSE#", "FAUX", "#FAUX#"})
        if (t.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return false;
    bool isNumber = false;
    const double d = t.toDouble(&isNumber);
    if (isNumber)
        return d != 0;
    *ok = false;
    return false;
}

QString singleText(double v)
{
    // Infinity and NaN are written as "0".
    if (!std::isfinite(v))
        return QStringLiteral("0");
    const float f = float(v);
    // Precision grows until the 'g' text reads back as the same float; for 0.1 stored as float,
    // precision 1 already gives "0.1". The 'g' text is only a probe: the value reparsed from it is
    // what numberText writes, so an exponent form such as "7e+01" for 70 never reaches the output.
    for (int precision = 1; precision <= 9; ++precision) {
        const QString t = QString::number(double(f), 'g', precision);
        if (float(t.toDouble()) == f)
            return numberText(t.toDouble());
    }
    return numberText(double(f));
}

QVariant normaliseSettingValue(const SettingDef &def, const QVariant &value, QString *refusal)
{
    switch (def.type) {
    case SettingType::Boolean: {
        // A text must be one of the words or a number; "oui" is refused with a TRUE/FALSE reason.
        if (value.typeId() == QMetaType::QString) {
            bool ok = false;
            const bool b = parseBooleanText(value.toString(), &ok);
            if (!ok) {
                if (refusal)
                    *refusal = refusedText(def, QStringLiteral("une valeur TRUE ou FALSE est attendue."));
                return {};
            }
            return b;
        }
        double d = 0;
        // A non-Bool number is true when non-zero, so 2 gives true; a variant numberFrom rejects
        // falls back to QVariant::toBool.
        if (value.typeId() != QMetaType::Bool && numberFrom(value, &d))
            return d != 0;
        return value.toBool();
    }
    case SettingType::Integer:
    case SettingType::Long: {
        double d = 0;
        if (!numberFrom(value, &d)) {
            if (refusal)
                *refusal = refusedText(def, QStringLiteral("un nombre est attendu."));
            return {};
        }
        // Integer keeps the old 16-bit range -32768..32767 and Long the 32-bit range.
        const qint64 lo = def.type == SettingType::Integer ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = def.type == SettingType::Integer ? 32767 : std::numeric_limits<qint32>::max();
        // The first test, widened by half a unit, keeps huge values away from the integer
        // rounding, so 32767.6 is refused for an Integer before it is rounded. The second test
        // catches a value on the half-way edge whose rounding lands outside, so both bounds hold
        // whichever way roundHalfEven breaks ties.
        if (d < double(lo) - 0.5 || d > double(hi) + 0.5) {
            if (refusal)
                *refusal = refusedText(def, QStringLiteral("le nombre doit être compris entre %1 et %2.").arg(lo).arg(hi));
            return {};
        }
        const qint64 n = roundHalfEven(d);
        if (n < lo || n > hi) {
            if (refusal)
                *refusal = refusedText(def, QStringLiteral("le nombre doit être compris entre %1 et %2.").arg(lo).arg(hi));
            return {};
        }
        return int(n);
    }
    case SettingType::Single:
    case SettingType::Double: {
        // A slot list needs exactly maxItems entries, so nine values are refused with "10 valeurs
        // sont attendues."; each entry is rounded through float and kept as a double.
        if (def.maxItems > 0) { // slots of the external windows
            const QVariantList in = value.toList();
            if (in.size() != def.maxItems) {
                if (refusal)
                    *refusal = refusedText(def, QStringLiteral("%1 valeurs sont attendues.").arg(def.maxItems));
                return {};
            }
            QVariantList out;
            for (const QVariant &v : in) {
                double d = 0;
                if (!numberFrom(v, &d)) {
                    if (refusal)
                        *refusal = refusedText(def, QStringLiteral("un nombre est attendu."));
                    return {};
                }
                out << double(float(d));
            }
            return out;
        }
        double d = 0;
        // A Single beyond the float range is refused; a Single in range is rounded through float,
        // so 0.1 is held as the float nearest 0.1, while a Double is kept unchanged.
        if (!numberFrom(value, &d) || (def.type == SettingType::Single && std::abs(d) > double(std::numeric_limits<float>::max()))) {
            if (refusal)
                *refusal = refusedText(def, QStringLiteral("un nombre est attendu."));
            return {};
        }
        return def.type == SettingType::Single ? double(float(d)) : d;
    }
    case SettingType::String:
        return checkText(def, value.toString(), refusal);
    case SettingType::StringList: {
        const QStringList in = value.toStringList();
        // The count is tested only when the row has a capacity; each element is then checked on
        // its own, and the first refused element stops the whole list, with its reason already
        // written by checkText.
        if (def.maxItems > 0 && in.size() > def.maxItems) {
            if (refusal)
                *refusal = refusedText(def, QStringLiteral("%1 éléments au maximum.").arg(def.maxItems));
            return {};
        }
        QStringList out;
        for (const QString &s : in) {
            const QVariant v = checkText(def, s, refusal);
            if (!v.isValid())
                return {};
            out << v.toString();
        }
        return out;
    }
    }
    // A type value outside the listed cases ends here as an invalid QVariant with no reason
    // written.
    return {};
}

} // namespace au

/*
 * Reads and writes the profile's configuration file, a comma-separated text whose numbered records
 * gained fields version by version. One record table drives both ways: RecordReader walks it,
 * skipping fields the file's version lacks as VersionGate decides and storing each through
 * Configuration::set, while configFileLines turns it into lines. OpenFichierInit reads the file,
 * falls back to ConfigurationAutomatique when it is missing or fails, then migrates and finishes
 * in commonEnd. SaveFichierInit locks the file, makes backups and writes the program's changes
 * over what the file holds. Reserved flags, a damaged path and the loaded path are shared
 * process-wide.
 */
#include "config/fichierinit.h"

#include "base/clock.h"
#include "base/err.h"
#include "base/errors.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/text.h"
#include "base/filelock.h"
#include "base/textfile.h"
#include "config/confighooks.h"
#include "config/configuration.h"
#include "config/profiledirs.h"
#include "config/profiles.h"
#include "config/report.h"
#include "config/versiontext.h"
#include "platform/prompter.h"
#include "platform/services.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <vector>

namespace au {

// ---------------------------------------------------------------------------------------------------
// Field stream

bool CfgFieldReader::next(QString *field, bool *quoted)
{
    const qsizetype n = m_text.size();
    auto isLineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
    // Blanks and line ends before a field are skipped, so a line end acts as a separator and one
    // record's fields may end on the next line: the directory fields of record 3 start record 4's
    // line.
    while (m_pos < n && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t' || isLineEnd(m_text[m_pos])))
        ++m_pos;
    // End of text gives no field; RecordReader turns this into ReadError 62.
    if (m_pos >= n)
        return false;
    if (m_text[m_pos] == u'"') {
        const qsizetype start = ++m_pos;
        // A quoted field ends at the next quote or at a line end and is kept untrimmed; there is
        // no escape, so no value can hold a quote. Example: "a b" x,next gives a b, drops x, and
        // leaves next for the following call.
        while (m_pos < n && m_text[m_pos] != u'"' && !isLineEnd(m_text[m_pos]))
            ++m_pos;
        *field = m_text.mid(start, m_pos - start);
        if (m_pos < n && m_text[m_pos] == u'"')
            ++m_pos;
        // Whatever stands between the closing quote and the next separator is not part of any field.
        while (m_pos < n && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
            ++m_pos;
        if (quoted)
            *quoted = true;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < n && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
            ++m_pos;
        *field = trimBlanks(QStringView(m_text).mid(start, m_pos - start));
        if (quoted)
            *quoted = false;
    }
    // Only one separator is consumed, so two commas in a row give an empty field, which the reader
    // takes as 0 or false.
    if (m_pos < n && m_text[m_pos] == u',')
        ++m_pos;
    return true;
}

namespace {

// ---------------------------------------------------------------------------------------------------
// Record table

enum class Kind { Str, Bool, Num, Whole, Sng, Dbl };
// Fields whose value is not one setting, each with its own case in the reader and the writer.
enum class Special {
    None,
    Version,     // the writing program's version text
    DirCount,    // number of media directories
    DirIndex,    // 1-based index of the current media directory, 1 when absent
    Dirs,        // the media directories, each a quoted field followed by "," on the next record's line
    ProfileDir,  // written for information, ignored on reading
    PanelColour, // the player panel's background colour, ignored on reading
    Reserved,    // kept as read, false until read
    ConstTrue,   // written #TRUE#, ignored on reading
    EmptyText,   // written "", ignored on reading
    ExtWindows,  // ten external-window slots: four Doubles, then four Longs
};

// since is the first file version holding the field, so older files neither hold nor supply it;
// meaningfulSince marks a field read but discarded before that version; writtenFromPanel writes
// the player panel's colour in place of the setting while reading still stores the setting;
// reserved indexes reservedValues() for Reserved fields.
struct Field {
    Kind kind = Kind::Bool;
    const char16_t *setting = nullptr;
    const char *since = "1.6.3";
    Special special = Special::None;
    const char *meaningfulSince = nullptr; // present earlier but meaning nothing
    bool ignoredOnRead = false;
    bool writtenFromPanel = false;
    int reserved = -1;
};

struct Record {
    int number;
    std::vector<Field> fields;
};

// Builders for string, Boolean and number fields whose first version defaults to 1.6.3.
Field S(const char16_t *s, const char *since = "1.6.3") { return {Kind::Str, s, since}; }
Field B(const char16_t *s, const char *since = "1.6.3") { return {Kind::Bool, s, since}; }
Field N(const char16_t *s, const char *since = "1.6.3") { return {Kind::Num, s, since}; }
Field Sp(Kind k, Special sp, const char *since = "1.6.3")
{
    Field f{k, nullptr, since};
    f.special = sp;
    return f;
}
// A Reserved field keeps its value in slot i of reservedValues().
Field reserved(int i, const char *since)
{
    Field f = Sp(Kind::Bool, Special::Reserved, since);
    f.reserved = i;
    return f;
}
Field meaningful(Field f, const char *from)
{
    f.meaningfulSince = from;
    return f;
}
Field notRead(Field f)
{
    f.ignoredOnRead = true;
    return f;
}

const std::vector<Record> &records()
{
    // Built once. The record order is the file's order and each record's fields are read in
    // sequence, so a field's position in a line depends on the fields before it that the version
    // holds; a new field must go where the file has it.
    static const std::vector<Record> table = [] {
        Field tps = N(u"TpsLabels_ColorF");
        tps.writtenFromPanel = true;
        // Written as #TRUE# every time; on reading the value is consumed and dropped.
        const Field constTrue = Sp(Kind::Bool, Special::ConstTrue);
        auto ct = [&](const char *since) {
            Field f = constTrue;
            f.since = since;
            return f;
        };
        return std::vector<Record>{
            {1, {Sp(Kind::Str, Special::Version), Sp(Kind::Num, Special::DirCount), Sp(Kind::Num, Special::DirIndex),
                 N(u"Start_User_TipOfDay", "1.6.4")}},
            {2, {meaningful(B(u"Start_User_SearchPathFMAuto"), "1.6.4")}},
            {3, {Sp(Kind::Str, Special::Dirs)}},
            {4, {N(u"Media_View_Path", "1.6.7")}},
            {5, {S(u"Media_File_SepField"), S(u"Media_File_Filter")}},
            {6, {S(u"Img_Path"), S(u"Img_Filter")}},
            {7, {Sp(Kind::Str, Special::ProfileDir), S(u"Playlist_Path"), S(u"ModeListe"), B(u"ImgAssociated")}},
            {8, {S(u"ProgExtern_Playlist_Edit"), S(u"ProgExtern_TXT_ASCII")}},
            {9, {S(u"Prog_Player"), N(u"ConfigPlayerUtilise")}},
            {10, {N(u"Media_View_File"), N(u"TV_Mode", "1.6.8")}},
            {11, {B(u"SafeFileFM"), B(u"SafeConfig"), B(u"SafeDelInProgress"), B(u"SafePathAlbum_FileINI_ChangeList", "1.6.8"),
                  B(u"SafePlaylist", "1.7.0"), B(u"SafeWinCorbeil", "1.7.0")}},
            {12, {B(u"SafeSaveFileLog"), B(u"SafeSaveCfgBak"), B(u"Play_Autoreverse")}},
            {13, {N(u"Height1"), N(u"Width1"), N(u"Left1"), N(u"Top1"), notRead(N(u"WindowState1"))}},
            {14, {{Kind::Sng, u"LV_ColTitle_WidhtMax", "1.7.0"}, {Kind::Sng, u"LV_ColArtist_WidhtMax", "1.7.0"},
                  {Kind::Sng, u"LV_ColAlbum_WidhtMax", "1.7.0"}}},
            {15, {{Kind::Whole, u"TV_FM_Widht"}}},
            {16, {B(u"LV_ColGenre_Visible"), B(u"LV_ColYear_Visible"), B(u"LV_ColPiste_Visible", "1.7.0"),
                  B(u"LV_ColComment_Visible"), B(u"LV_ColTaille_Visible"), B(u"LV_ColExtFile_Visible", "1.6.6"),
                  B(u"LV_ColsReduit", "1.6.8"), B(u"LV_Col_AutoWidht", "1.7.0")}},
            {17, {N(u"LV_ColTitle_Widht"), N(u"LV_ColArtist_Widht"), N(u"LV_ColAlbum_Widht"), N(u"LV_ColGenre_Widht"),
                  N(u"LV_ColYear_Widht"), N(u"LV_ColTrack_Widht", "1.7.0"), N(u"LV_ColComment_Widht"),
                  N(u"LV_ColFileLen_Widht"), N(u"LV_ColFileExt_Widht", "1.6.6"), N(u"LV_ColFileName_Widht")}},
            {18, {N(u"LV_ColorB"), N(u"LV_ColorF"), N(u"FileFM_NotExist_ColorF", "1.6.8"),
                  N(u"FileFM_InProgress_ColorF", "1.6.8"), N(u"Playlist_ColorF"), N(u"Playlist_ColorB"), N(u"Frm_ColorB"),
                  Sp(Kind::Num, Special::PanelColour), tps, N(u"Info_ColorB"), N(u"Info_ColorF"),
                  N(u"TV_Node_ColorF", "1.6.8"), N(u"TV_File_ColorF", "1.6.8"), N(u"TV_FileNotAutorise_ColorF", "1.6.8"),
                  N(u"TV_FileNotSave_ColorF", "1.7.0"), B(u"All3D", "1.7.0")}},
            {19, {notRead(B(u"Reduit_Actif", "1.6.7"))}},
            {20, {N(u"Reduit_Height"), N(u"Reduit_Width"), N(u"Reduit_Left"), N(u"Reduit_Top")}},
            {21, {B(u"Reduit_Detail")}},
            {22, {B(u"FrmMedia_Enabled", "1.6.5"), B(u"FrmMedia_Multiple_Enabled", "1.6.5"),
                  N(u"FrmMedia_Multiple_Count", "1.6.5")}},
            {23, {Sp(Kind::Dbl, Special::ExtWindows, "1.6.5")}},
            {24, {B(u"SafeChild_Activated", "1.6.6"), S(u"SafeChild_Text", "1.6.6"), N(u"SafeChild_Pos", "1.6.6")}},
            {25, {{Kind::Dbl, u"Play_Interval", "1.6.7"}}},
            {26, {B(u"MsgBox_Recall_EraseInProgress", "1.6.7"), B(u"MsgBox_Recall_NewPathAlbumINI", "1.6.7"),
                  B(u"MsgBox_Recall_ClearInProgress", "1.6.7"), meaningful(B(u"MsgBox_Recall_ClearJukeBox", "1.6.7"), "1.7.0"),
                  meaningful(B(u"ConfigMsgBoxPlaylistAddItemExist", "1.6.7"), "1.7.0"), ct("1.6.7"), ct("1.6.7"),
                  ct("1.6.7"), ct("1.6.7"), ct("1.6.7")}},
            {27, {S(u"DlgBox_OpenFile_FileName", "1.6.7"), S(u"DlgBox_OpenFile_Path", "1.6.7")}},
            {28, {B(u"Play_RSM_SaveFileScreen", "1.6.7"), B(u"Play_RSM_SaveFilePosition", "1.6.7")}},
            {29, {N(u"Prog_Time_Sommeil_Interval", "1.6.8")}},
            {30, {B(u"MediaFile_CDA_Vol_Enabled", "1.6.9"), B(u"ConfigVolCD.LstChanson.Enabled", "1.6.9"),
                  N(u"MediaFile_CDA_Vol_NumberCount", "1.6.9"), S(u"MediaFile_CDA_Vol_Text", "1.6.9")}},
            {31, {B(u"TV_FM_FirstTrie_Artist", "1.7.0"), B(u"TV_FM_FirstTrie_Album", "1.7.0")}},
            {32, {S(u"MediaFile_CDA_DataBase", "2.0.1")}},
            {33, {S(u"ProgExtern_IE", "2.0.2")}},
            {34, {N(u"FileFM_Cda_ColorF", "2.0.2")}},
            {35, {B(u"FrmMedia_RedimAuto", "2.0.2")}},
            {36, {N(u"RepAlbum_NbMinObjets", "2.2.0"), B(u"GlobSecuRepAlbum_Cree", "2.2.0"), S(u"RepAlbum_Ext", "2.2.0")}},
            {37, {B(u"FenVideo_ForceLecturePause", "2.2.0")}},
            {38, {B(u"Media_File_ShowFilterOnly", "2.5.0")}},
            {39, {B(u"GlobSecuEnrTagMP3V2", "2.5.1"), B(u"ConfigEncBak", "2.5.1"), B(u"ConfigWriteJournalCmd", "2.5.1")}},
            {40, {B(u"EcranVeille_Enabled", "2.5.1"), B(u"EcranVeille_ForceEnd_Enabled", "2.5.1"),
                  B(u"EcranVeille_ForceEnd_Value", "2.5.1"), reserved(0, "2.5.1"), reserved(1, "2.5.1")}},
            {41, {B(u"UpdateInternet", "2.6.1"), B(u"GlobSecuEnrTagMP3V1", "2.6.1"),
                  B(u"ConfigMsgBoxSaveTagID3V2EgalTrue", "2.6.1"), ct("2.6.1")}},
            {42, {B(u"Fichier_DateCreated", "2.6.5"), B(u"Fichier_DateModified", "2.6.5")}},
            {43, {reserved(2, "2.6.5"), B(u"TV_FM_Artist_Save", "2.6.5"), B(u"TV_FM_Album_Save", "2.6.5")}},
            {44, {S(u"UpdateInternet_Date", "2.7.0"), ct("2.7.0")}},
            {45, {B(u"RepAlbum_ImgFolder_CopyInPath", "2.7.7"), Sp(Kind::Str, Special::EmptyText, "2.7.7"), ct("2.7.7")}},
            {46, {S(u"Frame_Language_Default", "2.7.8"), N(u"APIC_Type_Default", "2.7.8")}},
            {47, {S(u"USLT_Font_Name", "2.7.8"), S(u"OtherFrames_Font_Name", "2.7.8")}},
            {48, {B(u"Tag_Write_MsgBoxDisplay_APIC_Remove", "2.7.8"), B(u"TCON_ValueNumeric_Write", "2.7.8"),
                  B(u"Frames_InLV_Name_Translate", "2.7.8")}},
            {49, {S(u"FontGeneral_Name", "2.7.8")}},
        };
    }();
    return table;
}

// The three Reserved fields of records 40 and 43, held outside the configuration: set from the
// file, written back as read, reset to false before each opening.
std::array<bool, 3> &reservedValues()
{
    static std::array<bool, 3> r{false, false, false};
    return r;
}

// Set by setQuitWithoutSaving; while on, saveConfigurationAtExit writes nothing.
bool &quitFlag()
{
    static bool q = false;
    return q;
}

// Suffix joined to product::name to form the profile file's name in the save.
const QString kCfgName = QStringLiteral(".cfg");

// A damaged profile file that could not be moved aside: the next save must not copy it over the backup.
QString &damagedFileInPlace()
{
    static QString path;
    return path;
}

// The profile file that the running configuration was last read from or saved to (with
// Configuration::markLoaded): a save to another one (a profile opened with the configuration kept)
// writes the whole configuration.
QString &fileOfLoadedValues()
{
    static QString path;
    return path;
}

// ---------------------------------------------------------------------------------------------------
// Which fields a file of a given version holds

const char *const kEarlyVersions[] = {"1.6.3", "1.6.4", "1.6.5", "1.6.6", "1.6.7", "1.6.8", "1.6.9", "1.7.0",
                                      "2.0.0", "2.0.1", "2.0.2", "2.1.0", "2.1.1", "2.1.2"};

// Decides from the file's first field which fields the file holds, and how error boxes name the
// reader.
struct VersionGate {
    QString bare;
    bool earlyName = false;  // one of the versions before 2.2.0 that the opening knows by name
    bool v16Reader = false;  // "V1.6.3" .. "V1.6.9" exactly: the readers of the first format
    QString label;           // how the error boxes name the reader

    explicit VersionGate(const QString &text)
    {
        // The version text without its decorations, used for the comparisons below.
        bare = bareVersion(text);
        for (const char *v : kEarlyVersions)
            if (bare == QLatin1String(v))
                earlyName = true;
        // Only the exact texts V1.6.3 to V1.6.9, compared with case, set v16Reader; the label
        // drops the second dot, so V1.6.5 gives V1.65.
        for (int d = 3; d <= 9; ++d)
            if (text == QStringLiteral("V1.6.%1").arg(d)) {
                v16Reader = true;
                label = QStringLiteral("V1.6%1").arg(d);
            }
        if (!v16Reader)
            label = printableVersion(text);
    }
    // Fields older than 2.2.0 are gated by the known names only: any other text is read in the current
    // layout up to record 35, the later records by numeric comparison.
    bool holds(const char *since) const
    {
        const QString s = QLatin1String(since);
        // Example: for 2.4.0, which is not an early name, a field since 1.7.0 is held (it comes
        // before 2.2.0) and one since 2.5.0 is not; for 1.6.5, a field since 1.6.7 is not held.
        if (!earlyName && compareVersions(s, u"2.2.0") < 0)
            return true;
        return compareVersions(bare, s) >= 0;
    }
};

// Thrown with an error number to stop reading at once; the opening and linesOverFile catch it.
struct ReadError {
    int number;
};

// Reads every record in table order into a Configuration, the running one by default;
// linesOverFile gives it a copy instead.
class RecordReader {
public:
    RecordReader(CfgFieldReader &in, const VersionGate &gate, Configuration &into = config())
        : m_in(in), m_gate(gate), m_c(into)
    {
    }

    // Number of the last record read to its end; after ReadError 62 the opening accepts the file
    // only when this reached 18.
    int lastRecord = 0;

    void readAll()
    {
        Configuration &c = m_c;
        QStringList dirs;
        int dirCount = 0, dirIndex = 1;
        for (const Record &rec : records()) {
            if (rec.number == 32 && !m_gate.v16Reader)
                settleBeforeRecord32(true);
            for (const Field &f : rec.fields) {
                // A field the version does not hold is not read, so the next text goes to the next
                // held field.
                if (!m_gate.holds(f.since))
                    continue;
                switch (f.special) {
                case Special::Version:
                    field(); // already known
                    break;
                case Special::DirCount:
                    // Rounded half to even and clamped: 2.5 gives 2 and -3 gives 0; the index
                    // below may go down to -1.
                    dirCount = int(std::clamp<qint64>(roundHalfEven(number(field())), 0, 1 << 20));
                    break;
                case Special::DirIndex:
                    dirIndex = int(std::clamp<qint64>(roundHalfEven(number(field())), -1, 1 << 20));
                    break;
                case Special::Dirs:
                    for (int i = 0; i < dirCount; ++i) {
                        const QString d = field();
                        // All dirCount fields are consumed so that the stream stays aligned, but
                        // only the first NbMaxiRepertoires are kept.
                        if (dirs.size() < NbMaxiRepertoires)
                            dirs << d;
                    }
                    store(u"Media_Path", dirs);
                    // The index is 1-based: 2 over A, B makes B current; 0, -1 or an index past
                    // the list leaves no current directory.
                    store(u"ConfigCheminSon", dirIndex >= 1 && dirIndex <= dirs.size() ? dirs[dirIndex - 1] : QString());
                    break;
                case Special::Reserved:
                    reservedValues()[size_t(f.reserved)] = boolean(field());
                    break;
                case Special::ExtWindows:
                    readExternalWindows();
                    break;
                case Special::None:
                    // A field ignored on reading, or not yet meaningful in this version, is
                    // consumed and dropped.
                    if (f.ignoredOnRead || (f.meaningfulSince && !m_gate.holds(f.meaningfulSince))) {
                        field();
                        break;
                    }
                    store(f.setting, value(f));
                    break;
                default:
                    // Profile directory, panel colour, constant and empty-text fields are consumed
                    // without effect.
                    field();
                    break;
                }
            }
            lastRecord = rec.number;
        }
        if (m_gate.v16Reader)
            settleBeforeRecord32(m_gate.bare == u"1.6.8" || m_gate.bare == u"1.6.9");
        if (m_gate.holds("2.7.8"))
            c.set(u"RepFM_ImgFolder_Affiche", true);
    }

private:
    QString field()
    {
        QString f;
        // A missing field raises 62, which the opening may accept for a file that ends after
        // record 18.
        if (!m_in.next(&f))
            throw ReadError{62};
        return f;
    }
    static double number(const QString &text)
    {
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const double d = text.toDouble(&ok); // never the locale
        if (!ok)
            throw ReadError{13};
        return d;
    }
    static bool boolean(const QString &text)
    {
        // Empty text reads as false; text that parseBooleanText rejects raises 13.
        if (text.isEmpty())
            return false;
        bool ok = false;
        const bool b = parseBooleanText(text, &ok);
        if (!ok)
            throw ReadError{13};
        return b;
    }
    QVariant value(const Field &f)
    {
        const QString t = field();
        switch (f.kind) {
        case Kind::Str: return t;
        case Kind::Bool: return boolean(t);
        // Whole fields are rounded half to even before storing: 2500.5 gives 2500.
        case Kind::Whole: return double(roundHalfEven(number(t)));
        default: return number(t);
        }
    }
    void store(QStringView name, const QVariant &v)
    {
        // A refusal by set() stops the whole read: 13 for text values, 6 for any other type.
        if (!m_c.set(name, v))
            throw ReadError{v.typeId() == QMetaType::QString ? 13 : 6};
    }
    void readExternalWindows()
    {
        static const char16_t *const names[] = {u"FrmMedia_Locate_Left", u"FrmMedia_Locate_Top", u"FrmMedia_Locate_Width",
                                                u"FrmMedia_Locate_Height"};
        // Ten slots, each a line of four Doubles (Left, Top, Width, Height) and, from version
        // 1.6.7, a line of four numbers read and dropped; the writer fills that line with the list
        // colours.
        for (int slot = 0; slot < 10; ++slot) {
            for (const char16_t *n : names)
                if (!m_c.setSlotValue(n, slot, number(field())))
                    throw ReadError{6};
            if (m_gate.holds("1.6.7"))
                for (int i = 0; i < 4; ++i)
                    field();
        }
    }
    // Gives GlobSecuRepAlbum_Cree the value of SafeFileFM and, when asked, FileFM_Cda_ColorF that
    // of FileFM_NotExist_ColorF.
    void settleBeforeRecord32(bool cdaColour)
    {
        Configuration &c = m_c;
        if (cdaColour)
            c.set(u"FileFM_Cda_ColorF", c.value(u"FileFM_NotExist_ColorF"));
        c.set(u"GlobSecuRepAlbum_Cree", c.flag(u"SafeFileFM"));
    }

    CfgFieldReader &m_in;
    const VersionGate &m_gate;
    Configuration &m_c;
};

// ---------------------------------------------------------------------------------------------------
// Writing

QString quoted(QString s)
{
    // Only the information field of the profile directory can hold these; the format has no escape.
    s.replace(u'"', u'\'');
    // Example: a"b is written as "a'b"; line ends become spaces so that the field stays on its
    // line.
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return u'"' + s + u'"';
}
QString boolText(bool b) { return b ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#"); }

QString settingText(const Configuration &c, QStringView name)
{
    const SettingDef *d = findSetting(name);
    const QVariant v = c.value(name);
    // d is used without a null check, so each setting named in the record table must be an entry
    // of the settings table.
    switch (d->type) {
    case SettingType::Boolean: return boolText(v.toBool());
    case SettingType::Integer:
    case SettingType::Long: return QString::number(v.toLongLong());
    case SettingType::Single: return singleText(v.toDouble());
    case SettingType::Double: return numberText(v.toDouble());
    // Every type not listed above is written as quoted text.
    default: return quoted(v.toString());
    }
}

qint32 panelColour(const Configuration &from)
{
    // The live panel colour when the window answers, otherwise the stored TpsLabels_ColorF; record
    // 18 writes it both in its panel field and in its TpsLabels_ColorF field.
    if (auto &h = configHooks().playerPanelColour)
        if (auto c = h())
            return *c;
    return qint32(from.number(u"TpsLabels_ColorF"));
}

std::array<qint32, 4> listColours(const Configuration &from)
{
    // The window's colours when it answers, in the order list background, list text, information
    // background, information text; they fill the second line of each external-window slot.
    if (auto &h = configHooks().windowListColours)
        if (auto c = h())
            return *c;
    const Configuration &c = from;
    return {qint32(c.number(u"LV_ColorB")), qint32(c.number(u"LV_ColorF")), qint32(c.number(u"Info_ColorB")),
            qint32(c.number(u"Info_ColorF"))};
}

// ---------------------------------------------------------------------------------------------------
// Opening

void show(const QString &text, int style, const QString &title) { showBox(text, style, title); }

QString musicFolder()
{
    // The music folder with a trailing slash when it is a directory; otherwise the home directory,
    // also with a slash, which ConfigurationAutomatique compares against to avoid searching it.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir())
        return withSlash(music);
    return withSlash(QDir::homePath());
}

bool programExists(const QString &commandLine)
{
    // The command line is split as a shell would split it and only the program is checked: a name
    // with a slash must be an existing file, a bare name must be found among the executables;
    // empty text gives false.
    const QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    const QString program = parts.first();
    if (program.contains(u'/'))
        return QFileInfo(program).isFile();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

void migrate(const QString &versionText)
{
    Configuration &c = config();
    const QString v = bareVersion(versionText);
    // A damaged file's first field is no version: migrating it as the oldest one would turn rights on.
    if (v.size() > 1 && isVersionText(v)) {
        // Each step runs for files older than the version it names and takes rights already read;
        // a 2.5.3 file, for example, gets the steps from 2.6.0 on, GlobSecuEnrTagMP3V2 from
        // SafeFileFM first.
        auto older = [&](const char *than) { return compareVersions(v, QString::fromLatin1(than)) < 0; };
        const bool files = c.flag(u"SafeFileFM");
        if (older("1.7.0"))
            c.set(u"SafePlaylist", files);
        if (older("2.5.0"))
            c.set(u"Media_File_ShowFilterOnly", true);
        if (older("2.6.0")) {
            c.set(u"GlobSecuEnrTagMP3V2", files);
            c.set(u"ConfigEncBak", c.flag(u"SafeSaveCfgBak"));
        }
        if (older("2.6.1")) {
            c.set(u"UpdateInternet", files);
            c.set(u"GlobSecuEnrTagMP3V1", files);
            c.set(u"ConfigMsgBoxSaveTagID3V2EgalTrue", true);
        }
        if (older("2.6.5")) {
            c.set(u"Fichier_DateCreated", false);
            c.set(u"Fichier_DateModified", false);
        }
        if (older("2.7.1")) {
            reservedValues()[2] = false;
            c.set(u"TV_FM_Artist_Save", false);
            c.set(u"TV_FM_Album_Save", false);
        }
        if (older("2.7.7"))
            c.set(u"RepAlbum_ImgFolder_CopyInPath", c.flag(u"GlobSecuRepAlbum_Cree"));
    }
    auto dayText = [](const QDate &d) { return QStringLiteral("%1.%2.%3").arg(d.year()).arg(d.month()).arg(d.day()); };
    const QDate today = clock().now().date();
    bool valid = false;
    // Dates are compared as version texts year.month.day; a stored date after today, when the
    // comparison finds both valid, becomes the same day one year before today.
    if (compareVersions(c.text(u"UpdateInternet_Date"), dayText(today), &valid) > 0 && valid)
        c.set(u"UpdateInternet_Date", dayText(today.addYears(-1)));
}

void warnId3v2Writing()
{
    Configuration &c = config();
    // Runs only while both ID3v2 writing and its reminder are on.
    if (!(c.flag(u"GlobSecuEnrTagMP3V2") && c.flag(u"ConfigMsgBoxSaveTagID3V2EgalTrue")))
        return;
    const QString text = QStringLiteral("Cette session est configurée pour autoriser la modification d'un Tag MP3 ID3v2.\n"
                                        "Cependant, cette fonction est en version Bêta.\n"
                                        "Cliquez sur \n"
                                        "- 'Oui' pour autoriser la modification d'un Tag MP3 ID3v2.\n"
                                        "- Ou sur 'Non' pour interdire toute modification sur ce type de Tag.");
    Answer a = Answer::Yes;
    // Without a prompter the answer stays Yes; whatever the answer, the reminder turns off so that
    // it is asked once.
    if (Prompter *p = services().prompter)
        a = p->message(text, Box::YesNo | Box::Exclamation | Box::DefaultButton2, product::title(QStringLiteral("Avertissement")));
    if (a == Answer::No)
        c.set(u"GlobSecuEnrTagMP3V2", false);
    c.set(u"ConfigMsgBoxSaveTagID3V2EgalTrue", false);
}

// Steps shared by every end of the opening.
void commonEnd()
{
    Configuration &c = config();
    const QString mode = c.text(u"ModeListe");
    // List modes /1 and /3 fall back to /0 on every end of the opening.
    if (mode == u"/1" || mode == u"/3")
        c.set(u"ModeListe", QStringLiteral("/0"));
    // Widths, pane minimum and text program are settled before the window redraws from them.
    settleLoadedSettings();
    const ConfigHooks &h = configHooks();
    if (h.refreshWindow)
        h.refreshWindow();
    if (h.statusText)
        h.statusText(QString());
    if (h.applyRights)
        h.applyRights();
}

QString errorLine(int number, const QString &description)
{
    // Example: 53 with its description gives "Erreur n°53: " followed by that description.
    return QStringLiteral("Erreur n°") + QString::number(number) + QStringLiteral(": ") + description;
}

void logOpenError(int number, const QString &file)
{
    // Sets the error number first; reportError then reports it under the opening's name with the
    // file path.
    raiseError(number);
    reportError(QStringLiteral("OpenFichierInit"), QStringLiteral("Fichier '") + file + u'\'', false, true);
}

bool copyAtomically(const QString &from, const QString &to, int *error)
{
    QByteArray bytes;
    // Reads the whole source and writes it with writeFileAtomic; the first step that fails stops
    // the copy and leaves its number in error.
    return readFileBytes(from, bytes, error) && writeFileAtomic(to, bytes, error);
}

// A profile file that could not be opened, or whose opening ended in the automatic configuration, goes
// aside as "Auralith.cfg.bad" (".bad1", ".bad2"... when taken), so that the next save neither copies it
// over the backup nor loses it. Returns the sentences that the reconfiguration box adds.
QString keepDamagedFileAside(const QString &file)
{
    // No file: nothing to move and no sentence for the box.
    if (!QFileInfo::exists(file))
        return QString();
    const QString backup = file + QStringLiteral(".bak");
    const QString backupNote = QFileInfo::exists(backup)
                                   ? QStringLiteral("\nLa copie de sauvegarde '") + QFileInfo(backup).fileName()
                                         + QStringLiteral("' reste inchangée.")
                                   : QString();
    int error = 0;
    const QString kept = moveAsideNumbered(file, QStringLiteral(".bad"), &error);
    if (!kept.isEmpty())
        return QStringLiteral("\n\nLe fichier défectueux est conservé sous le nom :\n") + kept + backupNote;
    // The move failed: the path is kept so that the next save neither backs this file up nor
    // merges over it.
    damagedFileInPlace() = file;
    raiseError(error);
    reportError(QStringLiteral("OpenFichierInit"), QStringLiteral("Fichier '") + file + QStringLiteral("' -> '") + file + QStringLiteral(".bad'"),
                false, true);
    return QStringLiteral("\n\nLe fichier défectueux n'a pas pu être mis de côté (")
           + errorLine(error, errorDescription(error)) + QStringLiteral(").") + backupNote;
}

// The lines to write over the profile file `cfg`, read again under its lock: the settings this program
// changed since it read the file (or since it found none there), the others as the file holds them now.
// The whole running configuration when there is no file yet, when the values are another profile's, or
// when the file is not one of this version that reads whole.
QStringList linesOverFile(const QString &cfg, const QString &dir)
{
    const Configuration &c = config();
    QByteArray bytes;
    // Any of these writes the whole configuration: no load mark, values loaded from another path,
    // a damaged file left in place, no file, or a read failure.
    if (!c.loaded() || QDir::cleanPath(cfg) != fileOfLoadedValues() || cfg == damagedFileInPlace()
        || !QFileInfo(cfg).isFile() || !readFileBytes(cfg, bytes))
        return configFileLines(dir, c);
    const QString text = decodeText(bytes);
    QString version;
    CfgFieldReader(text).next(&version);
    // Only a file of this program's exact version is merged; a file of any other version is
    // rewritten whole.
    if (version != product::versionText())
        return configFileLines(dir, c);
    // A copy of the running configuration takes the file's present values, so settings the file
    // lacks keep the running ones.
    Configuration onDisk = c;
    // Reading sets the reserved flags as it goes; on failure they are restored, on success the
    // file's values stay.
    const auto reserved = reservedValues();
    CfgFieldReader records(text);
    const VersionGate gate(version);
    RecordReader reader(records, gate, onDisk);
    try {
        reader.readAll();
    } catch (const ReadError &) {
        reservedValues() = reserved;
        return configFileLines(dir, c);
    }
    // The program's own changes go over the file's values: when another program changed setting A
    // and this one changed B, the lines hold both.
    for (const QString &name : c.changedSinceLoad())
        onDisk.set(name, c.value(name));
    return configFileLines(dir, onDisk);
}

} // namespace

// ---------------------------------------------------------------------------------------------------

void settleLoadedSettings()
{
    config().normaliseColumnWidths();
    config().enforceSelectorPaneMinimum();
    // A text program that cannot be found returns to its default.
    if (!programExists(config().text(u"ProgExtern_TXT_ASCII")))
        config().resetToDefault(u"ProgExtern_TXT_ASCII");
}

void ConfigurationAutomatique()
{
    Configuration &c = config();
    // No file was read: what this program sets from here on (the automatic configuration included) is
    // its change, written over a file that another program may write meanwhile; while there is still
    // no file, a save writes every setting.
    c.markLoaded();
    fileOfLoadedValues() = QDir::cleanPath(NomFichierCfg());
    // All six rights turn on.
    for (const char16_t *n : {u"SafeFileFM", u"GlobSecuRepAlbum_Cree", u"SafeImg", u"SafePlaylist", u"SafeConfig",
                              u"SafeDelInProgress"})
        c.set(n, true);
    if (Prompter *p = services().prompter)
        p->beep();
    // The user's music folder; when it keeps its music in subfolders, the folders that hold it (a media
    // directory lists its own files only), the first one current. The home directory, taken when there
    // is no music folder, stays alone.
    const ConfigHooks &h = configHooks();
    const QString music = musicFolder();
    QStringList dirs;
    // Subdirectories are searched only under a real music folder; the home directory, or a search
    // that finds none, leaves the single folder.
    if (h.mediaDirectoriesUnder && music != withSlash(QDir::homePath()))
        dirs = h.mediaDirectoriesUnder(music);
    if (dirs.isEmpty())
        dirs = QStringList{music};
    if (dirs.size() > NbMaxiRepertoires)
        dirs = dirs.mid(0, NbMaxiRepertoires);
    c.set(u"Media_Path", dirs);
    // dirs is never empty here, so a current directory is always set.
    c.set(u"ConfigCheminSon", dirs.first());
    c.set(u"Media_File_SepField", QStringLiteral(" - "));
    c.set(u"Media_File_Filter", QStringLiteral("*.mp3"));
    c.resetToDefault(u"Img_Path");
    c.resetToDefault(u"Playlist_Path");
    c.set(u"Img_Filter", QStringLiteral("*.jpg")); // covers are JPEG pictures most of the time
    // Every profile file read turns "folder.jpg" on; the first start, which reads none, does the same so
    // that a directory's picture shows from the start and not from the second one.
    c.set(u"RepFM_ImgFolder_Affiche", true);
    // These four groups return to their defaults, so no geometry, widths or colours stay from
    // values held before.
    for (SettingGroup g : {SettingGroup::MainWindow, SettingGroup::Columns, SettingGroup::Colours, SettingGroup::Reduced})
        c.resetGroup(g);
    c.set(u"ModeListe", QStringLiteral("/0"));
    // Music that carries its tags is shown by them; without tags the file names say what they can.
    c.set(u"Media_View_File", h.displayModeFor ? h.displayModeFor(dirs) : 0);
    if (h.refreshWindow)
        h.refreshWindow();
    // The wizard comes last, after the window shows the automatic values.
    if (h.runWizard)
        h.runWizard();
}

OpenFichierInitResult OpenFichierInit()
{
    OpenFichierInitResult result;
    Configuration &c = config();
    const ConfigHooks &h = configHooks();
    const QString dir = RepertoireProfil(openProfileName(), false);
    const QString file = NomFichierCfg();
    const QString openTitle = product::title(QStringLiteral("ERREUR PROGRAMME"));
    const QString opening = QStringLiteral("Ouverture fichier de configuration : \n");

    // Missing file or empty first field: the file goes aside, RepertoireProfil is called again
    // with true, and the automatic configuration ends without migration.
    auto noUsableFile = [&] {
        const QString kept = keepDamagedFileAside(file);
        show(QStringLiteral("Fichier de configuration non présent ou défectueux.\nReconfiguration automatique.") + kept,
             Box::Information, product::programTitle);
        RepertoireProfil(openProfileName(), true);
        ConfigurationAutomatique();
        result.autoConfigured = true;
        commonEnd();
        return result;
    };
    // A read or parse failure: the box carries the error, then the automatic configuration runs
    // and migrate gets whatever version text was read, which it ignores when it is not a version.
    auto failedOpening = [&](const QString &boxText) {
        show(boxText + keepDamagedFileAside(file), Box::Critical, openTitle);
        ConfigurationAutomatique();
        result.autoConfigured = true;
        migrate(result.version);
        warnId3v2Writing();
        commonEnd();
        return result;
    };

    // State from any earlier opening is cleared, so no path is counted damaged and no load mark
    // remains until this opening sets them.
    damagedFileInPlace().clear();
    c.forgetLoaded();
    fileOfLoadedValues().clear();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return noUsableFile();

    QByteArray bytes;
    int error = 0;
    if (!readFileBytes(file, bytes, &error)) {
        logOpenError(error, file);
        // 53 gets an extra box naming the profile directory before the common failure box.
        if (error == 53)
            show(opening + errorLine(53, errorDescription(53)) + QStringLiteral("\n : Mauvais répertoire courant : ") + dir,
                 Box::Critical, openTitle);
        return failedOpening(opening + errorLine(error, errorDescription(error)) + QStringLiteral("\nReconfiguration automatique"));
    }

    CfgFieldReader in(decodeText(bytes));
    // The first field is the version; reading then starts again from the beginning, where the
    // Version field consumes it.
    in.next(&result.version);
    if (h.statusText)
        h.statusText(QStringLiteral("Lecture du fichier de configuration..."));
    // Cleared before reading, so a file that lacks these fields leaves them empty or false and
    // keeps nothing from earlier values.
    c.set(u"Media_Path", QStringList());
    c.set(u"ConfigCheminSon", QString());
    c.set(u"ConfigWriteJournalCmd", false);
    // An empty first field, as in an empty file, counts as no usable file.
    if (result.version.isEmpty())
        return noUsableFile();

    const VersionGate gate(result.version);
    CfgFieldReader records(decodeText(bytes));
    RecordReader reader(records, gate);
    // The flags start false, so a version without records 40 and 43 writes them as false.
    reservedValues() = {false, false, false};
    try {
        reader.readAll();
    } catch (const ReadError &e) {
        // A file that runs out of fields after record 18, with a list background that differs from
        // the list text colour, is kept with a notice: what was read stands and the opening goes
        // on as a success. Any other error, or a file ending sooner, leads to the automatic
        // configuration.
        if (e.number == 62 && reader.lastRecord >= 18 && c.number(u"LV_ColorB") != c.number(u"LV_ColorF")) {
            result.compatibilityNotice = true;
            show(QStringLiteral("Ouverture fichier de configuration ") + printableVersion(result.version) + QStringLiteral(" : \n")
                     + QStringLiteral("Pour votre information, votre fichier de configuration ne semble pas entièrement "
                                      "compatible avec sa version présumée."),
                 Box::Information, product::title(QStringLiteral("Fichier de configuration")));
        } else {
            logOpenError(e.number, file);
            return failedOpening(QStringLiteral("Ouverture fichier de configuration ") + gate.label + QStringLiteral(" : \n")
                                 + errorLine(e.number, errorDescription(e.number))
                                 + QStringLiteral("\nReconfiguration automatique"));
        }
    }
    result.read = true;
    // The values as read become the load mark before migration and settling, so those changes
    // count as this program's and are written by the next save.
    c.markLoaded();
    fileOfLoadedValues() = QDir::cleanPath(file);
    // Reduit_Actif is not read from the file and always starts off.
    c.set(u"Reduit_Actif", false);
    migrate(result.version);
    warnId3v2Writing();
    commonEnd();
    return result;
}

QStringList configFileLines(const QString &profileDir) { return configFileLines(profileDir, config()); }

QStringList configFileLines(const QString &profileDir, const Configuration &c)
{
    const QStringList dirs = c.mediaPaths();
    // -1 when ConfigCheminSon is not listed; the index field then says 1.
    const qsizetype current = dirs.indexOf(c.text(u"ConfigCheminSon"));
    QStringList lines;
    QString pending; // record 3 shares the line of record 4
    for (const Record &rec : records()) {
        // The external-window record becomes twenty lines: for each slot, its geometry line and
        // then the four list colours.
        if (rec.fields.front().special == Special::ExtWindows) {
            const auto colours = listColours(c);
            for (int slot = 0; slot < 10; ++slot) {
                QStringList geo;
                for (const char16_t *n : {u"FrmMedia_Locate_Left", u"FrmMedia_Locate_Top", u"FrmMedia_Locate_Width",
                                          u"FrmMedia_Locate_Height"})
                    geo << singleText(c.slotValue(n, slot));
                lines << geo.join(u',');
                lines << QStringLiteral("%1,%2,%3,%4").arg(colours[0]).arg(colours[1]).arg(colours[2]).arg(colours[3]);
            }
            continue;
        }
        // Directories have no line of their own: each is quoted and followed by a comma, and the
        // text starts record 4's line, so A and B before a value of 1 give "A","B",1.
        if (rec.fields.front().special == Special::Dirs) {
            for (const QString &d : dirs)
                pending += quoted(d) + u',';
            continue;
        }
        QStringList out;
        // The writer ignores since: every field is written, so the file always has the current
        // layout.
        for (const Field &f : rec.fields) {
            switch (f.special) {
            case Special::Version: out << quoted(product::versionText()); break;
            case Special::DirCount: out << QString::number(dirs.size()); break;
            case Special::DirIndex: out << QString::number(current < 0 ? 1 : current + 1); break;
            case Special::ProfileDir: out << quoted(profileDir); break;
            case Special::PanelColour: out << QString::number(panelColour(c)); break;
            case Special::Reserved: out << boolText(reservedValues()[size_t(f.reserved)]); break;
            case Special::ConstTrue: out << boolText(true); break;
            case Special::EmptyText: out << quoted(QString()); break;
            default:
                // TpsLabels_ColorF is written from the panel colour as well, like the panel field
                // before it.
                out << (f.writtenFromPanel ? QString::number(panelColour(c)) : settingText(c, f.setting));
                break;
            }
        }
        lines << pending + out.join(u',');
        pending.clear();
    }
    return lines;
}

bool SaveFichierInit()
{
    // Borrowed rights never reach the profile's file.
    profileSession().giveBack();
    const ConfigHooks &h = configHooks();
    // Runs before anything is read from the configuration, so the values written are the ones
    // after the rights are given back.
    if (h.settlePresentation)
        h.settlePresentation();
    Configuration &c = config();
    const QString dir = RepertoireProfil(openProfileName(), true);
    const QString context = QStringLiteral("Chemin Install=") + dir;
    // Without a profile directory error 76 is reported and nothing is written.
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        raiseError(76);
        reportError(QStringLiteral("SaveFichierInit"), context);
        return false;
    }
    const QString cfg = dir + product::name + kCfgName;
    const QString enc = dir + product::name + QStringLiteral(".enc");
    // The window's geometry and state go into the configuration before the lines are built.
    if (h.captureWindowForSave)
        h.captureWindowForSave();
    if (h.liveWindowState)
        if (auto s = h.liveWindowState())
            c.set(u"WindowState1", *s);
    int error = 0;
    QString failedStep;
    {
        // From the backup to the write, no other program rewrites the file; its reports wait for the end
        // of the lock (a box may stay open).
        FileLock lock(cfg);
        // Without the lock nothing is copied or written; its error is reported after the block.
        if (!lock.locked()) {
            error = lock.error();
            failedStep = QStringLiteral("SaveFichierInit");
        }
        // Each backup is made only when its flag is on and its file exists, and never from a
        // damaged file left in place; the first failure skips every later step.
        for (const auto &[on, from] : {std::pair{c.flag(u"SafeSaveCfgBak"), cfg}, std::pair{c.flag(u"ConfigEncBak"), enc}}) {
            if (!failedStep.isEmpty() || !on || !QFileInfo(from).isFile() || from == damagedFileInPlace())
                continue;
            const QString backup = from + QStringLiteral(".bak");
            if (!copyAtomically(from, backup, &error))
                failedStep = QStringLiteral("CopyFichierInit\n") + from + QStringLiteral(" -> ") + backup;
        }
        // The lines are built inside the lock, so linesOverFile reads the file as it stands until
        // this write ends.
        if (failedStep.isEmpty() && !writeTextLinesAtomic(cfg, linesOverFile(cfg, dir), &error))
            failedStep = QStringLiteral("SaveFichierInit");
    }
    if (!failedStep.isEmpty()) {
        raiseError(error);
        reportError(failedStep, context);
        return false;
    }
    // What this program has written is now the file's: a later save writes what changes after it.
    c.markLoaded();
    fileOfLoadedValues() = QDir::cleanPath(cfg);
    // A damaged file just overwritten is an ordinary one again, so later saves may back it up.
    if (cfg == damagedFileInPlace())
        damagedFileInPlace().clear();
    return true;
}

QString LitVersionCfg(const QString &profile)
{
    const QString file = NomFichierCfg(profile);
    // A marker text for a missing file, empty text for an unreadable one, otherwise the first
    // field as read.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return QStringLiteral("<Fichier absent>");
    QByteArray bytes;
    if (!readFileBytes(file, bytes))
        return QString();
    QString version;
    CfgFieldReader(decodeText(bytes)).next(&version);
    return version;
}

bool saveConfigurationNow(const SaveNowChoice &choice)
{
    // The profile first: its save copies the now-playing file to ".enc.bak", which must be the file as it
    // was before this save rewrites it (the now-playing save makes the same copy of the old file).
    bool ok = true;
    if (choice.profile)
        ok = SaveFichierInit();
    if (choice.playing || choice.view) {
        const auto &save = configHooks().saveNowPlaying;
        // The now-playing save runs even after the profile save failed; the result is false when
        // either failed, and a missing hook counts as success.
        ok = (save ? save(choice.playing, choice.view) : true) && ok;
    }
    return ok;
}

void setQuitWithoutSaving(bool on) { quitFlag() = on; }
bool quitWithoutSaving() { return quitFlag(); }

// With the flag on, leaving counts as saved and nothing is written.
bool saveConfigurationAtExit() { return quitWithoutSaving() ? true : SaveFichierInit(); }

} // namespace au

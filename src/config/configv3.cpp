/*
 * Translates between the running configuration and the settings object of kind CfgV3.
 * RemplitConfigV3 copies each member backed by a same-named setting into the object's lower-cased
 * property hash, converting the types the object holds differently, then adds the media
 * directories, the current index, the external-window slots and the live window values. members()
 * builds once the table that the object reader uses to assign members parsed from a file, each
 * entry converting its text arguments. AppliqueConfigV3 sends only the assigned properties back
 * through Configuration::set, collects refusals, then applies the directory list, the current
 * directory and the window.
 */
#include "config/configv3.h"

#include "base/product.h"
#include "base/text.h"
#include "config/appdirs.h"
#include "config/confighooks.h"
#include "config/configuration.h"
#include "config/settings.h"

#include <QSet>

namespace au {

namespace {

// The type a property takes inside the object, which can differ from the setting's own type.
enum class OType { Bool, Int, Long, Single, Double, Text };

const QString kAddItem = QStringLiteral("Media_Path_AddItem");
const QString kPlayerAddItem = QStringLiteral("ProgExtern_Player_AddItem");
const char16_t *const kLocate[] = {u"FrmMedia_Locate_Left", u"FrmMedia_Locate_Top", u"FrmMedia_Locate_Width",
                                   u"FrmMedia_Locate_Height"};

// Position of a slot-property name in kLocate, compared without case; -1 for any other name.
int locateIndex(QStringView name)
{
    for (int i = 0; i < 4; ++i)
        if (sameNoCase(name, kLocate[i]))
            return i;
    return -1;
}

// Geometry and column widths are Singles in the object, whole twips in the running configuration.
bool singleInObject(QStringView name)
{
    static const QSet<QString> names = {
        QStringLiteral("Height1"), QStringLiteral("Width1"), QStringLiteral("Left1"), QStringLiteral("Top1"),
        QStringLiteral("LV_ColTitle_Widht"), QStringLiteral("LV_ColArtist_Widht"), QStringLiteral("LV_ColAlbum_Widht"),
        QStringLiteral("LV_ColGenre_Widht"), QStringLiteral("LV_ColYear_Widht"), QStringLiteral("LV_ColTrack_Widht"),
        QStringLiteral("LV_ColComment_Widht"), QStringLiteral("LV_ColFileLen_Widht"), QStringLiteral("LV_ColFileExt_Widht"),
        QStringLiteral("LV_ColFileName_Widht")};
    // Unlike locateIndex, this comparison keeps case.
    return names.contains(name.toString());
}

// The special names are checked before the table's type: geometry and widths become Singles,
// ImgAssociated is held as text and SafeChild_Pos as a Boolean, whatever type the table gives
// them.
OType objectType(const SettingDef &d)
{
    if (singleInObject(d.name))
        return OType::Single;
    if (d.name == u"ImgAssociated")
        return OType::Text;
    if (d.name == u"SafeChild_Pos")
        return OType::Bool;
    switch (d.type) {
    case SettingType::Boolean: return OType::Bool;
    case SettingType::Integer: return OType::Int;
    case SettingType::Long: return OType::Long;
    case SettingType::Single: return OType::Single;
    case SettingType::Double: return OType::Double;
    default: return OType::Text;
    }
}

// The properties backed by a setting of the same name (not the lists and slots).
const SettingDef *carried(QStringView name)
{
    const SettingDef *d = findSetting(name);
    // Rejected: names the table lacks, settings not flagged CarriedV3, list settings (maxItems
    // above zero), and names that findSetting matches although they are not the entry's exact
    // table name.
    if (!d || !d->has(SettingFlag::CarriedV3) || d->maxItems > 0 || d->name != name)
        return nullptr;
    return d;
}

bool convert(OType t, const QString &text, QVariant &out, ErrorInfo &e)
{
    switch (t) {
    case OType::Bool: {
        bool b = false;
        if (!cfgToBool(text, b, e))
            return false;
        out = b;
        return true;
    }
    case OType::Int: {
        // Integer is parsed into 16 bits and Long into 32, so cfgToInteger and cfgToLong decide
        // the accepted ranges; both are then stored as int.
        qint16 v = 0;
        if (!cfgToInteger(text, v, e))
            return false;
        out = int(v);
        return true;
    }
    case OType::Long: {
        qint32 v = 0;
        if (!cfgToLong(text, v, e))
            return false;
        out = int(v);
        return true;
    }
    case OType::Single:
    case OType::Double: {
        double v = 0;
        if (!cfgToDouble(text, v, e))
            return false;
        if (t == OType::Single) {
            // A Single larger in magnitude than the largest float fails with error 6; an accepted
            // one is rounded to float precision, so 0.1 is stored as 0.100000001490116...
            if (std::abs(v) > double(std::numeric_limits<float>::max())) {
                e = {6, QString()};
                return false;
            }
            v = double(float(v));
        }
        out = v;
        return true;
    }
    case OType::Text: out = text; return true;
    }
    return false;
}

} // namespace

const QStringList &ConfigV3_CLS::memberNames()
{
    // Split on single spaces, so the text must hold exactly one space between names, and the list
    // order is the order used by both copying functions.
    static const QStringList names = QStringLiteral(
        "CallType Version PathInstal Height1 Width1 Left1 Top1 WindowState1 LV_ColorF LV_ColorB FileFM_NotExist_ColorF "
        "FileFM_Cda_ColorF FileFM_InProgress_ColorF Playlist_ColorF Playlist_ColorB Frm_ColorB Info_ColorF Info_ColorB "
        "TV_Node_ColorF TV_File_ColorF TV_FileNotAutorise_ColorF TV_FileNotSave_ColorF All3D LV_ColGenre_Visible "
        "LV_ColYear_Visible LV_ColPiste_Visible LV_ColComment_Visible LV_ColTaille_Visible LV_ColExtFile_Visible "
        "LV_ColsReduit LV_ColTitle_Widht LV_ColArtist_Widht LV_ColAlbum_Widht LV_ColGenre_Widht LV_ColYear_Widht "
        "LV_ColTrack_Widht LV_ColComment_Widht LV_ColFileLen_Widht LV_ColFileExt_Widht LV_ColFileName_Widht "
        "LV_Col_AutoWidht LV_ColTitle_WidhtMax LV_ColArtist_WidhtMax LV_ColAlbum_WidhtMax ModeListe ImgAssociated "
        "FrmMedia_Count FrmMedia_Enabled FrmMedia_Multiple_Enabled FrmMedia_Multiple_Count FrmMedia_RedimAuto "
        "FrmMedia_Locate_Height FrmMedia_Locate_Left FrmMedia_Locate_Width FrmMedia_Locate_Top Media_Path_AddItem "
        "Media_Path_Index Media_File_SepField Media_File_Filter MediaFile_CDA_Vol_Enabled MediaFile_CDA_Vol_NumberCount "
        "MediaFile_CDA_Vol_Text MediaFile_CDA_DataBase Media_View_Path Media_View_File Img_Path Img_Filter Playlist_Path "
        "ProgExtern_Player_AddItem ProgExtern_TXT_ASCII ProgExtern_Playlist_Edit ProgExtern_IE "
        "Start_User_SearchPathFMAuto Start_User_TipOfDay SafeConfig SafeFileFM SafePlaylist SafeImg SafeWinCorbeil "
        "SafeDelInProgress SafePathAlbum_FileINI_ChangeList SafeSaveFileLog SafeSaveCfgBak SafeChild_Activated "
        "SafeChild_Text SafeChild_Pos TV_FM_Widht TV_FM_FirstTrie_Artist TV_FM_FirstTrie_Album Play_Autoreverse "
        "Play_Interval Play_RSM_SaveFileScreen Play_RSM_SaveFilePosition MsgBox_Recall_EraseInProgress "
        "MsgBox_Recall_ClearInProgress MsgBox_Recall_ClearJukeBox MsgBox_Recall_NewPathAlbumINI DlgBox_OpenFile_FileName "
        "DlgBox_OpenFile_Path Prog_Time_Sommeil_Interval").split(u' ');
    return names;
}

int ConfigV3_CLS::CallType(QStringView member) const
{
    // Blanks around the member are trimmed before the case-free comparison with
    // Media_Path_AddItem.
    return sameNoCase(trimBlanks(member), kAddItem) ? CfgCallMethod : CfgCallProperty;
}

// Keys are lower-cased, so property names ignore case; a name never set gives an invalid QVariant.
QVariant ConfigV3_CLS::property(QStringView name) const { return m_props.value(name.toString().toLower()); }
void ConfigV3_CLS::setProperty(QStringView name, const QVariant &value) { m_props.insert(name.toString().toLower(), value); }
bool ConfigV3_CLS::assigned(QStringView name) const { return m_props.contains(name.toString().toLower()); }

double ConfigV3_CLS::locate(QStringView name, int slot) const
{
    const int i = locateIndex(name);
    // An unknown name, or a slot outside 0..FrmMedia_Count-1, reads as 0.0.
    return i >= 0 && slot >= 0 && slot < FrmMedia_Count ? m_locate[size_t(i)][size_t(slot)] : 0.0;
}

void ConfigV3_CLS::setLocate(QStringView name, int slot, double v)
{
    const int i = locateIndex(name);
    if (i >= 0 && slot >= 0 && slot < FrmMedia_Count)
        m_locate[size_t(i)][size_t(slot)] = double(float(v));
}

const std::vector<CfgMember> &ConfigV3_CLS::members() const
{
    // Built on the first call; the lambdas capture names and types by value, so the table belongs
    // to no object.
    static const std::vector<CfgMember> table = [] {
        std::vector<CfgMember> t;
        // Casts the CfgObject that each entry receives back to this class to reach its members.
        auto self = [](CfgObject &o) -> ConfigV3_CLS & { return static_cast<ConfigV3_CLS &>(o); };
        for (const QString &name : memberNames()) {
            if (name == u"CallType" || name == u"FrmMedia_Count")
                continue; // a function and a read-only value: neither can be set from a file
            if (name == kAddItem || name == kPlayerAddItem) {
                const bool media = name == kAddItem;
                // Both list methods take exactly one argument and append it, so repeated lines in
                // a file build the list in file order, duplicates included.
                t.push_back({name, CfgCallMethod, 1, 1, [self, media](CfgObject &o, const QStringList &a, ErrorInfo &) {
                                 media ? self(o).Media_Path_AddItem(a.at(0)) : self(o).ProgExtern_Player_AddItem(a.at(0));
                                 return true;
                             }});
            } else if (locateIndex(name) >= 0) {
                // Slot properties take two arguments, the slot and then the value:
                // FrmMedia_Locate_Left with 3 and 120.5 stores 120.5 in slot 3 of Left. Both texts
                // are converted before the slot is checked; a slot outside 0..9 fails with error
                // 9.
                t.push_back({name, CfgCallProperty, 2, 2, [self, name](CfgObject &o, const QStringList &a, ErrorInfo &e) {
                                 qint16 slot = 0;
                                 double v = 0;
                                 if (!cfgToInteger(a.at(0), slot, e) || !cfgToDouble(a.at(1), v, e))
                                     return false;
                                 if (slot < 0 || slot >= FrmMedia_Count) {
                                     e = {9, QString()};
                                     return false;
                                 }
                                 self(o).setLocate(name, slot, v);
                                 return true;
                             }});
            } else if (name == u"Version" || name == u"PathInstal") {
                const bool version = name == u"Version";
                t.push_back({name, CfgCallProperty, 1, 1, [self, version](CfgObject &o, const QStringList &a, ErrorInfo &) {
                                 (version ? self(o).Version : self(o).PathInstal) = a.at(0);
                                 return true;
                             }});
            } else if (name == u"Media_Path_Index") {
                t.push_back({name, CfgCallProperty, 1, 1, [self](CfgObject &o, const QStringList &a, ErrorInfo &e) {
                                 qint16 v = 0;
                                 if (!cfgToInteger(a.at(0), v, e))
                                     return false;
                                 self(o).Media_Path_Index = v;
                                 return true;
                             }});
            } else if (const SettingDef *d = carried(name)) {
                const OType type = objectType(*d);
                t.push_back({name, CfgCallProperty, 1, 1, [self, name, type](CfgObject &o, const QStringList &a, ErrorInfo &e) {
                                 QVariant v;
                                 if (!convert(type, a.at(0), v, e))
                                     return false;
                                 self(o).setProperty(name, v);
                                 return true;
                             }});
            }
        }
        return t;
    }();
    return table;
}

std::shared_ptr<ConfigV3_CLS> RemplitConfigV3()
{
    auto o = std::make_shared<ConfigV3_CLS>();
    const Configuration &c = config();
    for (const QString &name : ConfigV3_CLS::memberNames()) {
        // Only settings backed by a same-named member are copied; lists, slots and the plain
        // fields follow below.
        const SettingDef *d = carried(name);
        if (!d)
            continue;
        const QVariant v = c.value(name);
        // ImgAssociated is written as the word True or False, which parseBooleanText reads back on
        // apply; Singles are rounded to float so that the object holds what a Single can.
        if (name == u"ImgAssociated")
            o->setProperty(name, v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        else if (name == u"SafeChild_Pos")
            o->setProperty(name, v.toInt() == 1); // only "Commençe par" is true, so it survives the trip
        else if (objectType(*d) == OType::Single)
            o->setProperty(name, double(float(v.toDouble())));
        else
            o->setProperty(name, v);
    }
    const QStringList dirs = c.mediaPaths();
    for (const QString &dir : dirs)
        o->Media_Path_AddItem(dir);
    // 1-based index of the current directory: with directories A, B, C and B current it is 2; a
    // current directory missing from the list gives 0, since indexOf returns -1.
    o->Media_Path_Index = int(dirs.indexOf(c.text(u"ConfigCheminSon"))) + 1;
    // All four slot properties are copied for each of the ten slots, through setLocate's float
    // rounding.
    for (const char16_t *n : kLocate)
        for (int slot = 0; slot < ConfigV3_CLS::FrmMedia_Count; ++slot)
            o->setLocate(n, slot, c.slotValue(n, slot));
    o->PathInstal = appDirs().appDir;
    o->Version = product::versionText();
    const ConfigHooks &h = configHooks();
    // A live window that answers overrides the stored WindowState1 and TV_FM_Widht; an empty
    // optional or a missing hook leaves the stored values.
    if (h.liveWindowState)
        if (auto s = h.liveWindowState())
            o->setProperty(u"WindowState1", *s);
    if (h.liveSelectorWidth)
        if (auto w = h.liveSelectorWidth())
            o->setProperty(u"TV_FM_Widht", double(float(*w)));
    return o;
}

QStringList AppliqueConfigV3(const ConfigV3_CLS &o)
{
    QStringList refusals;
    Configuration &c = config();
    for (const QString &name : ConfigV3_CLS::memberNames()) {
        const SettingDef *d = carried(name);
        // Only assigned members backed by a setting are applied, so a file that omits a key leaves
        // that setting as it is.
        if (!d || !o.assigned(name))
            continue;
        QVariant v = o.property(name);
        if (name == u"ImgAssociated") {
            bool ok = false;
            // Text that parseBooleanText cannot read counts as false.
            const bool b = parseBooleanText(v.toString(), &ok);
            v = ok && b;
        } else if (name == u"SafeChild_Pos") {
            v = v.toBool() ? 1 : 2; // 1 "Commençe par", 2 "Se termine par"
        } else if (singleInObject(name)) {
            // Geometry and widths return as whole twips rounded half to even: 1234.5 gives 1234,
            // 1235.5 gives 1236.
            v = double(roundHalfEven(v.toDouble()));
        }
        QString why;
        // A refused value leaves the setting unchanged and adds its French reason; the loop goes
        // on with the next member.
        if (!c.set(name, v, &why))
            refusals << why;
    }
    // The directory list is applied whether or not the object called Media_Path_AddItem, so an
    // object without it sets an empty list unless set() refuses it. A longer list is cut to
    // NbMaxiRepertoires with a notice.
    QStringList dirs = o.mediaPaths();
    if (dirs.size() > NbMaxiRepertoires) {
        refusals << QStringLiteral("Seuls les %1 premiers répertoires médias ont été gardés.").arg(NbMaxiRepertoires);
        dirs = dirs.mid(0, NbMaxiRepertoires);
    }
    // Read before Media_Path changes: the current directory stays when the new list still holds
    // it; otherwise the first directory, or empty text for an empty list, becomes current.
    const QString current = c.text(u"ConfigCheminSon");
    QString why;
    if (!c.set(u"Media_Path", dirs, &why)) {
        refusals << why;
        // After a refusal the running list stays, and the current directory is checked against
        // that list.
        dirs = c.mediaPaths();
    }
    if (!dirs.contains(current))
        c.set(u"ConfigCheminSon", dirs.isEmpty() ? QString() : dirs.first());
    const ConfigHooks &h = configHooks();
    // The window is touched only for values the object assigned, and it takes them from the
    // configuration, after normalisation, not from the object.
    if (h.applyWindowState && o.assigned(u"WindowState1"))
        h.applyWindowState(int(c.number(u"WindowState1")));
    if (h.applySelectorWidth && o.assigned(u"TV_FM_Widht"))
        h.applySelectorWidth(c.real(u"TV_FM_Widht"));
    return refusals;
}

void registerConfigV3Kind()
{
    CfgKind k;
    k.name = ConfigV3_CLS::Kind;
    // The reader gets a fresh, empty object from this for each section of this kind.
    k.create = [] { return std::make_shared<ConfigV3_CLS>(); };
    registerCfgKind(std::move(k));
}

} // namespace au

/*
 * Exposes settings of the running configuration as the properties of an object of kind CfgID3v2V1.
 * The object stores no values of its own: each read and write goes through config(), using the
 * type and default of the matching entry in the settings table. Names are matched trimmed and
 * without case against a fixed list. Two setters bound their values, and on invalid input they
 * beep and store the default instead. members() builds the call table: two methods that manage the
 * bold frame-name list, then one property per listed name, whose argument is converted according
 * to the setting's type. The file also holds the frame-language table behind a choice list,
 * mapping between a list index, its display text and its three-letter code.
 */
#include "config/id3v2settings.h"

#include "base/text.h"
#include "config/configuration.h"
#include "platform/services.h"

#include <QSet>

namespace au {

namespace {

// The properties of the object, in its order. Their types and defaults are the settings table's.
const char16_t *const propertyOrder[] = {
    u"Other_MP3_Mpeg_VBR_NotSave_Type_All",
    u"USLT_Font_Name",
    u"USLT_Font_Size",
    u"USLT_Font_Bold",
    u"USLT_Font_Italic",
    u"OtherFrames_Font_Name",
    u"OtherFrames_Font_Size",
    u"OtherFrames_Font_Bold",
    u"OtherFrames_Font_Italic",
    u"Frame_InFirstIndexIfModified",
    u"Frames_InLV_Name_Translate",
    u"APIC_Type_Default",
    u"APIC_Safe_Import_ImgForFile",
    u"Tag_Write_MsgBoxDisplay_APIC_Remove",
    u"LineCommand_Safe_DeleteFrame",
    u"Gen_MsgBoxDisplay_AccesInFile",
    u"Tag_Write_MsgBoxDisplay_Mpeg_BadHeader",
    u"Tag_Write_MsgBoxDisplay_Mpeg_Vbr",
    u"Frame_Data_SaveNotEncoding",
    u"Frame_Language_Default",
    u"TCON_ValueNumeric_Read",
    u"TCON_ValueNumeric_Write",
};

// The configuration key of the bold frame-name list, shared by ClearItems, AddItem and Items.
const QString kBold = QStringLiteral("FrameName_Bold");

// The table's entry of a property of the object, or null.
const SettingDef *propertyDef(QStringView name)
{
    // The name is compared trimmed and without case, but findSetting receives the list's own
    // spelling, so " usLT_font_size " finds "USLT_Font_Size". A name outside the list gives null
    // even when the settings table knows it.
    const QString n = trimBlanks(name);
    for (const char16_t *p : propertyOrder)
        if (sameNoCase(n, QStringView(p)))
            return findSetting(QStringView(p));
    return nullptr;
}

void beep()
{
    // Without a prompter service the beep is silently skipped.
    if (Prompter *p = services().prompter)
        p->beep();
}

} // namespace

int CfgID3v2V1_CLS::CallType(QStringView member) const
{
    // Exactly two member names are methods; every other name, including an unknown one, is
    // reported as a property.
    const QString n = trimBlanks(member);
    return sameNoCase(n, u"FrameName_Bold_ClearItems") || sameNoCase(n, u"FrameName_Bold_AddItem") ? CfgCallMethod
                                                                                                     : CfgCallProperty;
}

QVariant CfgID3v2V1_CLS::property(QStringView name)
{
    const SettingDef *d = propertyDef(name);
    // An unknown name gives an invalid QVariant rather than a setting's value.
    return d ? config().value(d->name) : QVariant();
}

QVariant CfgID3v2V1_CLS::defaultOf(QStringView name)
{
    const SettingDef *d = propertyDef(name);
    return d ? d->defaultValue() : QVariant();
}

QStringList CfgID3v2V1_CLS::propertyNames()
{
    QStringList names;
    for (const char16_t *p : propertyOrder)
        names << QString::fromUtf16(p);
    return names;
}

// Returns false only for an unknown name or a non-numeric APIC type; otherwise it returns the
// result of config().set.
bool CfgID3v2V1_CLS::setProperty(QStringView name, const QVariant &value)
{
    const SettingDef *d = propertyDef(name);
    if (!d)
        return false;
    if (d->name == u"Frame_Language_Default") {
        // The code is trimmed and lower-cased, and any length other than 3 beeps and stores the
        // default. "EN" stores the default, while " FRE " stores "fre"; the code is not checked
        // against the language table.
        QString code = trimBlanks(value.toString()).toLower();
        if (code.size() != 3) {
            beep();
            code = d->defaultValue().toString();
        }
        return config().set(d->name, code);
    }
    if (d->name == u"APIC_Type_Default") {
        bool ok = false;
        // A non-numeric value returns false without a beep. The range is 0 to 20 inclusive, so -1
        // or 21 beeps and stores the default, while 3 is stored as it is.
        const qint64 type = value.toLongLong(&ok);
        if (!ok)
            return false;
        if (type < 0 || type > 20) {
            beep();
            return config().set(d->name, d->defaultValue());
        }
        return config().set(d->name, type);
    }
    return config().set(d->name, value);
}

void CfgID3v2V1_CLS::FrameName_Bold_ClearItems() { config().set(kBold, QStringList()); }

// The list is read, extended and written back, and the id is appended even when it is already in
// the list.
void CfgID3v2V1_CLS::FrameName_Bold_AddItem(const QString &frameId)
{
    QStringList items = FrameName_Bold_Items();
    items << frameId;
    config().set(kBold, items);
}

QStringList CfgID3v2V1_CLS::FrameName_Bold_Items() { return config().value(kBold).toStringList(); }

const std::vector<CfgMember> &CfgID3v2V1_CLS::members() const
{
    using T = CfgID3v2V1_CLS;
    // An immediately invoked lambda fills the table once: the two methods first, then the
    // properties in list order.
    static const std::vector<CfgMember> table = [] {
        std::vector<CfgMember> t;
        t.push_back({QStringLiteral("FrameName_Bold_ClearItems"), CfgCallMethod, 0, 0,
                     [](CfgObject &, const QStringList &, ErrorInfo &) {
                         T::FrameName_Bold_ClearItems();
                         return true;
                     }});
        t.push_back({QStringLiteral("FrameName_Bold_AddItem"), CfgCallMethod, 1, 1,
                     [](CfgObject &, const QStringList &a, ErrorInfo &) {
                         T::FrameName_Bold_AddItem(a.at(0));
                         return true;
                     }});
        for (const char16_t *p : propertyOrder) {
            const QString name = QString::fromUtf16(p);
            // The result of findSetting is dereferenced, so every name in propertyOrder must have
            // an entry in the settings table.
            const SettingType type = findSetting(name)->type;
            t.push_back({name, CfgCallProperty, 1, 1, [name, type](CfgObject &, const QStringList &a, ErrorInfo &e) {
                             QVariant v;
                             // Boolean and Integer arguments go through the converters, which
                             // receive e; an integer is parsed into a qint16. A failed conversion
                             // ends the call with false.
                             if (type == SettingType::Boolean) {
                                 bool b = false;
                                 if (!cfgToBool(a.at(0), b, e))
                                     return false;
                                 v = b;
                             } else if (type == SettingType::Integer) {
                                 qint16 n = 0;
                                 if (!cfgToInteger(a.at(0), n, e))
                                     return false;
                                 v = int(n);
                             } else {
                                 v = a.at(0);
                             }
                             // When setProperty refuses the value, the call fails with error 13,
                             // "Type incompatible".
                             if (T::setProperty(name, v))
                                 return true;
                             e = ErrorInfo{13, QStringLiteral("Type incompatible")};
                             return false;
                         }});
        }
        return t;
    }();
    return table;
}

const std::vector<FrameLanguage> &frameLanguages()
{
    // The order of the table is the order of the choice list, so an entry's index here is its
    // index in that list.
    static const std::vector<FrameLanguage> table{
        {"afr", "Afrikaans"},
        {"sqi", "Albanais"},
        {"deu", "Allemand"},
        {"eng", "Anglais"},
        {"ara", "Arabe"},
        {"hye", "Arménien"},
        {"asm", "Assamais"},
        {"aze", "Azéri"},
        {"eus", "Basque"},
        {"ben", "Bengali"},
        {"bel", "Biélorusse"},
        {"bul", "Bulgare"},
        {"cat", "Catalan"},
        {"zho", "Chinois"},
        {"chi", "Chinois (traditionnel)"},
        {"kor", "Coréen"},
        {"hrv", "Croate"},
        {"dan", "Danois"},
        {"div", "Divehi"},
        {"egy", "Égyptien"},
        {"spa", "Espagnol"},
        {"esl", "Espagnol (Amérique latine)"},
        {"est", "Estonien"},
        {"per", "Persan"},
        {"fao", "Féroïen"},
        {"fin", "Finnois"},
        {"frb", "Français (Belgique)"},
        {"frc", "Français (Canada)"},
        {"fre", "Français (France)"},
        {"frl", "Français (Luxembourg)"},
        {"frm", "Français (Monaco)"},
        {"frs", "Français (Suisse)"},
        {"gla", "Gaélique (Écosse)"},
        {"glg", "Galicien"},
        {"kat", "Géorgien"},
        {"ell", "Grec"},
        {"guj", "Goudjarati"},
        {"heb", "Hébreu"},
        {"hin", "Hindi"},
        {"hun", "Hongrois"},
        {"ind", "Indonésien"},
        {"isl", "Islandais"},
        {"ita", "Italien"},
        {"jpn", "Japonais"},
        {"kan", "Kannada"},
        {"kaz", "Kazakh"},
        {"kir", "Kirghiz"},
        {"kok", "Konkani"},
        {"lav", "Letton"},
        {"ltz", "Luxembourgeois"},
        {"lit", "Lituanien"},
        {"mke", "Macédonien"},
        {"msa", "Malais"},
        {"mal", "Malayalam"},
        {"mlt", "Maltais"},
        {"mar", "Marathi"},
        {"mon", "Mongol"},
        {"dut", "Néerlandais"},
        {"nep", "Népalais"},
        {"nor", "Norvégien"},
        {"ori", "Oriya"},
        {"urd", "Ourdou"},
        {"uzb", "Ouzbek"},
        {"PAN", "Pendjabi"},
        {"pol", "Polonais"},
        {"por", "Portugais"},
        {"rum", "Rhéto-roman"},
        {"ron", "Roumian"},
        {"rus", "Russe"},
        {"san", "Sanskrit"},
        {"srp", "Serbe"},
        {"slk", "Slovaque"},
        {"slo", "Slovène"},
        {"wen", "Sorabe"},
        {"sve", "Suédois"},
        {"swa", "Swahili"},
        {"syr", "Syriaque"},
        {"tam", "Tamoul"},
        {"tat", "Tatar"},
        {"ces", "Tchèque"},
        {"tel", "Télougou"},
        {"tha", "Thaï"},
        {"tso", "Tsonga"},
        {"tsn", "Tswana"},
        {"tur", "Turc"},
        {"ukr", "Ukrainien"},
        {"vie", "Vietnamien"},
        {"xho", "Xhosa"},
        {"yid", "Yiddish"},
        {"zul", "Zoulou"},
    };
    return table;
}

QString frameLanguageChoiceText(int index)
{
    const auto &t = frameLanguages();
    if (index < 0 || index >= int(t.size()))
        return QString();
    // The display text is the name followed by the code in brackets; index 3 gives "Anglais
    // [eng]". An out-of-range index gives an empty string.
    return QString::fromUtf8(t[size_t(index)].name) + QStringLiteral(" [") + QString::fromLatin1(t[size_t(index)].code)
           + u']';
}

QString frameLanguageOfChoice(int index)
{
    const auto &t = frameLanguages();
    if (index < 0 || index >= int(t.size()))
        return QString();
    // The code is returned as written in the table, so "PAN" comes back in upper case; setProperty
    // lower-cases it when it is stored.
    return QString::fromLatin1(t[size_t(index)].code).left(3);
}

int frameLanguageChoiceIndex(const QString &code)
{
    // The first entry whose code matches without case wins. An unknown code beeps and returns 0,
    // the first entry.
    const auto &t = frameLanguages();
    for (size_t i = 0; i < t.size(); ++i)
        if (sameNoCase(QString::fromLatin1(t[i].code), code))
            return int(i);
    beep();
    return 0;
}

void registerId3v2SettingsKind()
{
    CfgKind k;
    // The same kind name that the class reports, with its lines read from the common section
    // "ID3v2".
    k.name = CfgID3v2V1_CLS::Kind;
    k.create = [] { return std::make_shared<CfgID3v2V1_CLS>(); };
    k.commonSection = QStringLiteral("ID3v2");
    // The lines of the section went straight into the running configuration.
    k.adopt = [](std::shared_ptr<CfgObject>) {};
    registerCfgKind(std::move(k));
}

} // namespace au

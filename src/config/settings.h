// The one table of the profile settings: name, type, default, normalisation, what carries each setting
// (profile file, exported configuration, ConfigV3_CLS) and the other names the console and the
// configuration dialog give it. The profile file, the settings object, the console and the dialog all
// read this table; none of them keeps its own list of defaults or types.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace au {

// Integer is the old 16-bit type; Long 32-bit. Geometry and column widths are twips held in 32 bits,
// because a 16-bit twip count ends at about 2,200 pixels.
enum class SettingType { Boolean, Integer, Long, Single, Double, String, StringList };

namespace SettingFlag {
enum : unsigned {
    Stored = 0x01,      // a field of the profile configuration file
    Exported = 0x02,    // a key of the exported configuration "[Config1]"
    CarriedV3 = 0x04,   // a property of ConfigV3_CLS
    NotStored = 0x08,   // lives for the run only
    RightsGated = 0x10, // forced by the rights of profile levels 2 and 3
    LowerCase = 0x20,   // kept in lower case
};
}

// Settings that the automatic configuration returns to their defaults as a block.
enum class SettingGroup { None, MainWindow, Columns, Colours, Reduced };

struct SettingDef {
    QString name;
    SettingType type = SettingType::Boolean;
    QVariant fixedDefault;              // used when `defaultProvider` is null
    QVariant (*defaultProvider)() = nullptr; // defaults that depend on the desktop (folders, editor)
    unsigned flags = 0;
    SettingGroup group = SettingGroup::None;
    QStringList consoleNames;           // names of the system command console
    QStringList dialogNames;            // keys of the configuration dialog
    int maxItems = 0;                   // capacity of a list setting

    bool has(unsigned f) const { return (flags & f) != 0; }
    QVariant defaultValue() const;
};

const std::vector<SettingDef> &settingsTable();
// By its name or any console or dialog name, without regard to case; null when unknown.
const SettingDef *findSetting(QStringView name);

// Converts and checks a value for a setting. Texts are read the Basic way for numbers and as
// TRUE/FALSE/VRAI/FAUX (or a number) for Booleans. A text holding a double quote, CR or LF is refused:
// the profile file has no escape for them. Returns an invalid QVariant and a French reason when refused.
QVariant normaliseSettingValue(const SettingDef &def, const QVariant &value, QString *refusal);

// "TRUE"/"FALSE", "#TRUE#", "VRAI"/"FAUX" (any case) or a number (non-zero is true).
bool parseBooleanText(QStringView text, bool *ok);

// Shortest decimal text that reads back as the same 32-bit float ("." always).
QString singleText(double v);

// The old 32-bit colour value of a system colour index (top bit set).
constexpr qint32 systemColour(int index) { return qint32(0x80000000u | unsigned(index)); }

// Fixed values that bound settings.
// The media directory list has room for ten directories and grows by ten whenever one more is added; its
// count is a 16-bit number.
inline constexpr int NbMaxiRepertoires = 32767;
constexpr int mediaDirectoryCapacity(int count) { return count <= 10 ? 10 : (count + 9) / 10 * 10; }
inline constexpr int Maxi_FiltresFichiers = 100;
inline const QString Sep_FiltresFichiers = QStringLiteral(";");

} // namespace au

// The settings of the ID3v2 tag class (`CfgID3v2V1_CLS`, object name "ID3v2"): their names, defaults and
// checks in one table, their values in the running configuration (config/configuration.h) like every
// other setting, so the profile file, the section "ID3v2" of the common settings file, the tag reader
// and writer and the file information dialog all see the same values. The object is a view: assigning
// one of its properties changes the running configuration.
#pragma once
#include "config/cfgobject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace au {

class CfgID3v2V1_CLS : public CfgObject {
public:
    static inline const QString Kind = QStringLiteral("CfgID3v2V1");
    QString kindName() const override { return Kind; }
    // "FrameName_Bold_ClearItems" and "FrameName_Bold_AddItem" (without case) are methods, every other
    // name a property.
    int CallType(QStringView member) const override;

    // Any property by name (without case); an unknown name gives an invalid value.
    static QVariant property(QStringView name);
    // Converts, checks and stores; false for an unknown name or a value of the wrong type. A refused
    // `Frame_Language_Default` or `APIC_Type_Default` sounds a beep and stores its default, as the
    // setters of the tag class do.
    static bool setProperty(QStringView name, const QVariant &value);
    // Names of the properties, in the order of the object.
    static QStringList propertyNames();
    // The default of a property (invalid for an unknown name).
    static QVariant defaultOf(QStringView name);

    // Typed reads of the properties that code uses.
    static bool flag(QStringView name) { return property(name).toBool(); }
    static QString Frame_Language_Default() { return property(u"Frame_Language_Default").toString(); }
    static int APIC_Type_Default() { return property(u"APIC_Type_Default").toInt(); }

    // Frame identifiers shown in bold in the frame list.
    static void FrameName_Bold_ClearItems();
    static void FrameName_Bold_AddItem(const QString &frameId);
    static QStringList FrameName_Bold_Items();

protected:
    const std::vector<CfgMember> &members() const override;
};

// The 90 languages of comment and lyrics frames, in the order of the choice lists.
struct FrameLanguage {
    const char *code; // 3 letters ("PAN" is written in capitals)
    const char *name; // French name
};
const std::vector<FrameLanguage> &frameLanguages();
// "Français (France) [fre]": the text of a choice list entry.
QString frameLanguageChoiceText(int index);
// What choosing an entry stores: its code (the first 3 characters of the code field).
QString frameLanguageOfChoice(int index);
// The entry whose code is `code` (letters compared without case, since the setting is kept in lower
// case and "PAN" is not); none: a beep and 0, the first entry.
int frameLanguageChoiceIndex(const QString &code);

// Registers the kind "CfgID3v2V1" for the section "ID3v2" of the common settings file.
void registerId3v2SettingsKind();

} // namespace au

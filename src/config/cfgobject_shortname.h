// Short names of the media directories, read from the section "MediaPath_ShortName" of the common
// settings file: each entry is a directory, "|" and the short name shown in place of the directory.
#pragma once
#include "config/cfgobject.h"

#include <QStringList>

namespace au {

class CfgMediaPath_ShortNameV1_CLS : public CfgObject {
public:
    static inline const QString Kind = QStringLiteral("CfgMediaPath_ShortNameV1");
    QString kindName() const override { return Kind; }
    int CallType(QStringView member) const override;

    // "directory|short name". Entries shorter than 6 characters, without "|" at position 4 or later, with
    // a directory shorter than 3 characters or an empty short name are ignored. A banned short name gets
    // "_" appended; an entry for a directory already listed replaces its short name.
    void AddItem(const QString &entry);
    // Short name of `directory` (trimmed; a final "/" does not matter), with its 1-based index; empty
    // and 0 when none.
    QString GetShortName(const QString &directory, int *index = nullptr) const;
    int Count() const { return int(m_items.size()); }
    QString Item_Index(int index) const; // 1-based "directory|short name"; empty out of range

    // The program-wide list of banned short names: the trimmed name and the name after one blank.
    static void ShortNameBaned_Add(const QString &name);
    static int ShortNameBaned_Count();
    static void clearBannedNames(); // for tests

protected:
    const std::vector<CfgMember> &members() const override;

private:
    struct Item {
        QString directory;
        QString shortName;
    };
    std::vector<Item> m_items;
};

// The short names the program uses (filled by readCommonSettingsFile()).
CfgMediaPath_ShortNameV1_CLS &mediaPathShortNames();

// Registers the kind "CfgMediaPath_ShortNameV1" for the section "MediaPath_ShortName".
void registerShortNameKind();

} // namespace au

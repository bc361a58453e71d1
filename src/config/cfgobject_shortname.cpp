/*
 * Keeps a list of media directories with short names, filled from "directory|short name" entries.
 * Entries are parsed and stored in m_items, and an entry for a directory already present replaces
 * its short name. GetShortName and Item_Index read entries back with 1-based indices. Banned short
 * names live in one function-local static list shared by every object, so names must be banned
 * before the AddItem calls they should affect; stored items are not revisited. members() routes
 * the two method lines of a section, and an adopted object is copied into the program-wide
 * mediaPathShortNames().
 */
#include "config/cfgobject_shortname.h"

#include "base/text.h"

namespace au {

namespace {

QStringList &bannedNames()
{
    static QStringList names;
    return names;
}

// Linux file names are case-sensitive, so directories are compared exactly; a final "/" is not part of
// the comparison since the file may have been written with or without it.
QString directoryKey(QStringView directory)
{
    QString d = trimBlanks(directory);
    // The size test keeps a lone "/" as "/" instead of emptying it; "/home/moi//" becomes
    // "/home/moi".
    while (d.size() > 1 && d.endsWith(u'/'))
        d.chop(1);
    return d;
}

} // namespace

int CfgMediaPath_ShortNameV1_CLS::CallType(QStringView member) const
{
    const QString name = trimBlanks(member);
    return sameNoCase(name, u"AddItem") || sameNoCase(name, u"ShortNameBaned_Add") ? CfgCallMethod : CfgCallProperty;
}

void CfgMediaPath_ShortNameV1_CLS::AddItem(const QString &entry)
{
    const QString t = trimBlanks(entry);
    if (t.size() < 6)
        return;
    const qsizetype bar = t.indexOf(u'|');
    // At least three characters must precede the bar, so "/a|x" is refused; a bar in last place
    // would leave no short name.
    if (bar < 3 || bar == t.size() - 1)
        return;
    const QString directory = trimBlanks(QStringView(t).left(bar));
    QString shortName = trimBlanks(QStringView(t).mid(bar + 1));
    if (directory.size() < 3 || shortName.isEmpty())
        return;
    // The match ignores case and appends "_" once: with "Musique" banned, "/data/m|musique" stores
    // "musique_".
    for (const QString &banned : std::as_const(bannedNames()))
        if (sameNoCase(banned, shortName)) {
            shortName += u'_';
            break;
        }
    const QString key = directoryKey(directory);
    // Directories match through directoryKey, so "/m/" and "/m" are one entry; the directory text
    // first stored is kept and only the short name changes.
    for (Item &item : m_items)
        if (directoryKey(item.directory) == key) {
            item.shortName = shortName;
            return;
        }
    m_items.push_back({directory, shortName});
}

QString CfgMediaPath_ShortNameV1_CLS::GetShortName(const QString &directory, int *index) const
{
    const QString key = directoryKey(directory);
    for (size_t i = 0; i < m_items.size(); ++i)
        if (directoryKey(m_items[i].directory) == key) {
            if (index)
                *index = int(i) + 1;
            return m_items[i].shortName;
        }
    if (index)
        *index = 0;
    return QString();
}

QString CfgMediaPath_ShortNameV1_CLS::Item_Index(int index) const
{
    if (index < 1 || index > Count())
        return QString();
    const Item &item = m_items[size_t(index) - 1];
    return item.directory + u'|' + item.shortName;
}

void CfgMediaPath_ShortNameV1_CLS::ShortNameBaned_Add(const QString &name)
{
    const QString t = trimBlanks(name);
    // Both the trimmed name and the name after one blank are added, each only when no entry
    // matches it without case; adding "Radio" twice leaves the count at 2.
    for (const QString &candidate : {t, u' ' + t}) {
        bool present = false;
        for (const QString &b : std::as_const(bannedNames()))
            present = present || sameNoCase(b, candidate);
        if (!present)
            bannedNames().append(candidate);
    }
}

int CfgMediaPath_ShortNameV1_CLS::ShortNameBaned_Count() { return int(bannedNames().size()); }

void CfgMediaPath_ShortNameV1_CLS::clearBannedNames() { bannedNames().clear(); }

const std::vector<CfgMember> &CfgMediaPath_ShortNameV1_CLS::members() const
{
    using T = CfgMediaPath_ShortNameV1_CLS;
    static const std::vector<CfgMember> table{
        cfgMethod<T>(QStringLiteral("AddItem"), &T::AddItem),
        {QStringLiteral("ShortNameBaned_Add"), CfgCallMethod, 1, 1,
         [](CfgObject &, const QStringList &a, ErrorInfo &) {
             // The object argument is unused because the banned list is static and shared.
             T::ShortNameBaned_Add(a.at(0));
             return true;
         }},
    };
    return table;
}

CfgMediaPath_ShortNameV1_CLS &mediaPathShortNames()
{
    static CfgMediaPath_ShortNameV1_CLS names;
    return names;
}

void registerShortNameKind()
{
    CfgKind k;
    k.name = CfgMediaPath_ShortNameV1_CLS::Kind;
    k.create = [] { return std::make_shared<CfgMediaPath_ShortNameV1_CLS>(); };
    k.commonSection = QStringLiteral("MediaPath_ShortName");
    k.adopt = [](std::shared_ptr<CfgObject> object) {
        if (auto *names = dynamic_cast<CfgMediaPath_ShortNameV1_CLS *>(object.get()))
            mediaPathShortNames() = *names;
    };
    registerCfgKind(std::move(k));
}

} // namespace au

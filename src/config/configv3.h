// The settings object ConfigV3_CLS: the running configuration as one object, filled for an export and
// applied after an import. Its property names are the keys of the exported text "[Config1]".
#pragma once
#include "config/cfgobject.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>

namespace au {

class ConfigV3_CLS : public CfgObject {
public:
    static inline const QString Kind = QStringLiteral("CfgV3");
    static constexpr int FrmMedia_Count = 10;

    QString kindName() const override { return Kind; }
    // "Media_Path_AddItem" (trimmed, any case) is a method; every other name is a property.
    int CallType(QStringView member) const override;

    // The members in the object's order (CallType first).
    static const QStringList &memberNames();

    // Properties by name, typed as the object holds them: Boolean -> bool, Integer and Long -> int,
    // Single and Double -> double, String -> QString. Window geometry and column widths are Singles;
    // ImgAssociated is the text of a Boolean; SafeChild_Pos is a Boolean.
    QVariant property(QStringView name) const;
    void setProperty(QStringView name, const QVariant &value);
    // Only the properties that were assigned are applied back.
    bool assigned(QStringView name) const;

    QString Version, PathInstal;
    int Media_Path_Index = 0;
    void Media_Path_AddItem(const QString &directory) { m_mediaPaths << directory; }
    const QStringList &mediaPaths() const { return m_mediaPaths; }
    // A list of players that nothing reads, kept for files that carry it.
    void ProgExtern_Player_AddItem(const QString &program) { m_players << program; }

    // External-window slots 0..9 of "FrmMedia_Locate_Left", "_Top", "_Width", "_Height".
    double locate(QStringView name, int slot) const;
    void setLocate(QStringView name, int slot, double v);

protected:
    const std::vector<CfgMember> &members() const override;

private:
    QHash<QString, QVariant> m_props; // key: the member name in lower case
    QStringList m_mediaPaths, m_players;
    std::array<std::array<double, 10>, 4> m_locate{};
};

// Copies the running configuration into a new object (WindowState1 and TV_FM_Widht from the live main
// window when there is one).
std::shared_ptr<ConfigV3_CLS> RemplitConfigV3();
// Copies the object back into the running configuration; returns the French reasons of refused values.
QStringList AppliqueConfigV3(const ConfigV3_CLS &object);

// Registers the kind "CfgV3" with the object reader.
void registerConfigV3Kind();

} // namespace au

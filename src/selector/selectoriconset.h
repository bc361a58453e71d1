// The hierarchical selector's icon set of the common settings file (section "CfgTV1"): a picture file
// and a key for each of its twelve icons, with the size and mask colour of the pictures. A picture that
// names an existing file takes the place of the drawn icon of its number.
#pragma once
#include "config/cfgobject.h"
#include "config/filetypes.h"

#include <memory>

namespace au {

class CfgTV1V1_CLS : public CfgObject {
public:
    QString kindName() const override { return QStringLiteral("CfgTV1V1"); }
    int CallType(QStringView) const override { return CfgCallProperty; }

    qint16 ImgList_ImageWidth = 0;
    qint16 ImgList_ImageHeight = 0;
    bool ImgList_UseMaskColor = false;
    qint32 ImgList_MaskColor = 0;
    // In the order of the icon numbers 1 to 12.
    QString Global_Picture, Global_Key;
    QString DirClosed_Picture, DirClosed_Key;
    QString DirOpen_Picture, DirOpen_Key;
    QString PlaylistClosed_Picture, PlaylistClosed_Key;
    QString PlaylistOpen_Picture, PlaylistOpen_Key;
    QString Artiste_Picture, Artiste_Key;
    QString Album_Picture, Album_Key;
    QString Genre_Picture, Genre_Key;
    QString Date_Picture, Date_Key;
    QString TypeMedia_Picture, TypeMedia_Key;
    QString Audio_Picture, Audio_Key;
    QString Video_Picture, Video_Key;

    // The picture of icon `number` (1..12), empty outside.
    QString picture(int number) const;

protected:
    const std::vector<CfgMember> &members() const override;
};

// Registers the kind "CfgTV1V1" (read from the section "CfgTV1" at start-up).
void registerSelectorIconKind();
// The object read at start-up, or nullptr when the section was absent or named another kind.
std::shared_ptr<CfgTV1V1_CLS> selectorIconSettings();
void setSelectorIconSettings(std::shared_ptr<CfgTV1V1_CLS> settings);

// What the selector's icons become: the size (0: the view's own), the mask colour (a Basic colour,
// 0x00BBGGRR) and the existing picture files by icon number (1..12).
using SelectorIconPlan = TypeIconPlan;
SelectorIconPlan selectorIconPlan();

} // namespace au

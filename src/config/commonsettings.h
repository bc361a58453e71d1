// The common settings file Auralith.cmu, shared by every profile: its plain keys with their defaults and
// bounds, stored into the running configuration, and its object sections handed to their owners.
#pragma once
#include <QString>

namespace au {

// Names under which the plain keys are stored in the running configuration.
namespace cmu {
inline const QString FileName = QStringLiteral("Auralith.cmu");
inline const QString NotUsePathUserOS = QStringLiteral("NotUsePathUserOS");                 // bool
inline const QString NbMaxiChansons = QStringLiteral("NbMaxiChansons");                     // int 1000..32730
inline const QString FontGeneral_SetConfig = QStringLiteral("FontGeneral_SetConfig");       // bool
inline const QString FontGeneral_Name = QStringLiteral("FontGeneral_Name");                 // text
inline const QString MultiColor_Enabled = QStringLiteral("LV_MultiColorLine_Enabled");      // bool
inline const QString MultiColor_Bar1_Color = QStringLiteral("LV_MultiColorLine_Bar1_Color"); // colour value
inline const QString MultiColor_Bar1_CountLines = QStringLiteral("LV_MultiColorLine_Bar1_CountLines"); // 1..10
inline const QString MultiColor_Bar2_Color = QStringLiteral("LV_MultiColorLine_Bar2_Color");
inline const QString MultiColor_Bar2_CountLines = QStringLiteral("LV_MultiColorLine_Bar2_CountLines");
inline const QString MultiColor_OfficeThinBorder = QStringLiteral("LV_MultiColorLine_OfficeThinBorder"); // bool
inline const QString MultiColor_FlatHeader = QStringLiteral("LV_MultiColorLine_FlatHeader");             // bool
inline const QString Play_HomeForward_Enabled = QStringLiteral("Play_CurrentPositionAudioHomeForward_Enabled"); // bool
inline const QString Play_HomeForward_Step = QStringLiteral("Play_CurrentPositionAudioHomeForward_Step"); // real >= 0
inline const QString Play_Video_BackColor = QStringLiteral("Play_Video_BackColor");                      // colour value
inline const QString MediaPicture_ID3EnabledInMainForm = QStringLiteral("MediaPicture_ID3EnabledInMainForm"); // bool
// The directory of the common settings file (set by start-up).
inline const QString Rep_FichierCmu = QStringLiteral("Rep_FichierCmu");
} // namespace cmu

// Full name of the common settings file, from the setting Rep_FichierCmu. While that is still empty, a
// warning box ("GetCfgCmu_NomFichier") is shown and the name is empty.
QString NomFichierCmu();

// Reads the "NotUsePathUserOS" key of the common settings file at `path` (start-up decides directories
// with it before anything else is read).
bool readNotUsePathUserOS(const QString &path);

// Start-up's reading of the common settings file at `path`, in the order of the start-up sequence:
//   1. the object sections, each handed to its registered kind (CfgKind::adopt): "CfgTypeFile",
//      "CfgTV1", "MediaPath_ShortName" (after banning the short name "Tous"), "Tag_Parole_ReplaceText",
//      "ID3v2"; a section that is absent, unregistered or of another kind leaves its owner as it was;
//   2. the plain keys with their defaults and bounds, stored under the cmu:: names above.
// The caller sets the built-in defaults of the running configuration first. A missing file gives every
// default and no object.
void readCommonSettingsFile(const QString &path);
// Step 2 alone.
void readCommonPlainKeys(const QString &path);

} // namespace au

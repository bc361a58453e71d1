// Media file types: the eight categories a file belongs to by its extension (they choose a list row's
// icon and tell scanning, the selector and the player what a file is), the extension lists behind them,
// the selection filters grouped by category, the icon settings of the common settings file, and the
// program associated with a file.
#pragma once
#include "config/cfgobject.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>

namespace au {

// Category numbers; they are also the 1-based positions of the icons in the list's icon set.
enum FileCategory : int {
    CatInconnu = 1,
    CatAudio = 2,
    CatVideo = 3,
    CatCDA = 4,
    CatImg = 5,
    CatPlaylist = 6,
    CatINI = 7,
    CatAutre = 8,
};
// The icon key of a category: "Inconnu", "Audio", "Video", "CDA", "Img", "Playlist", "INI", "Autre";
// empty outside 1..8.
QString categoryKey(int category);

// Builds the audio and video lists from their fixed entries and the numbered sections "TypeFM_Audio" and
// "TypeFM_Video" of the common settings file (start-up, once). Until then the fixed entries hold.
void buildFileTypeLists(const QString &commonSettingsPath);
void buildFileTypeLists(const QStringList &extraAudio, const QStringList &extraVideo);

// The lists, lower case, without the dot.
QStringList ListeExtAudio();
QStringList ListeExtVideo();
QStringList ListeExtMedia(); // audio, then video, then "m3u"
QStringList ListeExtImg();
QStringList ListeExtPlaylist();
QStringList ListeExtIni();

// The extension is trimmed and compared without case; an empty one is neither.
bool EstAudio(QStringView extension);
bool EstVideo(QStringView extension);

// The selection filters of `Media_File_Filter` text: split at ";", lower-cased, at most 100.
QStringList selectionPatterns(const QString &filterText);
// The extension of a pattern: its text after the last "." (empty when it has none).
QString patternExtension(const QString &pattern);

// Category 1..8 of a file name, against the running configuration's `Media_File_Filter`, or against the
// given patterns.
int TypeFichier(const QString &fileName);
int TypeFichier(const QString &fileName, const QStringList &patterns);

// The selection filters that match at least one file of the media directories, sorted, by category.
struct FiltersByType {
    QStringList audio;
    QStringList video;
    QStringList other;
};
FiltersByType FiltresParType(const QStringList &mediaDirectories);
FiltersByType FiltresParType(const QStringList &mediaDirectories, const QString &filterText);

// True when the file is itself a program: an executable, a script or a desktop entry. Such a file has
// no associated program (opening it "with its default application" would run it).
bool isProgramFile(const QString &path);
// The desktop's default application for the file's type (empty when none, or when the file is a program).
QString ProgrammeAssocie(const QString &fileName);
// ProgrammeAssocie, else `Prog_Player` when it names an existing file.
QString ProgrammeExterne(const QString &fileName);

// Icon settings of the file categories, section "CfgTypeFile" of the common settings file.
class CfgTypeFileV1_CLS : public CfgObject {
public:
    QString kindName() const override { return QStringLiteral("CfgTypeFileV1"); }
    int CallType(QStringView) const override { return CfgCallProperty; }

    qint16 ImgList_ImageWidth = 0;
    qint16 ImgList_ImageHeight = 0;
    bool ImgList_UseMaskColor = false;
    qint32 ImgList_MaskColor = 0;
    QString Audio_Picture, Audio_Key;
    QString Video_Picture, Video_Key;
    QString CdAudio_Picture, CdAudio_Key;
    QString Img_Picture, Img_Key;
    QString Playlist_Picture, Playlist_Key;
    QString Ini_Picture, Ini_Key;
    QString Over_Picture, Over_Key;

protected:
    const std::vector<CfgMember> &members() const override;
};

// Registers the kind "CfgTypeFileV1" (read from the section "CfgTypeFile" at start-up).
void registerFileTypeKind();
// The object read at start-up, or nullptr when the section was absent or named another kind.
std::shared_ptr<CfgTypeFileV1_CLS> typeIconSettings();
void setTypeIconSettings(std::shared_ptr<CfgTypeFileV1_CLS> settings);

// What the icon set of the media file list becomes (AppliqueIconesTypes): applied only when the settings
// object was read. The size is kept when the section gives none. Only the Audio and Video pictures are
// used, and only when they name an existing file; the view loads them and beeps when one fails to load.
struct TypeIconPlan {
    bool apply = false;
    int width = 0;   // 0: keep the current size
    int height = 0;
    bool useMaskColor = false;
    qint32 maskColor = 0;
    QMap<int, QString> pictures; // icon position (category) -> picture file
};
TypeIconPlan AppliqueIconesTypes();
// The plan of any icon set's settings (the selector's too): the size when both are given, the mask, and
// the candidates {icon position, picture} whose picture names an existing file.
TypeIconPlan iconSetPlan(qint16 width, qint16 height, bool useMaskColor, qint32 maskColor,
                         std::initializer_list<std::pair<int, QString>> candidates);

} // namespace au

// The picture that belongs to a media file: "folder.jpg" or the album file's picture of an album
// directory, a picture of the picture directory named after the artist, album or title, the picture
// stored in the file's ID3v2 tag, or "folder.jpg" beside the file. Names are found without regard to
// case and the picture directory keeps its own spelling.
#pragma once
#include <QString>
#include <QStringList>

namespace au {

// What the lookup reads from the settings, gathered so that the tests set it whole.
struct PictureSettings {
    QString pictureDir;         // `Img_Path`, ending with "/"
    QString filter;             // `Img_Filter`, for example "*.bmp"
    QString separator = QStringLiteral(" - ");
    bool cdVolume = false;      // `MediaFile_CDA_Vol_Enabled`
    int cdVolumeDigits = 0;     // `MediaFile_CDA_Vol_NumberCount`
    QString cdVolumeText;       // `MediaFile_CDA_Vol_Text`
    bool tagPictures = true;    // "ID3EnabledInMainForm" of the common settings
    bool folderPicture = false; // `RepFM_ImgFolder_Affiche`
    bool showPanel = false;     // `ImgAssociated`
    QString tagPictureFile;     // where a tag's picture is written out ("~$$q1q7q.jpg" of the session)
    // Only whether the tag holds a picture: found, the result is the media file itself and nothing is
    // written (the searches over a list leave the window's picture alone).
    bool tagPictureCheckOnly = false;

    static PictureSettings current();
    // The extension of the filter: its text after the last "." ("bmp").
    QString filterExtension() const;
};

struct PictureLookup {
    QString path;          // the picture found, empty when none
    QStringList tried;     // the five lines of the panel "Fichiers images non trouvés:" (lower case)
    bool showPanel = false; // nothing found while `ImgAssociated` is on
    bool fromTag = false;   // the picture is the tag's, written out to `tagPictureFile`
};

// The lookup for a media file (`mediaPath` empty: only the picture directory's candidates count).
PictureLookup findAssociatedPicture(const QString &artist, const QString &album, const QString &title,
                                    const QString &mediaPath, const PictureSettings &settings);
// The same with the running settings; the picture's path or empty.
QString associatedPicture(const QString &artist, const QString &album, const QString &title,
                          const QString &mediaPath = QString());

// "imgmddef.jpg" of the program's directory, or empty when it does not exist.
QString defaultPicture();

// The name an imported picture takes from tag or file-name text, joined to the picture directory: the
// characters a file name cannot hold ("/", NUL and the other control characters) are replaced by "_",
// leading dots and blanks are dropped, and a result that would not be one file name right inside
// `pictureDir` gives an empty text.
QString importedPicturePath(const QString &pictureDir, const QString &name, const QString &extension);

} // namespace au

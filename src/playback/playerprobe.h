// The player's small pure rules: the time text, the video-size probe by extension (with the AVI header
// read), the fitting of the video window into the host area, and the path of a media list line.
#pragma once
#include <QSize>
#include <QString>

#include <functional>

namespace au {

// Whole seconds as "mm:ss" below one hour, "hh:mm:ss" from one hour; negative times read as 0.
QString timeText(double seconds);

// What the extension (and, for AVI, the file's main header) says of a file's picture. 1×1 marks a
// sound file, 2×2 a video whose size is not known yet.
struct VideoProbe {
    int width = 0;
    int height = 0;
    QString codec;        // cut at its first NUL
    QString fourcc;       // AVI only: the four characters of the first stream's compression code
    bool isAudio() const { return width < 2; }
    bool sizeUnknown() const { return width == 2 && height == 2; }
};
VideoProbe probeByExtension(const QString &path);

// The configured video types (Part of the configuration's file types). Until the configuration
// installs its own test, the built-in list is used. `extension` is compared without case.
bool isVideoType(const QString &extension);
void setVideoTypeTest(std::function<bool(const QString &extension)> test);

// The readable name of an AVI FourCC; the tag readers install the full table.
QString fourccName(const QString &fourcc);
void setFourccNamer(std::function<QString(const QString &fourcc)> namer);

enum RatioMode { RatioDefault = 0, RatioNative = 1, Ratio16x9 = 2, Ratio4x3 = 3 };

struct FitRequest {
    QSize host;            // host area, pixels
    QSize picture;         // VidWidth × VidHeight
    bool autoResize = true;
    bool keepRatio = true; // GarderRapport
    int ratioMode = RatioDefault;
};
// The video window's size, placed at the host's top left corner; invalid when nothing changes (a sound
// file without automatic fitting).
QSize fitVideoWindow(const FitRequest &r);

// Largest size of ratio r (width ÷ height) that fits the host, width first.
QSize fitRatio(QSize host, double r);

// The file of a media list line: a leading "<Inexistant>" or any other "<...>" marker removed.
QString pathWithoutMarker(const QString &lineText);

} // namespace au

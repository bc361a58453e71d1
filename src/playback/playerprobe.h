// The player's small pure rules: the time text, the video-size probe by extension (with the AVI header
// read), the plausibility of a duration, the fitting of the video window into the host area, and the
// path of a media list line.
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

// A duration the file can really hold. A damaged header can announce weeks of playing (an AVI
// whose stream header was overwritten read as 1122:05:26): such a file is refused rather than shown
// with a time it will never reach. Refused: a duration that is not a finite number of seconds from 0,
// one above 100 hours, and one that the file's size could fill only below 256 bit/s (32 bytes a second,
// under the leanest speech codec). MIDI files and tracker modules play notes written in a few bytes
// for as long as they say: only the 100 hours hold for them. `fileBytes` < 0: size not known.
bool plausibleDuration(double seconds, qint64 fileBytes, const QString &extension);
constexpr double maxPlausibleSeconds = 100 * 3600;
constexpr double minPlausibleBytesPerSecond = 32;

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

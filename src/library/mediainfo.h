// What a video or audio file holds besides its tag: the container kind told by its first bytes, the
// codec text and frame size of a video, and the name of an AVI stream's FourCC.
//
// The readers open the file read-only and read a few bytes at fixed places. The native size of a video
// that the header does not give comes from a `VideoSizeProbe` (platform/videoprobe.h) that the caller
// passes on purpose: a listing of many files never asks for it.
#pragma once
#include <QByteArrayView>
#include <QString>

namespace au {

class VideoSizeProbe;

// "avi", "mpg", "wav", "dat", "ram", "mid", "wmv" from the signature, else the file's own extension in
// lower case; a file that claims "ram", "avi", "mpg", "mpe", "mpeg", "asf" or "wmv" by name without the
// signature is "dat".
QString containerKind(const QString &path);
// The same decision over the file's first 12 bytes (fewer when the file is shorter).
QString containerKindOf(QByteArrayView head, const QString &path);

struct MediaInfo {
    QString codec;      // at most the 4 characters of a FourCC, cut at its first NUL; "AUDIO", "MPEG"...
    QString dimensions; // "640x480"
    int width = 0;      // 1: no picture (sound); 2: a video whose size is not known
    int height = 0;
    QString kind;       // the container kind

    bool isEmpty() const { return kind.isEmpty() && width == 0 && height == 0; }
    bool isAudio() const { return width == 1 && height == 1; }
};

// The video information of a file (an empty record for a blank path). With a probe, a video whose size
// is known (AVI) or not (2×2) takes the native size the probe reports, when it reports one.
MediaInfo readMediaInfo(const QString &path, VideoSizeProbe *probe = nullptr);
// The same over the file's first 192 bytes (an AVI's header), for the fuzz target and the tests.
MediaInfo mediaInfoOf(QByteArrayView head, const QString &path);

struct FourccName {
    QString code; // the 4 characters at offset 188, case kept
    QString name; // from the table; "Codec inconnu"; "Erreur lecture" when the file could not be read
};
// The FourCC of an AVI's first stream format. A file that cannot be read gives a beep.
FourccName readFourcc(const QString &path);
// The name of a FourCC (compared in lower case); "Codec inconnu" for a code outside the table.
QString fourccDisplayName(const QString &code);

} // namespace au

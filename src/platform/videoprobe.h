// The native frame size of a video file, asked of the media layer outside any playing. It opens the
// file, so it is asked for one file at a time on the user's request, never inside a listing.
#pragma once
#include <QSize>
#include <QString>

#include <optional>

namespace au {

class VideoSizeProbe {
public:
    virtual ~VideoSizeProbe() = default;
    // The width and height of the file's first video stream; nullopt when the file holds none, cannot
    // be read, or the answer does not come within `timeoutMs`.
    virtual std::optional<QSize> nativeSize(const QString &path, int timeoutMs) = 0;
};

// The probe of the running program (nullptr where there is no media layer).
VideoSizeProbe *videoSizeProbe();
void setVideoSizeProbe(VideoSizeProbe *probe);

} // namespace au

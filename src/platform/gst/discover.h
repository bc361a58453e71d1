// The native frame size of a video through GStreamer's discoverer, which reads the file's headers and
// decodes nothing; the answer is waited for at most the given time.
#pragma once
#include "platform/videoprobe.h"

namespace au {

class GstVideoSizeProbe final : public VideoSizeProbe {
public:
    std::optional<QSize> nativeSize(const QString &path, int timeoutMs) override;
};

} // namespace au

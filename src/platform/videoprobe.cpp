/*
 * Keeps the process-wide video size probe, nullptr until one is set.
 */
#include "platform/videoprobe.h"

namespace au {

namespace {
VideoSizeProbe *g_probe = nullptr;
}

VideoSizeProbe *videoSizeProbe() { return g_probe; }
void setVideoSizeProbe(VideoSizeProbe *probe) { g_probe = probe; }

} // namespace au

/*
 * Finds a video file's frame size with a GStreamer discoverer that is built and freed on each
 * call. It returns nothing unless GStreamer is initialised, the path is a regular file, the
 * discovery finishes, and a video stream that is not a still image has a positive width and
 * height.
 */
#include "platform/gst/discover.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

namespace au {

std::optional<QSize> GstVideoSizeProbe::nativeSize(const QString &path, int timeoutMs)
{
    if (!gst_is_initialized() || !QFileInfo(path).isFile())
        return std::nullopt;
    // A zero or negative timeout is raised to 1 ms. The milliseconds are then turned into
    // GStreamer's nanosecond clock time.
    const GstClockTime timeout = GstClockTime(timeoutMs > 0 ? timeoutMs : 1) * GST_MSECOND;
    GError *error = nullptr;
    GstDiscoverer *discoverer = gst_discoverer_new(timeout, &error);
    if (!discoverer) {
        g_clear_error(&error);
        return std::nullopt;
    }
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), &error);
    std::optional<QSize> size;
    // A path that cannot become a URI skips discovery, leaving info null. The cleanup below
    // handles both outcomes.
    GstDiscovererInfo *info = uri ? gst_discoverer_discover_uri(discoverer, uri, &error) : nullptr;
    // A timed-out or failed discovery still hands back what it had; only a finished one counts.
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        GList *streams = gst_discoverer_info_get_video_streams(info);
        for (GList *s = streams; s && !size; s = s->next) {
            auto *video = GST_DISCOVERER_VIDEO_INFO(s->data);
            if (gst_discoverer_video_info_is_image(video))
                continue;
            const guint w = gst_discoverer_video_info_get_width(video);
            const guint h = gst_discoverer_video_info_get_height(video);
            // Each side is capped at 65535 before it becomes an int.
            if (w > 0 && h > 0)
                size = QSize(int(std::min<guint>(w, 65535)), int(std::min<guint>(h, 65535)));
        }
        gst_discoverer_stream_info_list_free(streams);
    }
    if (info)
        gst_discoverer_info_unref(info);
    g_free(uri);
    g_clear_error(&error);
    g_object_unref(discoverer);
    return size;
}

} // namespace au

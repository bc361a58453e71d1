/*
 * Drives one GStreamer playbin per opened file, all on the caller's thread. open builds the
 * pipeline with optional sinks and an audio filter bin, prerolls it to PAUSED, and rejects files
 * that fail, time out or carry no stream. Later calls first drain the bus through pollBus, whose
 * handleMessage records end of stream, the first error, a missing plugin and duration changes in
 * member fields. Once an error is recorded, most calls return it instead of driving the pipeline.
 * Seeks go through seekTo, which also carries the rate, and release tears everything down so open
 * can start again.
 */
#include "platform/gst/gstengine.h"

#include "platform/gst/gsterrors.h"

#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <cmath>
#include <mutex>

namespace au {

namespace {

// Both are upper bounds on gst_element_get_state waits. kPrerollMs bounds open's wait for PAUSED,
// and kSeekSettleMs bounds the wait after pause, stop and each seek.
constexpr int kPrerollMs = 10000; // a slow disk or a large file may take a few seconds to preroll
constexpr int kSeekSettleMs = 3000;

// Maps a null C string to an empty QString. Used for GError messages and debug strings that may be
// absent.
QString fromUtf8(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

// The sink named by the environment; "fakesink" is made to follow the clock so that playback takes real
// time, as it would on a sound card.
GstElement *sinkFromEnvironment(const char *variable)
{
    // An unset or blank variable gives null, and open then leaves playbin's own sink in place. An
    // unknown factory name also gives null.
    const QByteArray name = qgetenv(variable).trimmed();
    if (name.isEmpty())
        return nullptr;
    GstElement *sink = gst_element_factory_make(name.constData(), nullptr);
    if (sink && name == "fakesink")
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

GstElement *videoSink()
{
    if (GstElement *s = sinkFromEnvironment("AURALITH_VIDEO_SINK"))
        return s;
    // Without a display (tests, a terminal session) a picture cannot be shown; keep the clock anyway.
    const bool headless = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // Naming fakesink as the audio sink also forces a fake video sink, so such a run draws no
    // window even with a display.
    if (headless || qgetenv("AURALITH_AUDIO_SINK").trimmed() == "fakesink") {
        GstElement *s = gst_element_factory_make("fakesink", nullptr);
        if (s)
            g_object_set(s, "sync", TRUE, nullptr);
        return s;
    }
    // Null leaves playbin to choose its own video sink.
    return nullptr;
}

// audioconvert ! scaletempo ! audioconvert ! audiopanorama, as a bin with ghost pads. Missing elements
// are left out: playback still works, only the speed keeps the pitch or the balance stays centred.
GstElement *audioFilter(GstElement **panorama)
{
    *panorama = nullptr;
    // Handed to playbin's audio-filter property by open. When no element could be made, it is
    // dropped here instead.
    GstElement *bin = gst_bin_new("auralith-audio-filter");
    const char *names[] = {"audioconvert", "scaletempo", "audioconvert", "audiopanorama"};
    GstElement *first = nullptr, *last = nullptr;
    for (const char *n : names) {
        GstElement *e = gst_element_factory_make(n, nullptr);
        if (!e)
            continue;
        gst_bin_add(GST_BIN(bin), e);
        // An element that cannot link to the chain so far is taken back out and skipped, so the
        // chain stays linear. For example, if scaletempo is absent, the two audioconvert elements
        // are linked directly.
        if (last && !gst_element_link(last, e)) {
            gst_bin_remove(GST_BIN(bin), e);
            continue;
        }
        if (!first)
            first = e;
        last = e;
        // Only the panorama element is exposed, so that setBalance can set its property. It stays
        // null when that element is missing or failed to link.
        if (qstrcmp(n, "audiopanorama") == 0)
            *panorama = e;
    }
    // With no element at all there is no filter, and open leaves playbin's audio path as it is.
    if (!first) {
        gst_object_unref(bin);
        return nullptr;
    }
    // Ghost pads expose the first element's sink and the last element's src as the bin's own pads,
    // which is what playbin links to. The pads fetched here are unreferenced once the ghosts are
    // made.
    GstPad *sink = gst_element_get_static_pad(first, "sink");
    GstPad *src = gst_element_get_static_pad(last, "src");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", sink));
    gst_element_add_pad(bin, gst_ghost_pad_new("src", src));
    gst_object_unref(sink);
    gst_object_unref(src);
    return bin;
}

// Gives the display size from negotiated caps, stretching the width by the pixel aspect ratio. For
// example, 720x576 with a 16:15 ratio gives lround(720*16/15) = 768, so 768x576. Missing or
// unparsable caps give an invalid QSize.
QSize sizeFromCaps(GstCaps *caps)
{
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps) || info.width <= 0 || info.height <= 0)
        return {};
    int width = info.width;
    if (info.par_n > 0 && info.par_d > 0 && info.par_n != info.par_d)
        width = int(std::lround(double(info.width) * info.par_n / info.par_d));
    return {width, info.height};
}

// Reads the file's headers with a discoverer limited to five seconds. It takes the first video
// stream that is not an image and has a positive size, applying the same pixel aspect stretch as
// sizeFromCaps. Otherwise it gives an invalid QSize.
QSize discoverSize(const QString &path)
{
    GError *err = nullptr;
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), &err);
    if (!uri) {
        g_clear_error(&err);
        return {};
    }
    QSize size;
    GstDiscoverer *disc = gst_discoverer_new(5 * GST_SECOND, &err);
    if (disc) {
        GstDiscovererInfo *info = gst_discoverer_discover_uri(disc, uri, &err);
        if (info) {
            GList *videos = gst_discoverer_info_get_video_streams(info);
            for (GList *l = videos; l && !size.isValid(); l = l->next) {
                auto *v = static_cast<GstDiscovererVideoInfo *>(l->data);
                if (gst_discoverer_video_info_is_image(v))
                    continue;
                int w = int(gst_discoverer_video_info_get_width(v));
                const int h = int(gst_discoverer_video_info_get_height(v));
                const guint pn = gst_discoverer_video_info_get_par_num(v), pd = gst_discoverer_video_info_get_par_denom(v);
                if (pn > 0 && pd > 0 && pn != pd)
                    w = int(std::lround(double(w) * pn / pd));
                if (w > 0 && h > 0)
                    size = QSize(w, h);
            }
            gst_discoverer_stream_info_list_free(videos);
            gst_discoverer_info_unref(info);
        }
        g_object_unref(disc);
    }
    g_clear_error(&err);
    g_free(uri);
    return size;
}

} // namespace

// The first call runs gst_init_check once for the whole process, even across threads, and caches
// the outcome. Every call then only reports that outcome, filling the French reason and
// GStreamer's own message when initialisation failed.
bool initGstreamer(QString *reason, QString *engineText)
{
    static std::once_flag once;
    static bool ok = false;
    static QString why;
    std::call_once(once, [] {
        GError *err = nullptr;
        ok = gst_init_check(nullptr, nullptr, &err);
        if (!ok && err && err->message)
            why = fromUtf8(err->message);
        g_clear_error(&err);
    });
    if (!ok && reason)
        *reason = QStringLiteral("Le moteur multimédia GStreamer ne peut pas démarrer");
    if (!ok && engineText)
        *engineText = why;
    return ok;
}

GstMediaEngine::GstMediaEngine(FullScreenHandler fullScreen) : m_fullScreen(std::move(fullScreen)) {}

GstMediaEngine::~GstMediaEngine() { release(); }

MediaStatus GstMediaEngine::open(const QString &path)
{
    // Any earlier pipeline is dropped and the per-file state reset, so one engine can open file
    // after file. Volume, balance, owner and geometry are kept and applied to the new pipeline
    // below.
    release();
    m_path = path;
    m_error.clear();
    m_engineText.clear();
    m_ended = false;
    m_duration = -1;
    m_lastPosition = 0;
    m_rate = 1;

    QString reason, engineText;
    if (!initGstreamer(&reason, &engineText))
        return MediaStatus::failure(MediaError::NotAvailable, reason, engineText);
    const QFileInfo fi(path);
    if (!fi.isFile())
        return MediaStatus::failure(MediaError::NotAvailable, QStringLiteral("Fichier introuvable"));

    GError *err = nullptr;
    // The absolute path is encoded in the local file name encoding before it becomes the URI that
    // playbin's uri property takes.
    gchar *uri = gst_filename_to_uri(QFile::encodeName(fi.absoluteFilePath()).constData(), &err);
    if (!uri) {
        const QString why = err ? fromUtf8(err->message) : QString();
        g_clear_error(&err);
        return MediaStatus::failure(MediaError::NotAvailable,
                                    QStringLiteral("Le chemin du fichier ne peut pas être remis au moteur multimédia"), why);
    }

    m_pipeline = gst_element_factory_make("playbin", nullptr);
    if (!m_pipeline) {
        g_free(uri);
        return MediaStatus::failure(MediaError::NotAvailable,
                                    QStringLiteral("L'élément GStreamer « playbin » est absent"));
    }
    // The engine holds a full reference of its own, dropped in release.
    gst_object_ref_sink(m_pipeline);
    g_object_set(m_pipeline, "uri", uri, nullptr);
    g_free(uri);
    if (GstElement *a = sinkFromEnvironment("AURALITH_AUDIO_SINK"))
        g_object_set(m_pipeline, "audio-sink", a, nullptr);
    if (GstElement *v = videoSink())
        g_object_set(m_pipeline, "video-sink", v, nullptr);
    // Passing m_panorama's address lets the filter builder record the balance element for
    // setBalance.
    if (GstElement *f = audioFilter(&m_panorama))
        g_object_set(m_pipeline, "audio-filter", f, nullptr);
    m_bus = gst_element_get_bus(m_pipeline);
    if (m_owner)
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(m_pipeline), m_owner);
    // Volume and balance set before open, or kept from the previous file, are applied to the fresh
    // pipeline.
    setVolume(m_volume);
    setBalance(m_balance);

    // PAUSED prerolls the file, so duration and stream counts are known when open returns. An
    // ASYNC answer is waited on for at most kPrerollMs. A result still ASYNC after that counts as
    // a file that did not open in time.
    GstStateChangeReturn ret = gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    if (ret == GST_STATE_CHANGE_ASYNC)
        ret = gst_element_get_state(m_pipeline, nullptr, nullptr, GstClockTime(kPrerollMs) * GST_MSECOND);
    pollBus();
    if (ret == GST_STATE_CHANGE_FAILURE && m_error.isEmpty()) {
        // The element that failed posts its reason from its own thread, a moment after the state change.
        if (GstMessage *msg = gst_bus_timed_pop_filtered(m_bus, GST_SECOND, GST_MESSAGE_ERROR)) {
            handleMessage(msg);
            gst_message_unref(msg);
        }
    }
    // A failed change, a change still pending after the wait, or any posted error each fails the
    // open. The pipeline is then released, leaving the instance without one.
    if (ret == GST_STATE_CHANGE_FAILURE || ret == GST_STATE_CHANGE_ASYNC || !m_error.isEmpty()) {
        QString why = m_error;
        if (why.isEmpty())
            why = ret == GST_STATE_CHANGE_ASYNC ? QStringLiteral("Le fichier ne s'est pas ouvert dans le délai")
                                                : mediaErrorText(MediaError::NotAvailable);
        const QString engineText = m_engineText;
        release();
        return MediaStatus::failure(MediaError::NotAvailable, why, engineText);
    }
    gint audio = 0, video = 0;
    // A file that prerolls with zero audio and zero video streams is refused too.
    g_object_get(m_pipeline, "n-audio", &audio, "n-video", &video, nullptr);
    if (audio <= 0 && video <= 0) {
        release();
        return MediaStatus::failure(MediaError::NotAvailable, QStringLiteral("Aucun flux audio ni vidéo"));
    }
    return MediaStatus::success();
}

void GstMediaEngine::pollBus()
{
    if (!m_bus)
        return;
    // Pops queued messages without waiting until the bus is empty. Each public call runs this
    // first, so errors and end of stream are handled on the caller's thread.
    while (GstMessage *msg = gst_bus_pop(m_bus)) {
        handleMessage(msg);
        gst_message_unref(msg);
    }
}

void GstMediaEngine::handleMessage(GstMessage *msg)
{
    switch (GST_MESSAGE_TYPE(msg)) {
    case GST_MESSAGE_EOS:
        m_ended = true;
        break;
    case GST_MESSAGE_ERROR:
        // Only the first error is kept. Later ones leave m_error and m_engineText as they are.
        if (m_error.isEmpty()) {
            GError *err = nullptr;
            gchar *debug = nullptr;
            gst_message_parse_error(msg, &err, &debug);
            // A missing decoder is announced first; its text says more than the error that follows.
            if (!m_missingPlugin.isEmpty())
                m_error = missingPluginText();
            else
                m_error = err ? gstErrorText(err->domain, err->code) : mediaErrorText(MediaError::Failed);
            // The log text joins GStreamer's message, its debug detail in brackets, and the
            // missing element's description.
            QString words = err && err->message ? fromUtf8(err->message) : QString();
            if (debug && *debug)
                words += QStringLiteral(" (") + fromUtf8(debug) + u')';
            if (!m_missingPlugin.isEmpty())
                words += QStringLiteral(" ; manque : ") + m_missingPlugin;
            m_engineText = QStringLiteral("GStreamer : ") + words;
            g_free(debug);
            g_clear_error(&err);
        }
        break;
    case GST_MESSAGE_ELEMENT:
        // Only the first missing-plugin description is kept. It then replaces the text that
        // gstErrorText would pick for the error that follows.
        if (gst_is_missing_plugin_message(msg) && m_missingPlugin.isEmpty()) {
            gchar *what = gst_missing_plugin_message_get_description(msg);
            m_missingPlugin = fromUtf8(what);
            g_free(what);
        }
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        // Clears the cached duration so the next duration() call queries the pipeline again.
        m_duration = -1;
        break;
    default:
        break;
    }
}

// Waits up to the given time for a pending state change, then drains the bus. Returns true unless
// the change failed; the callers here ignore the result, so a timeout simply moves on.
bool GstMediaEngine::waitSettled(int milliseconds)
{
    const GstStateChangeReturn r =
        gst_element_get_state(m_pipeline, nullptr, nullptr, GstClockTime(milliseconds) * GST_MSECOND);
    pollBus();
    return r != GST_STATE_CHANGE_FAILURE;
}

MediaStatus GstMediaEngine::brokenStatus() const
{
    // An error posted after open is reported as NotSupported with the saved French text and
    // GStreamer's words.
    return MediaStatus::failure(MediaError::NotSupported, m_error, m_engineText);
}

bool GstMediaEngine::ended()
{
    // Polls first so that an EOS queued since the last call is counted.
    pollBus();
    return m_ended;
}

MediaStatus GstMediaEngine::run()
{
    if (!m_pipeline)
        return MediaStatus::failure(MediaError::Failed);
    pollBus();
    if (!m_error.isEmpty())
        return brokenStatus();
    // Success means only that the change was accepted; the pipeline may still be moving to
    // PLAYING.
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return MediaStatus::failure(MediaError::Failed, m_error, m_engineText);
    return MediaStatus::success();
}

MediaStatus GstMediaEngine::pause()
{
    if (!m_pipeline)
        return MediaStatus::failure(MediaError::Failed);
    // A broken stream is not waited for: its pipeline may never settle again.
    pollBus();
    if (!m_error.isEmpty())
        return brokenStatus();
    // Remember where it stopped: the position query can lag while the pipeline changes state.
    double here = 0;
    // position() stores the current place in m_lastPosition before the state change, so later
    // reads can fall back on it while the query lags.
    position(here);
    if (gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return MediaStatus::failure(MediaError::Failed, m_error, m_engineText);
    waitSettled(kSeekSettleMs);
    return MediaStatus::success();
}

MediaStatus GstMediaEngine::stop()
{
    if (!m_pipeline)
        return MediaStatus::failure(MediaError::Failed);
    pollBus();
    if (!m_error.isEmpty())
        return brokenStatus();
    // READY would drop the duration and the position; PAUSED at 0 keeps the file ready to run again.
    if (gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return MediaStatus::failure(MediaError::Failed, m_error, m_engineText);
    waitSettled(kSeekSettleMs);
    // Seeking to 0 at the current rate also clears m_ended and sets m_lastPosition to 0.
    return seekTo(0, m_rate);
}

MediaStatus GstMediaEngine::duration(double &seconds)
{
    seconds = 0;
    if (!m_pipeline)
        return MediaStatus::failure(MediaError::NotSupported);
    pollBus();
    if (!m_error.isEmpty())
        return brokenStatus();
    // The duration is queried once and cached until a DURATION_CHANGED message clears it. An
    // unknown or negative duration gives NotSupported and leaves seconds at 0.
    if (m_duration < 0) {
        gint64 d = 0;
        if (!gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &d) || d < 0)
            return MediaStatus::failure(MediaError::NotSupported);
        // Nanoseconds to seconds; for example, 90500000000 ns gives 90.5.
        m_duration = double(d) / GST_SECOND;
    }
    seconds = m_duration;
    return MediaStatus::success();
}

MediaStatus GstMediaEngine::position(double &seconds)
{
    seconds = 0;
    if (!m_pipeline)
        return MediaStatus::failure(MediaError::NotSupported);
    pollBus();
    if (!m_error.isEmpty())
        return brokenStatus();
    // A missing duration is not an error here: total stays -1, and neither the end-of-stream
    // answer nor the clamp below applies.
    double total = -1;
    if (!duration(total).ok())
        total = -1;
    if (m_ended && total >= 0) {
        // The last position GStreamer reports is often a little short of the end.
        seconds = m_lastPosition = total;
        return MediaStatus::success();
    }
    gint64 p = 0;
    // When the query fails, the last known position is returned instead.
    if (gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &p) && p >= 0)
        m_lastPosition = double(p) / GST_SECOND;
    // A report past the end reads as the end; for example, 120.04 on a 120 s file gives 120.
    if (total >= 0 && m_lastPosition > total)
        m_lastPosition = total;
    seconds = m_lastPosition;
    return MediaStatus::success();
}

MediaStatus GstMediaEngine::seekTo(double seconds, double rate)
{
    // Precondition: m_pipeline is set, which every caller checks. A negative time seeks to 0; 12.5
    // s becomes 12500000000 ns. The seek flushes, is accurate, starts at that time and leaves the
    // end open.
    const gint64 at = gint64(std::max(0.0, seconds) * GST_SECOND);
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek(m_pipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, at, GST_SEEK_TYPE_NONE,
                          GST_CLOCK_TIME_NONE))
        return MediaStatus::failure(MediaError::Failed);
    m_ended = false;
    // The target becomes the known position at once, so position() has a value while the query
    // lags behind the flush.
    m_lastPosition = double(at) / GST_SECOND;
    waitSettled(kSeekSettleMs);
    // An EOS posted before the flush belongs to the old segment.
    m_ended = false;
    return MediaStatus::success();
}

MediaStatus GstMediaEngine::setPosition(double seconds)
{
    if (!m_pipeline)
        return MediaStatus::failure(MediaError::NotSupported);
    pollBus();
    if (!m_error.isEmpty())
        return brokenStatus();
    double total = 0;
    // A target past the end is clamped to a known duration; for example, 130 s on a 120 s file
    // seeks to 120.
    if (duration(total).ok() && seconds > total)
        seconds = total;
    return seekTo(seconds, m_rate);
}

MediaStatus GstMediaEngine::setRate(double rate)
{
    // Zero, negative, infinite and NaN rates are refused. NaN fails rate > 0 because every
    // comparison with it is false.
    if (!(rate > 0) || !std::isfinite(rate))
        return MediaStatus::failure(MediaError::InvalidCall);
    if (!m_pipeline)
        return MediaStatus::failure(MediaError::InvalidCall);
    // An equal rate costs no seek.
    if (rate == m_rate)
        return MediaStatus::success();
    double here = 0;
    position(here);
    // At the end, the position is the duration, so the rate change seeks there rather than jumping
    // back.
    if (m_ended)
        here = m_lastPosition;
    const bool wasEnded = m_ended;
    const MediaStatus s = seekTo(here, rate);
    if (!s.ok())
        return MediaStatus::failure(MediaError::InvalidCall);
    m_rate = rate;
    // The seek cleared m_ended; restoring it keeps a finished stream finished, so position() still
    // reads as the duration. m_rate changes only after a successful seek.
    m_ended = wasEnded;
    return s;
}

MediaStatus GstMediaEngine::setVolume(int hundredthsDb)
{
    m_volume = std::clamp(hundredthsDb, -10000, 0);
    if (m_pipeline)
        g_object_set(m_pipeline, "volume", std::pow(10.0, m_volume / 2000.0), nullptr);
    return MediaStatus::success();
}

MediaStatus GstMediaEngine::setBalance(int hundredthsDb)
{
    m_balance = std::clamp(hundredthsDb, -10000, 10000);
    if (m_panorama)
        g_object_set(m_panorama, "panorama", gfloat(m_balance / 10000.0), nullptr);
    return MediaStatus::success();
}

MediaStatus GstMediaEngine::setOwner(quintptr window)
{
    // Stored even without a pipeline, for open to attach later.
    m_owner = window;
    if (m_pipeline && window)
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(m_pipeline), window);
    return MediaStatus::success();
}

MediaStatus GstMediaEngine::setVideoGeometry(int left, int top, int width, int height)
{
    // Stored as asked, with negative sizes as 0, so videoWindowSize reports it even before it is
    // applied.
    m_geometry = QRect(left, top, std::max(0, width), std::max(0, height));
    // A hidden or empty host area is not an error: the rectangle applies once it has a size.
    if (!m_pipeline || !m_owner || width <= 0 || height <= 0)
        return MediaStatus::success();
    // A refused rectangle gives NotAutomatable. Once it is accepted, expose asks the sink to
    // redraw at the new place.
    if (!gst_video_overlay_set_render_rectangle(GST_VIDEO_OVERLAY(m_pipeline), left, top, width, height))
        return MediaStatus::failure(MediaError::NotAutomatable);
    gst_video_overlay_expose(GST_VIDEO_OVERLAY(m_pipeline));
    return MediaStatus::success();
}

MediaStatus GstMediaEngine::setFullScreen(bool on)
{
    // With no handler installed, or when the handler refuses, the request fails with a French
    // reason.
    if (!m_fullScreen || !m_fullScreen(on))
        return MediaStatus::failure(MediaError::Failed, QStringLiteral("Le plein écran n'est pas disponible"));
    return MediaStatus::success();
}

QSize GstMediaEngine::nativeVideoSize()
{
    if (m_pipeline) {
        GstPad *pad = nullptr;
        // Asks playbin for the pad of video stream 0 and reads the size from its current caps.
        // Before negotiation the caps are null and the size is invalid, so the code goes on.
        g_signal_emit_by_name(m_pipeline, "get-video-pad", 0, &pad);
        if (pad) {
            GstCaps *caps = gst_pad_get_current_caps(pad);
            const QSize s = sizeFromCaps(caps);
            if (caps)
                gst_caps_unref(caps);
            gst_object_unref(pad);
            if (s.isValid())
                return s;
        }
        gint video = 0;
        g_object_get(m_pipeline, "n-video", &video, nullptr);
        // A pipeline with no video stream means no picture, so the file is not probed.
        if (video <= 0)
            return {};
    }
    // Without a pipeline, or with a video stream whose caps are not known yet, the file's headers
    // are read instead.
    if (m_path.isEmpty())
        return {};
    return discoverSize(m_path);
}

void GstMediaEngine::release()
{
    if (m_pipeline) {
        // Going to NULL stops the pipeline and drops its decoders before the engine's reference is
        // released.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
    if (m_bus) {
        gst_object_unref(m_bus);
        m_bus = nullptr;
    }
    // No reference is taken on the panorama element; it lived inside the pipeline, so its pointer
    // is cleared with it. Each step checks first, so a second call changes nothing but these
    // fields.
    m_panorama = nullptr;
    m_ended = false;
    m_duration = -1;
    m_missingPlugin.clear();
}

std::unique_ptr<MediaEngine> GstMediaEngineFactory::create()
{
    // Each engine gets a copy of the handler installed at the time of the call.
    return std::make_unique<GstMediaEngine>(m_fullScreen);
}

} // namespace au

// The media engine on GStreamer: one playbin per file, with scaletempo for the speed and audiopanorama
// for the balance. Every call runs on the caller's thread and reads the pipeline's bus itself, so nothing
// ever calls back into Qt from a GStreamer thread.
#pragma once
#include "platform/mediaengine.h"

#include <QRect>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace au {

// Asked to put the video's window in full screen (true) or back (false); false when it refuses.
using FullScreenHandler = std::function<bool(bool on)>;

class GstMediaEngine final : public MediaEngine {
public:
    explicit GstMediaEngine(FullScreenHandler fullScreen = {});
    ~GstMediaEngine() override;
    GstMediaEngine(const GstMediaEngine &) = delete;
    GstMediaEngine &operator=(const GstMediaEngine &) = delete;

    MediaStatus open(const QString &path) override;
    MediaStatus run() override;
    MediaStatus pause() override;
    MediaStatus stop() override;
    MediaStatus duration(double &seconds) override;
    MediaStatus position(double &seconds) override;
    MediaStatus setPosition(double seconds) override;
    MediaStatus setRate(double rate) override;
    double rate() override { return m_rate; }
    MediaStatus setVolume(int hundredthsDb) override;
    int volume() override { return m_volume; }
    MediaStatus setBalance(int hundredthsDb) override;
    MediaStatus setOwner(quintptr window) override;
    MediaStatus setVideoGeometry(int left, int top, int width, int height) override;
    QSize videoWindowSize() override { return m_geometry.size(); }
    MediaStatus setFullScreen(bool on) override;
    QSize nativeVideoSize() override;
    void release() override;

    // True once the end of the stream has been reached (until the next seek or stop).
    bool ended();

private:
    void pollBus();
    void handleMessage(GstMessage *msg);
    bool waitSettled(int milliseconds);
    MediaStatus seekTo(double seconds, double rate);
    MediaStatus brokenStatus() const;

    GstElement *m_pipeline = nullptr;
    GstBus *m_bus = nullptr;
    FullScreenHandler m_fullScreen;
    QString m_path;
    QString m_error;          // first error the pipeline posted, in French; the engine is unusable afterwards
    QString m_engineText;     // GStreamer's own words for it, for the error log
    QString m_missingPlugin;  // what a missing-plugin message named
    bool m_ended = false;
    double m_duration = -1;
    double m_lastPosition = 0;
    double m_rate = 1;
    int m_volume = 0;
    int m_balance = 0;
    quintptr m_owner = 0;
    QRect m_geometry;
    GstElement *m_panorama = nullptr;
};

class GstMediaEngineFactory final : public MediaEngineFactory {
public:
    std::unique_ptr<MediaEngine> create() override;
    // The window layer installs this once; every engine made afterwards uses it.
    void setFullScreenHandler(FullScreenHandler handler) { m_fullScreen = std::move(handler); }

private:
    FullScreenHandler m_fullScreen;
};

// Initialises GStreamer once; false when it cannot run, with the reason in French and GStreamer's own.
bool initGstreamer(QString *reason = nullptr, QString *engineText = nullptr);

} // namespace au

// A media engine on a virtual clock: files have scripted durations, picture sizes and failures, and
// time moves only when the test says so, so the player's rules run without sound and without waiting.
#pragma once
#include "platform/mediaengine.h"

#include <QMap>
#include <QRect>
#include <QStringList>

#include <functional>
#include <vector>

namespace au::test {

struct FakeMedia {
    double duration = 180;
    QSize nativeSize;                                  // invalid: no picture, or its size cannot be known
    MediaError openError = MediaError::None;
    MediaError readError = MediaError::None;           // position and duration reads
    MediaError rateError = MediaError::None;
    MediaError geometryError = MediaError::None;
    bool refuseFullScreen = false;
    // The stream breaks when playing reaches this second (< 0: never): the position stays there and every
    // later read fails with NotSupported, as a decoder that meets damaged bytes in the middle.
    double breaksAt = -1;
    QString breakText = QStringLiteral("Le flux est endommagé et ne peut pas être décodé");
    QString breakEngineText = QStringLiteral("decoder: bad frame header");
};

class FakeEngineFactory;

class FakeMediaEngine final : public MediaEngine {
public:
    enum class Run { Closed, Paused, Playing };

    FakeMediaEngine(FakeEngineFactory &factory, int serial);
    ~FakeMediaEngine() override;

    MediaStatus open(const QString &path) override;
    MediaStatus run() override;
    MediaStatus pause() override;
    MediaStatus stop() override;
    MediaStatus duration(double &seconds) override;
    MediaStatus position(double &seconds) override;
    MediaStatus setPosition(double seconds) override;
    MediaStatus setRate(double rate) override;
    double rate() override { return m_rate; }
    MediaStatus setVolume(int v) override;
    int volume() override { return m_volume; }
    MediaStatus setBalance(int b) override;
    MediaStatus setOwner(quintptr window) override;
    MediaStatus setVideoGeometry(int left, int top, int width, int height) override;
    QSize videoWindowSize() override { return m_geometry.size(); }
    MediaStatus setFullScreen(bool on) override;
    QSize nativeVideoSize() override { return m_media.nativeSize; }
    void release() override;

    // Moves the virtual clock of this engine (only while it runs), scaled by its rate.
    void advance(double seconds);

    int serial;
    QString path;
    Run runState = Run::Closed;
    double pos = 0;
    bool fullScreen = false;
    quintptr owner = 0;
    int releases = 0;
    int durationReads = 0;
    bool broken = false;
    QStringList calls;   // every operation, in order ("open", "run", "setVolume -10000", ...)

private:
    MediaStatus readFailure() const;
    FakeEngineFactory &m_factory;
    FakeMedia m_media;
    double m_rate = 1;
    int m_volume = 0;
    QRect m_geometry;
};

class FakeEngineFactory : public MediaEngineFactory {
public:
    FakeMedia defaults;
    QMap<QString, FakeMedia> media;   // by full path, or by file name when the path is not found
    int created = 0;
    // Asked to put the video in full screen and back, as the window layer is by the real engine.
    std::function<bool(bool on)> fullScreenHandler;

    std::unique_ptr<MediaEngine> create() override;

    // The engines alive now, the newest last.
    const std::vector<FakeMediaEngine *> &live() const { return m_live; }
    FakeMediaEngine *last() const { return m_live.empty() ? nullptr : m_live.back(); }
    void advance(double seconds);
    FakeMedia scriptFor(const QString &path) const;

private:
    friend class FakeMediaEngine;
    std::vector<FakeMediaEngine *> m_live;
};

} // namespace au::test

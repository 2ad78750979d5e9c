#pragma once

#include "app/recording/WebcamFrameSource.h"

#include <QColor>
#include <QSet>

#include <atomic>

namespace orvel::testing {

// A camera that draws its own pictures at 30 a second: a yellow field with
// the number of the picture and a bar that moves with it, so a test can tell
// the camera's picture and that it moves on.
// Once unplugged, it fails at its next picture, as a camera pulled out
// while it runs.
class TestPatternFrameSource final : public WebcamFrameSource {
public:
    static constexpr QSize frameSize{320, 240};
    static QColor fieldColor() { return QColor(230, 190, 20); }
    static constexpr const char* unpluggedDescription = "The camera was disconnected";

    explicit TestPatternFrameSource(const std::atomic<bool>& unplugged) : m_unplugged(unplugged) {}
    ~TestPatternFrameSource() override;
    std::optional<QString> start(FrameHandler onFrame, ErrorHandler onError) override;

    static QImage frame(int number);

private:
    const std::atomic<bool>& m_unplugged;
    class QTimer* m_timer = nullptr;
};

// The test pattern for every camera but the ones the test says are busy.
class TestPatternWebcamSources final : public WebcamFrameSources {
public:
    static constexpr const char* busyDescription = "The camera is in use by another program";

    std::unique_ptr<WebcamFrameSource> makeSource(const CaptureDevice& device) override;

    QSet<QString> busyDevices;
    std::atomic<int> sourcesMade = 0;
    // Every running camera fails.
    std::atomic<bool> unplugged = false;
};

} // namespace orvel::testing

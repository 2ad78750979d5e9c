#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/input/GlobalMouseMonitor.h"

#include <atomic>
#include <memory>
#include <thread>

namespace orvel {

class X11Connection;

// Raw button and motion events of the X Input extension (2.1 or later),
// selected on the root window of a connection of its own. The server sends
// raw events to every client that asked, whoever grabs the pointer; they carry
// no position, so each one is followed by a pointer query. A thread of the
// monitor reads them and hands them to the main thread.
class X11MouseMonitor final : public GlobalMouseMonitor {
    Q_OBJECT

public:
    static constexpr PlatformCapabilities capabilities = PlatformCapability::pointerMonitoring;

    X11MouseMonitor();
    ~X11MouseMonitor() override;

    Result<void, GlobalMouseMonitorError> start(Events events) override;
    void stop() override;
    bool isListening() const override { return m_reader.joinable(); }

private:
    struct NativeEvent {
        GlobalMouseEvent::Type type;
        QPoint nativePosition;
        std::uint32_t time;
    };

    Result<void, GlobalMouseMonitorError> selectRawEvents(Events events);
    // The reader thread; its events carry the generation of their start.
    void readEvents(quint64 generation);
    // The event for one raw event of the extension, if it is one to report.
    std::optional<NativeEvent> translate(const void* genericEvent);
    void deliver(const NativeEvent& event, quint64 generation);

    std::unique_ptr<X11Connection> m_connection;
    std::uint8_t m_inputOpcode = 0;
    int m_wakeFd = -1;
    std::thread m_reader;
    std::atomic_bool m_stopping = false;
    // Counts starts, so that events of an earlier start are dropped.
    quint64 m_generation = 0;
};

} // namespace orvel

#pragma once

#include <QByteArray>
#include <QProcess>

#include <chrono>

namespace orvel::testing {

// An X server of the test's own (Xvfb, 320 x 240, a black root window with
// the server's default pointer in its middle), so that a test can end it
// under a recording.
class PrivateXServer {
public:
    static constexpr int width = 320;
    static constexpr int height = 240;

    PrivateXServer();
    ~PrivateXServer();

    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // As $DISPLAY spells it; empty when the server did not start.
    const QByteArray& name() const { return m_name; }
    void end();
    // Holds the server still for the time, as a busy machine may: its
    // clients wait for it meanwhile.
    void stall(std::chrono::milliseconds time);

private:
    QProcess m_server;
    QByteArray m_name;
};

} // namespace orvel::testing

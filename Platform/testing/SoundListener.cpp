/*
 * Runs parec on a source of the private sound server and takes the first bytes on its standard
 * output as the sign that sound arrives.
 */
#include "Platform/testing/SoundListener.h"

#include "Platform/testing/EventLoop.h"

namespace orvel::testing {

using namespace std::chrono_literals;

SoundListener::SoundListener(const PrivateSoundServer& server, const QString& source)
{
    m_reader.setProcessEnvironment(server.environment());
    m_reader.start(QStringLiteral("parec"), {QStringLiteral("--latency-msec=20"), QStringLiteral("--device=") + source});
}

SoundListener::~SoundListener()
{
    m_reader.kill();
    m_reader.waitForFinished();
}

bool SoundListener::hears()
{
    // The bytes are left unread, so calls after the first success succeed at once.
    return processEventsUntil([this] { return m_reader.bytesAvailable() > 0; }, 10s);
}

} // namespace orvel::testing

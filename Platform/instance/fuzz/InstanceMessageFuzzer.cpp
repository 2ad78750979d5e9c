#include "Platform/instance/InstanceMessage.h"

#include <cstdint>
#include <cstdlib>

// Any bytes: the reader either refuses them or returns a list that writes back
// to exactly the same bytes (a message holds nothing the list does not).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView message(data, static_cast<qsizetype>(size));
    const std::optional<QStringList> arguments = orvel::InstanceMessage::read(message);
    if (arguments && orvel::InstanceMessage::write(*arguments) != message)
        std::abort();
    return 0;
}

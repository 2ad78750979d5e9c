/*
 * Loops over write() until the bytes are out or a real error occurs; an empty array succeeds
 * without a call.
 */
#include "Platform/core/DescriptorWrite.h"

#include <cerrno>
#include <unistd.h>

namespace orvel {

bool writeAll(int fileDescriptor, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(fileDescriptor, data, size_t(remaining));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // If 4 of 10 bytes were taken, the next call starts at offset 4 with 6 left.
        data += written;
        remaining -= written;
    }
    return true;
}

} // namespace orvel

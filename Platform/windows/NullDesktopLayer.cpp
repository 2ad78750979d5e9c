/*
 * Answers every search with none and drops both requests, leaving the windows untouched.
 */
#include "Platform/windows/NullDesktopLayer.h"

namespace orvel {

std::optional<quint32> NullDesktopLayer::findDesktopWindow() const
{
    return std::nullopt;
}

void NullDesktopLayer::makeSticky(QWindow&) {}

void NullDesktopLayer::stackAbove(QWindow&, quint32) {}

} // namespace orvel

#include "Platform/windows/WindowList.h"

#include "Platform/windows/X11WindowList.h"

namespace orvel {

std::unique_ptr<WindowList> WindowList::createForDisplay()
{
    // Without an X server the list's own connection fails and every list
    // comes out empty.
    return std::make_unique<X11WindowList>();
}

} // namespace orvel

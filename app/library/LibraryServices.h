#pragma once

namespace orvel {

// Declares the capture library's services: the store, capture kinds,
// thumbnails, text recognition and the clipboard import. Declaring builds
// nothing.
void registerLibraryServices();

} // namespace orvel

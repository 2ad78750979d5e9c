#pragma once

namespace orvel {

// Takes images and files from the clipboard into the library. Its operations
// come with the capture library.
class PasteboardInputService {
public:
    virtual ~PasteboardInputService() = default;
};

class PasteboardInputManager final : public PasteboardInputService {};

} // namespace orvel

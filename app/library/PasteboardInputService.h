#pragma once

namespace orvel {

// Takes what the user pastes into the capture list into the library.
class PasteboardInputService {
public:
    virtual ~PasteboardInputService() = default;

    // Imports the files or the image on the clipboard. A paste within a second
    // of the last one taken is ignored. Main thread.
    virtual void pasteFromPasteboard() = 0;
};

} // namespace orvel

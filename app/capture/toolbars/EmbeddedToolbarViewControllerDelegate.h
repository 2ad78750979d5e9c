#pragma once

namespace orvel {

// The owner of a capture toolbar, as the toolbar knows it. The toolbar
// reports nothing through it yet; presses go to the other delegates.
class EmbeddedToolbarViewControllerDelegate {
public:
    virtual ~EmbeddedToolbarViewControllerDelegate() = default;
};

} // namespace orvel

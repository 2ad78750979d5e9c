#pragma once

namespace orvel {

// The view that shows the loaded share items.
class ShareView {
public:
    virtual ~ShareView() = default;

    // Called on the main thread once every shared item had its turn.
    virtual void shareItemsDidLoad() = 0;
};

} // namespace orvel

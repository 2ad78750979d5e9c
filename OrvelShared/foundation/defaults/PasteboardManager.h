#pragma once

#include "OrvelShared/foundation/defaults/PasteboardService.h"

namespace orvel {

// Replaces the clipboard's content with the link's full text. Runs on the main
// thread, where the clipboard lives.
class PasteboardManager : public PasteboardService {
public:
    // Always true: the clipboard gives no answer to a refused write.
    bool copyToPasteBoard(const QUrl& link) override;
};

} // namespace orvel

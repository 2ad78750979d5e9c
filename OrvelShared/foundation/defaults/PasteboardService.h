#pragma once

#include <QUrl>

namespace orvel {

// Puts a link on the desktop's clipboard.
class PasteboardService {
public:
    virtual ~PasteboardService() = default;
    virtual bool copyToPasteBoard(const QUrl& link) = 0;
};

} // namespace orvel

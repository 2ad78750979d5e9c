#pragma once

#include <QImage>

namespace orvel {

// Puts captures on the clipboard.
class PasteboardHelperService {
public:
    virtual ~PasteboardHelperService() = default;

    // Replaces the clipboard's content with the image. Main thread.
    virtual void copy(const QImage& image) = 0;
};

} // namespace orvel

#pragma once

#include <QImage>
#include <QList>
#include <QUrl>

namespace orvel {

// Puts captures on the clipboard.
class PasteboardHelperService {
public:
    virtual ~PasteboardHelperService() = default;

    // Replaces the clipboard's content with the image. Main thread.
    virtual void copy(const QImage& image) = 0;
    // Replaces the clipboard's content with the files, so that file managers
    // paste them as files. Returns whether the clipboard took them. Main thread.
    virtual bool copy(const QList<QUrl>& fileURLs) = 0;
    // Replaces the clipboard's content with the links as one text, one link
    // per line. No links leave the clipboard alone. Returns whether the
    // clipboard took them. Main thread.
    virtual bool copyLinks(const QList<QUrl>& links) = 0;
};

} // namespace orvel

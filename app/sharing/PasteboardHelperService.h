#pragma once

#include <QImage>
#include <QList>
#include <QUrl>

#include <functional>

namespace orvel {

// Puts captures on the clipboard.
class PasteboardHelperService {
public:
    virtual ~PasteboardHelperService() = default;

    // Replaces the clipboard's content with the image, on the main thread;
    // the completion then hears there whether the clipboard took it (a null
    // image it never does). Any thread.
    virtual void copy(const QImage& image, std::function<void(bool copied)> completion) = 0;
    void copy(const QImage& image) { copy(image, {}); }
    // Replaces the clipboard's content with the addresses: files as the files
    // themselves (file managers paste them), links as one text, one per line.
    // Nothing for none. Returns whether the clipboard took them. Main thread.
    virtual bool copy(const QList<QUrl>& urls) = 0;
    // Takes the links off the clipboard where they are among the links copy()
    // put there and the user has copied nothing since: the other links stay,
    // and the clipboard is emptied when none is left. Whether any was taken
    // off. A clipboard that cannot tell keeps its content. Main thread.
    virtual bool clearIfHolding(const QList<QUrl>& links)
    {
        Q_UNUSED(links)
        return false;
    }
};

} // namespace orvel

#pragma once

#include <QImage>
#include <QUrl>

namespace orvel {

// Writes the thumbnail of a capture just placed in the library into the
// desktop's thumbnail cache, at the size the capture list shows, so that the
// list's first showing of it (new captures come first, at the top of the
// next opening of the popover) reads a small picture instead of decoding the
// capture. The work runs on a queue of its own, in the order given, at
// background priority; any thread.
namespace SavedCaptureThumbnails {

// From the picture the file was saved from, while it is still in memory.
void keep(const QUrl& fileURL, const QImage& picture);
// From the file itself: a movie's first frame, a picture copied in.
void keep(const QUrl& fileURL);

} // namespace SavedCaptureThumbnails

} // namespace orvel

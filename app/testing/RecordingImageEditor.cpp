/*
 * Each request to open an editor becomes one entry, files and in-memory pictures in separate
 * vectors, and no window is made.
 */
#include "app/testing/RecordingImageEditor.h"

namespace orvel::testing {

void RecordingImageEditor::openEditor(const QUrl& imageURL, const std::optional<QRect>& windowFrame, QScreen* screen,
                                      ImageEditorMode mode, const ImageEditorOptions& options)
{
    openedFiles.push_back({imageURL, QImage(), windowFrame, screen, mode, options});
}

void RecordingImageEditor::openImageEditor(const QImage& image, const std::optional<QRect>& windowFrame, QScreen* screen,
                                           ImageEditorMode mode, const ImageEditorOptions& options)
{
    // The values follow the member order of Opened; the screen is kept as a bare pointer.
    openedPictures.push_back({QUrl(), image, windowFrame, screen, mode, options});
}

} // namespace orvel::testing

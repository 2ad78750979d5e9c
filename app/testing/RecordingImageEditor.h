#pragma once

#include "app/editor/ImageEditorService.h"

#include <QImage>
#include <QUrl>

#include <optional>
#include <vector>

namespace orvel::testing {

// Records the editors asked for instead of opening them.
class RecordingImageEditor final : public ImageEditorService {
public:
    struct Opened {
        // The file edited; empty for a picture in memory.
        QUrl url;
        // The picture edited; null for a file.
        QImage image;
        std::optional<QRect> windowFrame;
        QScreen* screen = nullptr;
        ImageEditorMode mode = ImageEditorMode::editExistingImage;
        ImageEditorOptions options;
    };

    void openEditor(const QUrl& imageURL, const std::optional<QRect>& windowFrame, QScreen* screen, ImageEditorMode mode,
                    const ImageEditorOptions& options) override;
    void openImageEditor(const QImage& image, const std::optional<QRect>& windowFrame, QScreen* screen,
                         ImageEditorMode mode, const ImageEditorOptions& options) override;
    void resignEditorWindows() override {}
    bool enableBecomeKeyEvents() const override { return true; }
    void setEnableBecomeKeyEvents(bool) override {}

    // The editors of files, in order.
    std::vector<Opened> openedFiles;
    // The editors of pictures in memory, in order.
    std::vector<Opened> openedPictures;
};

} // namespace orvel::testing

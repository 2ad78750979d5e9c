#pragma once

#include <QImage>
#include <QUrl>

#include <optional>
#include <variant>

namespace orvel {

// What the social image editor opens with: an image, the file URL of one, or
// nothing for an empty editor.
struct ImageSocialEditorInputParts {
    using InputImageSource = std::variant<QImage, QUrl>;

    std::optional<InputImageSource> inputImageSource;
};

} // namespace orvel

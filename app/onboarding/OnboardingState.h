#pragma once

#include <QString>

#include <optional>

namespace orvel {

// What one onboarding card shows: an optional picture above its title and
// description, and the title of its bottom button (none: no bottom button).
// Texts are already localised.
struct OnboardingState {
    // The finish card has no exit button and a wider bottom button.
    enum class Step { capture, formatType, finish };

    Step step;
    // A resource path; empty for a card without a picture.
    QString imagePath;
    QString title;
    QString description;
    std::optional<QString> buttonTitle;
};

} // namespace orvel

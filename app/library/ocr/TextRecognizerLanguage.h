#pragma once

#include <QString>

#include <optional>

namespace orvel {

// One language the recogniser reads, as the settings offer it.
struct TextRecognizerLanguage {
    // The engine's code ("eng", "chi_sim").
    QString code;
    // The English name of the language, "Unrecognized" when no name is known.
    QString localizedString;
    // A flag for the code, when it names a region or is Chinese.
    std::optional<QString> languageEmoji;

    explicit TextRecognizerLanguage(const QString& languageCode);

    bool operator==(const TextRecognizerLanguage&) const = default;
};

} // namespace orvel

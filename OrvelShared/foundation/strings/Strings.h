#pragma once

#include <QString>

namespace orvel {

// The English texts shown to people, looked up by their localisation keys
// ("hotkey_title_pin_window"). They come from resources/strings/en.json,
// compiled into the program as the Qt resource ":/strings/en.json".
class Strings {
public:
    // The text of the key; the key itself when no text is known for it.
    static QString text(const QString& key);
};

} // namespace orvel

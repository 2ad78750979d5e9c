#pragma once

#include <QString>

namespace orvel {

// Why a value could not be written to or read from JSON, with the place in
// the document (for example "texts[2].style.font_size: not a number").
struct CodingError {
    QString reason;

    bool operator==(const CodingError&) const = default;
};

} // namespace orvel

#pragma once

#include <QRectF>
#include <QString>

namespace orvel {

// The button that opens the emoji picker for a selected text.
struct EmojiControl {
    QString id;
    QRectF frameRect;
    qreal zPosition = 0;

    bool operator==(const EmojiControl&) const = default;
};

} // namespace orvel

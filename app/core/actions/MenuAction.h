#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace orvel {

// An entry an ActionMenu can show: the capture actions, and the capture
// scene's settings actions.
class MenuAction {
public:
    virtual ~MenuAction() = default;

    // The entry's title when the menu acts on that many items.
    virtual QString title(int itemsCount) const = 0;
    // The bare letter that chooses the entry while the menu is open.
    virtual std::optional<QChar> keyEquivalent() const = 0;
};

} // namespace orvel

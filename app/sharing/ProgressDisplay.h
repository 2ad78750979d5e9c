#pragma once

#include <QString>

#include <optional>

namespace orvel {

// Where the share manager shows the progress of an upload ("37%").
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;

    // Shows the text; none hides the progress.
    virtual void showProgress(const std::optional<QString>& text) = 0;
};

} // namespace orvel

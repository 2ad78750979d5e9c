#pragma once

#include "app/core/analytics/ActionProperty.h"

namespace orvel {

// Where the editor's output gets the analytics properties of the editing.
class ImageEditorAnalyticsSource {
public:
    virtual ~ImageEditorAnalyticsSource() = default;

    // The properties of the editing so far; reading resets the undo and redo marks.
    virtual AnalyticsProperties analyticsProperties() = 0;
};

} // namespace orvel

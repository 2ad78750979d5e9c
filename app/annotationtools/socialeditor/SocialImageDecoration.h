#pragma once

#include "app/annotationtools/filters/FilterModel.h"

namespace orvel {

// What the sliders of the social image editor set, in pixels of the image:
// the corner radius, the transparent margin on every side, and the strength
// of the shadow cast into that margin in percent. The preview and the saved
// file are both drawn from it.
struct SocialImageDecoration {
    int cornerRadius = 0;
    int padding = 0;
    int shadowPercent = 0;

    // The decoration for the image drawn at the scale (shown pixels per pixel
    // of the image). The shadow is black at the strength's opacity and spreads
    // over about three quarters of the margin, so none is cast without one.
    FiltersRendererInput rendererInput(double scale) const;

    bool operator==(const SocialImageDecoration&) const = default;
};

} // namespace orvel

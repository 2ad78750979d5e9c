#include "app/annotationtools/socialeditor/SocialImageDecoration.h"

#include <cmath>

namespace orvel {

FiltersRendererInput SocialImageDecoration::rendererInput(double scale) const
{
    FiltersRendererInput input;
    if (cornerRadius > 0)
        input.imageCornerRadius = FiltersRendererInput::CornerRadius::pixels(std::floor(cornerRadius * scale));
    const int margin = int(std::lround(padding * scale));
    if (margin > 0)
        input.paddings.push_back(FiltersRendererInput::Padding::singleAllSides(margin));
    // The renderer's blur spreads a pixel by about one and a half times its radius.
    const int blur = margin / 2;
    if (shadowPercent > 0 && blur > 0)
        input.shadows.push_back(
            FiltersRendererInput::Shadow::pixels(0, 0, blur, QColor(0, 0, 0, int(std::lround(shadowPercent * 2.55)))));
    return input;
}

} // namespace orvel

#include "app/annotationtools/AnnotationColorsHelper.h"

namespace orvel {

std::vector<AnnotationColor> AnnotationColorsHelper::defaultColors()
{
    static constexpr HotKeyChar keys[] = {HotKeyChar::one, HotKeyChar::two, HotKeyChar::three, HotKeyChar::four,
                                          HotKeyChar::five};
    const std::vector<ModelColor> colors = ModelColor::defaultColors();
    std::vector<AnnotationColor> palette;
    for (int index = 0; index < int(colors.size()) && index < int(std::size(keys)); ++index)
        palette.push_back({index, colors[std::size_t(index)], keys[index]});
    return palette;
}

} // namespace orvel

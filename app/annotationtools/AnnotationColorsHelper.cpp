/*
 * Keeps the default palette in a function-local static, built on the first call; callers get a
 * reference to that one list, not a copy.
 */
#include "app/annotationtools/AnnotationColorsHelper.h"

namespace orvel {

const std::vector<AnnotationColor>& AnnotationColorsHelper::defaultColors()
{
    static const std::vector<AnnotationColor> palette{
        {0, ModelColors::orange, HotKeyChar::one},   {1, ModelColors::yellow, HotKeyChar::two},
        {2, ModelColors::green, HotKeyChar::three},  {3, ModelColors::fuschia, HotKeyChar::four},
        {4, ModelColors::violet, HotKeyChar::five},
    };
    return palette;
}

} // namespace orvel

#include "app/annotationtools/AnnotationColor.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(AnnotationColor, IsAPlainValueComparedByIdColourAndKey)
{
    const AnnotationColor orange{0, ModelColor{1.0, 0.5, 0.0, 1.0}, HotKeyChar::one};
    AnnotationColor copy = orange;
    EXPECT_EQ(copy, orange);

    const AnnotationColor variants[] = {
        {1, orange.color, orange.hotkey},
        {0, ModelColor{1.0, 0.5, 0.0, 0.5}, orange.hotkey},
        {0, orange.color, HotKeyChar::two},
    };
    for (const AnnotationColor& variant : variants)
        EXPECT_NE(variant, orange);

    copy.color = ModelColor{1.0, 0.5, 0.0, 0.25};
    EXPECT_EQ(orange.color.alpha(), 1.0) << "a copy owns its colour";
}

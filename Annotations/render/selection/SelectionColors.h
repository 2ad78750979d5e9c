#pragma once

#include <QColor>

namespace orvel::SelectionColors {

// The fill of every knob.
inline QColor knobOrange()
{
    return QColor::fromRgbF(1.0F, 76.0F / 255, 0.0F);
}

// The outline of figure knobs and of a text's scale knob.
inline QColor knobWhite()
{
    return QColor(Qt::white);
}

// The outline of a text's resize knobs.
inline QColor knobGrey()
{
    return QColor::fromRgbF(177.0F / 255, 177.0F / 255, 177.0F / 255);
}

// The border around a selected text.
inline QColor textBorderGrey()
{
    return QColor::fromRgbF(161.0F / 255, 161.0F / 255, 161.0F / 255);
}

} // namespace orvel::SelectionColors

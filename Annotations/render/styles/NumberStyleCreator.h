#pragma once

#include "Annotations/model/Number.h"
#include "Annotations/render/styles/LayerUISettings.h"

namespace orvel {

// A number badge is a disc filled with its colour; its digits are drawn by
// the badge's text layer.
class NumberStyleCreator {
public:
    static LayerUISettings style(const Number& number);
};

} // namespace orvel

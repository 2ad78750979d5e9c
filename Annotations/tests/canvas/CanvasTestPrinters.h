#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <ostream>

// Readable failure messages for the models the canvas tests compare: the
// geometry and the font size, which is what the canvas changes.

namespace orvel {

inline void PrintTo(const Text& text, std::ostream* out)
{
    *out << "Text(" << text.id.toStdString() << ", \"" << text.text.toStdString() << "\", ";
    PrintTo(text.origin, out);
    *out << " - ";
    PrintTo(text.to, out);
    *out << ", size " << text.style.fontSize.value_or(0) << ')';
}

inline void PrintTo(const AnnotationModel& model, std::ostream* out)
{
    if (const Text* text = model.as<Text>()) {
        PrintTo(*text, out);
        return;
    }
    *out << "Model(" << model.id().toStdString() << ',';
    for (const AnnotationPoint& point : model.points()) {
        *out << ' ';
        PrintTo(point, out);
    }
    *out << ')';
}

} // namespace orvel

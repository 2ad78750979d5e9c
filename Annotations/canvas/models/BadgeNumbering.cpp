/*
 * Puts the badges' values back into an unbroken run by sorting copies of them and counting up from
 * 1.
 */
#include "Annotations/canvas/models/BadgeNumbering.h"

#include <algorithm>

namespace orvel {

std::vector<AnnotationModel> renumberedNumbers(const std::vector<AnnotationModel>& models)
{
    std::vector<Number> numbers;
    for (const AnnotationModel& model : models) {
        if (const Number* number = model.as<Number>())
            numbers.push_back(*number);
    }
    // Stable, so equal values keep their list order: 1, 3, 3 becomes 1, 2, 3, and the earlier 3
    // gets the 2.
    std::ranges::stable_sort(numbers, {}, &Number::value);
    bool inSequence = true;
    for (qint64 position = 1; const Number& number : numbers)
        inSequence = inSequence && number.value == position++;
    if (inSequence)
        return {};
    std::vector<AnnotationModel> renumbered;
    for (qint64 position = 1; Number& number : numbers) {
        number.value = position++;
        renumbered.emplace_back(number);
    }
    return renumbered;
}

} // namespace orvel

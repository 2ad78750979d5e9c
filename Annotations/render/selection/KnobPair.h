#pragma once

#include "Annotations/render/selection/Knob.h"
#include "Annotations/render/selection/KnobType.h"

#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace orvel {

// The knobs of one model, by kind. No caller may rely on the order in which
// they are listed.
template<class Kind>
struct KnobPairOf {
    std::map<Kind, Knob> knobsDict;

    std::vector<std::pair<KnobType, Knob>> knobsWithTypes() const
    {
        std::vector<std::pair<KnobType, Knob>> pairs;
        for (const auto& [kind, knob] : knobsDict)
            pairs.emplace_back(kind, knob);
        return pairs;
    }

    std::vector<Knob> allKnobs() const
    {
        std::vector<Knob> knobs;
        for (const auto& entry : knobsDict)
            knobs.push_back(entry.second);
        return knobs;
    }
};

using ArrowKnobPair = KnobPairOf<ArrowKnobType>;
using RectKnobPair = KnobPairOf<RectKnobType>;
using TextKnobPair = KnobPairOf<TextKnobType>;

// The knobs of a model of any kind.
using KnobPair = std::variant<ArrowKnobPair, RectKnobPair, TextKnobPair>;

inline std::vector<std::pair<KnobType, Knob>> knobsWithTypes(const KnobPair& pair)
{
    return std::visit([](const auto& knobs) { return knobs.knobsWithTypes(); }, pair);
}

inline std::vector<Knob> allKnobs(const KnobPair& pair)
{
    return std::visit([](const auto& knobs) { return knobs.allKnobs(); }, pair);
}

} // namespace orvel

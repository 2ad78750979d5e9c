#pragma once

#include "Platform/input/KeyboardFocus.h"

namespace orvel {

// The focus of display servers that tell no program about others' windows:
// no window is known, and none can be given the keyboard.
class NullKeyboardFocus final : public KeyboardFocus {
public:
    std::optional<quint32> otherProgramsWindow() const override { return std::nullopt; }
    bool giveTo(quint32) override { return false; }
    void giveToNoWindow() override {}
    void tellWhenGivenToThisProgram(std::function<void(QWindow&)>) override {}
};

} // namespace orvel

/*
 * Looks up a table of key names and compares each result with the X keysym expected, upper and
 * lower case told apart: "a" gives 0x61, "A" 0x41.
 */
#include "Platform/hotkeys/KeySymbols.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(KeySymbols, NamesGiveTheKeysymsOfTheXProtocol)
{
    const struct {
        std::string_view name;
        // Holds std::nullopt where the lookup must find nothing: an unknown name, an empty one, or
        // one with the XK_ prefix.
        std::optional<quint32> keysym;
    } cases[] = {
        {"a", 0x61},
        {"A", 0x41},
        {"1", 0x31},
        {"Return", 0xff0d},
        {"KP_Enter", 0xff8d},
        {"Control_R", 0xffe4},
        {"F12", 0xffc9},
        {"XF86AudioMute", 0x1008ff12},
        // Only the name counts, not what follows it in memory.
        {std::string_view("Returned").substr(0, 6), 0xff0d},
        {"XK_Return", std::nullopt},
        {"NoSuchKey", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(KeySymbols::fromName(testCase.name), testCase.keysym) << testCase.name;
}

} // namespace

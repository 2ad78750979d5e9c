/*
 * Runs logUnavailableFacilities for a display server and an override, and compares the log with
 * the sentences expected for that pair. Each Display row supplies both the PlatformLoader's
 * arguments and the expected lines. The lists are compared whole, so a missing, repeated or
 * reordered line fails the row.
 */
#include "app/shell/UnavailableFacilities.h"

#include "app/testing/RecordingLog.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

const QString grabs = QStringLiteral("Screen grabs are not available on this display server");
const QString mouse = QStringLiteral("Watching the mouse is not available on this display server");
const QString windows = QStringLiteral("The window list is not available on this display server");
const QString keys = QStringLiteral("Global hot keys are not available on this display server");
const QString desktop = QStringLiteral("Hiding the desktop icons is not available on this display server");
const QString clickThrough =
    QStringLiteral("Clicking through the recording's frame is not available on this display server");

struct Display {
    const char* name;
    DisplayServer server;
    const char* override;
    QStringList lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Display's namespace;
// without it a failing row is printed as raw bytes.
void PrintTo(const Display& display, std::ostream* stream)
{
    *stream << display.name;
}

class UnavailableFacilitiesTest : public ::testing::TestWithParam<Display> {};

// Written whatever the debug mode: the reason a capture never comes must
// reach the log of a release build too.
TEST_P(UnavailableFacilitiesTest, EachFacilityWithoutABackEndIsNamedOnceInReleaseBuildsToo)
{
    const Display& display = GetParam();
    testing::RecordingLog log;
    logUnavailableFacilities(PlatformLoader(display.server, QString::fromUtf8(display.override)), log);
    EXPECT_EQ(log.lines(), display.lines);
    // Every recorded line must carry the release flag; a single false among them fails the row.
    EXPECT_FALSE(log.releaseFlags().contains(false));
}

// The override x11 takes away the first three sentences of the row before it and leaves keys,
// desktop and clickThrough.
INSTANTIATE_TEST_SUITE_P(
    Displays, UnavailableFacilitiesTest,
    ::testing::Values(Display{"X11", DisplayServer::x11, "", {}},
                      Display{"OtherDisplay", DisplayServer::other, "",
                              {grabs, mouse, windows, keys, desktop, clickThrough}},
                      Display{"OtherDisplayWithTheX11Override", DisplayServer::other, "x11",
                              {keys, desktop, clickThrough}}),
    [](const ::testing::TestParamInfo<Display>& row) { return std::string(row.param.name); });

} // namespace
} // namespace orvel

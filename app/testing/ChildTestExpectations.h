#pragma once

// The tests that run a DISABLED_ test of their own program again in a child
// process, started otherwise (on a desktop of its own, at another scale),
// each expect the child to pass and show its output when it does not.

#include "Platform/testing/ChildTest.h"

#include "Platform/testing/PrivateDesktop.h"

#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace orvel::testing {

inline void expectChildTestPasses(const QString& fullTestName, const QProcessEnvironment& environment)
{
    const ChildTest child = ChildTest::run(fullTestName, environment);
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

// On a desktop of its own with a window manager, as a user's desktop has;
// `prepare` starts what else the desktop shows.
inline void expectChildTestPassesOnAPrivateDesktop(const QString& fullTestName,
                                                   const std::function<void(PrivateDesktop&)>& prepare = {})
{
    PrivateDesktop desktop;
    ASSERT_TRUE(desktop.isRunning());
    if (prepare)
        prepare(desktop);
    expectChildTestPasses(fullTestName, desktop.environment());
}

// On the test's display with Qt's scale factor, as on a denser screen.
inline void expectChildTestPassesAtScale(const QString& fullTestName, const QString& scaleFactor)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor);
    expectChildTestPasses(fullTestName, environment);
}

// The name of a test run at each scale factor of its parameters ("1.25" is
// "Scale1_25").
inline std::string scaleParameterName(const ::testing::TestParamInfo<const char*>& scale)
{
    std::string name = std::string("Scale") + scale.param;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

} // namespace orvel::testing

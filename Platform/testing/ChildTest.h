#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace orvel::testing {

// Runs one test of this test program again in a process of its own, with the
// environment given: for tests that need the application started otherwise
// (another scale, another X server), or ended while they look on. The test is
// named with the prefix DISABLED_, so that it runs only this way.
struct ChildTest {
    bool passed = false;
    int exitCode = -1;
    QString output;

    static ChildTest run(const QString& fullTestName, const QProcessEnvironment& environment);

    // Starts the test so, for a test that deals with the child while it runs.
    static void start(QProcess& child, const QString& fullTestName, const QProcessEnvironment& environment);
};

} // namespace orvel::testing

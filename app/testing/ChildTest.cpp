/*
 * Runs one named test of the current test program again in a child process with the given
 * environment, and returns whether it passed along with its merged output.
 */
#include "app/testing/ChildTest.h"

#include <QCoreApplication>
#include <QProcess>

namespace orvel::testing {

ChildTest ChildTest::run(const QString& fullTestName, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + fullTestName});
    child.waitForFinished(100000);
    const QString output = QString::fromUtf8(child.readAll());
    // An exit code of 0 can also come from a filter that matched nothing, so the output must
    // report one passed test too.
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    return {passed, output};
}

} // namespace orvel::testing

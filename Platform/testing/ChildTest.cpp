#include "Platform/testing/ChildTest.h"

#include <QCoreApplication>

namespace orvel::testing {

ChildTest ChildTest::run(const QString& fullTestName, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    start(child, fullTestName, environment);
    child.waitForFinished(100000);
    const QString output = QString::fromUtf8(child.readAll());
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    return {passed, child.exitCode(), output};
}

void ChildTest::start(QProcess& child, const QString& fullTestName, const QProcessEnvironment& environment)
{
    // A child of a GoogleTest shard is no shard: with the shard's variables
    // it would take its one test for the first shard's only, and run nothing
    // in any other shard.
    QProcessEnvironment childEnvironment = environment;
    for (const char* shardVariable : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        childEnvironment.remove(QString::fromLatin1(shardVariable));
    child.setProcessEnvironment(childEnvironment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + fullTestName});
}

} // namespace orvel::testing

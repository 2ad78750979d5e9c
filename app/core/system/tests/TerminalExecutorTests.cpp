/*
 * Runs real system programs through TerminalExecutor and checks what comes back: the standard
 * output of a program that succeeds, or none for any of the failures tried here. The fixture
 * passes each call through a serial queue and waits for it, so a test reads like a plain function
 * call.
 */
#include "app/core/system/TerminalExecutor.h"

#include "Platform/dispatch/SerialQueue.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The executor blocks, so the tests call it as the application does: on a queue.
class TerminalExecutorTest : public ::testing::Test {
protected:
    std::optional<QString> run(const QString& program, const QStringList& arguments,
                               std::chrono::milliseconds timeout = TerminalExecutor::defaultTimeout)
    {
        // Waits for the result, so capturing the parameters by reference is fine.
        return queue.sync([&] { return executor.execute(program, arguments, timeout); });
    }

    TerminalExecutor executor;
    SerialQueue queue{QStringLiteral("com.orvel.tests.TerminalExecutor")};
};

// Each entry would be split, expanded or unquoted if a shell took part.
const QStringList awkwardArguments{
    QStringLiteral("two  spaces"),
    QStringLiteral("\"double quoted\""),
    QStringLiteral("'single quoted'"),
    QStringLiteral("$HOME `id` $(id) ; rm -rf / | cat &"),
    QStringLiteral("back\\slash"),
    QStringLiteral("*"),
    QStringLiteral("Grüße 👋"),
};

TEST_F(TerminalExecutorTest, EchoReceivesArgumentsWithSpacesAndQuotesVerbatim)
{
    // echo puts one space between its arguments and a newline at the end; the double space inside
    // the first argument has to survive.
    EXPECT_EQ(run(QStringLiteral("/bin/echo"), awkwardArguments), awkwardArguments.join(QLatin1Char(' ')) + QLatin1Char('\n'));
}

TEST_F(TerminalExecutorTest, EachArgumentStaysOneArgument)
{
    // printf receives a backslash and an n and makes the newline itself. It repeats the format for
    // each argument, giving one line per argument.
    QStringList arguments{QStringLiteral("%s\\n")};
    arguments += awkwardArguments;
    arguments += QString(); // an empty argument is still an argument
    const std::optional<QString> output = run(QStringLiteral("/usr/bin/printf"), arguments);
    ASSERT_TRUE(output);
    // Two empty parts at the end: one is the empty argument, the other is what split finds after
    // the last newline.
    const QStringList expected = awkwardArguments + QStringList{QString(), QString()};
    EXPECT_EQ(output->split(QLatin1Char('\n')), expected);
}

TEST_F(TerminalExecutorTest, FailuresGiveNoOutput)
{
    // In order: a program that can't be started, a failing exit code, a failing exit code after
    // some output, which is discarded, and an end by a signal.
    const struct {
        const char* program;
        QStringList arguments;
    } cases[] = {
        {"/nonexistent/program", {}},
        {"/bin/false", {}},
        {"/bin/sh", {QStringLiteral("-c"), QStringLiteral("echo partial; exit 3")}},
        {"/bin/sh", {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(run(QLatin1String(testCase.program), testCase.arguments), std::nullopt) << testCase.program;
}

TEST_F(TerminalExecutorTest, LargeOutputIsReadWhole)
{
    // Far more than a pipe holds: the program only ends if the output is drained.
    const std::optional<QString> output = run(QStringLiteral("/usr/bin/seq"), {QStringLiteral("200000")});
    ASSERT_TRUE(output);
    const QStringList lines = output->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 200000);
    EXPECT_EQ(lines.last(), QStringLiteral("200000"));
}

TEST_F(TerminalExecutorTest, StandardErrorIsNotPartOfTheOutput)
{
    EXPECT_EQ(run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2")}),
              QStringLiteral("out\n"));
}

TEST_F(TerminalExecutorTest, ProgramRunningPastTheTimeoutIsStopped)
{
    EXPECT_EQ(run(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, std::chrono::milliseconds(200)), std::nullopt);
}

} // namespace

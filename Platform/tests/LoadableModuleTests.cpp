#include "Platform/modules/LoadableModule.h"
#include "Platform/network/FileTransferModule.h"
#include "Platform/testing/ResidentPages.h"

#include <gtest/gtest.h>

#include <QSet>

#include <thread>
#include <vector>

namespace orvel {
namespace {

// Any address in this test program: the test module is built beside it.
const int kAddressInTests = 0;

TEST(LoadableModuleTest, LoadsTheModuleBesideTheLoaderOnFirstUseAndCallsItsFunctions)
{
    LoadableModule module(QStringLiteral("OrvelTestGreetingModule.so"), &kAddressInTests);
    EXPECT_FALSE(module.isLoaded());

    const auto answer = module.function<int()>("orvelTestAnswer");

    ASSERT_TRUE(answer.isSuccess()) << answer.error().toStdString();
    EXPECT_TRUE(module.isLoaded());
    EXPECT_EQ(answer.value()(), 42);
}

// The code that loads a module may be linked into the program or into a test
// program like this one, far from the folder the program's modules lie in.
TEST(LoadableModuleTest, FindsTheProgramsModulesBesideItsLibrariesWhereverTheLoaderIs)
{
    LoadableModule module(QString::fromLatin1(FileTransferModule::fileName));

    const auto putFile = module.resolve(FileTransferModule::putFile);

    ASSERT_TRUE(putFile.isSuccess()) << putFile.error().toStdString();
    EXPECT_NE(putFile.value(), nullptr);
}

TEST(LoadableModuleTest, NamesWhatIsMissingInsteadOfFailingHard)
{
    struct Case {
        const char* fileName;
        const char* symbol;
        const char* named;
    };
    const Case cases[] = {
        {"OrvelTestGreetingModule.so", "orvelTestQuestion", "orvelTestQuestion"},
        {"OrvelNoSuchModule.so", "orvelTestAnswer", "OrvelNoSuchModule.so"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.fileName);
        LoadableModule module(QString::fromLatin1(testCase.fileName), &kAddressInTests);

        const auto first = module.resolve(testCase.symbol);
        const auto again = module.resolve(testCase.symbol);

        ASSERT_TRUE(first.isFailure());
        EXPECT_TRUE(first.error().contains(QLatin1String(testCase.named))) << first.error().toStdString();
        EXPECT_EQ(again.error(), first.error());
    }
}

TEST(LoadableModuleTest, ThreadsAskingAtOnceAllGetTheOneLoadedModule)
{
    LoadableModule module(QStringLiteral("OrvelTestGreetingModule.so"), &kAddressInTests);
    std::vector<void*> addresses(8, nullptr);
    std::vector<std::thread> threads;
    for (void*& address : addresses)
        threads.emplace_back([&module, &address] { address = module.resolve("orvelTestAnswer").value(); });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_NE(addresses.front(), nullptr);
    EXPECT_EQ(QSet<void*>(addresses.begin(), addresses.end()).size(), 1);
}

// A module idle for long lets go of its resident code and still runs: its
// code is read from its file again, its relocated data is kept.
TEST(LoadableModuleTest, LetsGoOfItsResidentCodeAndRunsAsBeforeAfter)
{
    const QString fileName = QStringLiteral("OrvelTestGreetingModule.so");
    LoadableModule module(fileName, &kAddressInTests);
    const auto answer = module.function<int()>("orvelTestAnswer");
    ASSERT_TRUE(answer.isSuccess()) << answer.error().toStdString();
    ASSERT_EQ(answer.value()(), 42);
    ASSERT_GT(testing::residentCodeBytes(fileName), 0);

    module.releaseResidentCode();

    EXPECT_EQ(testing::residentCodeBytes(fileName), 0);
    EXPECT_EQ(answer.value()(), 42);
    EXPECT_EQ(module.resolve("orvelTestAnswer").value(), reinterpret_cast<void*>(answer.value()));
}

} // namespace
} // namespace orvel

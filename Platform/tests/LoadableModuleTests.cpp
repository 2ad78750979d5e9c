#include "Platform/modules/LoadableModule.h"
#include "Platform/network/FileTransferModule.h"
#include "Platform/testing/ChildTest.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/ResidentPages.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QSet>

#include <cstdlib>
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

// The module as the program's end finds it: see the child below.
LoadableModule* moduleCalledAtTheEnd = nullptr;

// Run by the test below in a process of its own, which calls into the module
// after the program's end destroyed the static objects made after a point, as
// a queue's work that ends late does.
TEST(LoadableModuleTest, DISABLED_CalledAfterTheProgramsStaticsEndedChild)
{
    // Registered before the module is made, so it runs after whatever the end
    // destroys of what was made later.
    std::atexit([] {
        const LoadableModule::Hold hold = moduleCalledAtTheEnd->hold();
        const auto answer = moduleCalledAtTheEnd->function<int()>("orvelTestAnswer");
        if (answer.isFailure() || answer.value()() != 42)
            std::_Exit(3);
    });
    static LoadableModule& module = LoadableModule::lasting(QStringLiteral("OrvelTestGreetingModule.so"), &kAddressInTests);
    moduleCalledAtTheEnd = &module;
}

TEST(LoadableModuleTest, AModuleMadeToLastServesCallsAfterTheProgramsStaticsEnded)
{
    const testing::ChildTest child = testing::ChildTest::run(
        QStringLiteral("LoadableModuleTest.DISABLED_CalledAfterTheProgramsStaticsEndedChild"),
        QProcessEnvironment::systemEnvironment());

    EXPECT_TRUE(child.passed) << child.output.toStdString();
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

const QString kUnloadedModule = QStringLiteral("OrvelTestUnloadedModule.so");
constexpr std::chrono::milliseconds kKeepTime(60);

// Once nothing held or called it for the keep time, the module leaves the
// process; the next call loads it afresh.
TEST(LoadableModuleTest, UnloadsOnceUnusedForTheKeepTimeAndLoadsAgainAtTheNextCall)
{
    LoadableModule module(kUnloadedModule, &kAddressInTests);
    module.unloadWhenUnused(kKeepTime, "orvelTestLiveObjects");
    const auto calls = module.function<int()>("orvelTestCallsSinceLoaded");
    ASSERT_TRUE(calls.isSuccess()) << calls.error().toStdString();
    EXPECT_EQ(calls.value()(), 1);
    EXPECT_EQ(calls.value()(), 2);

    ASSERT_TRUE(testing::processEventsUntil([&] { return !module.isLoaded(); }));
    EXPECT_FALSE(testing::isLibraryLoaded(kUnloadedModule));

    const auto again = module.function<int()>("orvelTestCallsSinceLoaded");
    ASSERT_TRUE(again.isSuccess()) << again.error().toStdString();
    EXPECT_TRUE(module.isLoaded());
    EXPECT_TRUE(testing::isLibraryLoaded(kUnloadedModule));
    EXPECT_EQ(again.value()(), 1);
    // Unused again, it goes again: the module is gone for the next test.
    EXPECT_TRUE(testing::processEventsUntil([&] { return !module.isLoaded(); }));
}

// What runs the module's code keeps it loaded, however long: a caller's hold,
// or an object the module made. It goes once they are gone.
TEST(LoadableModuleTest, StaysLoadedWhileHeldOrWhileAnObjectOfItLives)
{
    struct Case {
        const char* what;
        bool held;
        bool objectLives;
    };
    const Case cases[] = {
        {"held", true, false},
        {"an object of it lives", false, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        LoadableModule module(kUnloadedModule, &kAddressInTests);
        module.unloadWhenUnused(kKeepTime, "orvelTestLiveObjects");
        LoadableModule::Hold hold = module.hold();
        const auto make = module.function<void*()>("orvelTestMakeObject");
        const auto end = module.function<void(void*)>("orvelTestEndObject");
        ASSERT_TRUE(make.isSuccess() && end.isSuccess());
        void* object = testCase.objectLives ? make.value()() : nullptr;
        if (!testCase.held)
            hold.reset();

        testing::processEventsFor(kKeepTime * 10);
        EXPECT_TRUE(module.isLoaded());
        EXPECT_TRUE(testing::isLibraryLoaded(kUnloadedModule));

        hold.reset();
        if (object)
            end.value()(object);
        EXPECT_TRUE(testing::processEventsUntil([&] { return !module.isLoaded(); }));
        EXPECT_FALSE(testing::isLibraryLoaded(kUnloadedModule));
    }
}

} // namespace
} // namespace orvel

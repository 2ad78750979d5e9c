/*
 * Checks what registerSharedServices() puts into the process-wide service container. Before each
 * test the fixture confirms that a private session bus is running, empties the container and
 * registers the services anew; afterwards it empties the container again. The tests then resolve
 * services by interface and key, looking at the concrete type, at whether the log is one instance
 * across threads, and at the text an alert writes to standard output.
 */
#include "OrvelShared/cloud/APIManager.h"
#include "OrvelShared/cloud/APISettings.h"
#include "OrvelShared/cloud/ShareURLHelper.h"
#include "OrvelShared/foundation/GlobarAlertsManager.h"
#include "OrvelShared/foundation/SharedServices.h"
#include "OrvelShared/foundation/account/UserAccountStore.h"
#include "OrvelShared/foundation/files/DirectoriesManager.h"
#include "OrvelShared/foundation/files/LocalFilesManager.h"
#include "OrvelShared/foundation/logging/EnvironmentHelperManager.h"
#include "OrvelShared/foundation/logging/Log.h"
#include "OrvelShared/foundation/tests/services/OutputCapture.h"
#include "Platform/testing/SecretServiceDaemon.h"

#include "Platform/container/ServiceContainer.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

using namespace orvel;

namespace {

class SharedServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no service is resolved
        // without the bus.
        ASSERT_TRUE(bus.isRunning());
        ServiceContainer::shared().removeAll();
        registerSharedServices();
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // The cast yields null when the container returns a different implementation, so a non-null
    // result confirms both the key and the concrete type.
    template<class Interface, class Implementation>
    static std::shared_ptr<Implementation> resolveAs(const char* key)
    {
        return std::dynamic_pointer_cast<Implementation>(
            ServiceContainer::shared().resolve<Interface>(QString::fromLatin1(key)));
    }

    // The bus belongs to the process and is shared by all tests of this fixture, which only refers
    // to it.
    orvel::testing::PrivateSessionBus& bus = orvel::testing::PrivateSessionBus::ofThisProcess();
};

} // namespace

TEST_F(SharedServicesTest, EachKeyBuildsItsImplementation)
{
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_TRUE((resolveAs<DirectoriesService, DirectoriesManager>("directoriesService")));
    EXPECT_TRUE((resolveAs<EnvironmentHelperService, EnvironmentHelperManager>("environmentHelperService")));
    EXPECT_TRUE((resolveAs<LogService, shared::Log>("logService")));
    EXPECT_TRUE((resolveAs<UserAccountStoreService, UserAccountStore>("userAccountStoreService")));
    EXPECT_TRUE((resolveAs<GlobalAlertsService, GlobarAlertsManager>("globalAlertsService")));
    EXPECT_TRUE((resolveAs<LocalFilesService, LocalFilesManager>("localFilesService")));
    EXPECT_TRUE((resolveAs<ShareURLHelperService, ShareURLHelper>("shareURLHelperService")));

    const auto api = resolveAs<APIService, APIManager>("apiService");
    ASSERT_TRUE(api);
    EXPECT_TRUE(api->baseURL().isEmpty());
    const auto settings = resolveAs<APISettingsService, APISettings>("apiSettingsService");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->domain().isEmpty());
    // An empty domain gives no host at all, rather than an empty address.
    EXPECT_EQ(settings->shareURLHost(), std::nullopt);
}

TEST_F(SharedServicesTest, EveryResolutionOfTheLogGivesOneInstanceAlsoFromThreadsAtOnce)
{
    constexpr int threadCount = 8;
    // The latch holds each thread until all eight have arrived, so that the first resolutions
    // happen as close together as possible.
    std::latch start(threadCount);
    // The vector has its full size before the threads start: each writes only its own element, so
    // no lock is needed and nothing is reallocated.
    std::vector<std::shared_ptr<LogService>> resolved(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        // The index is captured by value because the loop goes on changing it; everything else
        // outlives the threads, which are joined below.
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            resolved[index] = ServiceContainer::shared().resolve<LogService>(QStringLiteral("logService"));
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const auto onMainThread = ServiceContainer::shared().resolve<LogService>(QStringLiteral("logService"));
    for (const auto& instance : resolved)
        EXPECT_EQ(instance, onMainThread);
    EXPECT_EQ(onMainThread, ServiceContainer::shared().resolve<LogService>(QStringLiteral("logService")));
}

TEST_F(SharedServicesTest, TheErrorAlertIsOneLineOnStandardOutputInEveryMode)
{
    auto alerts = ServiceContainer::shared().resolve<GlobalAlertsService>(QStringLiteral("globalAlertsService"));
    // The capture starts after the service is resolved, so output from building it does not count.
    orvel::testing::OutputCapture standardOutput(STDOUT_FILENO);
    alerts->presentErrorAlert(QStringLiteral("Disk full"));
    qputenv("ORVEL_DEBUG", "1");
    // The variable is set between the two alerts, so this line shows that the format stays the
    // same with it. The inner quotes are written without escaping.
    alerts->presentErrorAlert(QStringLiteral("Disk \"really\" full"));
    EXPECT_EQ(standardOutput.text(), QByteArray("Error alert with text \"Disk full\" should be presented\n"
                                                "Error alert with text \"Disk \"really\" full\" should be presented\n"));
}

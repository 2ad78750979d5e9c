/*
 * Exercises the process-wide service container through a small greeting interface, from
 * registering a builder under a key to emptying the container. Registering stores a builder; the
 * first resolution runs it, and later ones share its instance until the key is registered again or
 * all is removed. Since the container outlives each test, the fixture empties it afterwards, which
 * lets the tests reuse keys. Builders and services hold references to locals of the test, so
 * whatever touches such a local must have run before the test body ends.
 */
#include "Platform/container/ServiceContainer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orvel;

namespace {

class GreeterService {
public:
    virtual ~GreeterService() = default;
    virtual QString greeting() const = 0;
};

class Greeter : public GreeterService {
public:
    explicit Greeter(QString text = QStringLiteral("hello")) : m_text(std::move(text)) {}
    QString greeting() const override { return m_text; }

private:
    QString m_text;
};

// On its way out it asks for another service, as a service does that ends
// its background work while the program quits.
class FarewellGreeter : public GreeterService {
public:
    // Keeps a reference to the test's list, so the list must still exist when the container lets
    // this service go.
    FarewellGreeter(QString otherKey, QStringList& farewells) : m_otherKey(std::move(otherKey)), m_farewells(farewells) {}
    ~FarewellGreeter() override
    {
        // Resolving here works only while the other key is still registered: an unknown key ends
        // the program, so a wrong order of removal cannot pass unnoticed.
        m_farewells.append(ServiceContainer::shared().resolve<GreeterService>(m_otherKey)->greeting());
    }
    QString greeting() const override { return QStringLiteral("bye"); }

private:
    QString m_otherKey;
    QStringList& m_farewells;
};

class ContainerTest : public ::testing::Test {
protected:
    // Runs after the locals of the test body are gone. A service whose destructor writes to such a
    // local has to be removed within the body.
    void TearDown() override { ServiceContainer::shared().removeAll(); }
    ServiceContainer& container = ServiceContainer::shared();
};

} // namespace

TEST_F(ContainerTest, BuildsOnFirstResolutionAndServesTheSameInstanceAfterwards)
{
    int builds = 0;
    container.registerService<GreeterService>(QStringLiteral("greeterService"), [&] {
        ++builds;
        return std::make_shared<Greeter>();
    });
    EXPECT_EQ(builds, 0);
    auto first = container.resolve<GreeterService>(QStringLiteral("greeterService"));
    auto second = container.resolve<GreeterService>(QStringLiteral("greeterService"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(builds, 1);
}

TEST_F(ContainerTest, ConcurrentFirstResolutionsBuildOneInstance)
{
    std::atomic<int> builds = 0;
    container.registerService<GreeterService>(QStringLiteral("greeterService"), [&] {
        ++builds;
        // Holds the first build open for 20 ms, so that the other threads ask while it is still
        // running. An instant build could be over before the second thread starts, and nothing
        // would be raced.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::make_shared<Greeter>();
    });
    // Sized before the threads start: each writes only its own element and nothing reallocates, so
    // no lock is needed.
    std::vector<std::shared_ptr<GreeterService>> resolved(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < resolved.size(); ++i)
        threads.emplace_back([&, i] { resolved[i] = container.resolve<GreeterService>(QStringLiteral("greeterService")); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(builds, 1);
    for (const auto& service : resolved)
        EXPECT_EQ(service, resolved.front());
}

TEST_F(ContainerTest, ReplacingARegistrationDropsTheInstanceBuiltFromTheOldOne)
{
    container.registerService<GreeterService>(QStringLiteral("greeterService"), [] { return std::make_shared<Greeter>(); });
    // This resolution matters beyond its check: it makes an instance exist that the second
    // registration has to drop.
    EXPECT_EQ(container.resolve<GreeterService>(QStringLiteral("greeterService"))->greeting(), QStringLiteral("hello"));
    container.registerService<GreeterService>(QStringLiteral("greeterService"),
                                              [] { return std::make_shared<Greeter>(QStringLiteral("replaced")); });
    EXPECT_EQ(container.resolve<GreeterService>(QStringLiteral("greeterService"))->greeting(), QStringLiteral("replaced"));
}

TEST_F(ContainerTest, InjectedResolvesAtOnceAndLazyInjectedAtFirstUse)
{
    int builds = 0;
    container.registerService<GreeterService>(QStringLiteral("greeterService"), [&] {
        ++builds;
        return std::make_shared<Greeter>();
    });
    LazyInjected<GreeterService> lazy(QStringLiteral("greeterService"));
    EXPECT_EQ(builds, 0);
    // Takes the count from 0 to 1 while the lazy one is still unresolved, so its first use below
    // must find this instance and build no second.
    Injected<GreeterService> injected(QStringLiteral("greeterService"));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(lazy->greeting(), QStringLiteral("hello"));
    EXPECT_EQ(lazy.get(), injected.get());
}

TEST_F(ContainerTest, ABuilderMayResolveOtherServices)
{
    container.registerService<GreeterService>(QStringLiteral("innerService"), [] { return std::make_shared<Greeter>(QStringLiteral("inner")); });
    container.registerService<GreeterService>(QStringLiteral("outerService"), [this] {
        // Calls back into the container while it is still building the outer service on the same
        // thread, so building must not hold a lock that this inner call would wait for.
        return std::make_shared<Greeter>(container.resolve<GreeterService>(QStringLiteral("innerService"))->greeting() + QStringLiteral(" outer"));
    });
    EXPECT_EQ(container.resolve<GreeterService>(QStringLiteral("outerService"))->greeting(), QStringLiteral("inner outer"));
}

TEST_F(ContainerTest, RemovingAllReleasesTheNewestFirstSoThatTheOldersCanStillBeResolved)
{
    QStringList farewells;
    const auto makeGreeter = [](const QString& text) {
        return [text] { return std::make_shared<Greeter>(text); };
    };
    // Registered before what it uses, but built after it.
    container.registerService<GreeterService>(QStringLiteral("earlyWorker"), [&] {
        // The result is dropped; the call is there for its order, as it has the settings built
        // before this worker.
        container.resolve<GreeterService>(QStringLiteral("settingsService"));
        return std::make_shared<FarewellGreeter>(QStringLiteral("settingsService"), farewells);
    });
    container.registerService<GreeterService>(QStringLiteral("settingsService"), makeGreeter(QStringLiteral("settings")));
    container.registerService<GreeterService>(QStringLiteral("logService"), makeGreeter(QStringLiteral("log")));
    container.registerService<GreeterService>(QStringLiteral("lateWorker"), [&] {
        return std::make_shared<FarewellGreeter>(QStringLiteral("logService"), farewells);
    });
    container.resolve<GreeterService>(QStringLiteral("earlyWorker"));
    container.resolve<GreeterService>(QStringLiteral("lateWorker"));

    // Built so far are settings, earlyWorker and lateWorker, in that order. Going backwards,
    // lateWorker's destructor resolves logService, which is built only then, and appends "log";
    // earlyWorker's then finds the settings and appends "settings". The call stands in the body
    // because the list is gone by TearDown.
    container.removeAll();

    EXPECT_EQ(farewells, (QStringList{QStringLiteral("log"), QStringLiteral("settings")}));
    EXPECT_FALSE(container.isRegistered(QStringLiteral("settingsService")));
}

TEST_F(ContainerTest, ResolvingAnUnknownKeyStopsTheProgram)
{
    // The statement runs in a child process, and the second argument is matched against what that
    // process writes to its error output, so the message has to name the key.
    EXPECT_DEATH(container.resolve<GreeterService>(QStringLiteral("missingService")), "missingService");
}

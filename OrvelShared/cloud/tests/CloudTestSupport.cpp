#include "OrvelShared/cloud/tests/CloudTestSupport.h"

#include "OrvelShared/cloud/APIManager.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/EventLoop.h"

namespace orvel::testing {

std::optional<QString> KeyOnlyAccountStore::authToken() const
{
    const std::lock_guard lock(m_mutex);
    return m_key;
}

void KeyOnlyAccountStore::login(const QString& key)
{
    const std::lock_guard lock(m_mutex);
    m_key = key;
}

void KeyOnlyAccountStore::logout()
{
    const std::lock_guard lock(m_mutex);
    m_key.reset();
}

QStringList DebugLines::lines() const
{
    const std::lock_guard lock(m_mutex);
    return m_lines;
}

void DebugLines::append(const QString& line)
{
    const std::lock_guard lock(m_mutex);
    m_lines.append(line);
}

void CloudTest::SetUp()
{
    ServiceContainer& container = ServiceContainer::shared();
    container.removeAll();
    container.registerInstance<LogService>(QStringLiteral("logService"), log);
    container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), accountStore);
    const QString baseURL = server.baseURL();
    container.registerService<APIService>(QStringLiteral("apiService"), [baseURL] { return std::make_shared<APIManager>(baseURL); });
    accountStore->login(QStringLiteral("K"));
}

void CloudTest::TearDown()
{
    ServiceContainer::shared().removeAll();
}

bool CloudTest::waitFor(const std::function<bool()>& condition)
{
    return processEventsUntil(condition, std::chrono::seconds(10));
}

} // namespace orvel::testing

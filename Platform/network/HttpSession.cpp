/*
 * Makes HTTP sessions through a factory function found in a module loaded on first use.
 */
#include "Platform/network/HttpSession.h"

#include "Platform/modules/LoadableModule.h"

namespace orvel {

Result<std::unique_ptr<HttpSession>, QString> HttpModule::makeSession(const QString& threadName)
{
    using Outcome = Result<std::unique_ptr<HttpSession>, QString>;
    static LoadableModule& module = LoadableModule::lasting(QString::fromLatin1(fileName));
    auto make = module.function<NewSession>(newSession);
    if (make.isFailure())
        return Outcome::failure(make.error());
    // The unique_ptr takes over the factory's raw pointer; the lasting module keeps the session's
    // code mapped.
    return Outcome::success(std::unique_ptr<HttpSession>(make.value()(threadName)));
}

} // namespace orvel

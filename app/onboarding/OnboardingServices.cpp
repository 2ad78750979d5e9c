/*
 * Binds three service names to their implementations in the shared container, so that users can
 * ask for an interface by name.
 */
#include "app/onboarding/OnboardingServices.h"

#include "app/onboarding/DevicePermissionService.h"
#include "app/onboarding/Onboarding.h"
#include "app/onboarding/PermissionsHelperService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

void registerOnboardingServices()
{
    ServiceContainer& container = ServiceContainer::shared();
    container.registerType<DevicePermissionService, DevicePermissionManager>(QStringLiteral("devicePermissionService"));
    // Tied to the main thread because the constructor of Onboarding asserts that it runs there.
    container.registerType<OnboardingService, Onboarding>(QStringLiteral("onboardingService"),
                                                          ServiceContainer::Thread::Main);
    container.registerType<PermissionsHelperService, PermissionsHelper>(QStringLiteral("permissionsHelperService"));
}

} // namespace orvel

#pragma once

namespace orvel {

// Declares the onboarding's services: the first-start cards and the
// permissions they ask about. The onboarding service may be resolved on the
// main thread only. Declaring builds nothing.
void registerOnboardingServices();

} // namespace orvel

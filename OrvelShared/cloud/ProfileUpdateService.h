#pragma once

#include "OrvelShared/cloud/CloudError.h"
#include "OrvelShared/cloud/ProfileResponse.h"

#include "Platform/core/Result.h"

#include <functional>

namespace orvel {

// Renews what the account store knows about the signed-in user.
class ProfileUpdateService {
public:
    using Completion = std::function<void(Result<ProfileResponse, CloudError>)>;

    virtual ~ProfileUpdateService() = default;

    // Signed out: nothing happens and the completion is not called. Otherwise
    // the profile is fetched in the background; the completion, when given,
    // runs on the main thread after the e-mail has been stored.
    virtual void updateProfileIfNeeded(Completion completion = {}) = 0;
};

} // namespace orvel

#pragma once

namespace orvel {

// Resets and explains the desktop's permissions. Its operations come with the
// onboarding.
class PermissionsHelperService {
public:
    virtual ~PermissionsHelperService() = default;
};

class PermissionsHelper final : public PermissionsHelperService {};

} // namespace orvel

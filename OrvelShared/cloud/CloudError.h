#pragma once

#include "OrvelShared/cloud/APIError.h"
#include "OrvelShared/cloud/HTTPError.h"
#include "OrvelShared/cloud/ShareServiceError.h"
#include "OrvelShared/cloud/UploadTaskError.h"
#include "OrvelShared/foundation/account/UserAccountStoreError.h"

#include <QString>

#include <variant>

namespace orvel {

// Every error a cloud request or an upload can end with; callers tell them
// apart by type.
using CloudError = std::variant<UserAccountStoreError, APIError, HTTPError, URLError, ShareServiceError, UploadTaskError>;

QString localizedDescription(const CloudError& error);
// What the log keeps of the error: more than the user reads where the
// service's answer says more (its status and body).
QString logDescription(const CloudError& error);

// Whether the error is our own cancellation of the request.
bool isCancelledTask(const CloudError& error);

} // namespace orvel

#pragma once

#include "app/library/AppScreenCaptureHelperService.h"

namespace orvel {

// Named apart from the shared framework's ScreenCaptureHelper, whose naming
// rules the application uses as they are.
class AppScreenCaptureHelper final : public AppScreenCaptureHelperService {
public:
    QScreen* screen(const QPoint& containing) const override;
};

} // namespace orvel

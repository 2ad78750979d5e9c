#pragma once

#include <QPoint>

class QScreen;

namespace orvel {

// The application's capture helper: what it adds to the shared framework's
// ScreenCaptureHelperService. Registered as "screenCaptureHelperService".
class AppScreenCaptureHelperService {
public:
    virtual ~AppScreenCaptureHelperService() = default;

    // The screen whose area contains the point in global coordinates, or none.
    virtual QScreen* screen(const QPoint& containing) const = 0;
};

} // namespace orvel

#pragma once

#include "OrvelShared/foundation/GlobalAlertsService.h"

namespace orvel {

// Shows nothing: the framework has no windows. It prints one line to standard
// output, whatever the debug mode.
class GlobarAlertsManager : public GlobalAlertsService {
public:
    void presentErrorAlert(const QString& text) override;
};

} // namespace orvel

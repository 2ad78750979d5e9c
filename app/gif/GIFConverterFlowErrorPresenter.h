#pragma once

#include "app/core/system/AlertsPresenterService.h"
#include "app/gif/GIFGeneratorError.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// The GIF conversion's own alerts. Main thread.
class GIFConverterFlowErrorPresenter {
public:
    // Asks whether to try the failed conversion again ("Try again", the first
    // answer) or to give up ("Cancel"); "Show more" shows the error's details.
    // `answered` gets the answer.
    void presentConversionError(const GIFGeneratorError& error, AlertAnswered answered);
    // A step around the conversion failed.
    void presentError(const QString& message);

private:
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
};

} // namespace orvel

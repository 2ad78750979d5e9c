/*
 * Turns failures of the GIF flow into alerts built from localized texts and hands them to the
 * alerts service. A failed conversion gets a detailed alert, whose answer goes back through the
 * callback; other failures get a plain error message.
 */
#include "app/gif/GIFConverterFlowErrorPresenter.h"

#include "OrvelShared/foundation/strings/Strings.h"

namespace orvel {

void GIFConverterFlowErrorPresenter::presentConversionError(const GIFGeneratorError& error, AlertAnswered answered)
{
    // Trying again as it is would fail again on a full disk: the user makes room first.
    const DetailedAlert alert{
        Strings::text(error.kind() == GIFGeneratorError::Kind::diskFull ? QStringLiteral("gif_conversion_disk_full_title")
                                                                         : QStringLiteral("gif_conversion_failed_title")),
        Strings::text(QStringLiteral("gif_conversion_try_again_btn")),
        Strings::text(QStringLiteral("gif_conversion_cancel_btn")),
        Strings::text(QStringLiteral("gif_conversion_show_more_btn")),
        Strings::text(QStringLiteral("gif_conversion_error_details_title")),
        error.localizedDescription(),
    };
    // The try-again text comes before the cancel text, and the flow manager restarts the
    // conversion on the first button, so the order of the two matters.
    m_alertsPresenter->showAlert(alert, std::move(answered));
}

void GIFConverterFlowErrorPresenter::presentError(const QString& message)
{
    m_alertsPresenter->showError(Strings::text(QStringLiteral("gif_converter_error_message")).arg(message));
}

} // namespace orvel

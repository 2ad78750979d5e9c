#pragma once

#include "app/core/AppScreenCaptureHelperService.h"

#include "Platform/container/ServiceContainer.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// The badge text of a capture cell: "GIF" for GIFs, the length of a
// recording ("00:05") once its file has been read, nothing for the rest.
class MenuBarItemTypeFormatter {
public:
    using Completion = std::function<void(const QUrl& fileURL, const QString& text)>;

    MenuBarItemTypeFormatter();

    // The text known at once. A recording's length is read in the background
    // and handed to the completion later, on the main thread, unless its file
    // can't be read or the formatter is gone by then.
    std::optional<QString> itemDescriptionText(const QUrl& fileURL, Completion completion) const;

private:
    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelperService{
        QStringLiteral("screenCaptureHelperService")};
    // Background reads hold this weakly: a formatter that is gone drops them.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orvel

#include "app/sharing/PasteboardHelper.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvel {

void PasteboardHelper::copy(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
    m_analytics->trackEvent(ActionType::copyScreenshot);
}

} // namespace orvel

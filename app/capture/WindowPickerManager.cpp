#include "app/capture/WindowPickerManager.h"

namespace orvel {

void WindowPickerManager::startListening(PickCompletion)
{
    m_logService->info(QStringLiteral("The window picker is not available yet"), true, {});
}

} // namespace orvel

#include "OrvelShared/foundation/share/ShareIntake.h"

#include "OrvelShared/foundation/share/ShareViewModel.h"

namespace orvel {

void ShareIntake::share(const QStringList& fileReferences, std::function<void(const ShareRequest::Outcome&)> finished)
{
    const std::shared_ptr<ShareRequest> request = ShareRequest::withFileReferences(fileReferences);
    request->setFinishedHandler(std::move(finished));
    const std::shared_ptr<ShareViewModel> model = ShareViewModel::create();
    model->handleBeginRequest(request, [model, request] { model->handleSharePressed(request); });
}

} // namespace orvel

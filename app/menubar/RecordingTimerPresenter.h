#pragma once

#include "app/recording/ScreenRecordingManagerTimerPresenter.h"

#include <memory>

namespace orvel {

class StatusItemService;

// Shows the recorded time as the status item's title. While it shows, upload
// progress keeps off the title; after the recording the progress shows again.
class RecordingTimerPresenter final : public ScreenRecordingManagerTimerPresenter {
public:
    explicit RecordingTimerPresenter(std::weak_ptr<StatusItemService> statusItemService);

    void showTime(const QString& text) override;
    void showPaused(const QString& text) override;
    void reset() override;

private:
    std::weak_ptr<StatusItemService> m_statusItemService;
};

} // namespace orvel

#pragma once

#include "app/gif/GIFGeneratorTasksQueue.h"

#include <functional>
#include <memory>

namespace orvel {

class GIFConversionStatusWindow;

// Shows the status panel while GIF conversions run: it opens with the first
// conversion, follows the count and the progress, and closes with the last.
// Told from the task queue's thread; the panel is touched on the main thread.
class GIFConversionWindowPresenter final : public GIFGeneratorTasksQueueDelegate,
                                           public std::enable_shared_from_this<GIFConversionWindowPresenter> {
public:
    using BuildWindow = std::function<std::unique_ptr<GIFConversionStatusWindow>()>;

    // Without a builder, panels are made on the primary screen, clear of the
    // tray icon the status item reports.
    static std::shared_ptr<GIFConversionWindowPresenter> create(BuildWindow buildWindow = {});
    ~GIFConversionWindowPresenter() override;

    void didChangeNumberOfTasks(int count) override;
    void didChangeProgress(double progress) override;

    // Main thread.
    void updateNumberOfTasks(int count);
    void updateProgress(double progress);
    GIFConversionStatusWindow* window() const { return m_window.get(); }

private:
    explicit GIFConversionWindowPresenter(BuildWindow buildWindow);

    bool presentIfNeeded();

    const BuildWindow m_buildWindow;
    std::unique_ptr<GIFConversionStatusWindow> m_window;
};

} // namespace orvel

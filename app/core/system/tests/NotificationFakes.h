/*
 * Replaces the services behind the notifications with fakes that answer predictably and record
 * what they were asked. A test creates NotificationServiceFakes, which puts the fakes into the
 * shared container, and keeps access to the same objects through its members: it sets their
 * switches beforehand and reads their records afterwards. Thumbnails arrive only when the main
 * queue runs, so a test has to process events before it looks for them.
 */
#pragma once

#include "app/library/AppScreenCaptureHelperService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/ThumbnailsService.h"
#include "app/menubar/ScreenCaptureActionsService.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"

#include <QColor>
#include <QList>

namespace orvel::testing {

// Thumbnails of the requested size in pixels, filled with one colour; or, when
// told to fail, an error. Answers on the main thread, a turn later.
class FakeThumbnails : public ThumbnailsService {
public:
    struct Request {
        QUrl fileURL;
        QSizeF size;
        qreal scale = 0;
    };

    static inline const QColor thumbnailColor{0x20, 0x80, 0xd0};

    void thumbnailForFileWithFallback(const QUrl& fileURL, const QSizeF& size, qreal scale,
                                      Completion completion) override
    {
        // Recorded at the call, so a test can count requests before any answer has come.
        requests.append({fileURL, size, scale});
        // Size times scale gives pixels: 100x60 at a scale of 2 makes an image of 200x120.
        QImage thumbnail((size * scale).toSize(), QImage::Format_ARGB32);
        thumbnail.fill(thumbnailColor);
        // Copied at the time of the request: changing the switch later does not alter an answer
        // under way, and the queued work does not touch this object, which may be gone by then.
        const bool failing = fails;
        MainQueue::async([completion, thumbnail, failing] {
            completion(failing ? Result<QImage, ThumbnailError>::failure({QStringLiteral("no preview")})
                               : Result<QImage, ThumbnailError>::success(thumbnail));
        });
    }

    QList<Request> requests;
    bool fails = false;
};

// Every file is a screenshot.
class FakeScreenCaptureStore : public ScreenCaptureStoreService {
public:
    std::shared_ptr<ScreenCapture> screenCapture(const QUrl& fileURL) const override
    {
        return std::make_shared<Screenshot>(fileURL);
    }
};

// Records the actions it is asked to perform.
class RecordingScreenCaptureActions : public ScreenCaptureActionsService {
public:
    struct Performed {
        ScreenCaptureAction action;
        QList<QUrl> fileURLs;
    };

    Result<void, ScreenCaptureActionError> perform(ScreenCaptureAction action,
                                                   const QList<std::shared_ptr<ScreenCapture>>& captures) override
    {
        // Keeps the URLs and not the captures, so records compare by value. The captures must not
        // be null.
        QList<QUrl> urls;
        for (const auto& capture : captures)
            urls.append(capture->fileURL());
        performed.append({action, urls});
        return Result<void, ScreenCaptureActionError>::failure({QStringLiteral("ignored by the caller")});
    }

    QList<Performed> performed;
};

// The pointer is on the given screen, or on none.
class FakeScreenCaptureHelper : public AppScreenCaptureHelperService {
public:
    QScreen* screen(const QPoint&) const override { return screenUnderPointer; }

    // Null stands for no screen. The screen is not owned.
    QScreen* screenUnderPointer = nullptr;
};

// The four services the notifications manager injects, registered in the container.
struct NotificationServiceFakes {
    // Has to run before the tested code looks the services up. Each fake is registered under its
    // interface type, not its own.
    NotificationServiceFakes()
    {
        auto& container = ServiceContainer::shared();
        container.registerInstance<ThumbnailsService>(QStringLiteral("thumbnailsService"), thumbnails);
        container.registerInstance<ScreenCaptureStoreService>(QStringLiteral("screenCaptureStoreService"), store);
        container.registerInstance<ScreenCaptureActionsService>(QStringLiteral("screenCaptureActionsService"), actions);
        container.registerInstance<AppScreenCaptureHelperService>(QStringLiteral("screenCaptureHelperService"), helper);
    }
    // Empties the whole container, including anything the test registered itself, so that nothing
    // reaches the next test.
    ~NotificationServiceFakes() { ServiceContainer::shared().removeAll(); }

    std::shared_ptr<FakeThumbnails> thumbnails = std::make_shared<FakeThumbnails>();
    std::shared_ptr<FakeScreenCaptureStore> store = std::make_shared<FakeScreenCaptureStore>();
    std::shared_ptr<RecordingScreenCaptureActions> actions = std::make_shared<RecordingScreenCaptureActions>();
    std::shared_ptr<FakeScreenCaptureHelper> helper = std::make_shared<FakeScreenCaptureHelper>();
};

} // namespace orvel::testing

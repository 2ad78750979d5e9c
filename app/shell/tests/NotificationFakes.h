/*
 * Replaces the services behind the notifications manager with in-memory fakes, so its behaviour
 * can be tested without real thumbnails, a library or a pointer. NotificationServiceFakes puts
 * them in the shared container and keeps typed pointers to the same objects, through which a test
 * sets the outcome beforehand and reads the recorded calls afterwards. It must exist before the
 * code that looks the services up, and its destructor empties the container.
 */
#pragma once

#include "app/library/AppScreenCaptureHelper.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/ThumbnailsService.h"
#include "app/core/actions/ScreenCaptureActionsService.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/reactive/Subject.h"

#include <QColor>
#include <QList>

namespace orvel::testing {

// Thumbnails of the requested size in pixels, filled with one colour; or, when
// told to fail, an error. Answers on the main thread, a turn later.
class FakeThumbnails : public ThumbnailsService {
public:
    // The arguments of one call as they were passed, with the size not yet multiplied by the
    // scale.
    struct Request {
        QUrl fileURL;
        QSizeF size;
        qreal scale = 0;
    };

    // An opaque colour that a test can look for to recognise the thumbnail in what is drawn.
    static inline const QColor thumbnailColor{0x20, 0x80, 0xd0};

    ThumbnailRequest thumbnailForFileWithFallback(const QUrl& fileURL, const QSizeF& size, qreal scale,
                                                  Completion completion) override
    {
        requests.append({fileURL, size, scale});
        // The image is measured in pixels: a size of 100 by 50 at scale 2 gives 200 by 100.
        QImage thumbnail((size * scale).toSize(), QImage::Format_ARGB32);
        thumbnail.fill(thumbnailColor);
        // The outcome is fixed when the request is made, so changing fails later affects later
        // requests and not one already queued. Copying it also lets the queued answer outlive this
        // object.
        const bool failing = fails;
        MainQueue::async([completion, thumbnail, failing] {
            completion(failing ? Result<QImage, ThumbnailError>::failure({QStringLiteral("no preview")})
                               : Result<QImage, ThumbnailError>::success(thumbnail));
        });
        return {};
    }
    // Cancelling does not withdraw a queued answer: the completion still runs, and the caller has
    // to cope with it.
    void cancel(const ThumbnailRequest&) override {}

    QList<Request> requests;
    bool fails = false;
};

// Every file is a screenshot; the library is empty and takes no files.
class FakeScreenCaptureStore : public ScreenCaptureStoreService {
public:
    std::shared_ptr<ScreenCapture> screenCapture(const QUrl& fileURL) const override
    {
        // A new object on every call, without checking that the file exists; two calls with one
        // URL give captures that are equal in URL but not in identity.
        return std::make_shared<Screenshot>(fileURL);
    }

    ScreenCaptureURLsGroup screenCaptureURLsGroup() const override { return m_urlsGroup.value(); }
    Publisher<ScreenCaptureURLsGroup> screenCaptureURLsGroupPublisher() const override { return m_urlsGroup.publisher(); }
    Publisher<ScreenCaptureItemEvent> itemDidUpdatedPublisher() const override { return m_itemEvents.publisher(); }
    Publisher<std::monostate> directoryWillChangePublisher() const override { return m_directoryChanges.publisher(); }
    void setShareService(std::weak_ptr<ShareService>) override {}
    FileResult libraryFolderURL() const override { return refused(); }
    void libraryFolderDidChange() override {}
    std::optional<ScreenCaptureItemModel> itemModel(const QUrl&) const override { return std::nullopt; }
    void deleteItems(const QList<QUrl>&) override {}
    void deleteFromCloud(const std::shared_ptr<ScreenCapture>&) override {}
    void stateDidChange(const std::shared_ptr<ScreenCapture>&, ShareState) override {}
    void progressDidChange(const std::shared_ptr<ScreenCapture>&, qint64, double) override {}
    FileResult copyIntoLibrary(const QUrl&) override { return refused(); }
    FileResult copyIntoLibraryAs(const QUrl&, const QString&) override { return refused(); }
    FileResult moveIntoLibrary(const QUrl&) override { return refused(); }
    FileResult writeIntoLibrary(const QByteArray&, const QString&) override { return refused(); }
    FileResult copyImageIntoLibrary(const QUrl&) override { return refused(); }

private:
    // The shared answer of the operations that would need a library, so that code relying on one
    // gets an error and not a made-up file.
    static FileResult refused() { return FileResult::failure({QStringLiteral("no library in this test")}); }

    // These subjects back the publishers above. They are private and nothing here sends through
    // them, so subscribers see no changes.
    CurrentValueSubject<ScreenCaptureURLsGroup> m_urlsGroup;
    PassthroughSubject<ScreenCaptureItemEvent> m_itemEvents;
    PassthroughSubject<std::monostate> m_directoryChanges;
};

// Records the actions it is asked to perform.
class RecordingScreenCaptureActions : public ScreenCaptureActionsService {
public:
    struct Performed {
        ScreenCaptureAction action;
        QList<QUrl> fileURLs;
    };

    // Notes the action, then reports failure whatever was asked. A test therefore checks
    // performed, not the result.
    Result<void, ScreenCaptureActionError> perform(ScreenCaptureAction action,
                                                   const QList<std::shared_ptr<ScreenCapture>>& captures) override
    {
        // Keeping URLs makes comparison simple and does not prolong the captures' lives. The
        // captures must not be null.
        QList<QUrl> urls;
        for (const auto& capture : captures)
            urls.append(capture->fileURL());
        performed.append({action, urls});
        return Result<void, ScreenCaptureActionError>::failure({QStringLiteral("ignored by the caller")});
    }

    QList<Performed> performed;
};

// The pointer is on the given screen, or on none.
class FakeScreenCaptureHelper : public AppScreenCaptureHelper {
public:
    // The point is ignored; the answer is whatever the test has set.
    QScreen* screen(const QPoint&) const override { return screenUnderPointer; }

    // Not owned, so the screen must outlive its use here. Null, the default, means the pointer is
    // on no screen.
    QScreen* screenUnderPointer = nullptr;
};

// The four services the notifications manager injects, registered in the container.
struct NotificationServiceFakes {
    // The members below are initialised before this body runs, so the pointers registered here are
    // already set. Each is registered under its service interface and name, which lookups have to
    // match.
    NotificationServiceFakes()
    {
        auto& container = ServiceContainer::shared();
        container.registerInstance<ThumbnailsService>(QStringLiteral("thumbnailsService"), thumbnails);
        container.registerInstance<ScreenCaptureStoreService>(QStringLiteral("screenCaptureStoreService"), store);
        container.registerInstance<ScreenCaptureActionsService>(QStringLiteral("screenCaptureActionsService"), actions);
        container.registerInstance<AppScreenCaptureHelperService>(QStringLiteral("screenCaptureHelperService"), helper);
    }
    // Clears the whole shared container, including registrations made elsewhere, so two of these
    // should not be alive at once.
    ~NotificationServiceFakes() { ServiceContainer::shared().removeAll(); }

    std::shared_ptr<FakeThumbnails> thumbnails = std::make_shared<FakeThumbnails>();
    std::shared_ptr<FakeScreenCaptureStore> store = std::make_shared<FakeScreenCaptureStore>();
    std::shared_ptr<RecordingScreenCaptureActions> actions = std::make_shared<RecordingScreenCaptureActions>();
    std::shared_ptr<FakeScreenCaptureHelper> helper = std::make_shared<FakeScreenCaptureHelper>();
};

} // namespace orvel::testing

#pragma once

#include "app/gif/GIFConverterFlowService.h"
#include "app/library/OCRItemsService.h"
#include "app/library/PasteboardInputService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/ThumbnailsService.h"
#include "app/sharing/ShareService.h"
#include "app/testing/FakeDesktopIcons.h"
#include "app/testing/FakeGlobalHotKeys.h"
#include "app/testing/FakeShareStates.h"
#include "app/testing/FakeUserAccountStore.h"
#include "app/testing/OpenedURLs.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingImageEditor.h"
#include "app/testing/RecordingLog.h"
#include "app/testing/RecordingNotifications.h"
#include "app/testing/RecordingShareService.h"

#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/OtherItem.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "Platform/reactive/Subject.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <vector>

// The services around the menu-bar window that the tests watch or steer.

namespace orvel::tests {

// The library as the tests declare it: a set of files with share states and
// upload progress, and the deletions asked of it.
class FakeStore final : public ScreenCaptureStoreService {
public:
    // The getter and the publisher below share one subject, so a value read directly and the one
    // last published are the same.
    ScreenCaptureURLsGroup screenCaptureURLsGroup() const override { return group.value(); }
    Publisher<ScreenCaptureURLsGroup> screenCaptureURLsGroupPublisher() const override { return group.publisher(); }
    Publisher<ScreenCaptureItemEvent> itemDidUpdatedPublisher() const override { return itemEvents.publisher(); }
    Publisher<std::monostate> directoryWillChangePublisher() const override { return directoryWillChange.publisher(); }
    void setShareService(std::weak_ptr<ShareService>) override {}
    // There is no library folder behind this fake, so callers that ask for it take their failure
    // path.
    FileResult libraryFolderURL() const override { return FileResult::failure(FileSystemError{}); }
    void libraryFolderDidChange() override {}

    std::optional<ScreenCaptureItemModel> itemModel(const QUrl& fileURL) const override
    {
        // A file has a model only while it is in the published group and not marked as forgotten.
        // Putting a URL in `forgotten` therefore gives the state where the group still lists a
        // file whose model is already gone.
        if (!group.value().urls.contains(fileURL) || forgotten.contains(fileURL))
            return std::nullopt;
        // A file with no state set reads as unknown, and one with no progress gets nullopt, not an
        // empty text.
        return ScreenCaptureItemModel{screenCapture(fileURL), states.value(fileURL, ShareState::unknown),
                                      progress.contains(fileURL) ? std::optional(progress.value(fileURL))
                                                                 : std::nullopt};
    }
    // Only noted: the files stay in the group until the test publishes another one with
    // setFiles().
    void deleteItems(const QList<QUrl>& fileURLs) override { deleted.append(fileURLs); }
    void deleteFromCloud(const std::shared_ptr<ScreenCapture>& capture) override
    {
        deletedFromCloud.append(capture->fileURL());
    }
    void stateDidChange(const std::shared_ptr<ScreenCapture>&, ShareState) override {}
    void progressDidChange(const std::shared_ptr<ScreenCapture>&, qint64, double) override {}

    std::shared_ptr<ScreenCapture> screenCapture(const QUrl& fileURL) const override
    {
        // Takes what follows the last dot, in lower case, so "Shot.final.PNG" is a screenshot. A
        // name without a dot is compared whole, which makes "README" an OtherItem.
        const QString extension = fileURL.fileName().section(QLatin1Char('.'), -1).toLower();
        if (extension == QLatin1String("png") || extension == QLatin1String("jpg"))
            return std::make_shared<Screenshot>(fileURL);
        if (extension == QLatin1String("mp4"))
            return std::make_shared<Screencast>(fileURL);
        if (extension == QLatin1String("gif"))
            return std::make_shared<GIF>(fileURL);
        return std::make_shared<OtherItem>(fileURL);
    }
    // Nothing is copied; the file counts as being in the library at the URL it came with.
    FileResult copyIntoLibrary(const QUrl& fileURL) override { return FileResult::success(fileURL); }
    FileResult copyIntoLibraryAs(const QUrl& fileURL, const QString&) override { return FileResult::success(fileURL); }
    FileResult moveIntoLibrary(const QUrl& fileURL) override
    {
        moved.append(fileURL);
        return FileResult::success(fileURL);
    }
    FileResult writeIntoLibrary(const QByteArray&, const QString&) override { return FileResult::failure(FileSystemError{}); }
    FileResult copyImageIntoLibrary(const QUrl&) override { return FileResult::failure(FileSystemError{}); }

    // Replaces the whole group and does not add to it. Duplicate URLs collapse in the set, and
    // each call is published as new items, even when files were taken away.
    void setFiles(const QList<QUrl>& files)
    {
        group.send({QSet<QUrl>(files.cbegin(), files.cend()), ScreenCaptureUpdateType::newItems()});
    }
    // An item event as the share states send it.
    void sendUpdate(const QUrl& fileURL, ScreenCaptureItemUpdateType type)
    {
        // Stored before the event goes out, so a subscriber that asks itemModel() from its handler
        // already gets the new value. An update that is not a share state is taken to be a
        // progress text.
        if (const ShareState* state = std::get_if<ShareState>(&type))
            states.insert(fileURL, *state);
        else
            progress.insert(fileURL, std::get<ProgressText>(type).text);
        // The event carries the URLs of the group as it stands; the file itself is not required to
        // be among them.
        itemEvents.send({{screenCapture(fileURL), type}, group.value().urls});
    }

    CurrentValueSubject<ScreenCaptureURLsGroup> group;
    PassthroughSubject<ScreenCaptureItemEvent> itemEvents;
    PassthroughSubject<std::monostate> directoryWillChange;
    QHash<QUrl, ShareState> states;
    QHash<QUrl, QString> progress;
    // Files gone from the folder before the library published it.
    QSet<QUrl> forgotten;
    QList<QUrl> deleted;
    QList<QUrl> deletedFromCloud;
    QList<QUrl> moved;
};

// Keeps the recognised items in a subject, so that a test can read them or follow their changes.
// The removals do nothing and their callbacks are not called.
class FakeOCRStorage final : public OCRStorageService {
public:
    OCRItemSet items() override { return stored.value(); }
    void update(const OCRItem& item) override
    {
        stored.mutate([&](OCRItemSet& set) {
            // Inserting into a set keeps an equal element that is already there, so the old item
            // is taken out first to let the new one replace it.
            set.remove(item);
            set.insert(item);
        });
    }
    void remove(const std::function<bool(const OCRItem&)>&) override {}
    void removeFile(std::function<void()>) override {}
    void onItemsReadAgain(std::function<void()>) override {}

    CurrentValueSubject<OCRItemSet> stored;
};

// Lets a test play the part of text recognition: it hands out its subjects for others to follow,
// and the test sends the values.
class FakeOCRItems final : public OCRItemsService {
public:
    void clearCache() override {}
    QUrl cacheFileURL() const override { return {}; }
    std::shared_ptr<OCRStorageService> storage() const override { return m_storage; }
    const CurrentValueSubject<std::optional<QUrl>>& latestItemRecognized() const override { return latest; }
    const CurrentValueSubject<OCRProcessingStatus>& itemsProcessingStatus() const override { return status; }

    // Stores the recognised text of the file and says so, as recognition does.
    void recognize(const QUrl& fileURL, const QString& text)
    {
        // The text goes into the storage before the URL is announced, so whoever reacts to the
        // announcement can find it there.
        m_storage->update({fileURL.fileName(), fileURL, text});
        latest.send(fileURL);
    }

    CurrentValueSubject<std::optional<QUrl>> latest;
    CurrentValueSubject<OCRProcessingStatus> status;

private:
    // The same storage that storage() hands out, kept by its concrete type.
    std::shared_ptr<FakeOCRStorage> m_storage = std::make_shared<FakeOCRStorage>();
};

class RecordingPasteboardInput final : public PasteboardInputService {
public:
    void pasteFromPasteboard() override { ++pastes; }

    int pastes = 0;
};

// Records the conversions asked for without making a GIF. The rectangle argument is left out of
// the record, so tests cannot check it here.
class RecordingGIFConverter final : public GIFConverterFlowService {
public:
    struct Conversion {
        QUrl url;
        GIFConversionMode mode;
        int fps;
        int downscale;
    };

    void convertVideoToGIF(const QUrl& url, GIFConversionMode mode, const std::optional<QRectF>&, int fps,
                           int downscale) override
    {
        conversions.push_back({url, mode, fps, downscale});
    }

    std::vector<Conversion> conversions;
};

// Thumbnails that arrive when the test says so.
class ManualThumbnails final : public ThumbnailsService {
public:
    // One thumbnail asked for and not yet delivered, with what is needed to answer it later.
    struct Pending {
        QUrl url;
        QSizeF size;
        qreal scale = 1;
        ThumbnailRequest request;
        Completion completion;
    };

    ThumbnailRequest thumbnailForFileWithFallback(const QUrl& url, const QSizeF& size, qreal scale, Completion completion) override
    {
        ThumbnailRequest request;
        // The request is both kept here and returned to the caller. Skipping cancelled ones in
        // deliverAll() relies on the two copies sharing their cancelled state.
        pending.push_back({url, size, scale, request, std::move(completion)});
        return request;
    }
    void cancel(const ThumbnailRequest& request) override
    {
        // The entry stays in `pending` after this, so the list's size still counts it;
        // deliverAll() drops it without calling its completion.
        request.cancel();
        ++cancellations;
    }

    void deliverAll(const QImage& image)
    {
        // The list is swapped for an empty one before any completion runs. A completion that asks
        // for another thumbnail adds to the new list, which waits for the next delivery, and the
        // loop does not run over a growing vector.
        for (Pending& request : std::exchange(pending, {})) {
            if (!request.request.isCancelled())
                request.completion(Result<QImage, ThumbnailError>::success(image));
        }
    }

    std::vector<Pending> pending;
    int cancellations = 0;
};

// The application's own services, with the library, text recognition,
// sharing, the account and what reports to the user replaced by the fakes
// above.
struct MenuBarServiceFakes {
    // The user is signed in, has the desktop-wide shortcuts on and agrees to
    // what is asked.
    MenuBarServiceFakes();

    // Registers the application's services below the shell and then the
    // fakes in the process's container, replacing what was there.
    void install() const;

    // Held by their concrete types, so that tests reach the recorded calls and settings that the
    // service interfaces do not offer.
    std::shared_ptr<testing::RecordingLog> log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<testing::FakeUserAccountStore> account = std::make_shared<testing::FakeUserAccountStore>();
    std::shared_ptr<testing::RecordingAnalytics> analytics = std::make_shared<testing::RecordingAnalytics>();
    // The store has its own states and progress, separate from `shareStates` below: setting one
    // does not change the other, so a test that needs both to agree sets both.
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeOCRItems> ocr = std::make_shared<FakeOCRItems>();
    std::shared_ptr<testing::RecordingShareService> shareService = std::make_shared<testing::RecordingShareService>();
    std::shared_ptr<testing::FakeShareStates> shareStates = std::make_shared<testing::FakeShareStates>();
    std::shared_ptr<testing::RecordingNotifications> notifications = std::make_shared<testing::RecordingNotifications>();
    std::shared_ptr<RecordingPasteboardInput> pasteboardInput = std::make_shared<RecordingPasteboardInput>();
    std::shared_ptr<testing::RecordingAlerts> alerts = std::make_shared<testing::RecordingAlerts>();
    std::shared_ptr<testing::RecordingImageEditor> imageEditor = std::make_shared<testing::RecordingImageEditor>();
    std::shared_ptr<RecordingGIFConverter> gifConverter = std::make_shared<RecordingGIFConverter>();
    std::shared_ptr<testing::FakeGlobalHotKeys> hotKeys = std::make_shared<testing::FakeGlobalHotKeys>();
    std::shared_ptr<testing::FakeDesktopIcons> desktopIcons = std::make_shared<testing::FakeDesktopIcons>();
    // No thumbnail arrives by itself with this one; code waiting for an image goes on waiting
    // until the test calls deliverAll().
    std::shared_ptr<ManualThumbnails> thumbnails = std::make_shared<ManualThumbnails>();
};

} // namespace orvel::tests

/*
 * Stands in for the services around the menu-bar window, so that a test can set their state, send
 * their events and read back what was asked of them. The fakes answer from public fields that the
 * test writes, and the recorders note calls without acting on them. Changes travel through
 * subjects: setFiles() and sendUpdate() reach the store's subscribers, recognize() those of the
 * recognised texts. MenuBarServiceFakes holds the shared instances, and its install() has to run
 * before the code under test resolves its services, or that code would hold other ones.
 */
#pragma once

#include "app/core/AnalyticsService.h"
#include "app/core/launch/hotkeys/GlobalHotKeysService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/DesktopHideIconsService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/editor/ImageEditorService.h"
#include "app/gif/GIFConverterFlowService.h"
#include "app/library/OCRItemsService.h"
#include "app/library/PasteboardInputService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/ThumbnailsService.h"
#include "app/sharing/ShareService.h"
#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/OtherItem.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/reactive/Subject.h"

#include <QDesktopServices>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <vector>

// The services around the menu-bar window that the tests watch or steer.

namespace orvel::tests {

// Overriding some overloads of a name hides the base class's others, so the using declarations
// bring them back and calls with other argument lists still compile.
class RecordingLog final : public LogService {
public:
    using LogService::debug;
    using LogService::error;
    using LogService::info;

    // Only the description is kept; the context and the flags are dropped.
    void error(const ErrorValue& value, const QVariantMap&, bool, bool) override { lines.append(value.description); }
    void error(const QString& message) override { lines.append(message); }
    void info(const QString& message, bool, const QVariantMap&) override { lines.append(message); }
    void debug(const QString& message, bool) override { lines.append(message); }

    // All levels share this list in the order of the calls, and the level itself is not kept.
    QStringList lines;
};

class FakeUserAccountStore final : public UserAccountStoreService {
public:
    bool isLoggedIn() const override { return signedIn; }
    // The user depends on the address alone, not on signedIn. Signed in without an address is
    // therefore a possible state, the one where the profile is still awaited, and logout() leaves
    // the address in place.
    std::optional<User> currentUser() const override { return email ? std::optional(User{*email}) : std::nullopt; }
    bool finishedTutorial() const override { return tutorialFinished; }
    void setFinishedTutorial(bool finished) override { tutorialFinished = finished; }
    std::optional<QString> authToken() const override { return std::nullopt; }
    // The argument is ignored, and authToken() stays empty after a login.
    void login(const QString&) override { signedIn = true; }
    void logout() override { signedIn = false; }

    bool signedIn = true;
    std::optional<QString> email;
    bool tutorialFinished = true;
};

struct TrackedEvent {
    ActionType event;
    AnalyticsProperties properties;

    // An absent property gives an empty string, the same as a present but empty one. A property
    // that holds another type than QString makes std::get throw, so ask only for text properties
    // here.
    QString text(ActionProperty property) const
    {
        const auto found = properties.find(property);
        return found == properties.end() ? QString() : std::get<QString>(found->second);
    }
};

class RecordingAnalytics final : public AnalyticsService {
public:
    void track(ActionType event, const AnalyticsProperties& properties) override { events.push_back({event, properties}); }
    void registerSuperProperties() override {}
    void identify(const QString&) override {}

    // In the order of tracking, so back() is the latest; it needs at least one event.
    std::vector<TrackedEvent> events;
};

// The library as the tests declare it: a set of files with share states and
// upload progress, and the deletions asked of it.
class FakeStore final : public ScreenCaptureStoreService {
public:
    ScreenCaptureURLsGroup screenCaptureURLsGroup() const override { return group.value(); }
    Publisher<ScreenCaptureURLsGroup> screenCaptureURLsGroupPublisher() const override { return group.publisher(); }
    Publisher<ScreenCaptureItemEvent> itemDidUpdatedPublisher() const override { return itemEvents.publisher(); }
    Publisher<std::monostate> directoryWillChangePublisher() const override { return directoryWillChange.publisher(); }
    void setShareService(std::weak_ptr<ShareService>) override {}
    // There is no folder behind this library, so asking for it fails.
    FileResult libraryFolderURL() const override { return FileResult::failure(FileSystemError{}); }
    void libraryFolderDidChange() override {}

    std::optional<ScreenCaptureItemModel> itemModel(const QUrl& fileURL) const override
    {
        // A file has a model only if it is in the published set and not in forgotten. Listing a
        // file in both gives the case where the window still shows a capture that the library no
        // longer knows.
        if (!group.value().urls.contains(fileURL) || forgotten.contains(fileURL))
            return std::nullopt;
        // A file without an entry in states reads as unknown. One without an entry in progress has
        // no progress at all, which differs from an empty text.
        return ScreenCaptureItemModel{screenCapture(fileURL), states.value(fileURL, ShareState::unknown),
                                      progress.contains(fileURL) ? std::optional(progress.value(fileURL))
                                                                 : std::nullopt};
    }
    // Only noted: the files stay in the published set until the test calls setFiles() without
    // them.
    void deleteItems(const QList<QUrl>& fileURLs) override { deleted.append(fileURLs); }
    void deleteFromCloud(const std::shared_ptr<ScreenCapture>& capture) override
    {
        deletedFromCloud.append(capture->fileURL());
    }
    // Reports from other services change nothing here; a test changes state and progress through
    // sendUpdate().
    void stateDidChange(const std::shared_ptr<ScreenCapture>&, ShareState) override {}
    void progressDidChange(const std::shared_ptr<ScreenCapture>&, qint64, double) override {}

    std::shared_ptr<ScreenCapture> screenCapture(const QUrl& fileURL) const override
    {
        // The type follows from the text after the last dot, in lower case: "Shot.PNG" gives "png"
        // and a Screenshot, "a.b.gif" gives "gif" and a GIF. A name without a dot yields the whole
        // name, so "notes" becomes an OtherItem.
        const QString extension = fileURL.fileName().section(QLatin1Char('.'), -1).toLower();
        if (extension == QLatin1String("png") || extension == QLatin1String("jpg"))
            return std::make_shared<Screenshot>(fileURL);
        if (extension == QLatin1String("mp4"))
            return std::make_shared<Screencast>(fileURL);
        if (extension == QLatin1String("gif"))
            return std::make_shared<GIF>(fileURL);
        return std::make_shared<OtherItem>(fileURL);
    }
    // Copying and moving both succeed with the URL they were given and touch no file; only moves
    // are recorded.
    FileResult copyIntoLibrary(const QUrl& fileURL) override { return FileResult::success(fileURL); }
    FileResult moveIntoLibrary(const QUrl& fileURL) override
    {
        moved.append(fileURL);
        return FileResult::success(fileURL);
    }
    // Writing data fails and copying an image yields nothing, so callers take their failure path.
    FileResult writeIntoLibrary(const QByteArray&, const QString&) override { return FileResult::failure(FileSystemError{}); }
    std::optional<QUrl> copyImageIntoLibrary(const QUrl&) override { return std::nullopt; }

    void setFiles(const QList<QUrl>& files)
    {
        // The list becomes a set, so its order and any duplicates are lost. The update is
        // published as new items even when the list is shorter than the one before.
        group.send({QSet<QUrl>(files.cbegin(), files.cend()), ScreenCaptureUpdateType::newItems()});
    }
    // An item event as the share states send it.
    void sendUpdate(const QUrl& fileURL, ScreenCaptureItemUpdateType type)
    {
        // The new value is stored before the event goes out, so a subscriber that asks itemModel()
        // while handling the event already finds it. A state leaves an earlier progress text in
        // place, and the other way round. With .mp4 at "40%", for example, sending a state changes
        // states alone and the model still carries "40%".
        if (const ShareState* state = std::get_if<ShareState>(&type))
            states.insert(fileURL, *state);
        else
            progress.insert(fileURL, std::get<ProgressText>(type).text);
        // The event carries the changed item together with all URLs of the group as they are now.
        itemEvents.send({{screenCapture(fileURL), type}, group.value().urls});
    }

    CurrentValueSubject<ScreenCaptureURLsGroup> group;
    PassthroughSubject<ScreenCaptureItemEvent> itemEvents;
    PassthroughSubject<std::monostate> directoryWillChange;
    QHash<QUrl, ShareState> states;
    QHash<QUrl, QString> progress;
    // Files gone from the folder before the library published it.
    QSet<QUrl> forgotten;
    // Deletions from the library and from the cloud are kept apart, so a test can tell which of
    // the two was asked for.
    QList<QUrl> deleted;
    QList<QUrl> deletedFromCloud;
    QList<QUrl> moved;
};

class FakeOCRStorage final : public OCRStorageService {
public:
    // Hands out the subject itself by reference, so it is valid only as long as this storage
    // lives.
    const CurrentValueSubject<OCRItemSet>& allItems() const override { return items; }
    Publisher<OCRItemSet> loadItemsFuture() override { return items.publisher(); }
    void loadItems() override {}
    void restore(const OCRItemSet& loaded) override { items.send(loaded); }
    void update(const OCRItem& item) override
    {
        // Inserting into a set leaves an equal element as it is. Removing first makes the new item
        // take its place even where equality does not look at the text.
        items.mutate([&](OCRItemSet& set) {
            set.remove(item);
            set.insert(item);
        });
    }
    void remove(const std::function<bool(const OCRItem&)>&) override {}

    CurrentValueSubject<OCRItemSet> items;
};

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
        // The text is stored before the URL is sent, so a subscriber to the latest item finds its
        // text in the storage. The file name is the item's first field, so files of the same name
        // in different folders share it.
        m_storage->update({fileURL.fileName(), fileURL, text});
        latest.send(fileURL);
    }

    CurrentValueSubject<std::optional<QUrl>> latest;
    CurrentValueSubject<OCRProcessingStatus> status;

private:
    // Private, so tests reach it through storage() or recognize().
    std::shared_ptr<FakeOCRStorage> m_storage = std::make_shared<FakeOCRStorage>();
};

// Only share(), cancelUpload() and checkRemoteItem() leave a trace; uploads and deletions asked of
// this service leave none. Nothing here reports a state or progress either, so a test that needs
// the upload to go on sends it with FakeStore::sendUpdate().
class RecordingShareService final : public ShareService {
public:
    void setShareStatesService(std::weak_ptr<ShareStatesService>) override {}
    void uploadScreenshot(const Screenshot&, const std::optional<QString>&, const std::optional<NotificationType>&) override {}
    void share(const std::shared_ptr<ScreenCapture>& capture) override { shared.append(capture->fileURL()); }
    void uploadScreencast(const Screencast&) override {}
    void deleteCapture(const std::shared_ptr<ScreenCapture>&) override {}
    void cancelUpload(const QUrl& fileURL) override { cancelled.append(fileURL); }
    void checkRemoteItem(const std::shared_ptr<ScreenCapture>& capture) override { checked.append(capture->fileURL()); }

    QList<QUrl> shared;
    QList<QUrl> cancelled;
    QList<QUrl> checked;
};

// Only hasRecord() can be steered, through recorded. State and progress have fixed answers here;
// the ones a test sets are in FakeStore.
class FakeShareStates final : public ShareStatesService {
public:
    void setDelegate(std::weak_ptr<ScreenCaptureStoreService>) override {}
    ShareState state(const ScreenCapture&) const override { return ShareState::unknown; }
    bool hasRecord(const ScreenCapture& capture) const override { return recorded.contains(capture.fileURL()); }
    std::optional<ProgressModel> progress(const ScreenCapture&) const override { return std::nullopt; }
    void setState(ShareState, const std::shared_ptr<ScreenCapture>&) override {}

    QSet<QUrl> recorded;
};

class RecordingNotifications final : public UserNotificationsService {
public:
    void showNotification(const NotificationType& type, std::shared_ptr<ScreenCapture> capture) override
    {
        // A notification may come without a capture, and is then stored with an empty URL.
        shown.append({type, capture ? capture->fileURL() : QUrl()});
    }

    QList<std::pair<NotificationType, QUrl>> shown;
};

class RecordingPasteboardInput final : public PasteboardInputService {
public:
    void pasteFromPasteboard() override { ++pastes; }

    int pastes = 0;
};

class RecordingAlerts final : public AlertsPresenterService {
public:
    void showError(const ErrorValue& error) override { errors.append(error.description); }
    void showError(const QString& message) override { errors.append(message); }
    // Answers at once with the first button, so no dialog holds up the test. The alert leaves no
    // entry: errors lists only what went through showError().
    AlertResponse showAlert(const QString&, const std::optional<QString>&, const QString&, const QString&) override
    {
        return AlertResponse::firstButton;
    }

    QStringList errors;
};

class RecordingImageEditor final : public ImageEditorService {
public:
    // Holds what the tests can compare; the rectangle and the options of the call are dropped. The
    // screen is a plain pointer and not owned.
    struct Opened {
        QUrl url;
        QScreen* screen;
        ImageEditorMode mode;
    };

    void openEditor(const QUrl& url, const std::optional<QRect>&, QScreen* screen, ImageEditorMode mode,
                    const ImageEditorOptions&) override
    {
        opened.push_back({url, screen, mode});
    }
    void resignEditorWindows() override {}
    bool enableBecomeKeyEvents() const override { return true; }
    void setEnableBecomeKeyEvents(bool) override {}

    std::vector<Opened> opened;
};

class RecordingGIFConverter final : public GIFConverterFlowService {
public:
    struct Conversion {
        QUrl url;
        int fps;
        int downscale;
    };

    // The conversion mode is not recorded, and no GIF is produced.
    void convertVideoToGIF(const QUrl& url, GIFConversionMode, int fps, int downscale) override
    {
        conversions.push_back({url, fps, downscale});
    }

    std::vector<Conversion> conversions;
};

class FakeGlobalHotKeys final : public GlobalHotKeysService {
public:
    void registerHotKeys() override { enabled = true; }
    void unregisterHotKeys() override { enabled = false; }
    bool hotKeysEnabled() const override { return enabled; }
    // The action is discarded, so a test cannot fire a hot key through this fake; it can only see
    // whether the keys are on.
    void setTapEvent(TapEvent, Action) override {}

    // On from the start, so a test that finds it false knows that unregisterHotKeys() was called.
    bool enabled = true;
};

class FakeDesktopIcons final : public DesktopHideIconsService {
public:
    void hideIcons() override { hidden = true; }
    void showIcons() override { hidden = false; }
    bool iconsHidden() const override { return hidden; }

    bool hidden = false;
};

// Thumbnails that arrive when the test says so.
class ManualThumbnails final : public ThumbnailsService {
public:
    // One request still to be answered, with the completion that takes its image.
    struct Pending {
        QUrl url;
        QSizeF size;
        ThumbnailRequest request;
        Completion completion;
    };

    ThumbnailRequest thumbnailForFileWithFallback(const QUrl& url, const QSizeF& size, qreal, Completion completion) override
    {
        // The caller and the pending list hold copies of one request. deliverAll() relies on a
        // cancellation through the caller's copy being visible in the stored one. The completion
        // is not called here, so a test can look at the state before the image arrives.
        ThumbnailRequest request;
        pending.push_back({url, size, request, std::move(completion)});
        return request;
    }
    void cancel(const ThumbnailRequest& request) override
    {
        // The cancelled request stays in pending until deliverAll() skips it. The counter counts
        // calls, so cancelling one request twice adds two.
        request.cancel();
        ++cancellations;
    }

    void deliverAll(const QImage& image)
    {
        // The list is emptied before the completions run, because a completion may ask for another
        // thumbnail, and adding to a vector while it is iterated would invalidate the loop. Such a
        // new request waits for the next deliverAll().
        for (Pending& request : std::exchange(pending, {})) {
            // Looked at just before its completion, so a request cancelled by an earlier
            // completion is skipped too. Of three pending requests with one cancelled, two receive
            // the image and none stays pending.
            if (!request.request.isCancelled())
                request.completion(Result<QImage, ThumbnailError>::success(image));
        }
    }

    std::vector<Pending> pending;
    int cancellations = 0;
};

// Collects what the application opens with the desktop's handlers.
class OpenedURLs final : public QObject {
    Q_OBJECT

public:
    OpenedURLs()
    {
        // Qt calls the handler by the slot's name, so open() has to remain a slot taking a QUrl.
        // URLs of schemes not listed here still go to the desktop.
        for (const char* scheme : {"file", "https", "http"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~OpenedURLs() override
    {
        // The handlers are registered for the whole process and refer to this object, so they must
        // go before it does. The schemes have to match those in the constructor. Keep one instance
        // at a time: destroying one removes the handlers of these schemes, whoever set them last.
        for (const char* scheme : {"file", "https", "http"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// The application's own services, with the library, text recognition,
// sharing, the account and what reports to the user replaced by the fakes
// above.
struct MenuBarServiceFakes {
    // Registers the application's services and then the fakes in the
    // process's container, replacing what was there.
    void install() const;

    // Shared pointers let the container and the test hold the same objects, so a field set here is
    // what the services answer with. Copying this struct copies the pointers, not the fakes.
    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    std::shared_ptr<FakeUserAccountStore> account = std::make_shared<FakeUserAccountStore>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeOCRItems> ocr = std::make_shared<FakeOCRItems>();
    std::shared_ptr<RecordingShareService> shareService = std::make_shared<RecordingShareService>();
    std::shared_ptr<FakeShareStates> shareStates = std::make_shared<FakeShareStates>();
    std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
    std::shared_ptr<RecordingPasteboardInput> pasteboardInput = std::make_shared<RecordingPasteboardInput>();
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<RecordingImageEditor> imageEditor = std::make_shared<RecordingImageEditor>();
    std::shared_ptr<RecordingGIFConverter> gifConverter = std::make_shared<RecordingGIFConverter>();
    std::shared_ptr<FakeGlobalHotKeys> hotKeys = std::make_shared<FakeGlobalHotKeys>();
    std::shared_ptr<FakeDesktopIcons> desktopIcons = std::make_shared<FakeDesktopIcons>();
    std::shared_ptr<ManualThumbnails> thumbnails = std::make_shared<ManualThumbnails>();
};

} // namespace orvel::tests

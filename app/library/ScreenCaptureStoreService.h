#pragma once

#include "app/sharing/ShareStatesDelegate.h"

#include "OrvelShared/foundation/captures/ScreenCapture.h"
#include "OrvelShared/foundation/files/FileSystemError.h"
#include "Platform/core/Result.h"
#include "Platform/reactive/Publisher.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace orvel {

class ShareService;

// What produced a picture of the library.
struct ScreenCaptureUpdateType {
    enum class Kind {
        // The folder watcher reported entries that came and went.
        itemsAddedRemoved,
        // A full listing at start, after a lost change report, or the initial value.
        newItems,
        // A full listing after the library folder setting changed.
        directoryChanged,
    };

    Kind kind = Kind::newItems;
    // With itemsAddedRemoved only: the entries as the watcher reported them.
    QSet<QUrl> added;
    QSet<QUrl> removed;

    static ScreenCaptureUpdateType itemsAddedRemoved(QSet<QUrl> added, QSet<QUrl> removed)
    {
        return {Kind::itemsAddedRemoved, std::move(added), std::move(removed)};
    }
    static ScreenCaptureUpdateType newItems() { return {Kind::newItems, {}, {}}; }
    static ScreenCaptureUpdateType directoryChanged() { return {Kind::directoryChanged, {}, {}}; }

    bool operator==(const ScreenCaptureUpdateType&) const = default;
};

// One published picture of the library folder.
struct ScreenCaptureURLsGroup {
    // The folder's visible entries, files and subfolders alike.
    QSet<QUrl> urls;
    ScreenCaptureUpdateType latestUpdate;

    bool operator==(const ScreenCaptureURLsGroup&) const = default;
};

// The upload progress of a capture in words: "↑ 2.5MB of 10.0MB".
struct ProgressText {
    QString text;

    bool operator==(const ProgressText&) const = default;
};

// What changed about one capture without changing the library's entries.
using ScreenCaptureItemUpdateType = std::variant<ShareState, ProgressText>;

struct ScreenCaptureItemUpdate {
    std::shared_ptr<ScreenCapture> screenCapture;
    ScreenCaptureItemUpdateType updateType;
};

// An item event with the library's entries at the time it was sent.
using ScreenCaptureItemEvent = std::pair<ScreenCaptureItemUpdate, QSet<QUrl>>;

// What a list cell shows for one library file.
struct ScreenCaptureItemModel {
    std::shared_ptr<ScreenCapture> screenCapture;
    ShareState state = ShareState::unknown;
    // While the capture uploads and its progress is known.
    std::optional<QString> progressText;
};

// The library of captures: the one picture of the library folder, kept up to
// date by watching the folder, and the only road by which files enter it.
// Pictures and item events are published on the main thread. It is also the
// delegate of the share states, which tell it about uploads.
class ScreenCaptureStoreService : public ShareStatesDelegate {
public:
    using FileResult = Result<QUrl, FileSystemError>;

    virtual ~ScreenCaptureStoreService() = default;

    // The current picture, then every new one, on the main thread.
    virtual ScreenCaptureURLsGroup screenCaptureURLsGroup() const = 0;
    virtual Publisher<ScreenCaptureURLsGroup> screenCaptureURLsGroupPublisher() const = 0;
    // Share states and upload progress of captures, on the main thread.
    virtual Publisher<ScreenCaptureItemEvent> itemDidUpdatedPublisher() const = 0;
    // Once before the library is listed anew because its folder setting
    // changed, on the main thread.
    virtual Publisher<std::monostate> directoryWillChangePublisher() const = 0;

    // The share service that deletes uploaded copies; held weakly.
    virtual void setShareService(std::weak_ptr<ShareService> shareService) = 0;

    // The library folder, created when missing.
    virtual FileResult libraryFolderURL() const = 0;
    // The library folder setting changed: watch and list the new folder.
    virtual void libraryFolderDidChange() = 0;

    // The cell model of a library entry; nothing for a URL the library doesn't hold.
    virtual std::optional<ScreenCaptureItemModel> itemModel(const QUrl& fileURL) const = 0;
    // Moves each file to the Trash, or removes it when the "trashMenuBarItems"
    // setting is off. Returns at once; a file that can't be deleted is skipped.
    // The folder watcher reports the removals.
    virtual void deleteItems(const QList<QUrl>& fileURLs) = 0;
    // Deletes the uploaded copy of the capture, when a share service is set.
    virtual void deleteFromCloud(const std::shared_ptr<ScreenCapture>& screenCapture) = 0;

    // The model of the capture file, chosen by its extension compared exactly:
    // "png" a screenshot, "mp4" a screencast, "gif" a GIF, anything else
    // (also "PNG" and "jpg") an other item. Never fails and does not touch the file.
    virtual std::shared_ptr<ScreenCapture> screenCapture(const QUrl& fileURL) const = 0;

    // The writes below run on the caller's thread. Each brings the file in
    // under the free numbered form of its name, never replacing anything,
    // stamped with the moment of arrival; the folder watcher then announces it.
    // The error says what failed.
    virtual FileResult copyIntoLibrary(const QUrl& fileURL) = 0;
    // The copy under another name than the file's.
    virtual FileResult copyIntoLibraryAs(const QUrl& fileURL, const QString& fileName) = 0;
    virtual FileResult moveIntoLibrary(const QUrl& fileURL) = 0;
    // The data as a new file of that name.
    virtual FileResult writeIntoLibrary(const QByteArray& data, const QString& fileName) = 0;
    // An edited image as a new "Screen Shot <date>" file: ".jpeg" for a
    // source named *.jpeg or *.JPEG, ".png" for any other, its content encoded
    // to match. The error says why it can't be brought in.
    virtual FileResult copyImageIntoLibrary(const QUrl& imageURL) = 0;
};

} // namespace orvel

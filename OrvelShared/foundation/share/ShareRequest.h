#pragma once

#include "OrvelShared/foundation/share/ShareExtensionError.h"
#include "OrvelShared/foundation/share/ShareItemProvider.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

// One input item of a share request and the things it carries.
struct ShareInputItem {
    QList<ShareItemProvider> attachments;
};

// A shared file that did not reach the library, and why.
struct SharedFileNotTaken {
    QString file;
    QString reason;

    bool operator==(const SharedFileNotTaken&) const = default;
};

// A request to share items with the application, and how it ended. It ends
// once: completed, or cancelled with a failure; later calls change nothing.
// Safe to end from any thread.
class ShareRequest {
public:
    struct Outcome {
        // Absent when the request completed.
        std::optional<ShareFailure> failure;
        // Each file of the request that did not reach the library, in the
        // request's order.
        QList<SharedFileNotTaken> notTaken;
    };

    explicit ShareRequest(QList<ShareInputItem> inputItems) : m_inputItems(std::move(inputItems)) {}

    // A request with one input item carrying one file reference (a path or a
    // file URL) per entry.
    static std::shared_ptr<ShareRequest> withFileReferences(const QStringList& references);

    const QList<ShareInputItem>& inputItems() const { return m_inputItems; }

    void completeRequest();
    void cancelRequest(const ShareFailure& failure, QList<SharedFileNotTaken> notTaken = {});

    std::optional<Outcome> outcome() const;
    // Called on the main thread when the request ends (at once when it has).
    void setFinishedHandler(std::function<void(const Outcome&)> handler);

private:
    void finish(Outcome outcome);

    const QList<ShareInputItem> m_inputItems;
    mutable std::mutex m_mutex;
    std::optional<Outcome> m_outcome;
    std::function<void(const Outcome&)> m_finishedHandler;
};

} // namespace orvel

#pragma once

#include <QList>
#include <QUrl>

#include <optional>

namespace orvel {

// The folder that the application shares with the share intake (the exchange
// folder), and the files waiting in it.
class FileStorageService {
public:
    virtual ~FileStorageService() = default;

    // The group's shared container; absent for a group this system does not know.
    virtual std::optional<QUrl> sharedStorage() const = 0;
    // The exchange folder inside the container.
    virtual std::optional<QUrl> sharedStorageLibrary() const = 0;
    // The visible files in the exchange folder, newest modification first.
    // Without a container the list is empty; an unreadable exchange folder
    // gives an empty list and a printed line.
    virtual QList<QUrl> sharedStorageFilesURLs() const = 0;
};

} // namespace orvel

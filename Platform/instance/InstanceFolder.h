#pragma once

#include <QString>

namespace orvel {

// Where the single-instance channel lives, and whether a folder may hold it.
class InstanceFolder {
public:
    enum class State {
        // Not there, or not a folder.
        missing,
        // Someone else owns it or others may enter it.
        unsafe,
        // The user's own, closed to everyone else.
        usable,
    };

    static State stateOf(const QString& folder);

    // The user's runtime folder when it is usable. Without one (not set, or
    // not private) the channel moves to a private folder made under
    // `fallbackParent` (the user's cache folder), so a later start still finds
    // the running instance instead of starting a second one.
    static QString choose(const QString& runtimeFolder, const QString& fallbackParent);
    static QString choose();

    // The private folder under the user's cache folder, made when missing:
    // every start of the user finds it, with a runtime folder or without, so
    // the lock that marks the running instance lives there.
    static QString userFolder(const QString& cacheFolder);
    static QString userFolder();
};

} // namespace orvel

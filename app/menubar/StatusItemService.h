#pragma once

#include <QString>

#include <optional>

class QSystemTrayIcon;

namespace orvel {

// The text shown on the application's status item (its tray icon): the
// upload progress, or the recording time, which suppresses the progress
// while it shows. Main thread.
class StatusItemService {
public:
    virtual ~StatusItemService() = default;

    // Takes the status item over; its icon at this moment is the idle picture.
    virtual void setup(QSystemTrayIcon* statusItem) = 0;
    virtual QSystemTrayIcon* statusItem() const = 0;

    // While true, progress texts are not shown; turning it on clears a shown one.
    virtual bool ignoreProgressUpdates() const = 0;
    virtual void setIgnoreProgressUpdates(bool ignore) = 0;

    // Shows the text (none: nothing) on a later turn of the main queue, so
    // that it lands after a reset made in the same turn.
    virtual void setTitle(const std::optional<QString>& title) = 0;
    // As setTitle(), for the time of a paused recording: the item shows that
    // it is paused.
    virtual void setPausedTitle(const QString& time) = 0;
};

} // namespace orvel

#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/sharing/ScreencastAction.h"

#include "Platform/defaults/UserDefaults.h"

#include <QJsonValue>
#include <QList>

#include <optional>

namespace orvel {

// The five yes/no choices of what follows a recording, as stored: out of the
// box a recording is uploaded and its cloud link copied.
struct ScreencastActions {
    bool copyVideoToClipboard = false;
    bool copyVideoLinkToClipboard = true;
    bool uploadToCloud = true;
    bool openOrvelEditor = false;
    bool openQuickTime = false;

    bool& flag(ScreencastAction action);
    bool flag(ScreencastAction action) const;

    // A JSON object with the five fields as Boolean members.
    QJsonValue toJson() const;
    // Needs all five members as Booleans; other members are ignored.
    static std::optional<ScreencastActions> fromJson(const QJsonValue& json);

    bool operator==(const ScreencastActions&) const = default;
};

class ScreencastActionsManager;

// Told of each change made through the manager. Main thread.
class ScreencastActionsManagerDelegate {
public:
    virtual ~ScreencastActionsManagerDelegate() = default;
    virtual void screencastActionsManagerDidChange(ScreencastActionsManager& manager, ScreencastAction action) = 0;
};

// Reads and changes the after-recording choices kept under one user-defaults
// key. A stored value that is missing or unreadable counts as the defaults,
// as a whole. Short-lived: each window and each finished recording makes its
// own. Main thread.
class ScreencastActionsManager {
public:
    static inline const QString defaultsKey = QStringLiteral("afterScreencastActions");

    explicit ScreencastActionsManager(QString key = defaultsKey, UserDefaults& defaults = UserDefaults::standard());

    const ScreencastActions& currentActions() const { return m_currentActions; }

    ScreencastActions loadActions() const;
    bool saveActions(const ScreencastActions& actions);
    // Read afresh from the user defaults.
    bool isActionEnabled(ScreencastAction action) const;
    // Stores all five choices of this manager with the one changed, and tells
    // the delegate, also when the value was already stored.
    void setAction(ScreencastAction action, bool enabled);
    // The given actions that are enabled, in the given order.
    QList<ScreencastAction> enabledActions(const QList<ScreencastAction>& actions) const;

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

private:
    QString m_key;
    UserDefaults& m_defaults;
    ScreencastActions m_currentActions;
    WeakDelegate<ScreencastActionsManagerDelegate> m_delegate;
};

} // namespace orvel

/*
 * Keeps the after-recording choices as one JSON object in the user defaults. One switch ties each
 * action to its stored member and another to its field, and both directions of conversion walk the
 * same list of actions. Queries read the store afresh, while a change goes into the copy loaded at
 * construction, which is written back whole before the delegate is told.
 */
#include "app/sharing/ScreencastActionsManager.h"

#include "app/core/settings/ObjectSaveable.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/dispatch/MainQueue.h"

#include <QJsonObject>

namespace orvel {

namespace {

// The stored member of each action's choice.
QString memberName(ScreencastAction action)
{
    switch (action) {
    case ScreencastAction::copyVideoToClipboard:
        return QStringLiteral("copyVideoToClipboard");
    case ScreencastAction::uploadToCloud:
        return QStringLiteral("uploadToCloud");
    case ScreencastAction::copyCloudLinkToClipboard:
        // Differs from the action's raw text, as does the external editor's member. Renaming
        // either would make choices already stored fail to load.
        return QStringLiteral("copyVideoLinkToClipboard");
    case ScreencastAction::openOrvelEditor:
        return QStringLiteral("openOrvelEditor");
    case ScreencastAction::openExternalEditor:
        return QStringLiteral("openQuickTime");
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace

// Gives the field itself, so that fromJson and setAction can assign through it.
bool& ScreencastActions::flag(ScreencastAction action)
{
    switch (action) {
    case ScreencastAction::copyVideoToClipboard:
        return copyVideoToClipboard;
    case ScreencastAction::uploadToCloud:
        return uploadToCloud;
    case ScreencastAction::copyCloudLinkToClipboard:
        return copyVideoLinkToClipboard;
    case ScreencastAction::openOrvelEditor:
        return openOrvelEditor;
    case ScreencastAction::openExternalEditor:
        return openQuickTime;
    }
    Q_UNREACHABLE();
    return openQuickTime;
}

bool ScreencastActions::flag(ScreencastAction action) const
{
    // The cast only reuses the switch above: the value is read and returned as a copy, so a const
    // object is not written to.
    return const_cast<ScreencastActions&>(*this).flag(action);
}

QJsonValue ScreencastActions::toJson() const
{
    QJsonObject object;
    for (ScreencastAction action : allScreencastActions)
        object.insert(memberName(action), flag(action));
    return object;
}

std::optional<ScreencastActions> ScreencastActions::fromJson(const QJsonValue& json)
{
    // A value that is no object becomes an empty one and fails at the first member.
    const QJsonObject object = json.toObject();
    ScreencastActions actions;
    for (ScreencastAction action : allScreencastActions) {
        const QJsonValue member = object.value(memberName(action));
        // One bad member rejects the whole: {"uploadToCloud": false} alone gives nothing, and
        // loadActions then returns the defaults, with the upload on.
        if (!member.isBool())
            return std::nullopt;
        actions.flag(action) = member.toBool();
    }
    return actions;
}

// loadActions reads the key and the defaults, so both must stay declared before m_currentActions.
ScreencastActionsManager::ScreencastActionsManager(QString key, UserDefaults& defaults)
    : m_key(std::move(key)), m_defaults(defaults), m_currentActions(loadActions())
{
}

ScreencastActions ScreencastActionsManager::loadActions() const
{
    const auto stored = ObjectSaveable::getObject<ScreencastActions>(m_defaults, m_key);
    return stored ? stored.value() : ScreencastActions{};
}

bool ScreencastActionsManager::saveActions(const ScreencastActions& actions)
{
    const auto saved = ObjectSaveable::setObject(m_defaults, actions, m_key);
    if (!saved)
        printLine(localizedDescription(saved.error()));
    return bool(saved);
}

bool ScreencastActionsManager::isActionEnabled(ScreencastAction action) const
{
    return loadActions().flag(action);
}

void ScreencastActionsManager::setAction(ScreencastAction action, bool enabled)
{
    assertMainThread("ScreencastActionsManager::setAction");
    // The base is this manager's own copy, not what is stored now.
    m_currentActions.flag(action) = enabled;
    saveActions(m_currentActions);
    if (ScreencastActionsManagerDelegate* delegate = m_delegate.get())
        delegate->screencastActionsManagerDidChange(*this, action);
}

QList<ScreencastAction> ScreencastActionsManager::enabledActions(const QList<ScreencastAction>& actions) const
{
    // One load serves the whole list, so the answers all come from the same stored state.
    const ScreencastActions stored = loadActions();
    QList<ScreencastAction> enabled;
    for (ScreencastAction action : actions) {
        if (stored.flag(action))
            enabled.append(action);
    }
    return enabled;
}

} // namespace orvel

/*
 * Builds share entries: the title is settled first, from the caller's text or the type's own, and
 * the action is then made around it with the application's icon and the handler.
 */
#include "app/sharing/LocalSharingServicesFactory.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QIcon>

namespace orvel {

QString LocalSharingServicesFactory::localizedTitle(OrvelSharingServiceType type)
{
    switch (type) {
    case OrvelSharingServiceType::copyLink:
        return Strings::text(QStringLiteral("sharing_service_copyLink"));
    case OrvelSharingServiceType::copyToClipboard:
        return Strings::text(QStringLiteral("sharing_service_copyClipboard"));
    case OrvelSharingServiceType::copyText:
        return Strings::text(QStringLiteral("sharing_service_copyText"));
    }
    return {};
}

OrvelSharingService* LocalSharingServicesFactory::makeService(OrvelSharingServiceType type, bool showsShortcut,
                                                              const std::optional<QString>& title,
                                                              std::function<void()> handler) const
{
    QString shown = title.value_or(localizedTitle(type));
    // A given title is left without a shortcut even when one is asked for, and so is copyLink. The
    // other two types each have their own key.
    if (!title && showsShortcut && type != OrvelSharingServiceType::copyLink)
        shown = m_hotkeysSettings->shortcutDisplayString(
            type == OrvelSharingServiceType::copyToClipboard ? ShortcutKey::copyToPasteboard : ShortcutKey::copyText, shown);
    // Made without a parent, so the caller has to see to its deletion.
    return new OrvelSharingService(shown, QIcon::fromTheme(QStringLiteral("orvel")), std::move(handler));
}

} // namespace orvel

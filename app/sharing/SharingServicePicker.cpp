/*
 * Builds a menu in three runs: entries from the delegate, entries added later by the owner, and
 * fixed desktop entries. The separator between the last two is the anchor for later insertions, so
 * build must have run before addService; the constructor sees to that, after setting the delegate.
 * Application entries are told from desktop ones by their type, desktop ones from each other by
 * the number in their data.
 */
#include "app/sharing/SharingServicePicker.h"

#include "OrvelShared/foundation/strings/Strings.h"

namespace orvel {

void SharingServicePicker::build()
{
    setObjectName(QStringLiteral("sharingServicePicker"));
    if (SharingServiceHandlerDelegate* delegate = m_delegate.get()) {
        for (OrvelSharingService* service : delegate->sharingServices(m_fileURLs)) {
            // addAction does not take ownership of an existing action; as a child, the entry is
            // deleted with the menu.
            service->setParent(this);
            addAction(service);
        }
    }
    m_desktopSeparator = addSeparator();
    addDesktopService(DesktopSharingService::email, "sharingpicker_email");
    addDesktopService(DesktopSharingService::open, "sharingpicker_open");
    addDesktopService(DesktopSharingService::show, "sharingpicker_show");
}

void SharingServicePicker::addService(OrvelSharingService* service)
{
    service->setParent(this);
    // Inserting before the separator keeps the order of adding: with A and B from the delegate,
    // adding C and then D gives A, B, C, D, separator.
    insertAction(m_desktopSeparator, service);
}

QList<OrvelSharingService*> SharingServicePicker::services() const
{
    QList<OrvelSharingService*> services;
    for (QAction* entry : actions()) {
        if (auto* service = dynamic_cast<OrvelSharingService*>(entry))
            services.append(service);
    }
    return services;
}

void SharingServicePicker::addDesktopService(DesktopSharingService service, const char* key)
{
    QAction* entry = addAction(Strings::text(QLatin1String(key)));
    entry->setData(int(service));
    connect(entry, &QAction::triggered, this, [this, service] {
        // The delegate is looked up at the click, not captured when the menu is built, so a choice
        // made after it has gone does nothing.
        if (SharingServiceHandlerDelegate* delegate = m_delegate.get())
            delegate->didChoosePlatformService(service, m_fileURLs);
    });
}

QAction* SharingServicePicker::action(DesktopSharingService service) const
{
    for (QAction* entry : actions()) {
        if (!dynamic_cast<OrvelSharingService*>(entry) && !entry->isSeparator() && entry->data() == int(service))
            return entry;
    }
    return nullptr;
}

} // namespace orvel

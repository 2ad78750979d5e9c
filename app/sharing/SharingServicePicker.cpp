#include "app/sharing/SharingServicePicker.h"

#include "app/core/utilities/Strings.h"

namespace orvel {

SharingServicePicker::SharingServicePicker(QList<QUrl> fileURLs, bool offersLinks, QWidget* parent)
    : QMenu(parent), m_fileURLs(std::move(fileURLs))
{
    setObjectName(QStringLiteral("sharingServicePicker"));
    addService(LocalSharingService::copyFile, "sharingpicker_copy_file", "sharingpicker_copy_file_plural");
    if (offersLinks)
        addService(LocalSharingService::copyLink, "sharingpicker_copy_link", "sharingpicker_copy_link_plural");
    addService(LocalSharingService::email, "sharingpicker_email", "sharingpicker_email");
    addService(LocalSharingService::open, "sharingpicker_open", "sharingpicker_open");
    addService(LocalSharingService::show, "sharingpicker_show", "sharingpicker_show");
}

void SharingServicePicker::addService(LocalSharingService service, const char* singleKey, const char* pluralKey)
{
    QAction* entry = addAction(Strings::text(QLatin1String(m_fileURLs.size() == 1 ? singleKey : pluralKey)));
    entry->setData(int(service));
    connect(entry, &QAction::triggered, this, [this, service] {
        if (SharingServiceHandlerDelegate* delegate = m_delegate.get())
            delegate->sharingServicePicker(service, m_fileURLs);
    });
}

QAction* SharingServicePicker::action(LocalSharingService service) const
{
    const QList<QAction*> entries = actions();
    for (QAction* entry : entries) {
        if (entry->data() == int(service))
            return entry;
    }
    return nullptr;
}

} // namespace orvel

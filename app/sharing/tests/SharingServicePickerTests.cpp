/*
 * Checks the share menu that SharingServicePicker builds: the order of its entries and where a
 * triggered entry leads. Entries from the delegate or the caller run their own closures, while a
 * desktop entry is handed to the delegate together with the files.
 */
#include "app/sharing/SharingServicePicker.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Supplies two entries of its own and keeps the desktop services chosen.
class TwoEntries final : public QObject, public SharingServiceHandlerDelegate {
public:
    QList<OrvelSharingService*> sharingServices(const QList<QUrl>&) override
    {
        // Each call makes new entries whose closures hold this object, so it must outlive any
        // entry that may still be triggered.
        return {new OrvelSharingService(QStringLiteral("First"), {}, [this] { ran.append(QStringLiteral("First")); }),
                new OrvelSharingService(QStringLiteral("Second"), {}, [this] { ran.append(QStringLiteral("Second")); })};
    }
    void didChoosePlatformService(DesktopSharingService service, const QList<QUrl>& fileURLs) override
    {
        // Only notes the choice, so triggering a desktop entry in a test opens no program.
        chosen.append({service, fileURLs});
    }

    QStringList ran;
    QList<std::pair<DesktopSharingService, QList<QUrl>>> chosen;
};

QStringList titles(const QMenu& menu)
{
    QStringList titles;
    // A separator is shown as a dash, so that its place in the menu is compared too.
    for (QAction* entry : menu.actions())
        titles.append(entry->isSeparator() ? QStringLiteral("—") : entry->text());
    return titles;
}

TEST(SharingServicePickerTest, TheOwnEntriesComeFirstThenTheOnesAddedThenTheDesktops)
{
    // Declared before the picker and so destroyed after it, as the picker holds a pointer to it.
    TwoEntries delegate;
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/library/shot.png"))};
    SharingServicePicker picker(files, &delegate);
    bool linkCreated = false;
    picker.addService(new OrvelSharingService(QStringLiteral("Create Link"), {}, [&] { linkCreated = true; }));

    EXPECT_EQ(titles(picker), QStringList({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Create Link"),
                                           QStringLiteral("—"), QStringLiteral("Send by E-mail…"), QStringLiteral("Open"),
                                           QStringLiteral("Show in File Manager")}));
    // Counts the two supplied entries and the added one, not the desktop's. Fatal on failure,
    // because the indexes used next depend on it.
    ASSERT_EQ(picker.services().size(), 3);

    // The first entry stays untriggered, so the list of what ran shows that an entry runs no
    // closure but its own.
    picker.services().at(1)->trigger();
    picker.services().at(2)->trigger();
    EXPECT_EQ(delegate.ran, QStringList{QStringLiteral("Second")});
    EXPECT_TRUE(linkCreated);
    EXPECT_TRUE(delegate.chosen.isEmpty()) << "an own entry runs by itself";

    picker.action(DesktopSharingService::show)->trigger();
    ASSERT_EQ(delegate.chosen.size(), 1);
    EXPECT_EQ(delegate.chosen.first().first, DesktopSharingService::show);
    EXPECT_EQ(delegate.chosen.first().second, files);
}

TEST(SharingServicePickerTest, WithoutADelegateOnlyTheDesktopsEntriesAreListed)
{
    // The cast gives the null pointer the delegate's class, which a bare nullptr does not carry.
    SharingServicePicker picker(QList<QUrl>{}, static_cast<TwoEntries*>(nullptr));
    EXPECT_TRUE(picker.services().isEmpty());
    EXPECT_NE(picker.action(DesktopSharingService::open), nullptr);
}

} // namespace
} // namespace orvel

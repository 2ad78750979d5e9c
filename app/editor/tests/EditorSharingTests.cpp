/*
 * Exercises the editor's sharing menu without starting any desktop program. The handler under test
 * is built with callbacks that append their names to one list, and its picker's entries are then
 * triggered as a user would. Chosen entries take effect only later, from the event loop, so the
 * tests check the list both before and after letting it run. Services are registered in the
 * process-wide container before each test and removed after it.
 */
#include "app/editor/ImageEditorSharingServiceHandler.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingLog.h"

#include "OrvelShared/foundation/files/TempFilesManager.h"
#include "Platform/container/ServiceContainer.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

class EditorSharingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.registerInstance<LogService>(QStringLiteral("logService"), log);
        orvel::testing::registerHotKeySettings();
        container.registerType<TempFilesService, TempFilesManager>(QStringLiteral("tempFilesService"));
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // Builds a handler whose callbacks write into this fixture, so the handler must not outlive
    // the test. The last editor action, recorded as lower, is the one expected along with a
    // desktop service.
    std::unique_ptr<ImageEditorSharingServiceHandler> handler()
    {
        // The inner closure keeps only the pointer, which stays valid because the names passed in
        // are string literals.
        const auto record = [this](const char* what) { return [this, what] { chosen << QString::fromLatin1(what); }; };
        return std::make_unique<ImageEditorSharingServiceHandler>(
            ImageEditorSharingServiceHandler::EditorActions{record("createLink"), record("copyToClipboard"),
                                                            record("copyText"), record("lower")},
            [this](DesktopSharingService service, const QList<QUrl>& files) {
                chosen << QStringLiteral("desktop %1").arg(int(service));
                handedFiles = files;
                // The bytes are read during the call, so the check doesn't depend on how long the
                // temporary file is kept. With no file handed over, the path is empty, the open
                // fails and the bytes stay empty.
                QFile file(files.value(0).toLocalFile());
                handedBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            });
    }

    std::shared_ptr<orvel::testing::RecordingLog> log = std::make_shared<orvel::testing::RecordingLog>();
    QStringList chosen;
    QList<QUrl> handedFiles;
    QByteArray handedBytes;
};

} // namespace

TEST_F(EditorSharingTest, TheMenuListsTheEditorsThreeEntriesAboveTheDesktops)
{
    auto sharing = handler();
    std::unique_ptr<SharingServicePicker> picker(sharing->makePicker("png bytes", nullptr));
    ASSERT_NE(picker, nullptr);

    const QList<OrvelSharingService*> services = picker->services();
    ASSERT_EQ(services.size(), 3);
    // Only this entry's shortcut is compared in full; the next two are checked by the start of
    // their text, so whatever follows it is free to change.
    EXPECT_EQ(services[0]->text(), Strings::text(QStringLiteral("imageeditor_vc_createLink")) + " (Enter)");
    EXPECT_TRUE(services[1]->text().startsWith(Strings::text(QStringLiteral("sharing_service_copyClipboard"))));
    EXPECT_TRUE(services[2]->text().startsWith(Strings::text(QStringLiteral("sharing_service_copyText"))));
    for (DesktopSharingService desktop :
         {DesktopSharingService::email, DesktopSharingService::open, DesktopSharingService::show})
        EXPECT_NE(picker->action(desktop), nullptr);
    // A smaller index is a higher place in the menu, so the last of the editor's entries must come
    // before the email action.
    EXPECT_LT(picker->actions().indexOf(services[2]), picker->actions().indexOf(picker->action(DesktopSharingService::email)));
}

TEST_F(EditorSharingTest, AnEntryRunsOnceTheMenuHasClosedAndOnlyWhileTheEditorLives)
{
    const struct {
        int entry;
        const char* expected;
    } cases[] = {{0, "createLink"}, {1, "copyToClipboard"}, {2, "copyText"}};
    for (const auto& c : cases) {
        chosen.clear();
        auto sharing = handler();
        std::unique_ptr<SharingServicePicker> picker(sharing->makePicker("png", nullptr));
        picker->services()[c.entry]->trigger();
        // Nothing has run the event loop since the trigger, so a handler that called its action
        // directly would fail here; the next line runs the loop until the call arrives.
        EXPECT_TRUE(chosen.isEmpty()) << "not while the menu is still up";
        QTRY_COMPARE(chosen, QStringList{QString::fromLatin1(c.expected)});
    }

    chosen.clear();
    auto sharing = handler();
    std::unique_ptr<SharingServicePicker> picker(sharing->makePicker("png", nullptr));
    picker->services()[0]->trigger();
    // The handler goes while its call is still pending, and the picker stays alive, so only the
    // handler's end can cancel the call.
    sharing.reset();
    // Gives the pending call time to arrive; without the wait the list would be empty whatever the
    // handler did.
    QTest::qWait(50);
    EXPECT_TRUE(chosen.isEmpty()) << "a closed editor does nothing";
}

TEST_F(EditorSharingTest, ADesktopServiceGetsTheImageAsAFileAndTheEditorsStepDown)
{
    auto sharing = handler();
    // The length is given explicitly: one byte 0x89 and the 12 characters after it.
    const QByteArray png("\x89PNG rendered", 13);
    std::unique_ptr<SharingServicePicker> picker(sharing->makePicker(png, nullptr));
    picker->action(DesktopSharingService::open)->trigger();

    // Lowering the editors and handing over the file may come in either order, so the test waits
    // for two calls and then looks for each.
    QTRY_COMPARE(chosen.size(), 2);
    EXPECT_TRUE(chosen.contains(QStringLiteral("lower")));
    EXPECT_TRUE(chosen.contains(QStringLiteral("desktop %1").arg(int(DesktopSharingService::open))));
    ASSERT_EQ(handedFiles.size(), 1);
    EXPECT_TRUE(handedFiles.front().toLocalFile().endsWith(QStringLiteral(".png")));
    EXPECT_EQ(handedBytes, png);
}

/*
 * Checks what ImageEditorOutputHandler does with an editor's output file by looking at what is
 * left behind: folder contents, clipboard, alerts, notifications, share requests and analytics
 * events. A test sets the sign-in state where it matters, writes a red picture through output(),
 * passes it to handle() with an input source, and then inspects those results. The folders and the
 * clipboard outlive a single test, so SetUp empties them before each one. Two parameterized suites
 * repeat one body over several cases: results that must stay quiet, and libraries that cannot take
 * the file.
 */
#include "app/editor/output/ImageEditorOutputHandler.h"
#include "app/editor/tests/EditorTestSupport.h"

#include "app/library/tests/LibraryTestSupport.h"
#include "app/testing/RecordingAnalytics.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/testing/SmallFileSystem.h"

#include "OrvelShared/foundation/captures/Screenshot.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::LibraryServices;
using testing::fileIn;

// The editor service's handling of an output file written into the internal
// folder, with a real library folder and clipboard and recording stand-ins
// for uploads, notifications, alerts and analytics.
class ImageEditorOutputHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture's members, the handler included, are already constructed when SetUp runs, so
        // this registration can only reach lookups made afterwards.
        ServiceContainer::shared().registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), analytics);
        // The tests count library entries exactly, so a file left by an earlier test would break
        // them. Both folders are removed with their contents and then created empty.
        QDir(LibraryServices::libraryFolder()).removeRecursively();
        QDir(LibraryServices::internalFolder()).removeRecursively();
        QDir().mkpath(LibraryServices::internalFolder());
        QDir().mkpath(LibraryServices::libraryFolder());
        // The clipboard belongs to the whole process. Without clearing it, an image copied by an
        // earlier test would fail the checks that nothing was copied.
        QGuiApplication::clipboard()->clear();
    }

    // A red 40 x 20 PNG as an editor writes it.
    ImageEditorOutput output(ImageEditorResultType type, ImageEditorMode mode = ImageEditorMode::captureScreenshot)
    {
        // The name is fixed, so a second call in the same test overwrites the first file.
        const QString path = fileIn(LibraryServices::internalFolder(), QStringLiteral("A1B2_annotated.png"));
        testing::filledImage(QSize(40, 20), Qt::red).save(path);
        // The trigger property travels with the output so that a test can look for it again on the
        // share event.
        return {type, mode, QUrl::fromLocalFile(path), {{ActionProperty::actionTrigger, QStringLiteral("Shortcut")}}};
    }

    QStringList library() const { return testing::entryNames(LibraryServices::libraryFolder()); }
    // Gives an empty URL when the library holds no file or several, so comparing it with a real
    // file URL also checks that there is exactly one entry.
    QUrl onlyLibraryFile() const
    {
        const QStringList names = library();
        return names.size() == 1 ? QUrl::fromLocalFile(fileIn(LibraryServices::libraryFolder(), names.first())) : QUrl();
    }
    int shares() const { return analytics->count(ActionType::shareScreenshot); }

    // Declared before the handler, so the services exist when the handler is constructed and are
    // destroyed after it.
    LibraryServices services;
    std::shared_ptr<testing::RecordingAnalytics> analytics = std::make_shared<testing::RecordingAnalytics>();
    ImageEditorOutputHandler handler;
    // Holds a null image and no URL, so a test using it names no library file that the output
    // could replace.
    const ImageEditorInputImageSource capture = ImageEditorInputImageSource::image(QImage());
};

TEST_F(ImageEditorOutputHandlerTest, SignedOutTheSavedScreenshotGoesToTheClipboardWithItsNotification)
{
    services.account->setSignedIn(false);
    // Kept in a variable because its path is needed after handling, to check that the file is
    // gone.
    const ImageEditorOutput written = output(ImageEditorResultType::closeAndUpload);

    handler.handle(written, capture);

    // An assertion rather than an expectation, because first() below must not be called on an
    // empty list.
    ASSERT_EQ(library().size(), 1);
    EXPECT_TRUE(library().first().startsWith(QStringLiteral("Screen Shot "))) << qPrintable(library().first());
    EXPECT_TRUE(library().first().endsWith(QStringLiteral(".png")));
    EXPECT_FALSE(QFileInfo::exists(written.imageFileURL.toLocalFile())) << "the output file is deleted";
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(40, 20));
    ASSERT_EQ(services.notifications->shown.size(), 1);
    EXPECT_EQ(services.notifications->shown.first().first, NotificationType::paste(QStringLiteral("Screenshot")));
    EXPECT_EQ(services.notifications->shown.first().second, onlyLibraryFile());
    // Exactly one share event also guarantees that back() has an event to read; the checks below
    // further need the share to be the last event recorded.
    ASSERT_EQ(shares(), 1);
    EXPECT_EQ(analytics->events.back().text(ActionProperty::shareMethod), QStringLiteral("clipboard"));
    EXPECT_EQ(analytics->events.back().text(ActionProperty::actionTrigger), QStringLiteral("Shortcut"));
    EXPECT_TRUE(services.shareService->uploads().empty());
    EXPECT_TRUE(services.alerts->errors.isEmpty());
}

TEST_F(ImageEditorOutputHandlerTest, SignedInTheSavedScreenshotIsUploadedAndShared)
{
    services.account->setSignedIn(true);

    handler.handle(output(ImageEditorResultType::closeAndUpload), capture);

    // Stops the test before front() could be called on an empty container.
    ASSERT_EQ(services.shareService->uploads().size(), 1u);
    const auto upload = services.shareService->uploads().front();
    EXPECT_EQ(upload.fileURL, onlyLibraryFile());
    EXPECT_EQ(upload.notification, std::optional<NotificationType>(NotificationType::Kind::uploadingScreenshot));
    ASSERT_EQ(shares(), 1);
    // An upload's share event has no share method text, unlike the "clipboard" of the signed-out
    // case.
    EXPECT_EQ(analytics->events.back().text(ActionProperty::shareMethod), QString());
    EXPECT_TRUE(services.notifications->shown.isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

TEST_F(ImageEditorOutputHandlerTest, AFailedClipboardCopyIsAnErrorWithoutNotificationOrShare)
{
    ServiceContainer::shared().registerInstance<PasteboardHelperService>(QStringLiteral("pasteboardHelperService"),
                                                                         std::make_shared<testing::RefusingPasteboard>());
    // The fixture's handler was constructed before the refusing pasteboard was registered, so the
    // test builds its own handler afterwards.
    ImageEditorOutputHandler refused;
    services.account->setSignedIn(false);

    refused.handle(output(ImageEditorResultType::closeAndUpload), capture);

    EXPECT_EQ(services.alerts->errors.size(), 1);
    EXPECT_TRUE(services.notifications->shown.isEmpty());
    EXPECT_EQ(shares(), 0);
    EXPECT_EQ(library().size(), 1) << "the screenshot itself is saved";
}

// One editor result with the number of library files expected after it, starting from an empty
// library. The name appears in failure messages and as the test's suffix, so it must be unique and
// made of characters GoogleTest accepts in test names.
struct QuietCase {
    const char* name;
    ImageEditorResultType type;
    int libraryFiles;
};

class ImageEditorOutputHandlerQuiet : public ImageEditorOutputHandlerTest,
                                      public ::testing::WithParamInterface<QuietCase> {};

// Saving without upload, discarding and an unchanged library image neither
// upload nor copy; only the save leaves a file in the library.
TEST_P(ImageEditorOutputHandlerQuiet, NothingIsUploadedOrCopied)
{
    const QuietCase& c = GetParam();
    // Signed in is the state in which closeAndUpload does upload, so the absence of requests here
    // comes from the result type and not from a missing account.
    services.account->setSignedIn(true);
    const ImageEditorOutput written = output(c.type, ImageEditorMode::editExistingImage);

    handler.handle(written, capture);

    EXPECT_EQ(library().size(), c.libraryFiles) << c.name;
    EXPECT_FALSE(QFileInfo::exists(written.imageFileURL.toLocalFile())) << c.name;
    // Looks at all requests and not just uploads, since deletions are recorded there as well.
    EXPECT_TRUE(services.shareService->requests().isEmpty()) << c.name;
    EXPECT_EQ(shares(), 0) << c.name;
    EXPECT_TRUE(services.notifications->shown.isEmpty()) << c.name;
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull()) << c.name;
}

// The last argument turns the case name into the suffix, so the first case runs as
// Results/ImageEditorOutputHandlerQuiet.NothingIsUploadedOrCopied/saved.
INSTANTIATE_TEST_SUITE_P(Results, ImageEditorOutputHandlerQuiet,
                         ::testing::Values(QuietCase{"saved", ImageEditorResultType::closeAndSaveWithoutUpload, 1},
                                           QuietCase{"discarded", ImageEditorResultType::closeAndNotSave, 0},
                                           QuietCase{"unchanged", ImageEditorResultType::closedWithoutChanges, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageEditorOutputHandlerTest, AnUnchangedLibraryImageLeavesTheLibraryAsItWas)
{
    const QString input = fileIn(LibraryServices::libraryFolder(), QStringLiteral("Screen Shot old.png"));
    // The input is blue and the output red, so a pixel tells which of the two pictures a file
    // holds.
    ASSERT_TRUE(testing::filledImage(QSize(40, 20), Qt::blue).save(input));

    handler.handle(output(ImageEditorResultType::closedWithoutChanges, ImageEditorMode::editExistingImage),
                   ImageEditorInputImageSource::url(QUrl::fromLocalFile(input)));

    // Comparing the whole listing catches both a removed input and an added output.
    EXPECT_EQ(library(), QStringList({QStringLiteral("Screen Shot old.png")}));
    EXPECT_TRUE(services.shareService->requests().isEmpty());
}

TEST_F(ImageEditorOutputHandlerTest, AnEditedLibraryImageReplacesItsInputAndItsUploadedCopy)
{
    const QString input = fileIn(LibraryServices::libraryFolder(), QStringLiteral("Screen Shot old.png"));
    ASSERT_TRUE(testing::filledImage(QSize(40, 20), Qt::blue).save(input));

    handler.handle(output(ImageEditorResultType::closeAndSaveWithoutUpload, ImageEditorMode::editExistingImage),
                   ImageEditorInputImageSource::url(QUrl::fromLocalFile(input)));

    ASSERT_EQ(library().size(), 1);
    // One file under a different name means the input was removed, and the red pixel below shows
    // that the remaining file came from the output.
    EXPECT_NE(library().first(), QStringLiteral("Screen Shot old.png"));
    EXPECT_EQ(QImage(onlyLibraryFile().toLocalFile()).pixelColor(0, 0), QColor(Qt::red));
    // The exact list allows a single deletion, addressed by the input's old path, and no upload
    // beside it.
    EXPECT_EQ(services.shareService->requests(), QStringList({QStringLiteral("delete %1").arg(input)}));
}

TEST_F(ImageEditorOutputHandlerTest, AnOutputThatIsNoPictureIsAnErrorAndStaysWhereItIs)
{
    ImageEditorOutput broken = output(ImageEditorResultType::closeAndUpload);
    // Overwrites the valid PNG at the same path, so only the content is wrong while the name still
    // ends in .png.
    testing::writeFile(broken.imageFileURL.toLocalFile(), "not an image");

    handler.handle(broken, capture);

    EXPECT_EQ(services.alerts->errors.size(), 1);
    EXPECT_TRUE(library().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(broken.imageFileURL.toLocalFile()));
    EXPECT_EQ(shares(), 0);
}

// An edit or a pin the library refuses is kept among the unsaved captures
// under a library name, not under the editor's own, and put on the
// clipboard, signed in or not; the person is told why and where it is.
struct RefusedOutputCase {
    const char* name;
    bool signedIn;
    // Breaks the library folder; a disk it mounts goes with the returned object.
    std::function<std::shared_ptr<testing::SmallFileSystem>(LibraryServices&)> breakLibrary;
    // Text that must appear both in the alert and in the last logged error.
    const char* reason;
};

class RefusedOutputTest : public ImageEditorOutputHandlerTest, public ::testing::WithParamInterface<RefusedOutputCase> {};

// Mounts a small disk over the library folder and applies the given member function to make it
// refuse writes. If mounting failed, the disk is returned untouched, so the caller can see that
// and skip.
std::shared_ptr<testing::SmallFileSystem> refusingDisk(void (testing::SmallFileSystem::*refuse)() const)
{
    auto disk = std::make_shared<testing::SmallFileSystem>(LibraryServices::libraryFolder(), 64);
    if (disk->isMounted())
        ((*disk).*refuse)();
    return disk;
}

TEST_P(RefusedOutputTest, IsKeptAmongTheUnsavedCapturesAndOnTheClipboardWithTheReason)
{
    const RefusedOutputCase& c = GetParam();
    services.account->setSignedIn(c.signedIn);
    // Held until the test ends, because releasing the object takes the mounted disk away. It is
    // null for the case that needs no disk.
    const std::shared_ptr<testing::SmallFileSystem> disk = c.breakLibrary(services);
    // A machine that cannot mount the disk skips the case and reports the reason; a null disk goes
    // on with the test.
    if (disk && !disk->isMounted())
        GTEST_SKIP() << disk->refusal().toStdString();
    const ImageEditorOutput written = output(ImageEditorResultType::closeAndUpload);

    handler.handle(written, capture);

    // Runs the event loop until an alert arrives, so the test does not depend on the alert being
    // raised before handle() returns.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !services.alerts->errors.isEmpty(); }));
    ASSERT_EQ(services.alerts->errors.size(), 1);
    const QString& message = services.alerts->errors.front();
    // Filling the placeholder with an empty string leaves the fixed text in front of it: "Failed:
    // %1" would become "Failed: ". This works as a prefix only while the placeholder ends the
    // text.
    EXPECT_TRUE(message.startsWith(Strings::text(QStringLiteral("screenshot_not_saved_message")).arg(QString())))
        << qPrintable(message);
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.reason))) << qPrintable(message);
    const QString unsaved = fileIn(LibraryServices::internalFolder(), QStringLiteral("Unsaved Captures"));
    const QStringList kept = testing::entryNames(unsaved);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().startsWith(QStringLiteral("Screen Shot "))) << qPrintable(kept.first());
    EXPECT_TRUE(message.contains(fileIn(unsaved, kept.first()))) << qPrintable(message);
    EXPECT_EQ(QImage(fileIn(unsaved, kept.first())).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(QFileInfo::exists(written.imageFileURL.toLocalFile())) << "no second copy under the editor's name";
    EXPECT_TRUE(message.contains(Strings::text(QStringLiteral("screenshot_on_clipboard")))) << qPrintable(message);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(40, 20));
    ASSERT_FALSE(services.log->errors().isEmpty());
    EXPECT_TRUE(services.log->errors().last().contains(QString::fromLatin1(c.reason)));
    // Matters most for fullLibrary, the one signed-in case, where a successful save would have led
    // to an upload.
    EXPECT_TRUE(services.shareService->uploads().empty());
    EXPECT_TRUE(services.notifications->shown.isEmpty());
    EXPECT_EQ(shares(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, RefusedOutputTest,
    ::testing::Values(RefusedOutputCase{"libraryIsAFile", false,
                                        [](LibraryServices& services) {
                                            // A plain file stands where the library folder should
                                            // be. Its name is also the expected reason, so the
                                            // message has to mention the path in the way.
                                            const QString occupied = QDir::home().filePath(QStringLiteral("occupied"));
                                            testing::writeFile(occupied, "not a folder");
                                            services.settings->orvelUserFilesDirectory().set(occupied);
                                            return std::shared_ptr<testing::SmallFileSystem>();
                                        },
                                        "occupied"},
                      RefusedOutputCase{"readOnlyLibrary", false,
                                        [](LibraryServices&) {
                                            return refusingDisk(&testing::SmallFileSystem::makeReadOnly);
                                        },
                                        "The disk is read-only"},
                      RefusedOutputCase{"fullLibrary", true,
                                        [](LibraryServices&) { return refusingDisk(&testing::SmallFileSystem::fill); },
                                        "The disk is full"}),
    [](const ::testing::TestParamInfo<RefusedOutputCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace orvel

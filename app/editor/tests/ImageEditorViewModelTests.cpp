/*
 * Tests an editor view model by driving it through its public calls and reading back what it
 * leaves behind: the reported results, the PNG files on disk, the clipboard, the stored redaction
 * setting and the calls recorded by fakes. The fixture registers services in the shared container,
 * empties the output folder and turns the redaction setting off before a test body runs, and
 * make() then joins a model to the fake canvas and to the results list. Recognition, filtering and
 * clipboard work may finish later, so tests pump the event loop until an observable state changes
 * before they check it. Pixel checks depend on the ratio between the fixture's 100 x 50 canvas and
 * the image under test.
 */
#include "app/editor/model/ImageEditorViewModel.h"
#include "app/editor/tests/EditorTestSupport.h"

#include "app/core/settings/InputSettings.h"
#include "app/testing/FixedTextRecognizer.h"
#include "app/library/tests/LibraryTestSupport.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/TextPictures.h"

#include "OrvelShared/foundation/files/TempFilesManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <future>

namespace orvel {
namespace {

using testing::FakeEditorCanvas;
using testing::LibraryServices;
using testing::filledImage;

// Background of the blank test images; a pixel that differs from it has been drawn on.
const QColor paper(Qt::white);

// An e-mail recogniser whose answer the test gives, when it likes.
struct HeldRecognizer {
    // The promise has to stay declared before the future, because the future's initialiser reads
    // it. A test may set the answer once; a second set_value would throw, and destroying the
    // promise unanswered would make a waiting get() throw.
    std::promise<RecognizedEmail::ListResult> answer;
    // Shared rather than plain, so that the recogniser can be copied and called again, with the
    // same answer returned to every call.
    std::shared_future<RecognizedEmail::ListResult> future = answer.get_future().share();
    // Held through a pointer so that copies of the recogniser count into one number, and atomic
    // because the recogniser may run on another thread than the test.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

    ImageEditorViewModel::EmailRecognizer recognizer() const
    {
        // The captures are copies, so the function does not refer back to this struct. A call
        // blocks in get() until the test answers; tests that toggle redaction first and answer
        // afterwards therefore depend on the model not calling it on the test's own thread.
        return [future = future, calls = calls](const QImage&) {
            ++*calls;
            return future.get();
        };
    }
};

// The rectangles are fractions of the image, measured from the top left. On a 200 x 100 image the
// first one covers x 20 to 80 and y 20 to 30.
const QList<RecognizedEmail> twoEmails{{QStringLiteral("a@b.io"), QRectF(0.1, 0.2, 0.3, 0.1)},
                                       {QStringLiteral("c@d.io"), QRectF(0.5, 0.7, 0.25, 0.2)}};

// A view model over a 200 x 100 pixel image whose canvas is a 100 x 50 view,
// with the library's real folders, settings and clipboard.
class ImageEditorViewModelTest : public ::testing::Test {
protected:
    ImageEditorViewModelTest()
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), analytics);
        container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
        container.registerType<TempFilesService, TempFilesManager>(QStringLiteral("tempFilesService"));
        container.registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"),
                                                          std::make_shared<testing::FixedTextRecognizer>());
        // Files left by an earlier test would upset the checks that count the folder's entries.
        QDir(LibraryServices::internalFolder()).removeRecursively();
        // The tests call toggleRedactEmails() to turn redaction on, which is right only if it
        // starts off.
        services.settings->redactEmailsEnabled().set(false);
    }

    // Builds a model wired to the fixture's canvas and results list. The model receives a bare
    // pointer to the canvas and a callback capturing the fixture, so it must not outlive the
    // fixture; tests hold it in a local variable.
    std::unique_ptr<ImageEditorViewModel> make(ImageEditorMode mode = ImageEditorMode::captureScreenshot,
                                               ImageEditorViewModel::EmailRecognizer recognizer = nullptr,
                                               const QImage& image = filledImage({200, 100}, paper))
    {
        ImageEditorOptions options;
        options.dpi = 144;
        auto model = std::make_unique<ImageEditorViewModel>(
            image, mode, options, std::nullopt,
            recognizer ? recognizer : [](const QImage&) { return RecognizedEmail::ListResult::success({}); });
        model->setCanvas(&canvas);
        model->setAnalyticsSource(&canvas);
        // Results are only collected here. Nothing destroys the model when it reports one, so a
        // test can go on using it after a close.
        model->setResultCallback([this](const ImageEditorOutputResult& result) { results.push_back(result); });
        return model;
    }

    QStringList outputFiles() const { return testing::entryNames(LibraryServices::internalFolder()); }
    // Reads the stored setting, which the tests check separately from the model's own
    // redactEmailsEnabled() value.
    bool redactionSetting() const { return services.settings->redactEmailsEnabled().get(); }

    LibraryServices services;
    std::shared_ptr<testing::RecordingAnalytics> analytics = std::make_shared<testing::RecordingAnalytics>();
    FakeEditorCanvas canvas{QSize(100, 50)};
    std::vector<ImageEditorOutputResult> results;
};

// One row of the output table: the mode, whether a rectangle is drawn first and the upload flag go
// in, and type is the result expected. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct OutputCase {
    const char* name;
    ImageEditorMode mode;
    bool annotated;
    bool upload;
    ImageEditorResultType type;
};

class ImageEditorViewModelOutput : public ImageEditorViewModelTest,
                                   public ::testing::WithParamInterface<OutputCase> {};

TEST_P(ImageEditorViewModelOutput, WritesAnAnnotatedPngAndReportsWhatToDoWithIt)
{
    const OutputCase& c = GetParam();
    auto model = make(c.mode);
    if (c.annotated)
        canvas.addRectangle({10, 10}, {40, 30});

    const auto data = model->generateOutput(ImageEditorOutputTrigger::shortcut, c.upload);

    ASSERT_TRUE(data) << c.name << qPrintable(services.alerts->errors.join(QLatin1Char('\n')));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].output);
    const ImageEditorOutput& output = *results[0].output;
    EXPECT_EQ(output.type, c.type) << c.name;
    EXPECT_EQ(output.mode, c.mode) << c.name;
    const QFileInfo file(output.imageFileURL.toLocalFile());
    EXPECT_EQ(file.absolutePath(), QDir(LibraryServices::internalFolder()).absolutePath());
    // An upper-case UUID without braces, followed by a fixed suffix.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}_annotated\\.png$"))
                    .match(file.fileName())
                    .hasMatch())
        << qPrintable(file.fileName());
    const QImage written(file.filePath());
    EXPECT_EQ(written.size(), QSize(200, 100));
    // PNG stores whole dots per metre: 144 dpi is about 5669.3, kept as 5669, which converts back
    // to 143.99. Hence the rounding before the comparison.
    EXPECT_EQ(qRound(written.dotsPerMeterX() * 0.0254), 144);
    // The rectangle's left edge runs from (10, 10) to (10, 30) on the canvas, which is (20, 20) to
    // (20, 60) in the image, so (20, 40) is the middle of that edge.
    EXPECT_EQ(written.pixelColor(20, 40) != paper, c.annotated) << "the annotation, scaled by 2";
    EXPECT_EQ(std::get<QString>(output.analyticsProperties.at(ActionProperty::actionTrigger)), QStringLiteral("Shortcut"));
    EXPECT_EQ(std::get<double>(output.analyticsProperties.at(ActionProperty::width)), 400.0) << "the editor's own";
    EXPECT_EQ(canvas.deselections, 1) << "no selection marks in the output";
}

// An upload request alone does not decide the type: the unchanged library image asks for upload
// and still gives closedWithoutChanges, while the same mode with an annotation gives
// closeAndUpload. Even the unchanged image must pass the file checks, so a PNG is written for it
// too.
INSTANTIATE_TEST_SUITE_P(
    Editors, ImageEditorViewModelOutput,
    ::testing::Values(
        OutputCase{"capture", ImageEditorMode::captureScreenshot, false, true, ImageEditorResultType::closeAndUpload},
        OutputCase{"annotatedCapture", ImageEditorMode::pinnedWindow, true, false,
                   ImageEditorResultType::closeAndSaveWithoutUpload},
        OutputCase{"unchangedLibraryImage", ImageEditorMode::editExistingImage, false, true,
                   ImageEditorResultType::closedWithoutChanges},
        OutputCase{"editedLibraryImage", ImageEditorMode::editExistingImage, true, true,
                   ImageEditorResultType::closeAndUpload}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageEditorViewModelTest, TwoOutputsNeverShareAFile)
{
    auto model = make();

    // Both closes go to the same model, so the differing file names cannot come from having two
    // models.
    model->closeWithShortcut();
    model->closeFromContextMenu();

    ASSERT_EQ(results.size(), 2u);
    EXPECT_NE(results[0].output->imageFileURL, results[1].output->imageFileURL);
    EXPECT_EQ(outputFiles().size(), 2);
    EXPECT_EQ(std::get<QString>(results[1].output->analyticsProperties.at(ActionProperty::actionTrigger)),
              QStringLiteral("Context Menu"));
}

// An image of two e-mail addresses, and where each was drawn.
struct AddressesPicture {
    QImage image;
    QList<QRect> places;
};

AddressesPicture addressesPicture()
{
    // One list feeds both calls, so the areas belong to the lines actually drawn.
    const QStringList addresses{QStringLiteral("alice@example.org"), QStringLiteral("bob.smith@mail.com")};
    return {testing::renderedText(addresses), testing::renderedTextLineAreas(addresses)};
}

TEST_F(ImageEditorViewModelTest, WithRedactionOnTheOutputHasBlackBoxesOverTheAddresses)
{
    const AddressesPicture picture = addressesPicture();
    auto model = make(ImageEditorMode::captureScreenshot, &RecognizedEmail::recognize, picture.image);

    model->toggleRedactEmails();
    // This relies on the toggle raising the flag before it returns; otherwise the wait would end
    // at once. The longer limit leaves room for a real recogniser run on the picture.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !model->redactEmailsIsBeingRecognized().value(); },
                                            std::chrono::seconds(30)));
    model->closeWithShortcut();

    EXPECT_TRUE(redactionSetting()) << "\"redactEmailsEnabled\" is stored";
    ASSERT_EQ(results.size(), 1u);
    const QImage written(results[0].output->imageFileURL.toLocalFile());
    for (const QRect& place : picture.places) {
        const QPoint centre = place.center();
        EXPECT_EQ(written.pixelColor(centre), QColor(Qt::black));
        // No letter shows: the drawn text is one black box (a recognised box
        // may end a pixel or two short of a glyph's antialiased edge).
        int light = 0;
        // The centre pixel alone could fall on a dark letter stroke and pass without a box.
        // Scanning the whole middle row, less 3 pixels at either end, also meets the gaps between
        // letters, which would be light if no box covered them.
        for (int x = place.left() + 3; x <= place.right() - 3; ++x)
            light += written.pixelColor(x, centre.y()).lightness() > 100;
        EXPECT_EQ(light, 0) << place.x() << "," << place.y();
    }
    // The point must lie inside the picture and clear of both lines; outside the image
    // pixelColor() gives an invalid colour, which does not equal paper.
    EXPECT_EQ(written.pixelColor(600, 120), paper) << "the rest of the picture is untouched";
}

TEST_F(ImageEditorViewModelTest, AnOutputWaitsForTheAddressesWhileTheyAreLookedFor)
{
    HeldRecognizer held;
    auto model = make(ImageEditorMode::captureScreenshot, held.recognizer());

    model->toggleRedactEmails();
    // The recogniser is still blocked here, so this close must be refused with an alert instead of
    // producing a file.
    model->closeAndUploadWithShortcut();

    EXPECT_TRUE(results.empty()) << "nothing is written with the addresses visible";
    EXPECT_TRUE(outputFiles().isEmpty());
    EXPECT_EQ(services.alerts->errors.size(), 1);

    held.answer.set_value(RecognizedEmail::ListResult::success(twoEmails));
    // The answer reaches the model through the event loop, so the second close has to wait until
    // the flag drops.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !model->redactEmailsIsBeingRecognized().value(); }));
    model->closeAndUploadWithShortcut();
    ASSERT_EQ(results.size(), 1u);
    const QImage written(results[0].output->imageFileURL.toLocalFile());
    // The first address starts at (0.1, 0.2), which is pixel (20, 20) of the 200 x 100 image: the
    // box's own top left corner. A box placed even slightly too far right or down would miss it.
    EXPECT_EQ(written.pixelColor(20, 20), QColor(Qt::black));
}

TEST_F(ImageEditorViewModelTest, AFailedRecognitionIsShownAndTurnsRedactionOff)
{
    HeldRecognizer held;
    auto model = make(ImageEditorMode::captureScreenshot, held.recognizer());

    model->toggleRedactEmails();
    held.answer.set_value(RecognizedEmail::ListResult::failure(TextRecognizerError::cantGetCGImage()));
    // Waits on the switch itself, since the failure is expected to turn it off without another
    // toggle.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !model->redactEmailsEnabled().value(); }));

    EXPECT_EQ(services.alerts->errors.size(), 1);
    EXPECT_FALSE(redactionSetting());
    EXPECT_EQ(model->rectanglesToHide().value(), std::nullopt);
}

TEST_F(ImageEditorViewModelTest, AddressesBecomeRectanglesOnlyWhileRedactionIsOn)
{
    HeldRecognizer held;
    auto model = make(ImageEditorMode::captureScreenshot, held.recognizer());

    // The first toggle starts the search and the second turns redaction off while it is still
    // blocked. The search is not abandoned: its addresses still arrive in recognizedEmails().
    model->toggleRedactEmails();
    model->toggleRedactEmails();
    held.answer.set_value(RecognizedEmail::ListResult::success(twoEmails));
    ASSERT_TRUE(testing::processEventsUntil([&] { return model->recognizedEmails().value().has_value(); }));
    EXPECT_EQ(model->rectanglesToHide().value(), std::nullopt) << "found after redaction was turned off";

    // The rectangles are checked straight after this toggle, with no events processed, so they
    // must come from the addresses already held. For the second one, 0.5 x 100 gives 50, 0.7 x 50
    // gives 35, and the size is 25 x 10.
    model->toggleRedactEmails();
    // In the 100 x 50 window, from the top left.
    EXPECT_EQ(model->rectanglesToHide().value(),
              std::optional<QList<QRectF>>({QRectF(10, 10, 30, 5), QRectF(50, 35, 25, 10)}));
    EXPECT_EQ(*held.calls, 1) << "the addresses found are kept";
    EXPECT_TRUE(redactionSetting());
}

TEST_F(ImageEditorViewModelTest, RefusingToClearTheAnnotationsPutsTheFilterBack)
{
    auto model = make();
    canvas.addRectangle({10, 10}, {40, 30});
    // Any filter other than the original image would do; the entry at index 1 is expected to be
    // one, or the check that the selector went back would prove nothing.
    const SelectorFilterValue filter = model->filtersManager().selectorValues().at(1);

    // The alert's answer has not been set yet, and the model takes the default as a refusal: the
    // annotations stay and no filtered image is made.
    model->filtersManager().selectorValue().send(filter);
    testing::finishMainTurn();

    EXPECT_EQ(services.alerts->questions.size(), 1);
    ASSERT_EQ(services.alerts->sheetWindows.size(), 1) << "the editor's own question";
    EXPECT_EQ(services.alerts->sheetWindows.first().data(), canvas.canvasWindow());
    EXPECT_EQ(model->filtersManager().selectorValue().value(), SelectorFilterValue::originalImage());
    EXPECT_TRUE(canvas.containsAnnotations());
    EXPECT_FALSE(model->imagesStorage().imageWithFilters);

    // The same filter is sent again, this time with consent. It has to count as a change, which
    // works because the refusal put the selector back to the original image.
    services.alerts->answer = AlertResponse::firstButton;
    model->filtersManager().selectorValue().send(filter);
    ASSERT_TRUE(testing::processEventsUntil([&] { return model->imagesStorage().imageWithFilters.has_value(); }));
    EXPECT_FALSE(canvas.containsAnnotations());
    ASSERT_FALSE(canvas.shownImages.isEmpty());
    // The canvas must end up showing the very image that is stored, not an earlier one.
    EXPECT_EQ(canvas.shownImages.last(), *model->imagesStorage().imageWithFilters);
}

TEST_F(ImageEditorViewModelTest, AFailedClipboardCopyKeepsTheEditorOpenWithoutOutput)
{
    // Registered before make(), so the refusing pasteboard is in place whether the model looks it
    // up when built or when copying.
    ServiceContainer::shared().registerInstance<PasteboardHelperService>(
        QStringLiteral("pasteboardHelperService"), std::make_shared<testing::RefusingPasteboard>());
    auto model = make();

    model->copyToClipboard(true);
    testing::finishMainTurn();

    EXPECT_EQ(services.alerts->errors.size(), 1);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(ImageEditorViewModelTest, ACopyToTheClipboardEndsInAnOutputWithoutUpload)
{
    auto model = make();

    model->copyToClipboard(false);
    // The result is waited for rather than expected on return, as the copy may finish in a later
    // turn of the event loop.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !results.empty(); }));

    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(200, 100));
    EXPECT_EQ(results[0].output->type, ImageEditorResultType::closeAndSaveWithoutUpload);
    EXPECT_EQ(std::get<QString>(results[0].output->analyticsProperties.at(ActionProperty::actionTrigger)),
              QStringLiteral("Share Service"));
}

// Copying the text ends in an output, which closes the editor; the text is
// read and copied after it has gone.
TEST_F(ImageEditorViewModelTest, TheTextIsCopiedAfterTheOutputClosedTheEditor)
{
    const QString text = QStringLiteral("Read once the editor had gone\n");
    ServiceContainer::shared().registerInstance<TextRecognizerService>(
        QStringLiteral("textRecognizerService"), std::make_shared<testing::FixedTextRecognizer>(QStringList{text}));
    // Text left on the clipboard by something else could otherwise be mistaken for the copy.
    QGuiApplication::clipboard()->clear();
    auto model = make(ImageEditorMode::pinnedWindow);

    model->copyText(true);
    // No events have been processed since copyText(), so the output must be reported before that
    // call returns.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].output->type, ImageEditorResultType::closeAndSaveWithoutUpload);
    // Destroying the model before pumping events is the point of the test: the remaining work must
    // not need the model, and must still deliver the text unchanged, including its final newline.
    model.reset();

    EXPECT_TRUE(testing::processEventsUntil([&] { return QGuiApplication::clipboard()->text() == text; }))
        << qPrintable(QGuiApplication::clipboard()->text());
    EXPECT_TRUE(services.alerts->errors.isEmpty());
}

TEST_F(ImageEditorViewModelTest, TheBarClosesAndStartsScenesOnlyWhileNoSceneIsOpen)
{
    auto model = make();

    canvas.editingSceneActive = true;
    model->imageEditorBarDidPressCrop();
    model->imageEditorBarDidPressResize();
    // Neither counter can go below zero, so a zero sum means that neither scene was started.
    EXPECT_EQ(canvas.cropScenes + canvas.resizeScenes, 0);

    // The fake does not raise this flag when a scene starts, so crop and resize can be pressed one
    // after the other here.
    canvas.editingSceneActive = false;
    model->imageEditorBarDidPressCrop();
    model->imageEditorBarDidPressResize();
    EXPECT_EQ(canvas.cropScenes, 1);
    EXPECT_EQ(canvas.resizeScenes, 1);

    model->imageEditorBarDidPressClose();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].output) << "closed without an output";
}

TEST_F(ImageEditorViewModelTest, AnImageWithNothingOnItRotatesWithoutAQuestion)
{
    // Unequal sides make the quarter turn visible as a swapped size.
    auto model = make(ImageEditorMode::captureScreenshot, nullptr, filledImage({400, 300}, paper));

    model->imageEditorBarDidPressRotateLeft();

    EXPECT_TRUE(services.alerts->questions.isEmpty());
    ASSERT_TRUE(model->imagesStorage().updatedImage);
    EXPECT_EQ(model->imagesStorage().updatedImage->size(), QSize(300, 400));
    EXPECT_EQ(model->imagePixelSize(), QSize(300, 400));
    ASSERT_FALSE(canvas.shownImages.isEmpty());
    EXPECT_EQ(canvas.shownImages.last().size(), QSize(300, 400));
}

TEST_F(ImageEditorViewModelTest, RotatingMakesTheAnnotationsPartOfTheImageOnlyWhenTheUserAgrees)
{
    auto model = make(ImageEditorMode::captureScreenshot, nullptr, filledImage({400, 300}, paper));
    // Redaction is switched on first so that finding it off after the rotation means something.
    // The default recogniser finds no addresses, which leaves it on.
    model->toggleRedactEmails();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !model->redactEmailsIsBeingRecognized().value(); }));
    // The 100 x 50 canvas stretches by 4 across and 6 down over this image, so the corners (10,
    // 10) and (40, 30) become (40, 60) and (160, 180).
    canvas.addRectangle({10, 10}, {40, 30});

    model->imageEditorBarDidPressRotateRight();
    EXPECT_EQ(services.alerts->questions.size(), 1);
    ASSERT_EQ(services.alerts->sheetWindows.size(), 1) << "the editor's own question";
    EXPECT_EQ(services.alerts->sheetWindows.first().data(), canvas.canvasWindow());
    EXPECT_FALSE(model->imagesStorage().updatedImage) << "refused";

    // Only the answer changes between the two presses, so the rotation now happening is due to the
    // user's consent.
    services.alerts->answer = AlertResponse::firstButton;
    model->imageEditorBarDidPressRotateRight();
    ASSERT_TRUE(model->imagesStorage().updatedImage);
    const QImage rotated = *model->imagesStorage().updatedImage;
    EXPECT_EQ(rotated.size(), QSize(300, 400));
    // The outline's left edge (x 40 to 60, y 60 to 180 in the 400 x 300
    // image) turned clockwise: a pixel (x, y) is now at (299 - y, x).
    EXPECT_NE(rotated.pixelColor(299 - 120, 50), paper);
    // This was (100, 120) before the turn, inside the outline and away from its edges. It must
    // still be paper, which shows that the rectangle was drawn as an outline and not filled.
    EXPECT_EQ(rotated.pixelColor(299 - 120, 100), paper);
    // An accepted rotation also resets the editor's other state: redaction goes off in both the
    // model and the stored setting, and the filter selector stands at the original image.
    EXPECT_FALSE(model->redactEmailsEnabled().value());
    EXPECT_FALSE(redactionSetting());
    EXPECT_EQ(model->filtersManager().selectorValue().value(), SelectorFilterValue::originalImage());
}

} // namespace
} // namespace orvel

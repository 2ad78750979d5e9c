/*
 * Tests the editor's view model from opening an image to the saved file. An image, read from a
 * file or handed over in memory, sets the caption and the slider ranges; the slider values then
 * decide what a save renders and writes into the library folder. File loads and saves finish
 * through the event loop, so the load and save helpers process events until an outcome arrives.
 * The base fixture stops the clock, which makes file names predictable and lets two saves compete
 * for one name.
 */
#include "app/annotationtools/socialeditor/ImageSocialEditorError.h"
#include "app/annotationtools/socialeditor/ImageSocialEditorViewModel.h"
#include "app/annotationtools/tests/SocialEditorTestSupport.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;

class SocialImageEditorViewModelTest : public testing::SocialEditorTest {
protected:
    // Loads the file and waits for the outcome: none when the image is current.
    std::optional<ErrorValue> load(ImageSocialEditorViewModel& viewModel, const QUrl& fileURL)
    {
        // A successful load reports no error, which looks the same as an outcome that has not come
        // yet, so the end is tracked separately.
        bool done = false;
        std::optional<ErrorValue> outcome;
        viewModel.loadImage(fileURL, [&](const std::optional<ErrorValue>& failure) {
            outcome = failure;
            done = true;
        });
        EXPECT_TRUE(processEventsUntil([&] { return done; }));
        return outcome;
    }

    // Needs a current image, because the optional setting is empty until there is one and is
    // dereferenced here.
    static void moveSlider(const ImageSocialEditorViewModel::OptionalSliderSubject& subject, int value)
    {
        subject.mutate([value](std::optional<SliderSetting>& setting) { setting->currentValue = value; });
    }

    // Saves and waits for the decorated image or the error.
    static std::optional<QImage> save(ImageSocialEditorViewModel& viewModel, QStringList* errors = nullptr)
    {
        std::optional<QImage> rendered;
        bool failed = false;
        // Both sinks are in place before saveImage is called, so neither outcome can be missed,
        // and whichever comes first ends the wait. After an error the returned image is empty.
        Cancellable renderedSink = viewModel.renderedImageUpdated().sink([&](const QImage& image) { rendered = image; });
        Cancellable errorSink = viewModel.errorSubject().sink([&](const ErrorValue& error) {
            failed = true;
            if (errors)
                errors->append(error.description);
        });
        viewModel.saveImage();
        EXPECT_TRUE(processEventsUntil([&] { return rendered || failed; }));
        return rendered;
    }
};

struct RangeCase {
    const char* what;
    QSize pixels;
    qreal pixelRatio;
    const char* caption;
    // Half the shorter side in points, rounded down: 451 gives 225, and 1200 pixels at two per
    // point are 600 points, so 300. The caption counts pixels instead.
    int cornerRadiusMax;
};

const RangeCase rangeCases[] = {
    {"landscape", {1000, 600}, 1, "Image size: 1000 x 600", 300},
    {"odd sides", {701, 451}, 1, "Image size: 701 x 451", 225},
    {"portrait", {40, 90}, 1, "Image size: 40 x 90", 20},
    {"two pixels per point", {2000, 1200}, 2, "Image size: 2000 x 1200", 300},
};

TEST_F(SocialImageEditorViewModelTest, EachImageGetsItsCaptionAndSlidersFromZero)
{
    const auto viewModel = ImageSocialEditorViewModel::make({});
    EXPECT_EQ(viewModel->imageSizeStringSubject().value(), std::nullopt);
    EXPECT_EQ(viewModel->cornerRadiusSubject().value(), std::nullopt);
    EXPECT_EQ(viewModel->paddingSubject().value(), std::nullopt);

    // One view model goes through all rows, so values left over from the image before would show.
    for (const RangeCase& row : rangeCases) {
        SCOPED_TRACE(row.what);
        // The settings of the image before were moved; a new image starts over.
        if (viewModel->cornerRadiusSubject().value()) {
            moveSlider(viewModel->cornerRadiusSubject(), 7);
            moveSlider(viewModel->paddingSubject(), 9);
        }
        QImage image = testing::filledImage(row.pixels, Qt::blue);
        image.setDevicePixelRatio(row.pixelRatio);
        // Sending the image straight to the subject skips the file reading, and the caption and
        // sliders must be right as soon as send returns.
        viewModel->currentImageDataSubject().send(image);

        EXPECT_EQ(viewModel->imageSizeStringSubject().value(), QString::fromLatin1(row.caption));
        EXPECT_EQ(viewModel->cornerRadiusSubject().value(), (SliderSetting{0, row.cornerRadiusMax, 0}));
        EXPECT_EQ(viewModel->paddingSubject().value(), (SliderSetting{0, 500, 0}));
    }
}

TEST_F(SocialImageEditorViewModelTest, AnImageFileIsReadByItsContentWhateverItsName)
{
    const auto viewModel = ImageSocialEditorViewModel::make(
        {ImageSocialEditorInputParts::InputImageSource(pictureFile(QStringLiteral("shot.png"), {2000, 1200}))});
    ASSERT_TRUE(processEventsUntil([&] { return viewModel->currentImageDataSubject().value().has_value(); }));
    EXPECT_EQ(viewModel->imageSizeStringSubject().value(), QStringLiteral("Image size: 2000 x 1200"));

    // A PNG named like a JPEG is still a picture.
    EXPECT_EQ(load(*viewModel, pictureFile(QStringLiteral("renamed.jpg"), {64, 48})), std::nullopt);
    // The helper writes PNG data whatever the name ends in, so this size can only come from
    // reading the content.
    EXPECT_EQ(viewModel->currentImageDataSubject().value()->size(), QSize(64, 48));

    const std::optional<ErrorValue> notAnImage = load(*viewModel, textFileNamed(QStringLiteral("x.png")));
    ASSERT_TRUE(notAnImage);
    EXPECT_EQ(notAnImage->description, ImageSocialEditorError::urlIsIncorrectData().localizedDescription());
    EXPECT_EQ(notAnImage->description, QStringLiteral("The file is not an image."));
    // A missing file fails differently from one with the wrong content: its message has to name
    // the file.
    const std::optional<ErrorValue> missing = load(*viewModel, QUrl::fromLocalFile(m_pictures.filePath(QStringLiteral("gone.png"))));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->description.contains(QStringLiteral("gone.png"))) << qPrintable(missing->description);
    // The image before stays, with its settings.
    EXPECT_EQ(viewModel->currentImageDataSubject().value()->size(), QSize(64, 48));
    EXPECT_EQ(viewModel->imageSizeStringSubject().value(), QStringLiteral("Image size: 64 x 48"));
}

TEST_F(SocialImageEditorViewModelTest, AnEditorOpenedWithAFileThatIsNoImageSaysSo)
{
    const auto viewModel = ImageSocialEditorViewModel::make(
        {ImageSocialEditorInputParts::InputImageSource(textFileNamed(QStringLiteral("x.png")))});
    QStringList errors;
    // The sink is attached only after make has returned, and the error from opening the file must
    // still reach it.
    Cancellable sink = viewModel->errorSubject().sink([&](const ErrorValue& error) { errors.append(error.description); });
    ASSERT_TRUE(processEventsUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList{QStringLiteral("The file is not an image.")});
    EXPECT_EQ(viewModel->currentImageDataSubject().value(), std::nullopt);
}

// The pixel's opacity, 0 to 255.
int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

TEST_F(SocialImageEditorViewModelTest, ASaveIsWhatTheSlidersShowAndNeverReplacesAFile)
{
    const auto viewModel = ImageSocialEditorViewModel::make(
        {ImageSocialEditorInputParts::InputImageSource(testing::filledImage({100, 50}, Qt::red))});
    moveSlider(viewModel->paddingSubject(), 20);
    moveSlider(viewModel->cornerRadiusSubject(), 10);
    // The shadow starts from the stored setting, not from 0, so it has to be turned off for the
    // margin to be clear.
    viewModel->shadowSubject().mutate([](SliderSetting& shadow) { shadow.currentValue = 0; });

    const std::optional<QImage> plain = save(*viewModel);
    ASSERT_TRUE(plain);
    const QImage first = savedImage(savedName);
    ASSERT_FALSE(first.isNull());
    // A padding of 20 on each side makes 100 + 40 by 50 + 40.
    EXPECT_EQ(first.size(), QSize(140, 90));
    EXPECT_EQ(plain->size(), QSize(140, 90));
    EXPECT_EQ(first.pixelColor(70, 45), QColor(Qt::red)) << "the image in the middle";
    // The image starts at (20, 20), and a radius of 10 cuts that pixel away. At row 45 its left
    // edge is straight, since the corners take up only the first and last ten of its rows.
    EXPECT_EQ(alphaAt(first, 20, 20), 0) << "the rounded corner";
    EXPECT_EQ(alphaAt(first, 25, 45), 255) << "the left edge, away from the corners";
    EXPECT_EQ(alphaAt(first, 10, 45), 0) << "the margin without a shadow";

    viewModel->shadowSubject().mutate([](SliderSetting& shadow) { shadow.currentValue = 100; });
    ASSERT_TRUE(save(*viewModel));
    const QImage second = savedImage(secondSavedName);
    ASSERT_FALSE(second.isNull()) << "a save in the same second takes a free name";
    // Column 15 lies five pixels outside the image, where the first save was clear.
    EXPECT_GT(alphaAt(second, 15, 45), 0) << "the shadow in the margin";
    EXPECT_EQ(alphaAt(second, 0, 0), 0) << "the shadow fades out within the margin";
    EXPECT_EQ(savedImage(savedName), first) << "the first save stays as it was";
    // Exactly these two files may be in the folder, so a leftover from writing would also fail
    // here.
    EXPECT_EQ(testing::entryNames(testing::LibraryServices::libraryFolder()), QStringList({savedName, secondSavedName}));
}

TEST_F(SocialImageEditorViewModelTest, SlidersCountInPointsOfTheImage)
{
    QImage image = testing::filledImage({200, 100}, Qt::green);
    // 200 x 100 pixels now stand for 100 x 50 points. A padding of 10 points adds 20 pixels to
    // each side, so the saved file measures 200 + 40 by 100 + 40 pixels.
    image.setDevicePixelRatio(2);
    const auto viewModel = ImageSocialEditorViewModel::make({ImageSocialEditorInputParts::InputImageSource(image)});
    moveSlider(viewModel->paddingSubject(), 10);

    ASSERT_TRUE(save(*viewModel));
    EXPECT_EQ(savedImage(savedName).size(), QSize(240, 140)) << "10 points are 20 pixels on each side";
}

TEST_F(SocialImageEditorViewModelTest, ASaveIntoAnUnusableLibraryFolderSaysWhy)
{
    const QString blocked = m_pictures.filePath(QStringLiteral("blocked"));
    // With a plain file at this path, no folder can be made there and nothing can be written below
    // it.
    testing::writeFile(blocked, "a file where the folder should be");
    m_services.settings->orvelUserFilesDirectory().set(blocked);
    const auto viewModel = ImageSocialEditorViewModel::make(
        {ImageSocialEditorInputParts::InputImageSource(testing::filledImage({10, 10}, Qt::red))});

    QStringList errors;
    EXPECT_FALSE(save(*viewModel, &errors));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(blocked)) << qPrintable(errors.first());
}

TEST_F(SocialImageEditorViewModelTest, TheShadowSettingIsKeptForTheNextEditor)
{
    const auto first = ImageSocialEditorViewModel::make({});
    EXPECT_EQ(first->shadowSubject().value(), (SliderSetting{0, 100, 55}));
    first->shadowSubject().mutate([](SliderSetting& shadow) { shadow.currentValue = 20; });

    EXPECT_EQ(m_services.settings->socialEditorShadowPercent().get(), 20);
    // The first editor still exists at this point, so the value must have been stored when it
    // changed and not when the editor closed.
    EXPECT_EQ(ImageSocialEditorViewModel::make({})->shadowSubject().value(), (SliderSetting{0, 100, 20}));
}

} // namespace
} // namespace orvel

/*
 * Loads an image, keeps the slider settings that belong to it and saves the decorated result as a
 * PNG. loadImage and saveImage do their slow work on m_queue and come back through MainQueue,
 * where the outcome is sent to the subjects. A new current image passes through imageDidChange,
 * which sets the caption and starts radius and padding afresh. Both return trips hold a weak
 * pointer, so results for a destroyed view model are dropped.
 */
#include "app/annotationtools/socialeditor/ImageSocialEditorViewModel.h"

#include "app/annotationtools/socialeditor/ImageSocialEditorError.h"

#include "OrvelShared/foundation/files/FileSystemError.h"
#include "Platform/dispatch/MainQueue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <algorithm>

namespace orvel {

namespace {

Result<QImage, ErrorValue> readImage(const QUrl& fileURL)
{
    QFile file(fileURL.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return Result<QImage, ErrorValue>::failure(
            ErrorValue(QStringLiteral("Can't read \"%1\": %2").arg(file.fileName(), file.errorString())));
    // Decoded by its content: a name that promises an image proves nothing.
    const QImage image = QImage::fromData(file.readAll());
    if (image.isNull())
        return Result<QImage, ErrorValue>::failure(ImageSocialEditorError::urlIsIncorrectData());
    return Result<QImage, ErrorValue>::success(image);
}

// Empty when encoding fails, which saveDecorated reports as a failed write.
QByteArray pngData(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? data : QByteArray();
}

// The image as a new PNG in the library: the decorated image, or why not.
Result<QImage, ErrorValue> saveDecorated(const ImageFiltersRenderer& renderer, const QImage& image,
                                         const FiltersRendererInput& input, ScreenCaptureStoreService& store,
                                         const QString& fileName)
{
    using Saved = Result<QImage, ErrorValue>;
    // Asked first, so that a missing folder costs no rendering.
    const ScreenCaptureStoreService::FileResult folder = store.libraryFolderURL();
    if (!folder)
        return Saved::failure(folder.error());
    auto rendered = renderer.render(image, input);
    if (!rendered)
        return Saved::failure(rendered.error());
    QImage decorated = std::move(rendered).value();
    // Makes one pixel one point: 800 x 600 pixels at ratio 2 would otherwise measure 400 x 300
    // points when shown.
    decorated.setDevicePixelRatio(1);
    // Needed for the error alone, whose text names the path; writeIntoLibrary gets just the file
    // name.
    const QUrl fileURL = QUrl::fromLocalFile(QDir(folder.value().toLocalFile()).filePath(fileName));
    const QByteArray png = pngData(decorated);
    if (png.isEmpty() || !store.writeIntoLibrary(png, fileName))
        return Saved::failure(ImageSocialEditorError::cantWriteCGImageToDisk(fileURL));
    return Saved::success(decorated);
}

} // namespace

// The source is taken here and not in the constructor because loadImage uses weak_from_this, which
// stays empty until a shared_ptr owns the object; a load started earlier would lose its result.
std::shared_ptr<ImageSocialEditorViewModel> ImageSocialEditorViewModel::make(const ImageSocialEditorInputParts& inputParts)
{
    std::shared_ptr<ImageSocialEditorViewModel> viewModel(new ImageSocialEditorViewModel);
    viewModel->makeBindings();
    viewModel->takeSource(inputParts);
    return viewModel;
}

// A stored percentage outside the slider's range is pulled into it, 130 becoming 100.
// m_settingsService is declared before m_shadowSubject, so it can be read here.
ImageSocialEditorViewModel::ImageSocialEditorViewModel()
    : m_shadowSubject(SliderSetting{0, 100, std::clamp(m_settingsService->socialEditorShadowPercent().get(), 0, 100)})
{
}

ImageSocialEditorViewModel::~ImageSocialEditorViewModel() = default;

void ImageSocialEditorViewModel::makeBindings()
{
    m_cancellables.push_back(m_currentImageDataSubject.sink([this](const std::optional<QImage>& image) { imageDidChange(image); }));
    // dropFirst skips the value the subject starts with, which came from the settings; values sent
    // later are stored.
    m_cancellables.push_back(m_shadowSubject.publisher().dropFirst().sink(
        [settings = m_settingsService.get()](const SliderSetting& shadow) {
            settings->socialEditorShadowPercent().set(shadow.currentValue);
        }));
}

void ImageSocialEditorViewModel::imageDidChange(const std::optional<QImage>& image)
{
    if (!image) {
        m_imageSizeStringSubject.send(std::nullopt);
        return;
    }
    m_imageSizeStringSubject.send(image->isNull() ? QStringLiteral("Error")
                                                  : QStringLiteral("Image size: %1 x %2").arg(image->width()).arg(image->height()));
    // The caption counts pixels, the radius points: 800 x 600 at ratio 2 is 400 x 300 points, so
    // the radius goes up to 150. Both settings start at 0 for each new image, while the shadow
    // keeps its value.
    const QSizeF points = image->deviceIndependentSize();
    m_cornerRadiusSubject.send(SliderSetting{0, int(std::min(points.width(), points.height())) / 2, 0});
    m_paddingSubject.send(SliderSetting{0, maxPadding, 0});
}

void ImageSocialEditorViewModel::takeSource(const ImageSocialEditorInputParts& inputParts)
{
    if (!inputParts.inputImageSource)
        return;
    if (const auto* image = std::get_if<QImage>(&*inputParts.inputImageSource)) {
        m_currentImageDataSubject.send(*image);
        return;
    }
    // The result returns in a later turn of the main queue, which lets the caller of make
    // subscribe to errors first.
    loadImage(std::get<QUrl>(*inputParts.inputImageSource), [errors = m_errorSubject](const std::optional<ErrorValue>& failure) {
        if (failure)
            errors.send(*failure);
    });
}

SocialImageDecoration ImageSocialEditorViewModel::decoration() const
{
    return {m_cornerRadiusSubject.value().value_or(SliderSetting()).currentValue,
            m_paddingSubject.value().value_or(SliderSetting()).currentValue, m_shadowSubject.value().currentValue};
}

void ImageSocialEditorViewModel::loadImage(const QUrl& fileURL, LoadCompletion completion)
{
    m_queue.async([weakSelf = weak_from_this(), fileURL, completion = std::move(completion)] {
        Result<QImage, ErrorValue> read = readImage(fileURL);
        MainQueue::async([weakSelf, read = std::move(read), completion] {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            // The image is sent before completion runs, so the callback already finds it current;
            // a failed read leaves the previous one in place.
            if (read)
                self->m_currentImageDataSubject.send(read.value());
            completion(read ? std::nullopt : std::optional<ErrorValue>(read.error()));
        });
    });
}

void ImageSocialEditorViewModel::saveImage()
{
    const std::optional<QImage> image = m_currentImageDataSubject.value();
    if (!image)
        return;
    // Slider values are points of the image; the renderer works in its pixels.
    const FiltersRendererInput input = decoration().rendererInput(image->devicePixelRatio());
    const QString fileName = m_screenCaptureHelperService->fileName(QStringLiteral("Screen Shot"), QStringLiteral("png"));
    // The job takes the image, the decoration and the file name as they are now, so sliders moved
    // during the save do not affect it.
    m_queue.async([weakSelf = weak_from_this(), renderer = m_renderer, image = *image, input, fileName,
                   store = m_screenCaptureStoreService.get()] {
        Result<QImage, ErrorValue> saved = saveDecorated(renderer, image, input, *store, fileName);
        MainQueue::async([weakSelf, saved = std::move(saved)] {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            if (saved)
                self->m_renderedImageUpdated.send(saved.value());
            else
                self->m_errorSubject.send(saved.error());
        });
    });
}

} // namespace orvel

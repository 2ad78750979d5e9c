#pragma once

#include "app/annotationtools/filters/ImageFiltersRenderer.h"
#include "app/annotationtools/socialeditor/ImageSocialEditorInputParts.h"
#include "app/annotationtools/socialeditor/SliderSetting.h"
#include "app/annotationtools/socialeditor/SocialImageDecoration.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/core/settings/SettingsService.h"
#include "app/library/ScreenCaptureStoreService.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/SerialQueue.h"
#include "Platform/reactive/Subject.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvel {

// The state of the social image editor: the loaded image, its size caption,
// the three slider settings, and saving the decorated image as a new PNG in
// the capture library. Files are read, and saves rendered, encoded and
// written, on a queue of its own; every subject publishes on the main thread.
// Made and used on the main thread.
class ImageSocialEditorViewModel : public std::enable_shared_from_this<ImageSocialEditorViewModel> {
public:
    using OptionalSliderSubject = CurrentValueSubject<std::optional<SliderSetting>>;
    // Called on the main thread with the failure, or none once the image is current.
    using LoadCompletion = std::function<void(const std::optional<ErrorValue>& failure)>;

    static constexpr int maxPadding = 500;

    static std::shared_ptr<ImageSocialEditorViewModel> make(const ImageSocialEditorInputParts& inputParts);
    ~ImageSocialEditorViewModel();

    ImageSocialEditorViewModel(const ImageSocialEditorViewModel&) = delete;
    ImageSocialEditorViewModel& operator=(const ImageSocialEditorViewModel&) = delete;

    // Every failure of loading, rendering or saving that the window shows.
    const PassthroughSubject<ErrorValue>& errorSubject() const { return m_errorSubject; }
    const CurrentValueSubject<std::optional<QImage>>& currentImageDataSubject() const { return m_currentImageDataSubject; }
    // "Image size: <width> x <height>" in pixels while an image is loaded.
    const CurrentValueSubject<std::optional<QString>>& imageSizeStringSubject() const { return m_imageSizeStringSubject; }
    // From 0 to half the image's shorter side; none until an image is loaded.
    const OptionalSliderSubject& cornerRadiusSubject() const { return m_cornerRadiusSubject; }
    // From 0 to 500; none until an image is loaded.
    const OptionalSliderSubject& paddingSubject() const { return m_paddingSubject; }
    // From 0 to 100 percent, kept across launches.
    const CurrentValueSubject<SliderSetting>& shadowSubject() const { return m_shadowSubject; }
    // The decorated image after each save.
    const PassthroughSubject<QImage>& renderedImageUpdated() const { return m_renderedImageUpdated; }

    // What the sliders show, in pixels of the loaded image.
    SocialImageDecoration decoration() const;

    // Reads the image file; once decoded it becomes the current image.
    void loadImage(const QUrl& fileURL, LoadCompletion completion);
    // Renders the current image as the sliders show it into a new
    // "Screen Shot <date>.png" of the library, under a free name. Without an
    // image nothing happens.
    void saveImage();

private:
    ImageSocialEditorViewModel();
    void makeBindings();
    void takeSource(const ImageSocialEditorInputParts& inputParts);
    void imageDidChange(const std::optional<QImage>& image);

    Injected<AppScreenCaptureHelperService> m_screenCaptureHelperService{QStringLiteral("screenCaptureHelperService")};
    Injected<ScreenCaptureStoreService> m_screenCaptureStoreService{QStringLiteral("screenCaptureStoreService")};
    Injected<SettingsService> m_settingsService{QStringLiteral("settingsService")};
    PassthroughSubject<ErrorValue> m_errorSubject;
    CurrentValueSubject<std::optional<QImage>> m_currentImageDataSubject{std::nullopt};
    CurrentValueSubject<std::optional<QString>> m_imageSizeStringSubject{std::nullopt};
    OptionalSliderSubject m_cornerRadiusSubject{std::nullopt};
    OptionalSliderSubject m_paddingSubject{std::nullopt};
    CurrentValueSubject<SliderSetting> m_shadowSubject;
    PassthroughSubject<QImage> m_renderedImageUpdated;
    std::vector<Cancellable> m_cancellables;
    ImageFiltersRenderer m_renderer;
    SerialQueue m_queue{QStringLiteral("com.orvel.socialImageEditorQueue")};
};

} // namespace orvel

#pragma once

#include "app/annotationtools/filters/FilterModel.h"
#include "app/annotationtools/filters/ImageFiltersRenderer.h"

#include "Platform/reactive/Subject.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace orvel {

class SerialQueue;

// Gives the filters manager the image a render starts from.
class FiltersManagerDelegate {
public:
    virtual ~FiltersManagerDelegate() = default;
    virtual QImage imageForFiltering() const = 0;
};

// Why a filter gave no image.
class FilterManagerError {
public:
    enum class Kind { rendererError, cantGetImageForFiltering };

    static FilterManagerError rendererError(ImageSocialEditorRendererError error) { return {Kind::rendererError, error}; }
    static FilterManagerError cantGetImageForFiltering() { return {Kind::cantGetImageForFiltering, {}}; }

    Kind kind() const { return m_kind; }
    // The renderer's error of a rendererError.
    ImageSocialEditorRendererError renderError() const { return m_renderError; }
    QString localizedDescription() const;

    bool operator==(const FilterManagerError&) const = default;

private:
    FilterManagerError(Kind kind, ImageSocialEditorRendererError renderError)
        : m_kind(kind), m_renderError(renderError)
    {
    }

    Kind m_kind;
    ImageSocialEditorRendererError m_renderError;
};

// The image editor's filter presets and the rendering of its image with one
// of them. Renders run one at a time, in the order asked, on the queue
// "com.orvel.filtersManagerQueue"; rendered images, errors and the end of
// isBeingRendered are published on that queue, so subscribers move to the
// main thread themselves before touching views. Jobs still queued when the
// manager goes away do nothing.
class FiltersManager {
public:
    FiltersManager();
    ~FiltersManager();

    FiltersManager(const FiltersManager&) = delete;
    FiltersManager& operator=(const FiltersManager&) = delete;

    // True from an apply until the queue starts on it.
    const CurrentValueSubject<bool>& isBeingRendered() const { return m_outputs->isBeingRendered; }
    const PassthroughSubject<FilterManagerError>& errorPublisher() const { return m_outputs->errorPublisher; }
    // The owner's choice in the selector; the manager only holds it.
    const CurrentValueSubject<SelectorFilterValue>& selectorValue() const { return m_selectorValue; }
    // Every rendered image, its size in pixels (device pixel ratio 1).
    const PassthroughSubject<QImage>& renderedImagePublisher() const { return m_outputs->renderedImagePublisher; }

    // The delegate belongs to the owner, which keeps it alive while it is set.
    FiltersManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(FiltersManagerDelegate* delegate) { m_delegate = delegate; }

    // "Rounded corners 50%", "Padding with light shadow" and "Aspect ratio:
    // 16-9 with blue background", with identifiers made when the manager was.
    const std::vector<Filter>& filters() const { return m_filters; }
    // The original image first, then each preset in order.
    std::vector<SelectorFilterValue> selectorValues() const;

    // Renders the delegate's image with the filter; without a delegate
    // publishes cantGetImageForFiltering. Main thread only.
    void apply(const Filter& filter);

private:
    // What a queued job reaches: it holds them weakly, so a job that runs after
    // the manager went away finds nothing.
    struct Outputs {
        ImageFiltersRenderer renderer;
        CurrentValueSubject<bool> isBeingRendered{false};
        PassthroughSubject<FilterManagerError> errorPublisher;
        PassthroughSubject<QImage> renderedImagePublisher;
    };

    std::shared_ptr<Outputs> m_outputs = std::make_shared<Outputs>();
    CurrentValueSubject<SelectorFilterValue> m_selectorValue{SelectorFilterValue::originalImage()};
    FiltersManagerDelegate* m_delegate = nullptr;
    std::vector<Filter> m_filters;
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace orvel

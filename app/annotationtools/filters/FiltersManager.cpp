/*
 * Builds the preset decorations and renders the delegate's image with one of them off the main
 * thread. A render takes its image on the main thread, then a serial queue does the work and
 * publishes the outcome through the shared outputs. Jobs hold those outputs weakly, which lets the
 * manager be destroyed while work is still queued.
 */
#include "app/annotationtools/filters/FiltersManager.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/dispatch/SerialQueue.h"

#include <QUuid>

namespace orvel {

namespace {

// The desktop's blue and green as the presets show them.
const QColor systemBlue(0, 122, 255);
const QColor systemGreen(52, 199, 89);

// Each call draws a new identifier, so the same preset from two managers compares as different
// selector entries.
Filter preset(QString name, FiltersRendererInput input)
{
    return Filter{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), std::move(input), std::move(name)};
}

std::vector<Filter> presets()
{
    using Input = FiltersRendererInput;
    Input rounded;
    rounded.imageCornerRadius = Input::CornerRadius::relative(0.5);

    // For a 400x200 image the padding is 20 pixels a side and the blur is also 20, both a tenth of
    // the shorter side.
    Input lightShadow;
    lightShadow.imageCornerRadius = Input::CornerRadius::relative(0.1);
    lightShadow.paddings = {Input::Padding::singleAllSidesPercents(0.1)};
    lightShadow.shadows = {Input::Shadow::relative(0, 0, 0.1)};

    Input wideBlue;
    wideBlue.imageCornerRadius = Input::CornerRadius::relative(0.2);
    // A 400x200 image gives the multiple 45 (400/9 rounded up), so the canvas sides are 720 and
    // 405.
    wideBlue.paddings = {Input::Padding::aspectRatio(AspectRatio{16, 9})};
    wideBlue.background = Input::Background::gradient(systemBlue, systemGreen);

    return {preset(QStringLiteral("Rounded corners 50%"), rounded),
            preset(QStringLiteral("Padding with light shadow"), lightShadow),
            preset(QStringLiteral("Aspect ratio: 16-9 with blue background"), wideBlue)};
}

} // namespace

QString FilterManagerError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::rendererError:
        return Strings::text(QStringLiteral("filter_manager_error_renderer"))
            .arg(orvel::localizedDescription(m_renderError));
    case Kind::cantGetImageForFiltering:
        return Strings::text(QStringLiteral("filter_manager_error_cantgetimage"));
    }
    return {};
}

FiltersManager::FiltersManager()
    : m_filters(presets()), m_queue(std::make_unique<SerialQueue>(QStringLiteral("com.orvel.filtersManagerQueue")))
{
}

FiltersManager::~FiltersManager()
{
    // Queued jobs find no outputs once these go; the queue then runs them out.
    m_outputs.reset();
    m_queue.reset();
}

std::vector<SelectorFilterValue> FiltersManager::selectorValues() const
{
    std::vector<SelectorFilterValue> values{SelectorFilterValue::originalImage()};
    for (const Filter& filter : m_filters)
        values.push_back(SelectorFilterValue::localFilter(filter));
    return values;
}

void FiltersManager::apply(const Filter& filter)
{
    assertMainThread("FiltersManager::apply");
    if (!m_delegate) {
        m_outputs->errorPublisher.send(FilterManagerError::cantGetImageForFiltering());
        return;
    }
    // Fetched here, before queueing, so the delegate is only called on the main thread.
    QImage image = m_delegate->imageForFiltering();
    m_outputs->isBeingRendered.send(true);
    // The job owns its image and a copy of the input, so the caller's filter may change or go away
    // meanwhile.
    m_queue->async([weakOutputs = std::weak_ptr(m_outputs), image = std::move(image), input = filter.input] {
        // The strong reference keeps the renderer and publishers alive until this job ends, even
        // if the manager goes away midway.
        const std::shared_ptr<Outputs> outputs = weakOutputs.lock();
        if (!outputs)
            return;
        outputs->isBeingRendered.send(false);
        auto rendered = outputs->renderer.render(image, input);
        if (rendered.isFailure()) {
            outputs->errorPublisher.send(FilterManagerError::rendererError(rendered.error()));
            return;
        }
        QImage result = std::move(rendered).value();
        result.setDevicePixelRatio(1);
        outputs->renderedImagePublisher.send(result);
    });
}

} // namespace orvel

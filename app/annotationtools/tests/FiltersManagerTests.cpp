/*
 * Checks what the filters manager offers and what it publishes while a filter is applied. An apply
 * call takes the delegate's image, marks the manager as rendering and hands the work to the
 * manager's serial queue, from which the idle state and then an image or an error come back.
 * Published subscribes to these three streams and notes each event with its queue, and the tests
 * compare those records. It must subscribe before apply is called, or early events would be
 * missed.
 */
#include "app/annotationtools/filters/FiltersManager.h"

#include "Platform/dispatch/SerialQueue.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

using namespace orvel;

namespace {

constexpr auto roundedName = "Rounded corners 50%";
constexpr auto lightShadowName = "Padding with light shadow";
constexpr auto wideBlueName = "Aspect ratio: 16-9 with blue background";

class FixedImage final : public FiltersManagerDelegate {
public:
    explicit FixedImage(QImage image) : m_image(std::move(image)) {}
    QImage imageForFiltering() const override { return m_image; }

    QImage m_image;
};

QImage opaqueImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    return image;
}

// What the manager published, and on which queue, in order.
class Published {
public:
    // The rendering stream sends its present value on subscribing, which is why the records in
    // these tests begin with idle.
    explicit Published(const FiltersManager& manager)
        : m_rendering(manager.isBeingRendered().sink([this](bool value) { add(value ? QStringLiteral("rendering") : QStringLiteral("idle")); })),
          m_images(manager.renderedImagePublisher().sink([this](const QImage& image) {
              add(QStringLiteral("image %1x%2").arg(image.width()).arg(image.height()));
          })),
          m_errors(manager.errorPublisher().sink([this](const FilterManagerError& error) {
              // This takes the lock itself instead of calling add(), so that the error and its
              // event are stored under one lock; calling add() while holding it would lock a
              // non-recursive mutex twice.
              std::lock_guard lock(m_mutex);
              m_lastError = error;
              m_events << QStringLiteral("error");
              m_queues << SerialQueue::currentLabel();
          }))
    {
    }

    QStringList events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // The events published on the queue of that label (empty: off every queue).
    QStringList eventsOn(const QString& queueLabel) const
    {
        std::lock_guard lock(m_mutex);
        QStringList events;
        for (qsizetype index = 0; index < m_events.size(); ++index) {
            if (m_queues[index] == queueLabel)
                events << m_events[index];
        }
        return events;
    }
    std::optional<FilterManagerError> lastError() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastError;
    }
    bool waitForEvents(int count) const
    {
        return QTest::qWaitFor([&] { return events().size() >= count; }, 20000);
    }

private:
    void add(const QString& event)
    {
        std::lock_guard lock(m_mutex);
        m_events << event;
        // The label is read on the thread that delivers the event, so it tells where the event
        // came from. m_queues must grow in step with m_events, as eventsOn() pairs them by index.
        m_queues << SerialQueue::currentLabel();
    }

    // The lock and the lists stand before the subscriptions because members are built in this
    // order and a sink can fire during construction. On destruction the subscriptions go first,
    // while the lists still exist.
    mutable std::mutex m_mutex;
    QStringList m_events;
    QStringList m_queues;
    std::optional<FilterManagerError> m_lastError;
    Cancellable m_rendering;
    Cancellable m_images;
    Cancellable m_errors;
};

const Filter& named(const FiltersManager& manager, const char* name)
{
    for (const Filter& filter : manager.filters()) {
        if (filter.name == QString::fromUtf8(name))
            return filter;
    }
    // Throwing makes the running test fail, where a fallback filter would hide a wrong name.
    throw std::runtime_error(name);
}

TEST(FiltersManagerTest, TheSelectorOffersTheOriginalThenThePresetsWithFreshIdentifiers)
{
    const FiltersManager manager;
    const FiltersManager another;
    const std::vector<SelectorFilterValue> values = manager.selectorValues();
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], SelectorFilterValue::originalImage());
    const QStringList names{QString::fromUtf8(roundedName), QString::fromUtf8(lightShadowName),
                            QString::fromUtf8(wideBlueName)};
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (int index = 0; index < 3; ++index) {
        // The original image takes slot 0, so preset 0 is values[1], preset 1 is values[2] and
        // preset 2 is values[3].
        const std::optional<Filter>& filter = values[size_t(index) + 1].filter();
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->name, names[index]);
        EXPECT_TRUE(uuid.match(filter->id).hasMatch()) << filter->id.toStdString();
        EXPECT_NE(filter->id, another.filters()[size_t(index)].id);
    }
    // Identifiers differ between managers but stay the same within one, so a value fetched earlier
    // still matches.
    EXPECT_EQ(manager.selectorValues()[1], values[1]);
    EXPECT_EQ(manager.selectorValue().value(), SelectorFilterValue::originalImage());
}

struct PresetCase {
    const char* name;
    QSize image;
    QSize rendered;
};

TEST(FiltersManagerTest, PresetsRenderOffTheMainThreadInTheOrderAsked)
{
    // The wide preset turns 1000x800 into 1792x1008, which is exactly 16:9; the shadow adds 120 to
    // width and height alike, 1000 + 120 and 600 + 120; rounding the corners keeps the size.
    const PresetCase cases[] = {
        {wideBlueName, {1000, 800}, {1792, 1008}},
        {lightShadowName, {1000, 600}, {1120, 720}},
        {roundedName, {300, 200}, {300, 200}},
    };
    FiltersManager manager;
    FixedImage delegate{QImage()};
    manager.setDelegate(&delegate);
    const Published published(manager);
    for (const PresetCase& row : cases) {
        // The image changes while earlier jobs may still be running, so the sizes expected below
        // hold because apply takes the image at the call.
        delegate.m_image = opaqueImage(row.image);
        manager.apply(named(manager, row.name));
    }
    // One idle on subscribing, then rendering, idle and image for each of three jobs: 10 events.
    // The caller's thread and the queue run side by side, so the order is compared within each of
    // them and not across.
    ASSERT_TRUE(published.waitForEvents(1 + 3 * 3));
    // The waiting state starts on the caller's thread; each job ends it before
    // its image comes, on the manager's queue.
    EXPECT_EQ(published.eventsOn(QString()), (QStringList{QStringLiteral("idle"), QStringLiteral("rendering"),
                                                          QStringLiteral("rendering"), QStringLiteral("rendering")}));
    EXPECT_EQ(published.eventsOn(QStringLiteral("com.orvel.filtersManagerQueue")),
              (QStringList{QStringLiteral("idle"), QStringLiteral("image 1792x1008"), QStringLiteral("idle"),
                           QStringLiteral("image 1120x720"), QStringLiteral("idle"), QStringLiteral("image 300x200")}));
    EXPECT_FALSE(manager.isBeingRendered().value());
}

TEST(FiltersManagerTest, WithoutADelegateItReportsThatThereIsNoImage)
{
    FiltersManager manager;
    const Published published(manager);
    manager.apply(manager.filters().front());
    // No wait is needed: the error is published inside apply, before any rendering starts, so no
    // rendering event comes either.
    EXPECT_EQ(published.events(), (QStringList{QStringLiteral("idle"), QStringLiteral("error")}));
    ASSERT_TRUE(published.lastError());
    EXPECT_EQ(published.lastError()->kind(), FilterManagerError::Kind::cantGetImageForFiltering);
    EXPECT_FALSE(published.lastError()->localizedDescription().isEmpty());
    EXPECT_NE(published.lastError()->localizedDescription(), QStringLiteral("filter_manager_error_cantgetimage"));
}

TEST(FiltersManagerTest, ARenderFailureCarriesTheRenderersErrorInItsText)
{
    FiltersManager manager;
    // Here a delegate exists but its image is null, so the job starts and then fails on the queue:
    // idle, rendering, idle, error.
    FixedImage noPixels{QImage()};
    manager.setDelegate(&noPixels);
    const Published published(manager);
    manager.apply(manager.filters().front());
    ASSERT_TRUE(published.waitForEvents(4));
    EXPECT_EQ(published.eventsOn(QStringLiteral("com.orvel.filtersManagerQueue")),
              (QStringList{QStringLiteral("idle"), QStringLiteral("error")}));
    const std::optional<FilterManagerError> error = published.lastError();
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, FilterManagerError::rendererError(ImageSocialEditorRendererError::cantGetCGImageFromImage));
    const QString rendererText = localizedDescription(ImageSocialEditorRendererError::cantGetCGImageFromImage);
    EXPECT_TRUE(error->localizedDescription().contains(rendererText)) << error->localizedDescription().toStdString();
    EXPECT_NE(error->localizedDescription(), rendererText);
}

} // namespace

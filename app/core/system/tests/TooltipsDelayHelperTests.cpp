/*
 * Checks that the tooltip delay is raised for a capture and put back afterwards. The helper
 * changes the application's style, so the tests read the delay through QApplication::style() and
 * compare it with the one noted in SetUp. Setting remembers the former delay, restoring forgets
 * it, and messages in the recorded log show which calls had an effect.
 */
#include "app/core/system/TooltipDelayStyle.h"
#include "app/core/system/TooltipsDelayHelper.h"
#include "app/testing/RecordingLog.h"

#include "Platform/container/ServiceContainer.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

int wakeUpDelay()
{
    // Asks whichever style is installed at the moment, so it must be called anew after each
    // change.
    return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
}

class TooltipsDelayHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A known base style whose own delay is far from the long one.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        baseDelay = wakeUpDelay();
        // If the two were equal, no test could tell a long delay from a restored one.
        ASSERT_NE(baseDelay, TooltipsDelayHelper::defaultLongDelay);
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), log);
        helper = std::make_unique<TooltipsDelayHelper>();
    }

    // The container is shared by the whole process; the next test registers its own log.
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    int baseDelay = 0;
    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    std::unique_ptr<TooltipsDelayHelper> helper;
};

TEST_F(TooltipsDelayHelperTest, StartsWithTheLongDelayKnownAndNothingRemembered)
{
    EXPECT_EQ(helper->longDelay(), 100000);
    EXPECT_EQ(helper->lastSystemValue(), std::nullopt);
}

TEST_F(TooltipsDelayHelperTest, LongDelayForTheCaptureThenTheFormerDelayAgain)
{
    helper->setLongDelay();
    EXPECT_EQ(wakeUpDelay(), 100000);
    EXPECT_EQ(helper->lastSystemValue(), baseDelay);

    helper->restoreSystemDelay();
    EXPECT_EQ(wakeUpDelay(), baseDelay);
    EXPECT_EQ(helper->lastSystemValue(), std::nullopt);

    // Nothing is remembered any more, so this call changes no delay and logs nothing: the list
    // below holds two messages for three calls.
    helper->restoreSystemDelay();
    EXPECT_EQ(wakeUpDelay(), baseDelay);

    EXPECT_EQ(log->messages(), (QStringList{QStringLiteral("Tooltips. Long delay of 100000 is set"),
                                       QStringLiteral("Tooltips. System delay of %1 is restored").arg(baseDelay)}));
}

TEST_F(TooltipsDelayHelperTest, SettingTheLongDelayTwiceKeepsTheFirstRememberedDelay)
{
    helper->setLongDelay();
    helper->setLongDelay();

    // Had the second call remembered the current delay, 100000 would be stored here and restoring
    // would leave the tooltips slow.
    EXPECT_EQ(helper->lastSystemValue(), baseDelay);
    EXPECT_EQ(log->messages().last(), QStringLiteral("Tooltips. Can't set long delay as it is already set"));
    helper->restoreSystemDelay();
    EXPECT_EQ(wakeUpDelay(), baseDelay);
}

TEST_F(TooltipsDelayHelperTest, RestoreWithoutALongDelayLeavesTheStyleAlone)
{
    QStyle* before = QApplication::style();
    helper->restoreSystemDelay();
    EXPECT_EQ(QApplication::style(), before);
    EXPECT_TRUE(log->messages().isEmpty());
}

TEST_F(TooltipsDelayHelperTest, TheApplicationKeepsItsStyleUnderTheDelay)
{
    // Becomes null when the style is deleted. QApplication::setStyle() can delete the style it
    // replaces, so the delay style has to keep its base alive.
    const QPointer<QStyle> base = QApplication::style();
    helper->setLongDelay();

    auto* installed = qobject_cast<TooltipDelayStyle*>(QApplication::style());
    ASSERT_NE(installed, nullptr);
    ASSERT_FALSE(base.isNull()) << "the former style was deleted";
    EXPECT_EQ(installed->baseStyle(), base.data());
    // Other hints still come from the former style.
    EXPECT_EQ(installed->styleHint(QStyle::SH_ToolTip_FallAsleepDelay),
              base->styleHint(QStyle::SH_ToolTip_FallAsleepDelay));
}

} // namespace

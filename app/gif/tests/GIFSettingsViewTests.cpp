/*
 * Checks that the GIF settings controls hold their values within range, show them, and report a
 * user's changes but not the program's own. Helpers reach the child widgets by object name, so
 * those names are part of what the tests rely on. Table tests set values through the view's
 * methods and read the widgets back, while the drag test shows the view and sends X pointer events
 * to places on the screen. The conversion test builds a view per row and collects what the convert
 * button passes to its completion.
 */
#include "app/gif/GIFConversionSettingsView.h"
#include "app/gif/GIFSettingsView.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

// Records what the settings view reports.
class RecordingDelegate : public QObject, public GIFSettingsViewDelegate {
public:
    void sliderValueChanged(int value) override { fpsReports.append(value); }
    void popupButtonValueChanged(int value) override { downscaleReports.append(value); }

    QList<int> fpsReports;
    QList<int> downscaleReports;
};

QSlider* slider(const QWidget& view)
{
    return view.findChild<QSlider*>(QStringLiteral("gifFPSSlider"));
}

QString fpsText(const QWidget& view)
{
    return view.findChild<QLabel*>(QStringLiteral("gifFPSValueLabel"))->text();
}

QComboBox* popup(const QWidget& view)
{
    return view.findChild<QComboBox*>(QStringLiteral("gifDownscalePopupButton"));
}

QStringList popupTitles(const QWidget& view)
{
    QStringList titles;
    for (int index = 0; index < popup(view)->count(); ++index)
        titles.append(popup(view)->itemText(index));
    return titles;
}

// The slider's handle on the screen.
QRect handleRect(const QSlider& slider)
{
    // QSlider keeps initStyleOption protected, so the option is filled by hand. The style works
    // out the handle's place from the range and position, so leaving one out would send the
    // pointer to the wrong spot.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    const QRect local = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    // The style answers in the slider's own coordinates. Moving to screen coordinates shifts the
    // corner but leaves the size alone.
    return QRect(slider.mapToGlobal(local.topLeft()), local.size());
}

TEST(GIFSettingsViewTest, AFreshViewShows15OnARangeOf1To30AndDontApplyThenTheTenFactors)
{
    const GIFSettingsView view;
    EXPECT_EQ(fpsText(view), QStringLiteral("15"));
    EXPECT_EQ(slider(view)->value(), 15);
    EXPECT_EQ(slider(view)->minimum(), 1);
    EXPECT_EQ(slider(view)->maximum(), 30);
    EXPECT_EQ(popupTitles(view),
              (QStringList{QStringLiteral("Don't apply"), QStringLiteral("2x"), QStringLiteral("3x"), QStringLiteral("4x"),
                           QStringLiteral("5x"), QStringLiteral("6x"), QStringLiteral("7x"), QStringLiteral("8x"),
                           QStringLiteral("9x"), QStringLiteral("10x")}));
    EXPECT_EQ(popup(view)->currentText(), QStringLiteral("Don't apply"));
    EXPECT_EQ(view.fps(), 15);
    EXPECT_EQ(view.downscale(), 1);
}

TEST(GIFSettingsViewTest, ShownValuesStayWithinTheRangesAndAreNotReportedBack)
{
    const struct {
        int fps;
        int downscale;
        QString fpsShown;
        QString downscaleShown;
    } cases[] = {
        {24, 4, QStringLiteral("24"), QStringLiteral("4x")},
        {1, 1, QStringLiteral("1"), QStringLiteral("Don't apply")},
        {0, 0, QStringLiteral("1"), QStringLiteral("Don't apply")},
        {31, 10, QStringLiteral("30"), QStringLiteral("10x")},
        {-4, 11, QStringLiteral("1"), QStringLiteral("10x")}, // 11 has no entry: the 10x of the row before stays
    };
    // One view serves all the rows, so each starts from what the row before left; the last row
    // depends on that order.
    GIFSettingsView view;
    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.fps);
        view.updateFPS(testCase.fps);
        view.updateDownscale(testCase.downscale);
        EXPECT_EQ(fpsText(view), testCase.fpsShown);
        EXPECT_EQ(QString::number(view.fps()), testCase.fpsShown);
        EXPECT_EQ(popup(view)->currentText(), testCase.downscaleShown);
    }
    // A report here would mean that setting a value from the program comes back as if the user had
    // chosen it.
    EXPECT_TRUE(delegate.fpsReports.isEmpty());
    EXPECT_TRUE(delegate.downscaleReports.isEmpty());
}

TEST(GIFSettingsViewTest, TheSliderReportsWhileItIsDraggedAndThePopUpReportsTheFactorChosen)
{
    GIFSettingsView view;
    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    view.resize(450, 80);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Worked out after the window is exposed, since the layout and the screen position are settled
    // by then.
    const QPoint handle = handleRect(*slider(view)).center();
    XInput::moveTo(handle);
    XInput::press(1);
    XInput::moveTo(handle + QPoint(30, 0));
    // The button is still held down, so a slider that reported on release alone would time out
    // here.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !delegate.fpsReports.isEmpty(); }))
        << "no report before the button is released";
    EXPECT_GT(delegate.fpsReports.back(), 15);
    EXPECT_EQ(fpsText(view), QString::number(delegate.fpsReports.back()));
    // The handle starts near the middle (14 of 29 steps), so 400 more pixels in a window 450 wide
    // overshoot the end and the value stops at 30.
    XInput::moveTo(handle + QPoint(400, 0));
    XInput::release(1);
    ASSERT_TRUE(testing::processEventsUntil([&] { return delegate.fpsReports.back() == 30; }));
    EXPECT_EQ(fpsText(view), QStringLiteral("30"));
    // The pointer moves to the right alone, so no report may fall below the one before; equal
    // neighbours pass.
    EXPECT_TRUE(std::is_sorted(delegate.fpsReports.cbegin(), delegate.fpsReports.cend()));

    QComboBox* downscale = popup(view);
    XInput::click(downscale->mapToGlobal(downscale->rect().center()));
    ASSERT_TRUE(testing::processEventsUntil([&] { return downscale->view()->isVisible(); }));
    // visualRect counts from the viewport, so the point is mapped through the viewport and not
    // through the list view.
    QWidget* list = downscale->view()->viewport();
    // Row 0 is "Don't apply" and row 1 is 2x, so row 2 is 3x: the report must be the factor 3, not
    // the row 2.
    const QRect entry = downscale->view()->visualRect(downscale->model()->index(2, 0));
    XInput::click(list->mapToGlobal(entry.center()));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !delegate.downscaleReports.isEmpty(); }));
    EXPECT_EQ(delegate.downscaleReports, QList<int>{3});
    EXPECT_EQ(downscale->currentText(), QStringLiteral("3x"));
}

TEST(GIFConversionSettingsViewTest, ConvertPassesTheShownValuesUntilOthersAreChosen)
{
    const struct {
        int fps;
        int downscale;
        int fpsPassed;
        int downscalePassed;
    } cases[] = {
        {16, 1, 16, 1},
        {45, 12, 30, 1},
        {0, 0, 1, 1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.fps);
        GIFConversionSettingsView view(testCase.fps, testCase.downscale);
        // A list rather than a single pair, so that a completion called twice by one click would
        // show.
        QList<std::pair<int, int>> passed;
        // In the second row 45 is lowered to 30, while 12 has no entry and leaves the factor at 1.
        view.setConvertPressedCompletion([&](int fps, int downscale) { passed.append({fps, downscale}); });
        view.convertButton()->click();
        EXPECT_EQ(passed, (QList<std::pair<int, int>>{{testCase.fpsPassed, testCase.downscalePassed}}));
    }
}

} // namespace
} // namespace orvel

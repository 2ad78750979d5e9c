/*
 * Drives hover and dropdown buttons with simulated mouse and keyboard input, then checks the
 * callbacks they send and the pixels they paint. Three fixtures each build a fresh window, put the
 * control in it as a child and expose it before any input is sent, since crossings, focus and
 * grabs need a shown window. The hover tests collect callback reports in a list and compare it
 * with the crossings made. The painting tests grab the whole window and read single pixels at
 * positions worked out from the fixed geometry set in SetUp.
 */
#include "OrvelUI/hover/DropdownButton.h"
#include "OrvelUI/hover/HoverButton.h"
#include "OrvelUI/hover/HoverView.h"

#include "TestWidgets.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::filledImage;
using orvel::testing::showAndExpose;

namespace {

// Runs the same tests on each control type. The control is a child of the window, so the window
// deletes it and m_control must not be deleted by hand.
template <class Control>
class HoverTest : public ::testing::Test
{
protected:
    using Report = std::pair<Control*, bool>;

    void SetUp() override
    {
        m_window.resize(200, 120);
        // Away from the display's own pointer: a window shown under it has
        // the control entered before the test's crossings begin.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint pointer = QCursor::pos();
        // Puts the window in the screen quarter opposite the pointer. On a screen spanning 0 to
        // 799, a pointer at x = 100 is left of centre, so the window's left edge goes to 799 - 200
        // = 599.
        m_window.move(pointer.x() < screen.center().x() ? screen.right() - m_window.width() : screen.left(),
                      pointer.y() < screen.center().y() ? screen.bottom() - m_window.height() : screen.top());
        m_control = new Control(&m_window);
        m_control->setGeometry(50, 40, 60, 30);
        showAndExpose(m_window);
    }

    void recordReports()
    {
        // Stores the address of the control passed to the callback, so that comparing reports also
        // proves which object was handed over.
        m_control->setOnHover([this](Control& control, bool isHovered) { m_reports.push_back({&control, isHovered}); });
    }

    // From one corner of the window over the control to the other, so that
    // no crossing starts where an earlier one left the mouse: a move to where
    // the mouse already is moves nothing, and the window would never learn
    // that the mouse came in.
    void crossControl()
    {
        QTest::mouseMove(&m_window, QPoint(5, 5));
        // The control covers x 50 to 109 and y 40 to 69, so this is (79, 54). The first stop at
        // (5, 5) and the last at (195, 115) both lie outside it, which makes one call exactly one
        // entry and one exit.
        QTest::mouseMove(&m_window, m_control->geometry().center());
        QTest::mouseMove(&m_window, QPoint(m_window.width() - 5, m_window.height() - 5));
    }

    QWidget m_window;
    Control* m_control = nullptr;
    std::vector<Report> m_reports;
};

using HoverControls = ::testing::Types<HoverButton, HoverView>;
// Instantiates each TYPED_TEST of this fixture once per listed control. A further hover control is
// covered by adding it to the list, provided it takes a parent widget and has setOnHover.
TYPED_TEST_SUITE(HoverTest, HoverControls);

} // namespace

TYPED_TEST(HoverTest, ReportsEnteringThenLeavingOnceEachWithItself)
{
    // The fixture is a template base here, so its members are found only through this->.
    this->recordReports();
    this->crossControl();
    using Reports = std::vector<typename TestFixture::Report>;
    EXPECT_EQ(this->m_reports, (Reports{{this->m_control, true}, {this->m_control, false}}));
}

TYPED_TEST(HoverTest, ACallbackSetLaterTakesEffectAtTheNextCrossing)
{
    // Crosses once with no callback set, which must be harmless and must not be remembered: the
    // list is still empty after the callback is installed.
    this->crossControl();
    this->recordReports();
    EXPECT_TRUE(this->m_reports.empty());
    this->crossControl();
    // Stops the test if the count is wrong, because front() on an empty vector is undefined.
    ASSERT_EQ(this->m_reports.size(), 2u);
    EXPECT_TRUE(this->m_reports.front().second);
}

// Holds a 40 × 20 button with a plain red image over an opaque white window. The two known colours
// make the expected result of any blending easy to calculate.
class DropdownButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QPalette palette = m_window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_window.setPalette(palette);
        m_window.setAutoFillBackground(true);
        m_window.resize(120, 60);
        m_button = new DropdownButton(QPixmap::fromImage(filledImage(QSize(10, 10), Qt::red)), &m_window);
        m_button->setGeometry(0, 0, 40, 20);
        showAndExpose(m_window);
    }

    // Samples the middle of the image, which covers columns 13 to 22 and rows 5 to 14. The window
    // is grabbed, not the button, so a half transparent image is seen blended with the white
    // behind it.
    QColor imageCentre() { return m_window.grab().toImage().pixelColor(18, 10); }

    QWidget m_window;
    DropdownButton* m_button = nullptr;
};

TEST_F(DropdownButtonTest, FiresOnceWhenReleasedInside)
{
    QSignalSpy clicks(m_button, &QAbstractButton::clicked);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 0) << "nothing fires on the press";
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(22, 12));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(DropdownButtonTest, ReleasedOutsideFiresNothingAndShowsTheImageFullyAgain)
{
    QSignalSpy clicks(m_button, &QAbstractButton::clicked);
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(20, 10));
    // The button ends at (39, 19), so (80, 40) is well outside while the left button is still
    // held.
    QTest::mouseMove(m_button, QPoint(80, 40));
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(80, 40));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(m_button->isDown());
    // Full red proves that the dimming of the press was undone even though no click came of it.
    EXPECT_EQ(imageCentre(), QColor(Qt::red));
}

TEST_F(DropdownButtonTest, DimsTheImageToHalfWhilePressed)
{
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(20, 10));
    const QColor pressed = imageCentre();
    // Half of red (255, 0, 0) over white (255, 255, 255) leaves red at 255 and brings green to
    // about 127.5. The tolerance of 2 absorbs rounding.
    EXPECT_EQ(pressed.red(), 255);
    EXPECT_NEAR(pressed.green(), 128, 2) << "half red over white";
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(imageCentre(), QColor(Qt::red));
}

TEST_F(DropdownButtonTest, ShowsTheImageTwoPixelsLeftOfCentre)
{
    // A 10 × 10 image in a 40 × 20 button: columns 13 to 22, rows 5 to 14.
    const QImage picture = m_window.grab().toImage();
    struct Probe { QPoint point; bool red; };
    // Probes come in pairs on both sides of each edge, so a shift of one pixel fails. Exact
    // centring would start the image at column (40 - 10) / 2 = 15; two pixels left of that is 13.
    for (const Probe& probe : {Probe{{12, 10}, false}, Probe{{13, 10}, true}, Probe{{22, 10}, true},
                               Probe{{23, 10}, false}, Probe{{18, 4}, false}, Probe{{18, 5}, true},
                               Probe{{18, 14}, true}, Probe{{18, 15}, false}}) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(probe.point.x()).arg(probe.point.y()).toStdString());
        EXPECT_EQ(picture.pixelColor(probe.point) == QColor(Qt::red), probe.red);
    }
}

// A flat image button beside a field, in a palette of either look.
class HoverButtonFocusTest : public ::testing::TestWithParam<bool>
{
protected:
    // The window must be active before focus is given, or the key presses would not find a focused
    // widget. Focus starts in the field so that one Tab reaches the button. If activation fails,
    // the ASSERT ends SetUp and the test body does not run.
    void SetUp() override
    {
        m_window.setPalette(GetParam() ? orvel::testing::darkPalette() : orvel::testing::lightPalette());
        m_window.setAutoFillBackground(true);
        m_window.resize(160, 60);
        m_field = new QLineEdit(&m_window);
        m_field->setGeometry(10, 15, 80, 30);
        m_button = new HoverButton(&m_window);
        // A flat button draws no frame of its own at rest, so the sampled edge pixel shows the
        // background unless a ring is painted.
        m_button->setFlat(true);
        m_button->setIcon(QPixmap::fromImage(filledImage(QSize(12, 12), Qt::red)));
        m_button->setGeometry(110, 15, 30, 30);
        showAndExpose(m_window);
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_field->setFocus(Qt::OtherFocusReason);
    }

    // The middle of the button's left edge, where a ring would be.
    QColor leftEdge() { return m_window.grab().toImage().pixelColor(m_button->geometry().left() + 1, 30); }
    QColor highlight() const { return m_window.palette().color(QPalette::Highlight); }

    QWidget m_window;
    QLineEdit* m_field = nullptr;
    HoverButton* m_button = nullptr;
};

TEST_P(HoverButtonFocusTest, IsRingedWhileTabGivesItTheKeyboardOnly)
{
    const QColor unringed = leftEdge();
    // Guards the later comparisons: if the background already had the highlight colour, finding
    // that colour would prove no ring.
    ASSERT_NE(unringed, highlight());

    QTest::keyClick(m_field, Qt::Key_Tab);
    ASSERT_TRUE(m_button->hasFocus());
    EXPECT_EQ(leftEdge(), highlight());

    // The field and the button are the two stops in the tab chain, so a second Tab wraps round to
    // the field.
    QTest::keyClick(m_button, Qt::Key_Tab);
    ASSERT_FALSE(m_button->hasFocus());
    EXPECT_EQ(leftEdge(), unringed);

    // Focused by a click, as a button in a dialog is.
    QTest::mouseClick(m_button, Qt::LeftButton);
    // The button has focus in this case as well, so the missing ring must come from how focus
    // arrived and not from whether it did.
    ASSERT_TRUE(m_button->hasFocus());
    EXPECT_EQ(leftEdge(), unringed);
}

// Bool() yields false and true, which SetUp turns into the light and the dark palette; the lambda
// names the runs to match.
INSTANTIATE_TEST_SUITE_P(EitherLook, HoverButtonFocusTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& look) { return look.param ? "Dark" : "Light"; });

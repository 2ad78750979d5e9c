/*
 * Sends clicks to two overlapping windows and checks when a floating picker hides itself. The
 * fixture shows the picker but leaves the behaviour off, so each test that needs it calls
 * addCloseOnOutsideClick first, with or without views to ignore. A test then clicks and looks at
 * the picker's hidden state, or at a counter on a button that shows whether the click still
 * arrived. The geometry is chosen so that mixing up panel, window and screen coordinates gives a
 * wrong answer in at least one case.
 */
#include "OrvelUI/outside/CloseableOutside.h"

#include "TestWidgets.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::showAndExpose;

namespace {

// A floating view that adopts the behaviour, as the colour picker does.
class FloatingPicker : public QWidget, public CloseableOutside
{
public:
    // QWidget is the first base and so is already constructed when its reference is handed to
    // CloseableOutside. Swapping the bases would pass on a widget that does not exist yet.
    explicit FloatingPicker(QWidget* parent)
        : QWidget(parent)
        , CloseableOutside(static_cast<QWidget&>(*this))
    {
    }
};

// Window A holds a panel with the picker, a button and a palette whose clicks
// must not close the picker; window B, shown later, lies over the picker's
// place on the screen. The panel is offset in its window, so the picker's
// frame (in the panel) and its place in the window differ.
class OutsideClickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_windowA.setGeometry(100, 100, 400, 300);
        auto* panel = new QWidget(&m_windowA);
        panel->setGeometry(20, 20, 360, 260);
        m_picker = new FloatingPicker(panel);
        m_picker->setGeometry(180, 130, 100, 80); // (200, 150) in the window
        m_button = new QPushButton(QStringLiteral("Crop"), &m_windowA);
        m_button->setGeometry(10, 10, 100, 30);
        QObject::connect(m_button, &QPushButton::clicked, [this] { ++m_buttonClicks; });
        m_palette = new QWidget(&m_windowA);
        m_palette->setGeometry(10, 200, 80, 60);
        showAndExpose(m_windowA);

        // On the screen the picker starts at (100 + 20 + 180, 100 + 20 + 130) = (300, 250) and its
        // middle is (350, 290). Window B covers x 250 to 549 and y 250 to 449, so it lies over
        // that point.
        m_windowB.setGeometry(250, 250, 300, 200);
        showAndExpose(m_windowB);
        // A window manager may place windows elsewhere; the overlap is therefore checked and not
        // assumed.
        ASSERT_TRUE(m_windowB.geometry().contains(m_picker->mapToGlobal(QPoint(50, 40))));
    }

    void click(QWidget& widget, QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt Test delivers the event straight to the given widget, so a window stacked above it
        // does not intercept the click.
        QTest::mouseClick(&widget, button, {}, point);
    }

    // The picker's middle, seen from window B.
    QPoint pickerMiddleInWindowB() const { return m_windowB.mapFromGlobal(m_picker->mapToGlobal(QPoint(50, 40))); }

    QWidget m_windowA;
    QWidget m_windowB;
    FloatingPicker* m_picker = nullptr;
    QPushButton* m_button = nullptr;
    QWidget* m_palette = nullptr;
    int m_buttonClicks = 0;
};

} // namespace

TEST_F(OutsideClickTest, ALeftClickOutsideThePickerAndItsIgnoredViewsHidesIt)
{
    m_picker->addCloseOnOutsideClick({m_palette});

    // In window A the picker covers x 200 to 299 and y 150 to 229, while its frame within the
    // panel starts at (180, 130). The point (190, 140) is inside that frame but outside the
    // picker, and the far corner (295, 225) is the reverse, so using the frame as window
    // coordinates fails both. The point (250, 190) in window B would be the picker's middle in
    // window A, which catches comparing positions without regard to the window.
    struct Case { const char* name; std::function<void()> click; bool hides; };
    const Case cases[] = {
        {"inside the picker", [&] { click(*m_picker, QPoint(5, 5)); }, false},
        {"inside the picker near its far corner", [&] { click(*m_picker, QPoint(95, 75)); }, false},
        {"on the ignored palette", [&] { click(*m_palette, QPoint(40, 30)); }, false},
        {"right click outside", [&] { click(m_windowA, QPoint(350, 20), Qt::RightButton); }, false},
        {"elsewhere in the window", [&] { click(m_windowA, QPoint(350, 20)); }, true},
        {"just right of the picker", [&] { click(m_windowA, QPoint(300, 190)); }, true},
        {"just above and left of the picker", [&] { click(m_windowA, QPoint(190, 140)); }, true},
        {"another window over the picker's place", [&] { click(m_windowB, pickerMiddleInWindowB()); }, true},
        {"another window where the picker would be in window A",
         [&] { click(m_windowB, QPoint(250, 190)); }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Undoes the hiding of the previous case, so that the cases do not depend on their order.
        m_picker->show();
        test.click();
        EXPECT_EQ(m_picker->isHidden(), test.hides);
    }
}

TEST_F(OutsideClickTest, TheClickThatHidesThePickerStillReachesItsTarget)
{
    m_picker->addCloseOnOutsideClick({m_palette});
    click(*m_button, QPoint(50, 15));
    EXPECT_TRUE(m_picker->isHidden());
    // The behaviour may only watch the press. If it consumed the event, the user would have to
    // click the button twice.
    EXPECT_EQ(m_buttonClicks, 1);
}

TEST_F(OutsideClickTest, ReleasesMovesAndKeysNeverHideThePicker)
{
    m_picker->addCloseOnOutsideClick();
    // Uses the point where a left press does hide the picker, so that the kind of event is the one
    // difference.
    QTest::mouseMove(&m_windowA, QPoint(350, 20));
    QTest::mouseRelease(&m_windowA, Qt::LeftButton, {}, QPoint(350, 20));
    QTest::keyClick(&m_windowA, Qt::Key_Escape);
    EXPECT_TRUE(m_picker->isVisible());
}

TEST_F(OutsideClickTest, WithoutIgnoredViewsEveryOutsideClickHides)
{
    m_picker->addCloseOnOutsideClick();
    // The same click on the palette leaves the picker open when the palette is on the ignore list;
    // here the list is empty.
    click(*m_palette, QPoint(40, 30));
    EXPECT_TRUE(m_picker->isHidden());
}

TEST_F(OutsideClickTest, AHiddenPickerStaysHiddenAndHidesAgainOnceShown)
{
    m_picker->addCloseOnOutsideClick();
    click(m_windowA, QPoint(350, 20));
    ASSERT_TRUE(m_picker->isHidden());
    // A click while the picker is hidden must neither show it nor switch the behaviour off, which
    // the second round after show() confirms.
    click(*m_button, QPoint(50, 15));
    EXPECT_TRUE(m_picker->isHidden());

    m_picker->show();
    click(m_windowA, QPoint(350, 20));
    EXPECT_TRUE(m_picker->isHidden());
}

TEST_F(OutsideClickTest, RemovingTheBehaviourStopsIt)
{
    // Removing before anything was added, and twice in a row further down, must both do nothing
    // harmful, so callers need not track the state themselves.
    m_picker->removeCloseOnOutsideClick();
    m_picker->addCloseOnOutsideClick({m_palette});
    ASSERT_TRUE(m_picker->closesOnOutsideClick());
    m_picker->removeCloseOnOutsideClick();
    m_picker->removeCloseOnOutsideClick();

    EXPECT_FALSE(m_picker->closesOnOutsideClick());
    click(m_windowA, QPoint(350, 20));
    EXPECT_TRUE(m_picker->isVisible());
}

TEST_F(OutsideClickTest, AnIgnoredViewThatGoesAwayStopsBeingIgnored)
{
    QWidget* doomed = m_palette;
    m_picker->addCloseOnOutsideClick({doomed});
    delete doomed;
    // (40, 230) lies where the palette was, in x 10 to 89 and y 200 to 259. With the palette
    // deleted the click belongs to the window, and a remembered pointer or area must not shield
    // it.
    click(m_windowA, QPoint(40, 230));
    EXPECT_TRUE(m_picker->isHidden());
}

TEST_F(OutsideClickTest, APickerThatGoesAwayLeavesTheApplicationAlone)
{
    auto* picker = new FloatingPicker(&m_windowA);
    picker->addCloseOnOutsideClick();
    // Deletes the picker with the behaviour still on. Had the application kept a link to it, the
    // next click would run into a destroyed object; instead the button must get its click as
    // usual.
    delete picker;
    click(*m_button, QPoint(50, 15));
    EXPECT_EQ(m_buttonClicks, 1);
}

/*
 * Checks how a button joined to a narrow arrow is laid out and where clicks on the pair end up.
 * The fixture places the pair over a widget that counts presses, inside a shown window, so a click
 * sent to the window can land on the arrow, on the wrapped button or on the widget beneath. A
 * recording delegate tells which view reported and who was passed as sender. One test leaves the
 * fixture out and builds the pair without a parent, to read its natural sizes.
 */
#include "app/controls/ButtonViewWithDropdown.h"

#include "ControlTestSupport.h"

#include "OrvelUI/hover/DropdownButton.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::HostWindow;
using orvel::testing::PressRecorder;

namespace {

class RecordingDelegate : public QObject, public ButtonViewWithDropdownDelegate {
public:
    std::vector<std::pair<int, QWidget*>> presses;
    void dropdownPressed(ButtonViewWithDropdown* view, QWidget* sender) override
    {
        presses.emplace_back(view->tag(), sender);
    }
};

// A camera button of 40 x 30 wrapped with its arrow, in a view of 100 x 50.
class ButtonViewWithDropdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Created before the view, so it is the lower of the two siblings: a click at the arrow
        // reaches it only when the view lets the click through.
        beneath = new PressRecorder(&window);
        beneath->setGeometry(window.rect());
        camera = new QPushButton(QStringLiteral("Cam"));
        view = new ButtonViewWithDropdown(camera, true, 40, 30, &window);
        view->setGeometry(20, 20, 100, 50);
        view->setTag(2);
        window.showAndWait();
    }

    // Maps the point at the time of the call, so it is meaningful only once SetUp has shown the
    // window and the arrow has its final geometry.
    QPoint arrowCentre() const
    {
        DropdownButton* arrow = view->dropdownButton();
        return arrow->mapTo(&window, arrow->rect().center());
    }

    HostWindow window;
    PressRecorder* beneath = nullptr;
    QPushButton* camera = nullptr;
    ButtonViewWithDropdown* view = nullptr;
};

} // namespace

TEST_F(ButtonViewWithDropdownTest, TheArrowIsThirteenWideAsHighAsTheButtonAndThePairSitsThreeRightOfCentre)
{
    // Button, gap and arrow take 40 + 1 + 13 = 54 of the 100 pixels. Centred they would start at
    // 23, and three further right gives 26; the arrow follows at 26 + 40 + 1 = 67. Vertically, (50
    // - 30) / 2 = 10.
    EXPECT_EQ(camera->geometry(), QRect(26, 10, 40, 30));
    EXPECT_EQ(view->dropdownButton()->geometry(), QRect(67, 10, 13, 30));
    const QRect pair = camera->geometry().united(view->dropdownButton()->geometry());
    // QRectF keeps the exact middle, (26 + 80) / 2 = 53, where the integer QRect::center() would
    // round down to 52.
    EXPECT_DOUBLE_EQ(QRectF(pair).center().x(), 50 + 3);
    EXPECT_FALSE(view->dropdownButton()->image().isNull()) << "the arrow's image is in the resources";
}

TEST(ButtonViewWithDropdown, WithoutFixedSizesTheButtonKeepsItsNaturalSize)
{
    auto* button = new QPushButton(QStringLiteral("Microphone"));
    const QSize natural = button->sizeHint();
    ButtonViewWithDropdown view(button, false);
    view.resize(view.sizeHint());
    // These are Qt's defaults for an unconstrained widget, so the view has put no size limits on
    // the button.
    EXPECT_EQ(button->minimumSize(), QSize(0, 0));
    EXPECT_EQ(button->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(button->size(), natural);
    EXPECT_EQ(view.dropdownButton()->size(), QSize(13, natural.height()));
    // QRect::right() is the last column inside the rectangle, so the first 1 steps to the edge and
    // the second is the gap.
    EXPECT_EQ(view.dropdownButton()->x(), button->geometry().right() + 1 + 1);
    EXPECT_FALSE(view.isHorizontalLayout());
}

TEST_F(ButtonViewWithDropdownTest, PressingTheArrowTellsTheDelegateWithTheArrowAsSender)
{
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    window.click(arrowCentre());
    ASSERT_EQ(delegate.presses.size(), 1u);
    EXPECT_EQ(delegate.presses[0], (std::pair<int, QWidget*>(2, view->dropdownButton())));

    window.click(camera->mapTo(&window, camera->rect().center()));
    EXPECT_EQ(delegate.presses.size(), 1u) << "the wrapped button is not the arrow";

    // Without a delegate the arrow can still be clicked, and the former delegate must hear nothing
    // more.
    view->setDelegate(nullptr);
    window.click(arrowCentre());
    EXPECT_EQ(delegate.presses.size(), 1u);
}

TEST_F(ButtonViewWithDropdownTest, ADisabledViewLetsClicksThrough)
{
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    view->setEnabled(false);
    window.click(arrowCentre());
    EXPECT_TRUE(delegate.presses.empty());
    // The count beneath shows that the click passed through the view rather than being swallowed
    // by it.
    EXPECT_EQ(beneath->presses, 1);

    view->setEnabled(true);
    window.click(arrowCentre());
    EXPECT_EQ(delegate.presses.size(), 1u);
    // Still 1: once enabled again, the view keeps the click for itself.
    EXPECT_EQ(beneath->presses, 1);
}

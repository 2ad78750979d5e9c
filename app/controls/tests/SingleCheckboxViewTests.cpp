/*
 * Checks a row made of a title and a checkbox that reports clicks to a delegate under the row's
 * id. The fixture configures one row, and the tests click its checkbox through the window or
 * change it in code. A click toggles the value and is reported if a delegate is set, while
 * configure() changes the value silently.
 */
#include "app/controls/SingleCheckboxView.h"

#include "ControlTestSupport.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::HostWindow;

namespace {

class RecordingDelegate : public QObject, public SingleCheckboxViewDelegate {
public:
    std::vector<std::pair<QString, bool>> changes;
    void checkboxValueChanged(const QString& id, bool isOn) override { changes.emplace_back(id, isOn); }
};

// A row for the "copy link" action, shown in a window.
class SingleCheckboxViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        row = new SingleCheckboxView(&window);
        row->setGeometry(0, 0, 300, 30);
        // The row starts switched off, so the first click turns it on and the second turns it off.
        row->configure({QStringLiteral("copyLink"), QStringLiteral("Copy link"), false});
        window.showAndWait();
    }

    void clickCheckbox()
    {
        QCheckBox* box = row->checkboxButton();
        // Clicks are delivered in window coordinates, so the middle of the checkbox is converted
        // first.
        window.click(box->mapTo(&window, box->rect().center()));
    }

    HostWindow window;
    SingleCheckboxView* row = nullptr;
};

} // namespace

TEST_F(SingleCheckboxViewTest, ReportsEachClickWithTheRowsIdAndTheNewValue)
{
    RecordingDelegate delegate;
    row->setDelegate(&delegate);
    clickCheckbox();
    clickCheckbox();
    const std::vector<std::pair<QString, bool>> expected{{QStringLiteral("copyLink"), true},
                                                         {QStringLiteral("copyLink"), false}};
    EXPECT_EQ(delegate.changes, expected);
}

TEST_F(SingleCheckboxViewTest, ConfiguringOnlyTheValueKeepsIdAndTitleAndReportsNothing)
{
    RecordingDelegate delegate;
    row->setDelegate(&delegate);
    // The second argument limits the call to the value: the new id and title are ignored, and the
    // change from off to on is not reported.
    row->configure({QStringLiteral("upload"), QStringLiteral("Upload"), true}, true);
    EXPECT_EQ(row->id(), QStringLiteral("copyLink"));
    EXPECT_EQ(row->title(), QStringLiteral("Copy link"));
    EXPECT_TRUE(row->isOn());
    EXPECT_TRUE(delegate.changes.empty());

    row->configure({QStringLiteral("upload"), QStringLiteral("Upload"), false});
    EXPECT_EQ(row->id(), QStringLiteral("upload"));
    EXPECT_EQ(row->title(), QStringLiteral("Upload"));
    EXPECT_FALSE(row->isOn());
    EXPECT_TRUE(delegate.changes.empty());
}

TEST_F(SingleCheckboxViewTest, WithoutADelegateOrAfterItIsGoneTheCheckboxStillToggles)
{
    clickCheckbox();
    EXPECT_TRUE(row->isOn());

    auto* delegate = new RecordingDelegate;
    row->setDelegate(delegate);
    // Deleted while still set on the row. The row has to notice, or the next click would call into
    // a destroyed object.
    delete delegate;
    clickCheckbox();
    EXPECT_FALSE(row->isOn());

    RecordingDelegate later;
    row->setDelegate(&later);
    row->setDelegate(nullptr);
    clickCheckbox();
    EXPECT_TRUE(later.changes.empty());
}

TEST_F(SingleCheckboxViewTest, TitleLeftAndCheckboxRightTwelvePointsInBothCentredVertically)
{
    EXPECT_EQ(row->sizeHint(), QSize(300, 30));
    row->resize(400, 44);
    // Lets the layout react to the new size before positions are read.
    QCoreApplication::processEvents();
    const QLabel* label = row->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    const QCheckBox* box = row->checkboxButton();
    EXPECT_EQ(label->geometry().left(), 12);
    // QRect::right() is left + width - 1, so adding 1 gives the real edge, here 388.
    EXPECT_EQ(box->geometry().right() + 1, 400 - 12);
    // QRect::center() works in whole numbers: a child as high as the row covers 0 to 43 and has
    // its centre at 21, hence the tolerance of 1.
    EXPECT_NEAR(label->geometry().center().y(), 22, 1);
    EXPECT_NEAR(box->geometry().center().y(), 22, 1);
}

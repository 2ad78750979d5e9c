/*
 * Exercises the resize mode of the editor through its panel: fields are typed into and buttons
 * clicked, and a fake editor records what the scene asks of it. On a resize the scene checks the
 * sizes, asks the data source for a rendered image, gets it back through resize() and hands the
 * result to the delegate. The fake plays all of these outside roles, so its counters show how far
 * a request went. The last tests cover the panel's button and the arithmetic that places the
 * panel.
 */
#include "EditorScenesTestSupport.h"

#include "app/editor/crop/CustomNoImageButton.h"
#include "app/editor/resize/ResizePanelPresentation.h"
#include "app/editor/resize/ResizeScene.h"
#include "app/testing/RecordingAlerts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// The editor's side of a resize: it renders the edited image, shows the panel
// and takes the result.
class FakeResizeEditor final : public QObject,
                               public ResizeSceneDelegate,
                               public ResizeSceneImageDataSource,
                               public ResizeSceneSettingsParentView {
public:
    void resizeSceneDidResize(const QImage& image, int width, int height) override
    {
        resized = image;
        resizedSize = QSize(width, height);
    }

    void provideRenderedImage(ResizeScene& scene, double width, double height) override
    {
        ++renderCount;
        // Answers within the same call, handing the requested size back unchanged, so a test can
        // check the result straight after the click.
        scene.resize(tests::positionImage(pixelSize.width(), pixelSize.height()), width, height);
    }
    QSize imagePixelSize() const override { return pixelSize; }

    void showResizeSettings(ResizeSettingsView* settings) override
    {
        panel = settings;
        settings->setParent(&editorView);
    }
    void hideResizeSettings() override
    {
        ++hideCount;
        // Deletion is deferred because hiding can be set off by the panel's own cancel button,
        // whose click is still being handled at this point.
        if (panel)
            panel->deleteLater();
    }

    QSize pixelSize{1200, 800};
    int renderCount = 0;
    int hideCount = 0;
    QImage resized;
    QSize resizedSize;
    QWidget editorView;
    // Becomes null by itself once the panel is deleted, so a later hide does not touch a dead
    // widget.
    QPointer<ResizeSettingsView> panel;
};

class ResizeSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.setDelegate(&editor);
        scene.setDataSource(&editor);
        scene.setSettingsParentView(&editor);
        scene.setErrorHandler(alerts);
    }

    // Dereferences the scene's panel, so the field helpers may be called only while there is one,
    // after start().
    QLineEdit& widthField() const { return *scene.resizeSettingsView()->widthTextField(); }
    QLineEdit& heightField() const { return *scene.resizeSettingsView()->heightTextField(); }

    // Replaces the field's text as a paste would, through its formatter.
    static void paste(QLineEdit& field, const QString& text)
    {
        field.selectAll();
        field.insert(text);
    }

    // Sends one key at a time: the first replaces the selected text and the rest append, so every
    // intermediate number passes through the field's checks and updates the other side.
    static void type(QLineEdit& field, const QString& text)
    {
        field.selectAll();
        QTest::keyClicks(&field, text);
    }

    QStringList fields() const { return {widthField().text(), heightField().text()}; }

    FakeResizeEditor editor;
    std::shared_ptr<orvel::testing::RecordingAlerts> alerts = std::make_shared<orvel::testing::RecordingAlerts>();
    // Declared after the editor so that it is destroyed first, while the object it was wired to in
    // SetUp() still exists.
    ResizeScene scene;
};

TEST_F(ResizeSceneTest, StartShowsThePanelWithTheImagesPixelSizeAndProportionsKept)
{
    scene.start();
    ASSERT_TRUE(scene.isActive());
    EXPECT_EQ(editor.panel, scene.resizeSettingsView());
    EXPECT_EQ(fields(), QStringList({"1200", "800"}));
    EXPECT_TRUE(scene.resizeSettingsView()->saveProportionsCheckbox()->isChecked());
}

struct ProportionCase {
    bool width; // the field typed into
    const char* typed;
    QStringList fields;
};

TEST_F(ResizeSceneTest, WhileProportionsAreKeptTheOtherSideFollowsInTheStartsProportions)
{
    // The picture is 1200 x 800 and fractions are cut off: a width of 333 gives 222, a width of 1
    // gives 0.67 and so 0, and a height of 7 gives 10.5 and so 10.
    const ProportionCase cases[] = {
        {true, "600", {"600", "400"}},
        {true, "333", {"333", "222"}},
        {true, "1", {"1", "0"}},
        {false, "400", {"600", "400"}},
        {false, "7", {"10", "7"}},
    };
    for (const ProportionCase& row : cases) {
        scene.start();
        type(row.width ? widthField() : heightField(), QString::fromLatin1(row.typed));
        EXPECT_EQ(fields(), row.fields) << row.typed;
        scene.finish();
    }
}

TEST_F(ResizeSceneTest, WithoutProportionsOnlyTheEditedSideChanges)
{
    scene.start();
    scene.resizeSettingsView()->saveProportionsCheckbox()->click();
    type(widthField(), QStringLiteral("600"));
    EXPECT_EQ(fields(), QStringList({"600", "800"}));

    // The choice lasts for the editor's life; the sizes start afresh.
    scene.finish();
    scene.start();
    EXPECT_FALSE(scene.resizeSettingsView()->saveProportionsCheckbox()->isChecked());
    EXPECT_EQ(fields(), QStringList({"1200", "800"}));
}

TEST_F(ResizeSceneTest, AFieldRefusesTextsThatAreNotASideFrom1To9999)
{
    scene.start();
    // A refused paste must leave both fields as they were, which also keeps the starting state the
    // same for the next text. The long row of nines is too big for an integer type.
    for (const char* text : {"0", "10000", "-5", "12a", "1 2", " 12", "99999999999999999999", "0x10", "+"}) {
        paste(widthField(), QString::fromLatin1(text));
        EXPECT_EQ(fields(), QStringList({"1200", "800"})) << text;
    }
    // Keystroke by keystroke: the fifth digit is refused.
    type(widthField(), QStringLiteral("10000"));
    // The height passes through 0, 6 and 66 before 1000 gives 666. It has to be worked out from
    // the starting proportions, because the 0 after the first digit has lost them.
    EXPECT_EQ(fields(), QStringList({"1000", "666"}));

    paste(widthField(), QStringLiteral("+7"));
    EXPECT_EQ(fields(), QStringList({"7", "4"})) << "a sign is taken and dropped";
}

TEST_F(ResizeSceneTest, ClearingAFieldEmptiesBothAndResizeThenAsksForBothSizes)
{
    scene.start();
    widthField().selectAll();
    QTest::keyClick(&widthField(), Qt::Key_Backspace);
    EXPECT_EQ(fields(), QStringList({"", ""}));

    scene.resizeSettingsView()->resizeButton()->click();
    EXPECT_EQ(alerts->errors, QStringList({localizedDescription(ResizeSceneError::newDimensionsAreIncorrect)}));
    // The check above takes its expected text from the same function the scene may use; this
    // literal pins the words the user reads.
    EXPECT_EQ(alerts->errors.first(),
              QStringLiteral("Enter both the width and the height."))
        << "the text of resize_scene_error_newDimensionsAreIncorrect";
    EXPECT_EQ(editor.renderCount, 0);
    EXPECT_TRUE(scene.isActive()) << "the user corrects the sizes or cancels";
}

TEST_F(ResizeSceneTest, ResizeHandsTheRenderedImageAtTheNewSizeAndThePanelStaysUntilTheEditorEndsTheMode)
{
    scene.start();
    type(widthField(), QStringLiteral("600"));
    // Rendering, resizing and the delegate call all finish inside click(), so the checks below
    // need no event loop.
    scene.resizeSettingsView()->resizeButton()->click();

    EXPECT_EQ(editor.renderCount, 1);
    EXPECT_EQ(editor.resizedSize, QSize(600, 400));
    EXPECT_EQ(editor.resized.size(), QSize(600, 400));
    EXPECT_TRUE(alerts->errors.isEmpty());
    EXPECT_TRUE(scene.isActive());

    scene.finish();
    EXPECT_FALSE(scene.isActive());
    EXPECT_EQ(editor.hideCount, 1);
}

struct RefusedSizeCase {
    QSize image;
    const char* typedWidth;
    QStringList fields;
};

// A side computed from a very tall or wide picture never reaches the pixels.
TEST_F(ResizeSceneTest, AComputedSideOutsideTheLimitsIsRefusedBeforeAnythingIsRendered)
{
    // The limits on typing do not bind the computed side: 9999 wide at 100:10000 makes a height of
    // 999900. In the last row both sides pass and the product, 89,991,000 pixels, is what gets
    // refused.
    const RefusedSizeCase cases[] = {
        {{100, 10000}, "9999", {"9999", "999900"}},
        {{1200, 800}, "1", {"1", "0"}},
        {{9999, 9000}, "9999", {"9999", "9000"}}, // each side allowed, too many pixels in all
    };
    for (const RefusedSizeCase& row : cases) {
        editor.pixelSize = row.image;
        // The fixture is shared by the rows, so old alerts have to go before the next comparison;
        // the render count is left to stay at zero throughout.
        alerts->errors.clear();
        scene.start();
        type(widthField(), QString::fromLatin1(row.typedWidth));
        EXPECT_EQ(fields(), row.fields);
        scene.resizeSettingsView()->resizeButton()->click();

        EXPECT_EQ(alerts->errors, QStringList({localizedDescription(ResizeSceneError::newDimensionsAreOutOfRange)}))
            << row.typedWidth;
        EXPECT_EQ(editor.renderCount, 0) << "nothing is rendered or allocated";
        EXPECT_TRUE(editor.resized.isNull());
        EXPECT_TRUE(scene.isActive());
        scene.finish();
    }
}

TEST_F(ResizeSceneTest, AnImageWithoutASizeNeverDividesByIt)
{
    editor.pixelSize = QSize(0, 0);
    scene.start();
    type(widthField(), QStringLiteral("50"));
    EXPECT_EQ(fields(), QStringList({"50", "0"}));
    // With no proportions to follow, typing a height leaves the width of 50 alone even though the
    // checkbox is still on.
    type(heightField(), QStringLiteral("20"));
    EXPECT_EQ(fields(), QStringList({"50", "20"}));
}

TEST_F(ResizeSceneTest, WithoutADataSourceNothingStartsOrRenders)
{
    // The type is spelled out because nullptr gives the template nothing to deduce it from.
    scene.setDataSource<FakeResizeEditor>(nullptr);
    scene.start();
    EXPECT_FALSE(scene.isActive());
    EXPECT_EQ(alerts->errors, QStringList({localizedDescription(ResizeSceneError::dataSourceIsAbsent)}));

    scene.setDataSource(&editor);
    scene.start();
    // The source goes away while the panel is open, so the scene has to look for it again when the
    // button is clicked, not just at the start.
    scene.setDataSource<FakeResizeEditor>(nullptr);
    scene.resizeSettingsView()->resizeButton()->click();
    EXPECT_EQ(alerts->errors.size(), 2);
    EXPECT_EQ(editor.renderCount, 0);
}

TEST_F(ResizeSceneTest, CancelTakesThePanelAway)
{
    scene.start();
    const QPointer<ResizeSettingsView> panel = scene.resizeSettingsView();
    scene.resizeSettingsView()->cancelButton()->click();
    EXPECT_FALSE(scene.isActive());
    EXPECT_EQ(editor.hideCount, 1);
    // Runs the pending deleteLater() now; without it the panel would still be alive, as the test
    // does not return to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);
}

TEST(ResizePanelButton, AButtonReachedByTheKeyboardIsRingedInTheHighlightColour)
{
    QWidget window;
    window.resize(120, 60);
    auto* field = new QLineEdit(&window);
    CustomNoImageButton* button = makeCustomButton(QStringLiteral("Cancel"), &window);
    button->move(10, 30);
    field->setFocus();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(field->hasFocus());
    const QColor highlight = button->palette().color(QPalette::Highlight);
    // Samples the middle of the second pixel row, where a focus ring would be drawn, away from the
    // corners.
    const auto topEdge = [&] { return button->grab().toImage().pixelColor(button->width() / 2, 1); };
    EXPECT_EQ(topEdge(), button->backgroundColor());

    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(topEdge(), highlight);
}

TEST(ResizePanelPlace, OnTheVeilOnlyWhereTheEditorHoldsThePanelAndItsMargins)
{
    const QSize panel(250, 100);
    const int room = 2 * ResizePanelPresentation::margin;
    // An exact fit counts as room enough; one pixel less in either direction does not.
    EXPECT_TRUE(ResizePanelPresentation::holdsWhole(panel + QSize(room, room), panel));
    EXPECT_FALSE(ResizePanelPresentation::holdsWhole(panel + QSize(room - 1, room), panel));
    EXPECT_FALSE(ResizePanelPresentation::holdsWhole(panel + QSize(room, room - 1), panel));
    EXPECT_FALSE(ResizePanelPresentation::holdsWhole(QSize(100, 100), panel));
}

TEST(ResizePanelPlace, ItsOwnWindowIsCentredOverTheEditorAndKeptOnTheScreen)
{
    const QSize panel(250, 100);
    const QRect screenArea(0, 24, 1920, 1056);
    struct Case {
        const char* name;
        QRect editor;
        QRect screenArea;
        QRect expected;
    };
    // Centring gives x = 900 + (100 - 250) / 2 = 825, and the frame is then pushed back onto the
    // screen. Past the right edge, 1775 would end at 2025, so x becomes 1920 - 250 = 1670; under
    // the top panel, -20 becomes 24. When the panel is wider than the screen its left edge is the
    // one kept visible. An empty screen area means no pushing, so -125 stays.
    const Case cases[] = {
        {"centred", QRect(900, 500, 100, 100), screenArea, QRect(825, 500, 250, 100)},
        {"a short editor", QRect(900, 500, 100, 40), screenArea, QRect(825, 470, 250, 100)},
        {"at the left edge", QRect(0, 500, 100, 100), screenArea, QRect(0, 500, 250, 100)},
        {"past the right edge", QRect(1850, 500, 100, 100), screenArea, QRect(1670, 500, 250, 100)},
        {"under the top panel", QRect(900, 0, 100, 60), screenArea, QRect(825, 24, 250, 100)},
        {"past the bottom", QRect(900, 1040, 100, 100), screenArea, QRect(825, 980, 250, 100)},
        {"a screen narrower than the panel", QRect(0, 0, 100, 100), QRect(0, 0, 200, 300), QRect(0, 0, 250, 100)},
        {"no screen", QRect(-50, -50, 100, 100), QRect(), QRect(-125, -50, 250, 100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizePanelPresentation::windowFrame(panel, c.editor, c.screenArea), c.expected) << c.name;
}

} // namespace

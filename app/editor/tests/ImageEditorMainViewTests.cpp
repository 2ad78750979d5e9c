/*
 * Builds the editor's main view as a real widget at chosen sizes and checks which controls are
 * visible, where they lie and what reaches the delegate. The fixture refills the shared service
 * container before a test and empties it afterwards, and makeView hands back a view that is on
 * screen and wired to the recording delegate. Clicks and drags then go to the child widgets, and
 * the delegate's list of texts shows both which calls came and in what order.
 */
#include "app/editor/view/ImageEditorImageView.h"
#include "app/editor/view/ImageEditorMainView.h"

#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/controls/DraggableControl.h"
#include "app/core/settings/Settings.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingLog.h"

#include "Platform/container/ServiceContainer.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Writes each callback as a line of text into one list, so a single comparison covers the calls,
// their order and their number. The sender's object name is part of the line, which is why
// makeView names the share and filter buttons.
class RecordingMainViewDelegate final : public QObject, public ImageEditorMainViewDelegate {
public:
    void recognizeTextPressed() override { events << QStringLiteral("recognise text"); }
    void redactEmailsPressed() override { events << QStringLiteral("redact"); }
    void sharePressed(QWidget* sender) override { events << QStringLiteral("share from ") + sender->objectName(); }
    void pickFilterPressed(QWidget* sender) override
    {
        events << QStringLiteral("pick filter from ") + sender->objectName();
    }
    void annotationsBarDidMove() override { events << QStringLiteral("bar moved"); }

    QStringList events;
};

class ImageEditorMainViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        // Emptied first, so that registrations left by an earlier test in the same process cannot
        // reach this one.
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), log);
        container.registerType<SettingsService, Settings>(QStringLiteral("settingsService"));
        // Switched off before a view exists: fullWidth below is the sum for two buttons, with 60
        // and 12 as its first and third terms.
        container.resolve<SettingsService>(QStringLiteral("settingsService"))->experimentalFeatures().set(false);
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // Returns a view that is already shown, with the delegate set beforehand. The caller owns it;
    // as a local of the test body it goes before the fixture's delegate and log do. The wait is
    // checked with EXPECT because ASSERT can only be used in a function that returns nothing.
    std::unique_ptr<ImageEditorMainView> makeView(QSize size, QSize imageSize = {800, 600})
    {
        QImage image(imageSize, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        auto view = std::make_unique<ImageEditorMainView>(image, new QWidget, QRect(QPoint(100, 100), size));
        view->setDelegate(&delegate);
        view->shareButton()->setObjectName(QStringLiteral("share"));
        view->pickFilterButton()->setObjectName(QStringLiteral("filters"));
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    // The real palette: fullWidth = 60 + (255 + 26) + 12 + 34 = 387, minimum 86.
    static constexpr int fullWidth = 387;

    std::shared_ptr<testing::RecordingLog> log = std::make_shared<testing::RecordingLog>();
    RecordingMainViewDelegate delegate;
};

TEST_F(ImageEditorMainViewTest, ControlsShownPerLayout)
{
    struct Case {
        QSize size;
        ImageEditorMainViewMode mode;
        bool palette, bar, undoRedo, ocr;
    };
    // The limits of the layout with the real palette: 387 + 20 = 407 is full, 406 is small, and a
    // height of 85, one under the minimum, has no controls. Small loses the palette and the drag
    // handle but keeps the bar that holds the buttons.
    const Case cases[] = {
        {{fullWidth + 20, 300}, ImageEditorMainViewMode::full, true, true, true, true},
        {{fullWidth + 19, 300}, ImageEditorMainViewMode::small, false, true, true, true},
        {{fullWidth + 19, 85}, ImageEditorMainViewMode::noControls, false, false, false, false},
    };
    for (const Case& c : cases) {
        const auto view = makeView(c.size);
        EXPECT_EQ(view->mode(), c.mode) << c.size.width() << " x " << c.size.height();
        EXPECT_EQ(view->annotationsView()->isVisible(), c.palette);
        EXPECT_EQ(view->dragControl()->isVisible(), c.palette);
        EXPECT_EQ(view->annotationsContainerView()->isVisible(), c.bar);
        EXPECT_EQ(view->undoRedoView()->isVisible(), c.undoRedo);
        EXPECT_EQ(view->ocrTextButton()->isVisible(), c.ocr);
    }
}

TEST_F(ImageEditorMainViewTest, ResizeChangesTheLayoutAndKeepsTheCanvasOnTheImage)
{
    // An image of 800 × 400 in 600 × 400 is scaled to 600 × 300, with 50 free above and below. At
    // 300 wide it becomes 300 × 150 with y = 125, and the small bar starts at 300 - 5 - 66 = 229.
    const auto view = makeView({600, 400}, {800, 400});
    EXPECT_EQ(view->canvasView()->geometry(), QRect(0, 50, 600, 300));
    EXPECT_EQ(view->annotationsContainerView()->geometry(), QRect((600 - fullWidth) / 2, 357, fullWidth, 36));

    view->resize(300, 400);
    EXPECT_EQ(view->mode(), ImageEditorMainViewMode::small);
    EXPECT_EQ(view->canvasView()->geometry(), QRect(0, 125, 300, 150));
    EXPECT_EQ(view->annotationsContainerView()->geometry(), QRect(229, 50, 66, 30));
    EXPECT_TRUE(view->shareButton()->isVisible());
    EXPECT_FALSE(view->annotationsView()->isVisible());
}

TEST_F(ImageEditorMainViewTest, HideAndShowControlsFollowTheWindowsActivation)
{
    const auto view = makeView({600, 400});
    view->hideControls();
    EXPECT_FALSE(view->annotationsContainerView()->isVisible());
    EXPECT_FALSE(view->undoRedoView()->isVisible());
    EXPECT_FALSE(view->ocrTextButton()->isVisible());
    // The size has not changed in between, so the full layout has to come back with its palette,
    // not just the bar.
    view->showControls();
    EXPECT_TRUE(view->annotationsContainerView()->isVisible());
    EXPECT_TRUE(view->annotationsView()->isVisible());
    EXPECT_TRUE(view->undoRedoView()->isVisible());
    EXPECT_TRUE(view->ocrTextButton()->isVisible());
}

TEST_F(ImageEditorMainViewTest, ButtonsReportToTheDelegate)
{
    const auto view = makeView({600, 400});
    QTest::mouseClick(view->shareButton(), Qt::LeftButton);
    // The test shows the filter button itself, so the click has a visible target whatever the
    // settings say about it.
    view->pickFilterButton()->show();
    QTest::mouseClick(view->pickFilterButton(), Qt::LeftButton);
    QTest::mouseClick(view->redactEmailsButton(), Qt::LeftButton);
    QTest::mouseClick(view->ocrTextButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.events, (QStringList{QStringLiteral("share from share"), QStringLiteral("pick filter from filters"),
                                            QStringLiteral("redact"), QStringLiteral("recognise text")}));
}

// Like the palette's tools beside them, the bar's buttons and the
// recognise-text button say what they do, with the key that does the same.
TEST_F(ImageEditorMainViewTest, TheButtonsSayWhatTheyDoWithTheirKeys)
{
    // Registered before the view is made, so that the shortcuts are there when the tool tips are
    // put together.
    testing::registerHotKeySettingsWithDefaultShortcuts();
    const auto view = makeView({600, 400});
    struct Row {
        const char* name;
        QPushButton* button;
        const char* toolTip;
    };
    // Share and Filters stand without a key; the other two show theirs after the bar.
    for (const Row& row : {Row{"share", view->shareButton(), "Share"},
                           Row{"filters", view->pickFilterButton(), "Filters"},
                           Row{"redact", view->redactEmailsButton(), "Hide e-mail addresses  |  E"},
                           Row{"recognise text", view->ocrTextButton(), "Copy text  |  Ctrl+T"}})
        EXPECT_EQ(row.button->toolTip(), QString::fromUtf8(row.toolTip)) << row.name;
}

TEST_F(ImageEditorMainViewTest, SwatchOpensThePickerAboveThePaletteAndDraggingTheBarClosesIt)
{
    const auto view = makeView({600, 400});
    // Calls the palette directly instead of clicking on the swatch, so the test does not depend on
    // where the swatch is drawn.
    view->annotationsView()->colorPickerPressed();
    ASSERT_TRUE(view->colorsPickerView()->isVisible());
    const QRect bar = view->annotationsContainerView()->geometry();
    // QRect::bottom() is y + height - 1, so the 1 gives the edge under the picker, 5 above the
    // bar. The 29 is the same indent as in the layout.
    EXPECT_EQ(view->colorsPickerView()->geometry().bottom() + 1, bar.y() - 5);
    EXPECT_EQ(view->colorsPickerView()->x(), bar.x() + 29);

    // Dragging the handle 40 to the left and 100 up moves the bar by as much.
    DraggableControl* handle = view->dragControl();
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // Built by hand to carry the left button as held, and local and global positions that agree.
    // It is sent straight to the handle, so it arrives even where the point lies outside it.
    QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(40, 100)),
                     QPointF(handle->mapToGlobal(start - QPoint(40, 100))), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start - QPoint(40, 100));
    EXPECT_EQ(view->annotationsContainerView()->geometry(), bar.translated(-40, -100));
    EXPECT_FALSE(view->colorsPickerView()->isVisible());
    // The whole drag, press and release included, is reported once.
    EXPECT_EQ(delegate.events, QStringList{QStringLiteral("bar moved")});
}

} // namespace
} // namespace orvel

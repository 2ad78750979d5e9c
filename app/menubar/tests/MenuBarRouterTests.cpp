/*
 * Drives the router's windows as a user meets them: the delete question, the video editor, the GIF
 * window, the gear menu and the image editor. Each test asks the router to open something, finds
 * the window by its object name and then checks what it reports or how it ends. The GIF tests send
 * pointer and key input through XInput, so they need the window to be active first. Windows and
 * answers may end on a later turn of the event loop, which is why many checks wait for a
 * condition.
 */
#include "app/menubar/MenuBarViewRouter.h"
#include "app/menubar/tests/MenuBarTestEnvironment.h"

#include "app/core/settings/InputSettingsService.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/gif/GIFConversionSettingsWindow.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;

class MenuBarRouterTest : public tests::MenuBarTestEnvironment {
protected:
    void SetUp() override
    {
        // The services must be in place before the router is made, so the base class goes first.
        MenuBarTestEnvironment::SetUp();
        m_router = std::make_unique<MenuBarViewRouter>();
    }

    void TearDown() override
    {
        // Windows are closed while the router and the services still exist, and none is left for
        // the next test to find by name.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        m_router.reset();
        MenuBarTestEnvironment::TearDown();
    }

    // Finds a visible top-level window by object name. Gives null when there is none, and also
    // when the first match is not a Widget; it does not search on after that.
    template<class Widget>
    static Widget* shown(const QString& objectName)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->objectName() == objectName)
                return qobject_cast<Widget*>(window);
        }
        return nullptr;
    }

    // Buttons are found by their translated text, so the key must be the one the question uses. If
    // no button has that text, nothing is clicked and the test's later checks fail.
    static void clickButton(QMessageBox& box, const char* key)
    {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == Strings::text(QLatin1String(key)))
                button->click();
        }
    }

    std::unique_ptr<MenuBarViewRouter> m_router;
};

TEST_F(MenuBarRouterTest, TheDeleteQuestionHoldsThePopoverOpenAndReportsTheAnswer)
{
    QWidget popover;
    popover.show();
    QList<bool> answers;
    // The 6 ends up in the question's text, and passing true selects the wording about the trash;
    // the tests that pass false get the plain delete wording.
    m_router->showDeleteConfirmation(6, &popover, true, [&](bool confirmed) { answers.append(confirmed); });
    auto* question = popover.findChild<QMessageBox*>(QStringLiteral("deleteConfirmation"));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(m_router->modalWindowPresented().value());
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    EXPECT_EQ(question->informativeText(),
              Strings::text(QStringLiteral("menubar_r_move_to_trash_selected_confirmation")).arg(6));
    ASSERT_EQ(question->buttons().size(), 2);
    clickButton(*question, "menubar_r_cancel_btn");
    // The answer and the end of the modal state are both checked straight after the click, without
    // running the event loop.
    EXPECT_EQ(answers, QList<bool>{false});
    EXPECT_FALSE(m_router->modalWindowPresented().value());
}

// A hot key closes the popover while the question waits: the question goes
// with it, answered as cancelled, and no capture finds it on the screen.
TEST_F(MenuBarRouterTest, TheDeleteQuestionGoesWithItsPopoverAsCancelled)
{
    QWidget popover;
    popover.show();
    QList<bool> answers;
    m_router->showDeleteConfirmation(2, &popover, false, [&](bool confirmed) { answers.append(confirmed); });
    // A QPointer, because the test waits for the question to be destroyed and must not keep a
    // dangling pointer.
    const QPointer<QMessageBox> question = popover.findChild<QMessageBox*>(QStringLiteral("deleteConfirmation"));
    ASSERT_TRUE(question);
    // Waits until the question is really on the screen, so that hiding the popover takes down a
    // shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(question));

    popover.hide();
    // The answer comes while hide() runs, whereas the question itself is destroyed on a later
    // turn.
    EXPECT_EQ(answers, QList<bool>{false});
    EXPECT_FALSE(m_router->modalWindowPresented().value());
    ASSERT_TRUE(processEventsUntil([&] { return question.isNull(); }));

    // Showing a parent would bring back a child that was merely hidden with it, so this proves
    // that the question is gone and is not answered twice.
    popover.show();
    EXPECT_EQ(popover.findChild<QMessageBox*>(QStringLiteral("deleteConfirmation")), nullptr);
    EXPECT_EQ(answers.size(), 1);
}

TEST_F(MenuBarRouterTest, AnAnswerAfterTheRouterWentIsDropped)
{
    QList<bool> answers;
    // Without a parent the question is a top-level window, so shown() can find it and it outlives
    // the router.
    m_router->showDeleteConfirmation(2, nullptr, false, [&](bool confirmed) { answers.append(confirmed); });
    auto* question = shown<QMessageBox>(QStringLiteral("deleteConfirmation"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->informativeText(), Strings::text(QStringLiteral("menubar_r_delete_selected_confirmation")).arg(2));
    m_router.reset();
    // Confirms on purpose: a cancel could be mistaken for a harmless default, while a true
    // reaching the list would show that the callback outlived its router.
    clickButton(*question, "menubar_r_confirm_btn");
    EXPECT_TRUE(answers.isEmpty());
}

TEST_F(MenuBarRouterTest, OneVideoEditorAtATime)
{
    m_router->openVideoEditor(QUrl::fromLocalFile(QStringLiteral("/captures/first.mp4")));
    QPointer<VideoEditorWindowController> first = m_router->videoEditorWindowController();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // Both options must be off, so trimming a library movie neither deletes the initial file nor
    // gives its name to the result.
    EXPECT_FALSE(first->options().deleteInitialFileAfterTrimming);
    EXPECT_FALSE(first->options().renameTrimmedFileToInitialFileName);

    m_router->openVideoEditor(QUrl::fromLocalFile(QStringLiteral("/captures/second.mp4")));
    // The first window is destroyed on a later turn after the second is opened, so the test waits
    // for the QPointer to become null.
    ASSERT_TRUE(processEventsUntil([&] { return !first; }));
    EXPECT_EQ(m_router->videoEditorWindowController()->videoFileURL(),
              QUrl::fromLocalFile(QStringLiteral("/captures/second.mp4")));
}

// The "Convert to GIF" window of a library movie, driven with the real
// pointer and keyboard.
class MenuBarRouterGIFTest : public MenuBarRouterTest {
protected:
    void SetUp() override
    {
        MenuBarRouterTest::SetUp();
        m_router->openGIFConversion(m_movie);
        m_window = shown<GIFConversionSettingsWindow>(QStringLiteral("gifConversionSettingsWindow"));
        ASSERT_NE(m_window, nullptr);
        // Key presses go to the active window, so input sent earlier could be lost. A failed
        // assertion in SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    }

    QSlider* slider() const { return m_window->findChild<QSlider*>(QStringLiteral("gifFPSSlider")); }
    QComboBox* popup() const { return m_window->findChild<QComboBox*>(QStringLiteral("gifDownscalePopupButton")); }
    QString fpsText() const { return m_window->findChild<QLabel*>(QStringLiteral("gifFPSValueLabel"))->text(); }

    static QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    // Presses Tab until the widget has the keyboard; false when it never gets it.
    static bool tabTo(const QWidget* widget)
    {
        // Sends no key when the widget already has the focus, and gives up after five presses so
        // that a widget outside the tab order cannot hang the test.
        for (int presses = 0; presses < 5 && !widget->hasFocus(); ++presses)
            testing::XInput::key(QStringLiteral("Tab"));
        return widget->hasFocus();
    }

    // Waits for the single conversion, checks its values, then waits for the window to be
    // destroyed. The stored settings must still be 16 and 1 whatever was chosen in the window.
    void expectConvertedWith(int fps, int downscale)
    {
        ASSERT_TRUE(processEventsUntil([&] { return !gifConverter->conversions.empty(); }));
        ASSERT_EQ(gifConverter->conversions.size(), 1u);
        EXPECT_EQ(gifConverter->conversions.front().url, m_movie);
        EXPECT_EQ(gifConverter->conversions.front().mode, GIFConversionMode::convertExistingFileToGIF);
        EXPECT_EQ(gifConverter->conversions.front().fps, fps);
        EXPECT_EQ(gifConverter->conversions.front().downscale, downscale);
        EXPECT_TRUE(processEventsUntil([&] { return m_window.isNull(); })) << "the window closes";
        EXPECT_EQ(m_settings->gifFPS(), 16) << "the window does not store what it converts with";
        EXPECT_EQ(m_settings->gifDownscale(), 1);
    }

    const QUrl m_movie = QUrl::fromLocalFile(QStringLiteral("/captures/cast.mp4"));
    // Members are built before SetUp runs, so the service has to be looked up on first use and not
    // here.
    LazyInjected<InputSettingsService> m_settings{QStringLiteral("inputSettingsService")};
    // Becomes null when the window is destroyed, which the tests take as the sign that it has
    // closed.
    QPointer<GIFConversionSettingsWindow> m_window;
};

TEST_F(MenuBarRouterGIFTest, ShowsTheStoredValuesAndConvertsWithThoseChosenWithThePointer)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Convert to GIF"));
    EXPECT_EQ(m_window->size(), QSize(340, 115));
    QStringList labels;
    for (const QLabel* label : m_window->findChildren<QLabel*>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("GIF FPS:")));
    EXPECT_TRUE(labels.contains(QStringLiteral("GIF Downscale:")));
    EXPECT_EQ(fpsText(), QStringLiteral("16"));
    EXPECT_EQ(slider()->value(), 16);
    EXPECT_EQ(popup()->currentText(), QStringLiteral("Don't apply"));
    // Rows start at "Don't apply", so a factor sits one row above its number: row 1 is 2x, row 2
    // is 3x and row 9 is 10x.
    EXPECT_EQ(popup()->itemText(1), QStringLiteral("2x"));
    EXPECT_EQ(popup()->itemText(9), QStringLiteral("10x"));
    // Maps each control into window coordinates and checks that it lies wholly inside the fixed
    // 340 by 115 window, so neither is cut off.
    for (const QWidget* control : {static_cast<QWidget*>(slider()), static_cast<QWidget*>(popup())})
        EXPECT_TRUE(m_window->rect().contains(QRect(control->mapTo(m_window, QPoint()), control->size())));

    // Dragged far past either end of its groove, the slider stops at 1 and at 30.
    const QPoint sliderCentre = centreOf(slider());
    // 400 pixels is more than the window's width of 340, so the pointer ends well outside it.
    testing::XInput::drag(sliderCentre, sliderCentre - QPoint(400, 0));
    EXPECT_EQ(fpsText(), QStringLiteral("1"));
    EXPECT_EQ(slider()->value(), 1);
    // The handle now sits at the low end, so the second drag has to start there, four pixels in
    // from the left edge, and not at the centre.
    const QPoint lowEnd = slider()->mapToGlobal(QPoint(4, slider()->height() / 2));
    testing::XInput::drag(lowEnd, lowEnd + QPoint(600, 0));
    EXPECT_EQ(fpsText(), QStringLiteral("30"));
    // Then six steps down to 24.
    for (int step = 0; step < 6; ++step)
        testing::XInput::key(QStringLiteral("Left"));
    EXPECT_EQ(fpsText(), QStringLiteral("24"));

    testing::XInput::click(centreOf(popup()));
    ASSERT_TRUE(processEventsUntil([&] { return popup()->view()->isVisible(); }));
    // Row 2 is 3x. visualRect gives viewport coordinates, so the point is mapped through the
    // viewport and not through the view.
    const QRect threeTimes = popup()->view()->visualRect(popup()->model()->index(2, 0));
    testing::XInput::click(popup()->view()->viewport()->mapToGlobal(threeTimes.center()));
    ASSERT_TRUE(processEventsUntil([&] { return popup()->currentText() == QStringLiteral("3x"); }));

    testing::XInput::click(centreOf(m_window->findChild<QPushButton*>(QStringLiteral("convertButton"))));
    expectConvertedWith(24, 3);
}

TEST_F(MenuBarRouterGIFTest, TheKeyboardCannotLeaveTheRangeAndReturnConverts)
{
    ASSERT_TRUE(tabTo(slider()));
    // Each row starts from the value the row before left, so the order matters. End and Home reach
    // 30 and 1, where a further step changes nothing; Page_Up adds 10, from 1 to 11 to 21, and
    // three steps right give 24.
    const struct {
        const char* key;
        const char* shown;
    } presses[] = {
        {"End", "30"},     {"Right", "30"}, {"Home", "1"},   {"Left", "1"},   {"Page_Up", "11"},
        {"Page_Up", "21"}, {"Right", "22"}, {"Right", "23"}, {"Right", "24"},
    };
    for (const auto& press : presses) {
        testing::XInput::key(QLatin1String(press.key));
        EXPECT_EQ(fpsText(), QLatin1String(press.shown)) << press.key;
    }
    ASSERT_TRUE(tabTo(popup()));
    // Two steps down go from row 0, "Don't apply", to row 2, which is 3x.
    testing::XInput::key(QStringLiteral("Down"));
    testing::XInput::key(QStringLiteral("Down"));
    EXPECT_EQ(popup()->currentText(), QStringLiteral("3x"));

    // Sent while the popup has the focus, so Return must convert without the button being focused
    // first.
    testing::XInput::key(QStringLiteral("Return"));
    expectConvertedWith(24, 3);
}

TEST_F(MenuBarRouterGIFTest, EscapeEndsTheWindowWithoutConvertingAndTheNextStartsFromTheStoredValues)
{
    ASSERT_TRUE(tabTo(slider()));
    // Moves the slider to 30 first, so that the 16 shown by the next window proves the abandoned
    // value was not kept.
    testing::XInput::key(QStringLiteral("End"));
    testing::XInput::key(QStringLiteral("Escape"));
    // The first window must be gone before the next opens, or shown() could find the old one by
    // the same name.
    ASSERT_TRUE(processEventsUntil([&] { return m_window.isNull(); }));
    EXPECT_TRUE(gifConverter->conversions.empty());

    m_router->openGIFConversion(m_movie);
    m_window = shown<GIFConversionSettingsWindow>(QStringLiteral("gifConversionSettingsWindow"));
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(fpsText(), QStringLiteral("16"));
}

TEST_F(MenuBarRouterTest, TheGearMenuOpensUnderItsButtonOrSaysItCant)
{
    QWidget gear;
    // The menu is placed relative to this widget, so it gets a known place and is shown before the
    // router is asked.
    gear.setGeometry(100, 100, 25, 25);
    gear.show();
    m_router->showMainSettingsMenu(&gear);
    auto* menu = shown<QMenu>(QStringLiteral("mainSettingsMenu"));
    ASSERT_NE(menu, nullptr);
    menu->close();

    // With no button to open under, the router must report an error through the alerts and not
    // fail silently.
    m_router->showMainSettingsMenu(nullptr);
    EXPECT_EQ(alerts->errors, QStringList{Strings::text(QStringLiteral("menubar_vc_error_cantOpenMainMenu"))});
}

TEST_F(MenuBarRouterTest, ImagesOpenInTheEditorForEditing)
{
    m_router->openImageEditor(QUrl::fromLocalFile(QStringLiteral("/captures/shot.png")), nullptr);
    ASSERT_EQ(imageEditor->openedFiles.size(), 1u);
    // The mode matters as much as the file: a library image is opened as an existing one to edit.
    EXPECT_EQ(imageEditor->openedFiles.front().mode, ImageEditorMode::editExistingImage);
}

} // namespace
} // namespace orvel

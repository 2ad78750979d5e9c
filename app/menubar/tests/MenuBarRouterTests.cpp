#include "app/menubar/MenuBarViewRouter.h"
#include "app/menubar/tests/MenuBarTestEnvironment.h"

#include "app/core/settings/InputSettingsService.h"
#include "app/core/utilities/Strings.h"
#include "app/gif/GIFConversionSettingsView.h"

#include "Platform/testing/EventLoop.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;

class MenuBarRouterTest : public tests::MenuBarTestEnvironment {
protected:
    void SetUp() override
    {
        MenuBarTestEnvironment::SetUp();
        m_router = std::make_unique<MenuBarViewRouter>();
    }

    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        m_router.reset();
        MenuBarTestEnvironment::TearDown();
    }

    template<class Widget>
    static Widget* shown(const QString& objectName)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->objectName() == objectName)
                return qobject_cast<Widget*>(window);
        }
        return nullptr;
    }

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
    m_router->showDeleteConfirmation(6, &popover, true, [&](bool confirmed) { answers.append(confirmed); });
    auto* question = popover.findChild<QMessageBox*>(QStringLiteral("deleteConfirmation"));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(m_router->modalWindowPresented().value());
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    EXPECT_EQ(question->informativeText(),
              Strings::text(QStringLiteral("menubar_r_move_to_trash_selected_confirmation")).arg(6));
    ASSERT_EQ(question->buttons().size(), 2);
    clickButton(*question, "menubar_r_cancel_btn");
    EXPECT_EQ(answers, QList<bool>{false});
    EXPECT_FALSE(m_router->modalWindowPresented().value());
}

TEST_F(MenuBarRouterTest, AnAnswerAfterTheRouterWentIsDropped)
{
    QList<bool> answers;
    m_router->showDeleteConfirmation(2, nullptr, false, [&](bool confirmed) { answers.append(confirmed); });
    auto* question = shown<QMessageBox>(QStringLiteral("deleteConfirmation"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->informativeText(), Strings::text(QStringLiteral("menubar_r_delete_selected_confirmation")).arg(2));
    m_router.reset();
    clickButton(*question, "menubar_r_confirm_btn");
    EXPECT_TRUE(answers.isEmpty());
}

TEST_F(MenuBarRouterTest, OneVideoEditorAtATime)
{
    m_router->openVideoEditor(QUrl::fromLocalFile(QStringLiteral("/captures/first.mp4")));
    QPointer<VideoEditorWindowController> first = m_router->videoEditorWindowController();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->options().deleteInitialFileAfterTrimming);
    EXPECT_FALSE(first->options().renameTrimmedFileToInitialFileName);

    m_router->openVideoEditor(QUrl::fromLocalFile(QStringLiteral("/captures/second.mp4")));
    ASSERT_TRUE(processEventsUntil([&] { return !first; }));
    EXPECT_EQ(m_router->videoEditorWindowController()->videoFileURL(),
              QUrl::fromLocalFile(QStringLiteral("/captures/second.mp4")));
}

TEST_F(MenuBarRouterTest, TheGIFWindowOffersTheStoredValuesAndConvertsWithTheChosenOnes)
{
    const QUrl movie = QUrl::fromLocalFile(QStringLiteral("/captures/cast.mp4"));
    m_router->openGIFConversion(movie);
    QWidget* window = shown<QWidget>(QStringLiteral("gifConversionSettingsWindow"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Convert to GIF"));
    EXPECT_EQ(window->size(), QSize(340, 115));
    auto* view = window->findChild<GIFConversionSettingsView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->fpsValue(), 16);
    EXPECT_EQ(view->downscaleValue(), 1);

    view->findChild<QSpinBox*>(QStringLiteral("gifFPS"))->setValue(10);
    view->findChild<QPushButton*>(QStringLiteral("convertButton"))->click();
    ASSERT_EQ(gifConverter->conversions.size(), 1u);
    EXPECT_EQ(gifConverter->conversions.front().url, movie);
    EXPECT_EQ(gifConverter->conversions.front().fps, 10);
    EXPECT_EQ(gifConverter->conversions.front().downscale, 1);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("gifConversionSettingsWindow")), nullptr);
}

TEST_F(MenuBarRouterTest, TheGearMenuOpensUnderItsButtonOrSaysItCant)
{
    QWidget gear;
    gear.setGeometry(100, 100, 25, 25);
    gear.show();
    m_router->showMainSettingsMenu(&gear);
    auto* menu = shown<QMenu>(QStringLiteral("mainSettingsMenu"));
    ASSERT_NE(menu, nullptr);
    menu->close();

    m_router->showMainSettingsMenu(nullptr);
    EXPECT_EQ(alerts->errors, QStringList{Strings::text(QStringLiteral("menubar_vc_error_cantOpenMainMenu"))});
}

TEST_F(MenuBarRouterTest, ImagesOpenInTheEditorForEditing)
{
    m_router->openImageEditor(QUrl::fromLocalFile(QStringLiteral("/captures/shot.png")), nullptr);
    ASSERT_EQ(imageEditor->openedFiles.size(), 1u);
    EXPECT_EQ(imageEditor->openedFiles.front().mode, ImageEditorMode::editExistingImage);
}

} // namespace
} // namespace orvel

#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/OCRToolbarWindowController.h"

#include "app/core/settings/Settings.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/display/Compositing.h"
#include "Platform/testing/EventLoop.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orvel {
namespace {

// Without a compositor a window's transparent pixels come out black, so each
// small window of the scene is cut to what it paints, and to nothing while its
// content is hidden.
struct ShapeCase {
    const char* name;
    std::function<QWidget*()> window;
    std::function<void(bool hidden)> hide;
};

bool showsAnything(const QWidget& window)
{
    return window.mask().intersects(window.rect());
}

TEST(SatelliteShapeTest, HiddenContentLeavesNothingOfItsWindowOnScreen)
{
    if (Compositing::isActive())
        GTEST_SKIP() << "a compositor blends transparent pixels itself";
    ServiceContainer::shared().registerService<SettingsService>(QStringLiteral("settingsService"),
                                                                [] { return std::make_shared<Settings>(); });
    const auto header = SelectionHeaderWindowController::make();
    const auto undoRedo = UndoRedoWindowController::make();
    // A control with nothing to undo or redo paints nothing, hidden or not.
    undoRedo->contentViewController()->setUndoEnabled(true);
    const auto ocrToolbar = OCRToolbarWindowController::make();
    const std::vector<ShapeCase> table = {
        {"header", [&] { return header->window(); },
         [&](bool hidden) { header->contentViewController()->fade().setHidden(hidden); }},
        {"undo and redo", [&] { return undoRedo->window(); },
         [&](bool hidden) {
             undoRedo->contentViewController()->setHidden(hidden);
             undoRedo->contentViewController()->applyHiddenState();
         }},
        {"recognise text", [&] { return ocrToolbar->window(); },
         [&](bool hidden) { ocrToolbar->setOCRButtonVisible(!hidden); }},
    };
    for (const ShapeCase& row : table) {
        SCOPED_TRACE(row.name);
        QWidget* window = row.window();
        window->setGeometry(QRect(QPoint(200, 200), window->size().expandedTo(QSize(80, 40))));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(showsAnything(*window));

        row.hide(true);
        EXPECT_FALSE(showsAnything(*window));
        row.hide(false);
        EXPECT_TRUE(showsAnything(*window));
    }
}

} // namespace
} // namespace orvel

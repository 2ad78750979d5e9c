#include "app/library/ocr/OCRItemsManager.h"
#include "app/settings/SettingsTabbedViewController.h"
#include "app/settings/SettingsWindowController.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/FakeGlobalHotKeys.h"
#include "app/testing/FixedTextRecognizer.h"
#include "app/testing/RecordingAnalytics.h"

#include "SettingsTabTestSupport.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QScreen>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvel {
namespace {

using testing::processEventsUntil;

// The services every tab's form reads, over the real settings of the test's home.
struct EveryTabsServices : testing::SettingsTabServices {
    EveryTabsServices()
    {
        QDir().mkpath(testing::LibraryServices::libraryFolder());
        ServiceContainer& container = ServiceContainer::shared();
        container.registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"),
                                                          std::make_shared<testing::FixedTextRecognizer>());
        container.registerType<OCRItemsService, OCRItemsManager>(QStringLiteral("ocrItemsService"));
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"),
                                                     std::make_shared<testing::RecordingAnalytics>());
        container.registerInstance<GlobalHotKeysService>(QStringLiteral("globalHotKeysService"),
                                                         std::make_shared<testing::FakeGlobalHotKeys>());
        testing::registerHotKeySettingsWithDefaultShortcuts();
    }
};

// Whether the widget shows something of its own rather than holding others
// (a box that holds a row may reach further than the row's controls do).
bool showsItself(const QWidget* widget)
{
    const QList<QWidget*> held = widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return std::ranges::none_of(held, [widget](const QWidget* child) { return child->isVisibleTo(widget); });
}

// Whether the widget lies inside a scrolled list of the form's own, which
// shows its part of it.
bool insideAListOfTheForm(const QWidget* widget, const QWidget* form)
{
    for (const QWidget* parent = widget->parentWidget(); parent && parent != form; parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return true;
    }
    return false;
}

// At its own height, with room on the screen for every tab, each tab's form
// shows every one of its rows whole: no control, title or description is cut
// off at the window's bottom or side.
TEST(SettingsTabHeightsTest, EveryTabsFormFitsTheTabsHeight)
{
    EveryTabsServices services;
    ASSERT_GE(QGuiApplication::primaryScreen()->availableGeometry().height(),
              settingsTabFrameHeight(SettingsTab::shortcuts) + SettingsWindowController::minimumBottomDistance + 100)
        << "the screen has no room for the tallest tab";
    SettingsWindowController window(settingsTabPages());
    testing::showAndWait(&window);
    SettingsTabbedViewController& tabbed = *window.tabbedViewController();
    const auto* scroller = tabbed.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(scroller, nullptr);
    const QWidget* viewport = scroller->viewport();

    for (const SettingsTab tab : {SettingsTab::general, SettingsTab::menuBar, SettingsTab::screenshots,
                                  SettingsTab::screencasts, SettingsTab::shortcuts, SettingsTab::text,
                                  SettingsTab::advanced}) {
        SCOPED_TRACE(settingsTabTitle(tab).toStdString());
        tabbed.select(tab);
        ASSERT_TRUE(processEventsUntil([&] {
            const QWidget* form = tabbed.childViewController();
            return form && form->isVisible() && window.height() == settingsTabFrameHeight(tab)
                   && scroller->widget()->width() == viewport->width();
        })) << "the window is " << window.height() << " high";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QWidget* form = tabbed.childViewController();
        for (const QWidget* widget : form->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(form) || !showsItself(widget) || insideAListOfTheForm(widget, form))
                continue;
            const QRect shown(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(viewport->rect().contains(shown))
                << widget->metaObject()->className() << " \"" << widget->property("text").toString().toStdString()
                << "\" lies at " << shown.top() << " to " << shown.bottom() + 1 << ", " << shown.left() << " to "
                << shown.right() + 1 << ", in a form " << viewport->height() << " high and " << viewport->width()
                << " wide";
        }
    }
}

} // namespace
} // namespace orvel

#include "app/library/ocr/OCRItemsManager.h"
#include "app/settings/SettingsTabbedViewController.h"
#include "app/settings/SettingsWindowController.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/FakeGlobalHotKeys.h"
#include "app/testing/FixedTextRecognizer.h"
#include "app/testing/RecordingAnalytics.h"

#include "SettingsTabTestSupport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QScreen>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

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

// The application's font at a point size for as long as it lives, as a
// desktop's font setting gives it; the font before is put back after.
class ApplicationFontForTabHeights {
public:
    explicit ApplicationFontForTabHeights(std::optional<int> pointSize) : m_before(QApplication::font())
    {
        if (!pointSize)
            return;
        QFont font = m_before;
        font.setPointSize(*pointSize);
        QApplication::setFont(font);
    }
    ~ApplicationFontForTabHeights() { QApplication::setFont(m_before); }

    ApplicationFontForTabHeights(const ApplicationFontForTabHeights&) = delete;
    ApplicationFontForTabHeights& operator=(const ApplicationFontForTabHeights&) = delete;

private:
    const QFont m_before;
};

// Whether the label shows all of its text in its width: on its lines where it
// wraps, else on its one line.
bool showsItsWholeText(const QLabel& label)
{
    if (label.text().isEmpty())
        return true;
    const QRect room = label.contentsRect();
    if (label.wordWrap())
        return label.heightForWidth(label.width()) <= label.height();
    return label.fontMetrics().horizontalAdvance(label.text()) <= room.width();
}

struct TabHeightsFont {
    const char* name;
    // None: the font the test program starts with.
    std::optional<int> pointSize;
};

class SettingsTabHeightsTest : public ::testing::TestWithParam<TabHeightsFont> {};

// At its height, with room on the screen for every tab, each tab's form shows
// every one of its rows whole with the application's font, at its usual size
// or larger: no control, title or description is cut off at the window's
// bottom or side, and every title shows all its text. The window keeps its
// top through the tabs, and is only taller than a tab's own height where
// the form needs it.
TEST_P(SettingsTabHeightsTest, EveryTabsFormFitsTheTabsHeight)
{
    const ApplicationFontForTabHeights font(GetParam().pointSize);
    EveryTabsServices services;
    ASSERT_GE(QGuiApplication::primaryScreen()->availableGeometry().height(),
              settingsTabFrameHeight(SettingsTab::shortcuts) + SettingsWindowController::minimumBottomDistance + 100)
        << "the screen has no room for the tallest tab";
    SettingsWindowController window(settingsTabPages());
    testing::showAndWait(&window);
    const int top = window.geometry().top();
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
            return form && form->isVisible() && window.height() >= settingsTabFrameHeight(tab)
                   && scroller->widget()->width() == viewport->width()
                   && scroller->widget()->height() == viewport->height();
        })) << "the window is " << window.height() << " high";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(window.geometry().top(), top);
        const SettingsChildViewController* form = tabbed.childViewController();
        if (window.height() > settingsTabFrameHeight(tab) + form->heightBeyondForm() && !GetParam().pointSize)
            ADD_FAILURE() << "the usual font makes the tab " << window.height() << " high";
        for (const QWidget* widget : form->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(form) || !showsItself(widget) || insideAListOfTheForm(widget, form))
                continue;
            const QRect shown(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(viewport->rect().contains(shown))
                << widget->metaObject()->className() << " \"" << widget->property("text").toString().toStdString()
                << "\" lies at " << shown.top() << " to " << shown.bottom() + 1 << ", " << shown.left() << " to "
                << shown.right() + 1 << ", in a form " << viewport->height() << " high and " << viewport->width()
                << " wide";
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                EXPECT_TRUE(showsItsWholeText(*label)) << "\"" << label->text().toStdString() << "\" is cut";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, SettingsTabHeightsTest,
                         ::testing::Values(TabHeightsFont{"usual", std::nullopt}, TabHeightsFont{"twelvePoint", 12}),
                         [](const ::testing::TestParamInfo<TabHeightsFont>& font) { return std::string(font.param.name); });

} // namespace
} // namespace orvel

#pragma once

#include "app/core/system/AutoLogin.h"
#include "app/core/system/TooltipsDelayService.h"
#include "app/library/tests/LibraryTestSupport.h"
#include "app/settings/SettingsWindowController.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvel::testing {

class RecordingTooltipsDelay final : public TooltipsDelayService {
public:
    void setLongDelay() override { ++longDelays; }
    void restoreSystemDelay() override { ++restores; }

    int longDelays = 0;
    int restores = 0;
};

// The library's services with the real autostart entry and a recording
// tooltip delay: what the General tab uses.
struct SettingsServices : LibraryServices {
    SettingsServices()
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.registerType<AutoLoginService, AutoLogin>(QStringLiteral("autoLoginService"));
        container.registerInstance<TooltipsDelayService>(QStringLiteral("tooltipsDelayService"), tooltips);
    }

    std::shared_ptr<RecordingTooltipsDelay> tooltips = std::make_shared<RecordingTooltipsDelay>();
};

// Clicks the middle of the widget with the X server's pointer, as a person
// does, once the widget's window is on top.
inline void clickWithPointer(QWidget* widget)
{
    widget->window()->raise();
    XInput::click(widget->mapToGlobal(widget->rect().center()));
}

// Shows the window and waits until the X server shows it.
inline void showAndWait(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
}

} // namespace orvel::testing

/*
 * Sets up what the toolbar tests share: the registered services, a scene that records reports, and
 * real toolbar windows. SetUp fills the shared container first; a test then adjusts the fake
 * devices or the settings and calls makeWindows, which wires the windows to the scene, hands them
 * to the manager and waits for the keyboard focus. Reports end up in the scene's lists and
 * counters, and a chosen mode also travels back through the manager. TearDown removes the windows
 * before the services.
 */
#pragma once

#include "app/annotationtools/AnnotationsFloatingViewDelegate.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/RecordButtonViewControllerDelegate.h"
#include "app/capture/toolbars/ScreenCaptureSceneToolbarsManager.h"
#include "app/capture/toolbars/ToolbarDelegate.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/core/settings/InputSettings.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/FakeCaptureDevices.h"
#include "app/testing/RecordingLog.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/UserDefaultsSnapshot.h"

#include <QObject>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace orvel::testing {

// The capture scene as the toolbars see it: it records what they report and,
// like the scene, passes a chosen mode back to both toolbars.
class RecordingScene final : public QObject,
                             public ToolbarDelegate,
                             public RecordButtonViewControllerDelegate,
                             public AnnotationsFloatingViewDelegate {
public:
    std::vector<CaptureModeType> modes;
    std::vector<CaptureDeviceType> toggles;
    std::vector<CaptureSettingsAction> settingsActions;
    int recordPresses = 0;
    int pausePresses = 0;
    int countdownCancels = 0;
    std::vector<AnnotationMode> tools;
    std::vector<AnnotationColor> colors;
    // Not owned. While it is null, a chosen mode is recorded but not passed back.
    ScreenCaptureSceneToolbarsManager* manager = nullptr;

    void selectCaptureMode(CaptureModeType mode) override
    {
        modes.push_back(mode);
        if (manager) {
            manager->updateCaptureMode(mode);
            manager->updateRecordButtons(mode);
        }
    }
    void toggleInputDevice(CaptureDeviceType type) override { toggles.push_back(type); }
    void performCaptureSettingsAction(const CaptureSettingsAction& action) override { settingsActions.push_back(action); }
    void recordButtonPressed() override { ++recordPresses; }
    void pauseButtonPressed() override { ++pausePresses; }
    void cancelTimerBeforeRecording() override { ++countdownCancels; }
    void annotationModeSelected(AnnotationMode mode) override { tools.push_back(mode); }
    void annotationColorSelected(const AnnotationColor& color) override { colors.push_back(color); }
};

// Both toolbar windows made and wired as the capture scene does it, with the
// stored settings of a fresh home and the default keys.
class ToolbarFixture : public ::testing::Test {
protected:
    // The shortcuts and settings as the test found them, put back after it.
    UserDefaultsSnapshot m_defaultsAtStart;

    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        // The container is shared by the whole process, so whatever is still registered goes
        // before this test's services come in.
        container.removeAll();
        container.registerType<LogService, RecordingLog>(QStringLiteral("logService"));
        container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
        // Registers the very object the test holds, so a change to devices->attached is seen by
        // whoever resolves the service.
        container.registerInstance<CaptureDevicesService>(QStringLiteral("captureDevicesService"), devices);
        registerHotKeySettingsWithDefaultShortcuts();

        scene = std::make_unique<RecordingScene>();
        scene->manager = &manager;
    }

    void TearDown() override
    {
        // The windows go first, while the services and the scene they are wired to still exist.
        bottom.reset();
        embedded.reset();
        ServiceContainer::shared().removeAll();
        m_defaultsAtStart.restore();
    }

    static std::shared_ptr<HotKeySettingsService> hotKeySettings()
    {
        return ServiceContainer::shared().resolve<HotKeySettingsService>(QStringLiteral("hotkeySettingsService"));
    }
    static std::shared_ptr<InputSettingsService> inputSettings()
    {
        return ServiceContainer::shared().resolve<InputSettingsService>(QStringLiteral("inputSettingsService"));
    }

    // A template, as it serves the view controllers of both windows. The scene takes all three
    // delegate roles.
    template<class Toolbar>
    void wire(Toolbar& toolbar)
    {
        toolbar.setModesDelegate(scene.get());
        toolbar.setRecordButtonDelegate(scene.get());
        toolbar.setAnnotationToolDelegate(scene.get());
    }

    // The windows at their usual sizes; the bottom one shown and holding the
    // keyboard, the vertical one shown and faded out.
    void makeWindows(bool withEmbedded = true)
    {
        bottom = ToolbarWindowController::make();
        wire(*bottom->viewController());
        bottom->window()->setGeometry(200, 500, 630, 68);
        if (withEmbedded) {
            embedded = EmbeddedToolbarWindowController::make();
            wire(*embedded->viewController());
            embedded->window()->setGeometry(900, 100, 85, 585);
            // Without animation, so the toolbar is at opacity 0 as soon as this returns.
            embedded->viewController()->setHidden(true, false);
            embedded->window()->show();
        }
        // The first place stays empty in these tests, and the embedded pointer is null when
        // withEmbedded is false.
        manager.setWindowControllers(nullptr, embedded.get(), bottom.get());
        // Needs the controllers set just above. Settings that should show from the start have to
        // be stored before makeWindows is called.
        manager.updateSelectionModeControllers();
        manager.updateRecordButtonControllers();
        bottom->window()->show();
        bottom->window()->activateWindow();
        // Keys sent by press() need the active window. A failed ASSERT leaves only this function,
        // not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(bottom->window()));
    }

    BottomToolbarViewController& bottomToolbar() { return *bottom->viewController(); }
    EmbeddedToolbarViewController& embeddedToolbar() { return *embedded->viewController(); }
    std::vector<AnyToolbarViewController*> toolbars()
    {
        std::vector<AnyToolbarViewController*> all{&bottomToolbar()};
        if (embedded)
            all.push_back(&embeddedToolbar());
        return all;
    }

    void press(Qt::Key key)
    {
        // Sent to the window and not to one widget, so Qt's own routing decides who gets the key.
        QTest::keyClick(bottom->window()->windowHandle(), key);
        processEventsFor(std::chrono::milliseconds(20));
    }

    // Made together with the fixture, so it exists before SetUp registers it.
    std::shared_ptr<FakeCaptureDevices> devices = std::make_shared<FakeCaptureDevices>();
    std::unique_ptr<RecordingScene> scene;
    // Members are destroyed in reverse order, so the manager outlives the windows declared after
    // it.
    ScreenCaptureSceneToolbarsManager manager;
    std::unique_ptr<ToolbarWindowController> bottom;
    std::unique_ptr<EmbeddedToolbarWindowController> embedded;
};

} // namespace orvel::testing

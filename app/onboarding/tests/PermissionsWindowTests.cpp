#include "app/core/settings/InputSettings.h"
#include "app/onboarding/PermissionsSceneAssembler.h"
#include "app/testing/FakeCaptureDevices.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace orvel {
namespace {

using testing::processEventsFor;
using testing::processEventsUntil;
namespace XInput = testing::XInput;

const QStringList permissionTitles{QStringLiteral("Screen recording"), QStringLiteral("Keyboard and mouse"),
                                   QStringLiteral("Camera"), QStringLiteral("Microphone")};

// The attached cameras, whether this user may open their nodes, and the
// nodes the device permission service asked about.
class PermissionsServices {
public:
    PermissionsServices()
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerInstance<CaptureDevicesService>(QStringLiteral("captureDevicesService"), devices);
        // Made before a test chooses a camera: with one chosen, the settings
        // would list the real devices.
        container.registerInstance<InputSettingsService>(QStringLiteral("inputSettingsService"),
                                                         std::make_shared<InputSettings>());
        container.registerService<DevicePermissionService>(QStringLiteral("devicePermissionService"), [this] {
            return std::make_shared<DevicePermissionManager>([this](const QString& path) {
                checkedNodes.append(path);
                return !refusingNodes.contains(path);
            });
        });
    }
    ~PermissionsServices()
    {
        ServiceContainer::shared().removeAll();
        UserDefaults::resetStandard();
    }

    void attachCameras(const QStringList& nodes)
    {
        for (const QString& node : nodes)
            devices->attached[CaptureDeviceType::video].push_back({node, QStringLiteral("Camera at ") + node});
    }
    static void chooseCamera(const QString& node)
    {
        UserDefaults::standard().setValue(QStringLiteral("videoInput"), node);
    }

    std::shared_ptr<testing::FakeCaptureDevices> devices = std::make_shared<testing::FakeCaptureDevices>();
    QStringList refusingNodes;
    QStringList checkedNodes;
};

class PermissionsWindowTest : public ::testing::Test {
protected:
    void TearDown() override { delete m_window; }

    // Opens the window and waits for its rows.
    void open()
    {
        m_window = PermissionsSceneAssembler::assemble();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        // Laid out: the rows span the window, which has grown to hold them.
        ASSERT_TRUE(processEventsUntil([&] {
            return rows().size() == permissionTitles.size() && rows().constFirst()->width() == m_window->width()
                && rows().constLast()->geometry().bottom() < m_window->height();
        })) << "no rows";
    }

    QList<PermissionItemView*> rows() const { return m_window->contentViewController()->rows(); }
    PermissionItemView* row(const QString& title) const
    {
        for (PermissionItemView* candidate : rows()) {
            if (candidate->titleLabel()->text() == title)
                return candidate;
        }
        return nullptr;
    }
    // The status word and the dot's colour of the row.
    static std::pair<QString, QColor> status(const PermissionItemView* row)
    {
        return {row->statusDescriptionLabel()->text(), row->statusCircleView()->backgroundColor()};
    }

    // Presses the row's button with the X server's pointer and gives the
    // advice that shows. Other test programs on the same X server may take
    // the input focus at any moment, and a button that loses the focus
    // between its press and its release does not click: the release follows
    // the press at once, so that a busy machine does not leave time between.
    QMessageBox* pressButton(const QString& title)
    {
        QPushButton* button = row(title)->permissionsButton();
        m_window->raise();
        XInput::tap(button->mapToGlobal(button->rect().center()));
        QMessageBox* advice = nullptr;
        processEventsUntil([&] {
            advice = m_window->findChild<QMessageBox*>(QStringLiteral("permissionAdvice"));
            return advice && advice->isVisible();
        });
        return advice;
    }
    static void dismiss(QMessageBox* advice)
    {
        QPointer<QMessageBox> shown = advice;
        advice->buttons().constFirst()->click();
        EXPECT_TRUE(processEventsUntil([&] { return shown.isNull(); }));
    }

    PermissionsServices m_services;
    QPointer<PermissionsWindowController> m_window;
};

const std::pair<QString, QColor> granted{QStringLiteral("Granted"), QColor(Qt::green)};
const std::pair<QString, QColor> denied{QStringLiteral("Denied"), QColor(Qt::red)};

struct CameraCase {
    const char* name;
    QStringList attached;
    QStringList refusing;
    std::optional<QString> chosen;
    bool cameraGranted;
    // The nodes whose rights were read: only the camera recording would use.
    QStringList checked;
};

class CameraPermissionTest : public PermissionsWindowTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraPermissionTest, OnlyACameraWhoseNodeRefusesThisUserIsDenied)
{
    const CameraCase& camera = GetParam();
    m_services.attachCameras(camera.attached);
    m_services.refusingNodes = camera.refusing;
    if (camera.chosen)
        PermissionsServices::chooseCamera(*camera.chosen);
    open();

    QStringList titles;
    for (const PermissionItemView* shown : rows()) {
        titles.append(shown->titleLabel()->text());
        EXPECT_EQ(shown->permissionsButton()->text(), QStringLiteral("Details"));
    }
    EXPECT_EQ(titles, permissionTitles);
    // X11 asks nothing of a program that records the screen or hears keys,
    // and the sound server decides about microphones.
    EXPECT_EQ(status(row(QStringLiteral("Screen recording"))), granted);
    EXPECT_EQ(status(row(QStringLiteral("Keyboard and mouse"))), granted);
    EXPECT_EQ(status(row(QStringLiteral("Microphone"))), granted);
    EXPECT_EQ(status(row(QStringLiteral("Camera"))), camera.cameraGranted ? granted : denied);
    EXPECT_EQ(m_services.checkedNodes, camera.checked);
    // Nothing on Linux keeps a grant that could be reset.
    for (const QPushButton* button : m_window->findChildren<QPushButton*>())
        EXPECT_NE(button->text(), QStringLiteral("Reset"));
}

INSTANTIATE_TEST_SUITE_P(
    PermissionsWindow, CameraPermissionTest,
    ::testing::Values(
        CameraCase{"noCamera", {}, {}, std::nullopt, true, {}},
        CameraCase{"openableCamera", {QStringLiteral("/dev/video0")}, {}, std::nullopt, true, {QStringLiteral("/dev/video0")}},
        CameraCase{"refusingCamera", {QStringLiteral("/dev/video0")}, {QStringLiteral("/dev/video0")}, std::nullopt, false,
                   {QStringLiteral("/dev/video0")}},
        // The chosen camera counts while it is attached, whatever the others allow.
        CameraCase{"chosenRefusingCamera", {QStringLiteral("/dev/video0"), QStringLiteral("/dev/video2")},
                   {QStringLiteral("/dev/video2")}, QStringLiteral("/dev/video2"), false, {QStringLiteral("/dev/video2")}},
        CameraCase{"chosenOpenableCamera", {QStringLiteral("/dev/video0"), QStringLiteral("/dev/video2")},
                   {QStringLiteral("/dev/video0")}, QStringLiteral("/dev/video2"), true, {QStringLiteral("/dev/video2")}},
        // A chosen camera that is gone gives way to the default one.
        CameraCase{"chosenCameraGone", {QStringLiteral("/dev/video0")}, {QStringLiteral("/dev/video0")},
                   QStringLiteral("/dev/video5"), false, {QStringLiteral("/dev/video0")}},
        // A camera named without a node has no rights to read.
        CameraCase{"cameraWithoutNode", {QStringLiteral("usb-0c45-camera")}, {QStringLiteral("usb-0c45-camera")},
                   std::nullopt, true, {}}),
    [](const ::testing::TestParamInfo<CameraCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PermissionsWindowTest, DetailsTellTheLinuxRemedyAndReadTheStatusAnew)
{
    m_services.attachCameras({QStringLiteral("/dev/video0")});
    m_services.refusingNodes = {QStringLiteral("/dev/video0")};
    open();
    PermissionItemView* camera = row(QStringLiteral("Camera"));
    ASSERT_EQ(status(camera), denied);

    QMessageBox* advice = pressButton(QStringLiteral("Camera"));
    ASSERT_NE(advice, nullptr) << "no advice";
    EXPECT_EQ(advice->text(), QStringLiteral("Enable Camera access for Orvel."));
    EXPECT_TRUE(advice->informativeText().contains(QStringLiteral("\"video\" group")));
    EXPECT_TRUE(advice->isModal());
    dismiss(advice);

    // The user was given the rights meanwhile: the next press shows it, in
    // the same row.
    m_services.refusingNodes.clear();
    advice = pressButton(QStringLiteral("Camera"));
    ASSERT_NE(advice, nullptr) << "no advice";
    EXPECT_EQ(row(QStringLiteral("Camera")), camera);
    EXPECT_EQ(status(camera), granted);
    EXPECT_EQ(advice->text(), QStringLiteral("Orvel may use the Camera."));
    dismiss(advice);

    const struct {
        QString title;
        QString remedy;
    } others[] = {
        {QStringLiteral("Microphone"), QStringLiteral("\"audio\" group")},
        {QStringLiteral("Screen recording"), QStringLiteral("X11 lets every program record the screen")},
        {QStringLiteral("Keyboard and mouse"), QStringLiteral("X11 lets every program follow the keyboard and the mouse")},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.title.toStdString());
        advice = pressButton(other.title);
        ASSERT_NE(advice, nullptr) << "no advice";
        EXPECT_TRUE(advice->informativeText().contains(other.remedy)) << advice->informativeText().toStdString();
        EXPECT_EQ(status(row(other.title)), granted);
        dismiss(advice);
    }
    EXPECT_EQ(rows().size(), permissionTitles.size());
}

TEST_F(PermissionsWindowTest, TheWindowTakesTheHeightOfItsRowsUnderItsTitle)
{
    open();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Permissions"));
    EXPECT_EQ(m_window->width(), 600);
    const QLabel* intro = m_window->contentViewController()->introLabel();
    EXPECT_EQ(intro->text(), QStringLiteral("What Orvel needs to capture and record"));
    // Top to bottom, 10 apart, below the introduction, each as wide as the
    // window and tall enough for its button.
    int above = intro->geometry().bottom();
    for (const PermissionItemView* shown : rows()) {
        SCOPED_TRACE(shown->titleLabel()->text().toStdString());
        // The introduction is no louder than the rows it introduces.
        EXPECT_EQ(intro->fontInfo().pointSizeF(), shown->titleLabel()->fontInfo().pointSizeF());
        EXPECT_EQ(shown->y() - above - 1, 10);
        EXPECT_EQ(shown->width(), 600);
        EXPECT_TRUE(shown->rect().contains(shown->permissionsButton()->geometry()));
        // The dot sits before the status word, the button ends 12 inside the row.
        EXPECT_LT(shown->statusCircleView()->geometry().right(), shown->statusDescriptionLabel()->x());
        EXPECT_EQ(shown->permissionsButton()->geometry().right() + 1, shown->width() - 12);
        above = shown->geometry().bottom();
    }
}

TEST_F(PermissionsWindowTest, AWindowClosedBeforeTheCamerasAreListedHearsNothing)
{
    m_services.attachCameras({QStringLiteral("/dev/video0")});
    QPointer<PermissionsWindowController> window = PermissionsSceneAssembler::assemble();
    window->show();
    window->close();
    ASSERT_TRUE(processEventsUntil([&] { return window.isNull(); }));
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(m_services.checkedNodes.isEmpty());
}

} // namespace
} // namespace orvel

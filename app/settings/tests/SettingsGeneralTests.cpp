/*
 * Drives the General settings tab with real pointer and keyboard input and checks what it stores,
 * shows and opens. SetUp subscribes to the library store, so that m_reloads counts its announced
 * changes of folder and m_listed holds the files it last listed. open() makes a window with this
 * one tab, and reselect() builds the form again to show that a choice is read back from the
 * settings. Input arrives later through the X server, so the helpers wait for an effect before the
 * next step.
 */
#include "app/core/AppConstants.h"
#include "app/core/settings/InputSettings.h"
#include "app/onboarding/DevicePermissionService.h"
#include "app/settings/SettingsGeneralViewController.h"
#include "app/settings/SettingsTabbedViewController.h"
#include "app/testing/FakeCaptureDevices.h"
#include "app/testing/OpenedURLs.h"

#include "SettingsTestSupport.h"

#include "Platform/reactive/Cancellable.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace orvel {
namespace {

using testing::clickWithPointer;
using testing::processEventsFor;
using testing::processEventsUntil;
namespace XInput = testing::XInput;

// The settings window on its General tab, over the real library, settings
// and autostart entry of the test's home.
class SettingsGeneralTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt then shows its own file dialog, whose widgets the helpers find and fill in.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // Set again for each test, because one of them clears the version, which belongs to the
        // whole program.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        m_store = m_services.store();
        // Counts the announcement made before the library changes folder; the new list of files
        // comes separately through the second subscription.
        m_subscriptions += m_store->directoryWillChangePublisher().sink([this](const std::monostate&) { ++m_reloads; });
        m_subscriptions += m_store->screenCaptureURLsGroupPublisher().sink(
            [this](const ScreenCaptureURLsGroup& group) { m_listed = group.urls; });
    }
    void TearDown() override
    {
        // The form goes first, then the subscriptions, whose functions hold a pointer to this
        // test.
        m_window.reset();
        m_subscriptions.clear();
    }

    void open(const QString& licensesPath = QStringLiteral(ORVEL_LICENSES_PATH))
    {
        // The path is captured by value, because the factory runs again at each reselect(), long
        // after open() has returned.
        m_window = std::make_unique<SettingsWindowController>(QList<SettingsTabPage>{
            {SettingsTab::general, [licensesPath] { return new SettingsGeneralViewController(licensesPath); }}});
        testing::showAndWait(m_window.get());
    }

    // Ask for the tab anew after reselect(): the earlier form is gone by then, and a reference
    // kept to it would dangle.
    SettingsGeneralViewController& tab() const
    {
        return *qobject_cast<SettingsGeneralViewController*>(m_window->tabbedViewController()->childViewController());
    }
    // Selects the tab again, which makes its form anew from the settings.
    void reselect() { m_window->tabbedViewController()->select(SettingsTab::general); }

    // The open folder panel, once it shows.
    QFileDialog* panel() const
    {
        // Being visible is not enough, as the keys sent afterwards go to the active window. When
        // the time runs out, the panel found last is returned, or null if there was none.
        QFileDialog* shown = nullptr;
        processEventsUntil([&] {
            shown = tab().findChild<QFileDialog*>();
            return shown && shown->isVisible() && QApplication::activeWindow() == shown;
        });
        return shown;
    }
    // Enters the folder in the panel and confirms it with the keyboard.
    void chooseInPanel(const QString& folder)
    {
        QFileDialog* shown = panel();
        ASSERT_NE(shown, nullptr) << "no folder panel";
        // The name Qt gives the file name field inside its own dialog.
        auto* name = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Set rather than typed: typing opens the completion list, which would
        // take the Return.
        name->setText(folder);
        name->setFocus();
        XInput::key(QStringLiteral("Return"));
        // Waits until the panel is deleted, not merely hidden, so that the next search cannot find
        // the old one. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(processEventsUntil([&] { return !tab().findChild<QFileDialog*>(); })) << "the panel stayed open";
    }
    void browse(const QString& folder)
    {
        clickWithPointer(tab().itemsDirectoryBrowseButton());
        chooseInPanel(folder);
    }

    // Clicks the checkbox and waits until it changed.
    static void toggle(QCheckBox* checkbox)
    {
        // Compares with the state before the click, so the helper works in both directions.
        const bool was = checkbox->isChecked();
        clickWithPointer(checkbox);
        ASSERT_TRUE(processEventsUntil([&] { return checkbox->isChecked() != was; })) << "the click did not arrive";
    }

    static QString libraryFolder() { return testing::LibraryServices::libraryFolder(); }
    static QSet<QUrl> urlsIn(const QString& folder, const QStringList& names)
    {
        // A set, because the order in which the library lists its files does not matter here.
        QSet<QUrl> urls;
        for (const QString& name : names)
            urls.insert(QUrl::fromLocalFile(testing::fileIn(folder, name)));
        return urls;
    }

    // Declared first and so destroyed last, after the store, the subscriptions and the window that
    // use these services.
    testing::SettingsServices m_services;
    std::shared_ptr<ScreenCaptureStoreService> m_store;
    CancellableSet m_subscriptions;
    int m_reloads = 0;
    QSet<QUrl> m_listed;
    std::unique_ptr<SettingsWindowController> m_window;
};

TEST_F(SettingsGeneralTest, ChoosingAndResettingTheFolderStoreItAndReloadTheLibrary)
{
    testing::writeFile(testing::fileIn(libraryFolder(), QStringLiteral("home.png")), "h");
    QTemporaryDir chosen;
    testing::writeFile(testing::fileIn(chosen.path(), QStringLiteral("there.png")), "t");
    open();
    // Nothing is stored yet, so the label shows the library's default folder.
    EXPECT_EQ(tab().itemsDirectoryLabelValue()->fullText(), libraryFolder());

    browse(chosen.path());
    EXPECT_EQ(m_services.settings->orvelUserFilesDirectory().get(), chosen.path());
    ASSERT_TRUE(processEventsUntil([&] { return m_reloads == 1; })) << "the library was not reloaded";
    // Waited for separately, since the reload is announced before the new files are listed.
    EXPECT_TRUE(processEventsUntil([&] { return m_listed == urlsIn(chosen.path(), {QStringLiteral("there.png")}); }));
    EXPECT_EQ(tab().itemsDirectoryLabelValue()->fullText(), chosen.path());

    // The folder stored already changes nothing; a reload would be
    // announced from the library's queue.
    browse(chosen.path());
    // That something does not happen cannot be waited for, so the test gives a wrong reload some
    // time to show up.
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(m_reloads, 1);

    // Cancelling changes nothing either; the panel started in the library.
    clickWithPointer(tab().itemsDirectoryBrowseButton());
    // Besides checking for the panel, this waits until it is active, or Escape would go to the
    // settings window.
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(QDir(panel()->directory()).absolutePath(), chosen.path());
    XInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(processEventsUntil([&] { return !tab().findChild<QFileDialog*>(); }));
    EXPECT_EQ(m_services.settings->orvelUserFilesDirectory().get(), chosen.path());
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(m_reloads, 1);

    clickWithPointer(tab().itemsDirectoryResetButton());
    ASSERT_TRUE(processEventsUntil([&] { return m_reloads == 2; }));
    // Reset removes the key instead of storing the default path, so the setting counts as not
    // chosen again.
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("orvelUserFilesDirectory")));
    EXPECT_TRUE(processEventsUntil([&] { return m_listed == urlsIn(libraryFolder(), {QStringLiteral("home.png")}); }));
    EXPECT_EQ(tab().itemsDirectoryLabelValue()->fullText(), libraryFolder());

    // Without a chosen folder, reset does nothing.
    clickWithPointer(tab().itemsDirectoryResetButton());
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(m_reloads, 2);
}

TEST_F(SettingsGeneralTest, ChoosingTheDefaultFolderWhileNoneIsStoredStoresIt)
{
    open();
    // The folder is the one in use already, but it was not chosen. Picking it has to store it and
    // reload, unlike picking a folder that is stored.
    browse(libraryFolder());
    EXPECT_EQ(m_services.settings->orvelUserFilesDirectory().get(), libraryFolder());
    EXPECT_TRUE(processEventsUntil([&] { return m_reloads == 1; })) << "the library was not reloaded";
}

TEST_F(SettingsGeneralTest, ALongFolderPathLosesItsStartAndTheBrowseButtonStays)
{
    QTemporaryDir root;
    // Adds 20 + 1 + 60 + 8 = 89 characters below the temporary folder, too long for the label. The
    // ending is one that can be recognised after the path is cut.
    const QString deep = root.filePath(QString(20, QLatin1Char('d')) + QStringLiteral("/") + QString(60, QLatin1Char('e'))
                                       + QStringLiteral("/the-end"));
    ASSERT_TRUE(QDir().mkpath(deep));
    open();
    // Taken before the long path is set, to show that the label does not push the button aside.
    const QRect browseButton = tab().itemsDirectoryBrowseButton()->geometry();

    browse(deep);

    EXPECT_EQ(tab().itemsDirectoryBrowseButton()->geometry(), browseButton);
    const QString shown = tab().itemsDirectoryLabelValue()->text();
    // U+2026 is the ellipsis that replaces the start of the path. The end is kept, since it names
    // the folder itself.
    EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/the-end"))) << shown.toStdString();
}

// The folder's path is secondary text: a grey that stands out from the
// window in a desktop's light and dark palettes, which set the usual roles
// only (a dark one leaves the placeholder's colour dark).
TEST_F(SettingsGeneralTest, TheFolderPathReadsOnLightAndDarkWindows)
{
    struct Case {
        const char* what;
        QColor window;
        QColor text;
    } const cases[] = {{"light", QColor(236, 236, 236), QColor(20, 20, 20)},
                       {"dark", QColor(40, 40, 42), QColor(235, 235, 235)}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets just these two roles, so that the label's colour has to follow from them and not
        // from a role that such a desktop leaves alone.
        QPalette palette;
        palette.setColor(QPalette::Window, c.window);
        palette.setColor(QPalette::WindowText, c.text);
        m_window->setPalette(palette);
        // Lets the new palette reach the label before it is painted.
        processEventsFor(std::chrono::milliseconds(50));
        const QWidget* path = tab().itemsDirectoryLabelValue();
        // grab() takes coordinates of the window, so the label's corner is mapped to it first.
        const QImage painted = m_window->grab(QRect(path->mapTo(m_window.get(), QPoint()), path->size())).toImage();
        // The strongest difference counts, because the smoothed edges of letters and the space
        // between them are close to the window's colour. On the light window of lightness 236 some
        // pixel has to be at 156 or darker, on the dark one of 41 at 121 or lighter.
        int strongest = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x)
                strongest = std::max(strongest, std::abs(painted.pixelColor(x, y).lightness() - c.window.lightness()));
        }
        EXPECT_GE(strongest, 80) << "the path's letters against the window";
    }
}

TEST_F(SettingsGeneralTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry)
{
    // The autostart folder lies below XDG_CONFIG_HOME, which here leads into the test's own home.
    const QString entry = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/orvel.desktop");
    open();
    EXPECT_FALSE(tab().launchAtStartupCheckbox()->isChecked());

    toggle(tab().launchAtStartupCheckbox());
    // Read right after the checkbox changed, so the entry has to be written as part of the same
    // click.
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_EQ(UserDefaults::standard().value<bool>(QStringLiteral("autoLogin")), true);
    reselect();
    EXPECT_TRUE(tab().launchAtStartupCheckbox()->isChecked()) << "a new form reads the choice back";

    // Goes through tab() again, because reselect() has replaced the checkbox used before.
    toggle(tab().launchAtStartupCheckbox());
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(UserDefaults::standard().value<bool>(QStringLiteral("autoLogin")), false);
}

TEST_F(SettingsGeneralTest, TheCheckboxesWriteTheirSettings)
{
    struct Case {
        const char* key;
        // A pointer to the getter and not to the checkbox, since the checkbox is replaced at each
        // reselect() while the getter works on any form.
        QCheckBox* (SettingsGeneralViewController::*checkbox)() const;
        bool defaultValue;
    };
    const Case cases[] = {
        {"hideCursorsButtonBeforeCapture", &SettingsGeneralViewController::hideDesktopIconsCheckbox, false},
        {"disableTooltipsDuringCapture", &SettingsGeneralViewController::disableTooltipsCheckbox, false},
        {"animateMenuBarAppearance", &SettingsGeneralViewController::animateMenuBarCheckbox, true},
    };
    open();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.key);
        const QString key = QString::fromLatin1(test.key);
        // Compares the untouched form with the default first; the later checks expect the opposite
        // and then the default again, which covers both directions.
        EXPECT_EQ((tab().*test.checkbox)()->isChecked(), test.defaultValue);
        toggle((tab().*test.checkbox)());
        // The value read is an optional, so a key that was not written fails the check even where
        // false is expected.
        EXPECT_EQ(UserDefaults::standard().value<bool>(key), !test.defaultValue);
        reselect();
        EXPECT_EQ((tab().*test.checkbox)()->isChecked(), !test.defaultValue);
        toggle((tab().*test.checkbox)());
        EXPECT_EQ(UserDefaults::standard().value<bool>(key), test.defaultValue);
    }
}

TEST_F(SettingsGeneralTest, SwitchingTooltipsBackOnRestoresTheDelayAtOnce)
{
    open();
    toggle(tab().disableTooltipsCheckbox());
    // Ticking the box must leave both counters alone; the restoring call is due when the box is
    // cleared again.
    EXPECT_EQ(m_services.tooltips->restores, 0) << "the long delay is only for captures";
    EXPECT_EQ(m_services.tooltips->longDelays, 0);

    toggle(tab().disableTooltipsCheckbox());
    EXPECT_EQ(m_services.tooltips->restores, 1);
}

TEST_F(SettingsGeneralTest, ExperimentalFeaturesAskForARestart)
{
    open();
    // The checkbox starts cleared, so the first click enables and the second disables. Each turn
    // expects the word for its own direction in the alert.
    for (const auto& [stored, change] : {std::pair{true, "enable"}, std::pair{false, "disable"}}) {
        SCOPED_TRACE(change);
        toggle(tab().experimentalFeaturesCheckbox());
        EXPECT_EQ(m_services.settings->experimentalFeatures().get(), stored);

        QMessageBox* alert = nullptr;
        // The alert has to be active before Return is sent, or the key would go elsewhere.
        ASSERT_TRUE(processEventsUntil([&] {
            alert = tab().findChild<QMessageBox*>(QStringLiteral("experimentalFeaturesAlert"));
            return alert && QApplication::activeWindow() == alert;
        }));
        EXPECT_EQ(alert->text(),
                  QStringLiteral("Please restart the app to %1 experimental features").arg(QLatin1String(change)));
        // With a single button, Return can press no other.
        ASSERT_EQ(alert->buttons().size(), 1);
        EXPECT_EQ(alert->buttons().front()->text(), QStringLiteral("Got it"));
        XInput::key(QStringLiteral("Return"));
        // Waits until the alert is deleted, so that the next turn finds its own and not this one.
        ASSERT_TRUE(processEventsUntil([&] { return !tab().findChild<QMessageBox*>(); }));
    }
}

TEST_F(SettingsGeneralTest, TheAcknowledgementsOpenOnceAndCloseWithTheTab)
{
    open();
    clickWithPointer(tab().acknowledgmentsButton());
    ASSERT_TRUE(processEventsUntil([&] { return tab().acknowledgmentsWindowController(); }));
    // A QPointer becomes null when its object is deleted, which is how the test later sees that
    // the window is gone.
    QPointer<AcknowledgmentsWindowController> first = tab().acknowledgmentsWindowController();
    ASSERT_TRUE(processEventsUntil([&] { return first->textView()->toPlainText().contains(QLatin1String("Tesseract")); }));

    clickWithPointer(tab().acknowledgmentsButton());
    processEventsFor(std::chrono::milliseconds(200));
    // The second press has to keep the same window; the count below makes sure that no further one
    // shows beside it.
    EXPECT_EQ(tab().acknowledgmentsWindowController(), first);
    int shown = 0;
    // Goes through all top-level widgets, as a stray second window need not be known to the tab.
    // Each visible match adds 1.
    for (QWidget* window : QApplication::topLevelWidgets())
        shown += qobject_cast<AcknowledgmentsWindowController*>(window) && window->isVisible();
    EXPECT_EQ(shown, 1);

    // Closed, the next press makes a new one.
    first->close();
    ASSERT_TRUE(processEventsUntil([&] { return first.isNull(); }));
    clickWithPointer(tab().acknowledgmentsButton());
    ASSERT_TRUE(processEventsUntil([&] { return tab().acknowledgmentsWindowController(); }));
    QPointer<AcknowledgmentsWindowController> second = tab().acknowledgmentsWindowController();

    reselect();
    // Checked without handling events in between, so the window has to be deleted during
    // reselect() itself.
    EXPECT_TRUE(second.isNull()) << "the window belongs to the tab";
}

TEST_F(SettingsGeneralTest, ThePermissionsButtonOpensOneWindowThatOutlivesTheTab)
{
    ServiceContainer& container = ServiceContainer::shared();
    // The permissions window gets its data from these services, so they are registered before the
    // tab opens.
    container.registerInstance<CaptureDevicesService>(QStringLiteral("captureDevicesService"),
                                                      std::make_shared<testing::FakeCaptureDevices>());
    container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
    // The function handed to the manager answers true to whatever it is asked, which keeps the
    // outcome independent of the machine.
    container.registerService<DevicePermissionService>(QStringLiteral("devicePermissionService"), [] {
        return std::make_shared<DevicePermissionManager>([](const QString&) { return true; });
    });
    open();
    QPushButton* button = tab().permissionsButton();
    EXPECT_EQ(button->text(), QStringLiteral("Permissions…"));
    // Below the last checkbox's row, above the separator.
    const QFrame* separator = nullptr;
    // Looks at the form's direct children, so that frames inside other controls are not taken for
    // the separator.
    for (const QFrame* frame : tab().findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (frame->frameShape() == QFrame::HLine)
            separator = frame;
    }
    // Compares in window coordinates, as the widgets may have different parents. The height is one
    // past the last line, so widgets that just touch still count as one below the other.
    const auto below = [](const QWidget* upper, const QWidget* lower) {
        return upper->mapTo(upper->window(), QPoint(0, upper->height())).y() <= lower->mapTo(lower->window(), QPoint()).y();
    };
    EXPECT_TRUE(below(tab().experimentalFeaturesCheckbox(), button));
    ASSERT_NE(separator, nullptr);
    EXPECT_TRUE(below(button, separator));

    // This window is no child of the tab, so it is looked for among the top-level widgets.
    const auto openedWindows = [] {
        QList<PermissionsWindowController*> shown;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* permissions = qobject_cast<PermissionsWindowController*>(window); permissions && window->isVisible())
                shown.append(permissions);
        }
        return shown;
    };
    clickWithPointer(button);
    ASSERT_TRUE(processEventsUntil([&] { return openedWindows().size() == 1; }));
    QPointer<PermissionsWindowController> first = openedWindows().constFirst();
    EXPECT_EQ(tab().permissionsWindowController(), first);
    // Waits for the rows before pressing again, so that the second press meets a window that is
    // already filled.
    ASSERT_TRUE(processEventsUntil([&] { return first->contentViewController()->rows().size() == 4; }));

    clickWithPointer(button);
    processEventsFor(std::chrono::milliseconds(200));
    // Compares the whole list, which catches both a second window and a replaced one.
    EXPECT_EQ(openedWindows(), QList<PermissionsWindowController*>{first.data()});

    // Closed, the next press reads the permissions anew in a new window.
    first->close();
    ASSERT_TRUE(processEventsUntil([&] { return first.isNull(); }));
    clickWithPointer(tab().permissionsButton());
    ASSERT_TRUE(processEventsUntil([&] { return openedWindows().size() == 1; }));
    QPointer<PermissionsWindowController> second = openedWindows().constFirst();

    reselect();
    // Gives a deletion that was merely scheduled the time to happen before the pointer is checked.
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(second.isNull()) << "the permissions are no part of the tab";
    // The window outlives the tab, so the test has to delete it, or it would stay open for the
    // tests after it.
    delete second;
}

TEST_F(SettingsGeneralTest, WithoutTheLicencesFileTheAcknowledgementsSaySo)
{
    open(QStringLiteral("/nonexistent/licenses.html"));
    clickWithPointer(tab().acknowledgmentsButton());
    // The window may exist before its file has been tried, so its pointer and its text are polled
    // together; the null check comes first.
    ASSERT_TRUE(processEventsUntil([&] {
        return tab().acknowledgmentsWindowController()
            && tab().acknowledgmentsWindowController()->textView()->toPlainText()
            == QStringLiteral("Oops. Error in getting acknowledgments list");
    }));
}

TEST_F(SettingsGeneralTest, TheProductPageOpensInTheBrowserAndTheVersionShows)
{
    // Made before the click, so that it is in place when the page is opened.
    tests::OpenedURLs opened;
    open();
    EXPECT_EQ(tab().orvelVersionLabel()->text(), QStringLiteral("Version: 1.2.3"));

    clickWithPointer(tab().learnAboutOrvelButton());
    ASSERT_TRUE(processEventsUntil([&] { return !opened.urls.isEmpty(); }));
    // Comparing the whole list also makes sure that the page was opened just once.
    EXPECT_EQ(opened.urls, QList<QUrl>{AppConstants::productPageURL()});
}

TEST_F(SettingsGeneralTest, AProgramGivenNoVersionShowsItAsUnknown)
{
    // Replaces the version from SetUp, and does so before open(), where the label gets its text.
    QCoreApplication::setApplicationVersion(QString());
    open();
    EXPECT_EQ(tab().orvelVersionLabel()->text(), QStringLiteral("Version: Unknown"));
}

} // namespace
} // namespace orvel

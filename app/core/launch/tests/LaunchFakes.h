#pragma once

#include "app/capture/ScreenCaptureScene.h"
#include "app/capture/WindowPickerManager.h"
#include "app/core/AnalyticsService.h"
#include "app/core/launch/analytics/AnalyticsClient.h"
#include "app/core/launch/hotkeys/GlobalHotKeysService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "Screenshots/ScreenshotCLI.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <map>
#include <vector>

namespace orvel::tests {

// A log that keeps every line it is given, whatever its level.
class RecordingLog final : public LogService {
public:
    using LogService::debug;
    using LogService::error;
    using LogService::info;

    // Only the description is kept; the properties and flags are dropped, so a test cannot look
    // for them in the lines.
    void error(const ErrorValue& value, const QVariantMap&, bool, bool) override { lines.append(value.description); }
    void error(const QString& message) override { lines.append(message); }
    void info(const QString& message, bool, const QVariantMap&) override { lines.append(message); }
    void debug(const QString& message, bool) override { lines.append(message); }

    // Finds the text as a case-sensitive part of a line, whatever level the line was logged at.
    bool contains(const QString& text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
    }

    QStringList lines;
};

// Being logged in depends on the key alone and the current user on the email alone. After login()
// there is still no current user until the test sets an email.
class FakeUserAccountStore final : public UserAccountStoreService {
public:
    bool isLoggedIn() const override { return key.has_value(); }
    std::optional<User> currentUser() const override { return email ? std::optional(User{*email}) : std::nullopt; }
    bool finishedTutorial() const override { return tutorialFinished; }
    void setFinishedTutorial(bool finished) override { tutorialFinished = finished; }
    std::optional<QString> authToken() const override { return key; }
    void login(const QString& newKey) override
    {
        key = newKey;
        ++logins;
    }
    // Forgets key and email but keeps tutorialFinished and the login count.
    void logout() override
    {
        key.reset();
        email.reset();
    }

    std::optional<QString> key;
    std::optional<QString> email;
    bool tutorialFinished = false;
    int logins = 0;
};

struct TrackedEvent {
    ActionType event;
    AnalyticsProperties properties;
};

class RecordingAnalytics final : public AnalyticsService {
public:
    void track(ActionType event, const AnalyticsProperties& properties) override { events.push_back({event, properties}); }
    void registerSuperProperties() override { ++superPropertyRegistrations; }
    void identify(const QString& distinctId) override { identities.append(distinctId); }

    int count(ActionType event) const
    {
        return int(std::count_if(events.begin(), events.end(), [&](const TrackedEvent& e) { return e.event == event; }));
    }
    // Goes from the newest event to the oldest and passes over matching events without a trigger.
    // If an event was tracked first with the trigger "menu" and then without one, the answer is
    // still "menu"; nullopt means that no such event carried a trigger.
    std::optional<QString> trigger(ActionType event) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->event != event)
                continue;
            const auto found = it->properties.find(ActionProperty::actionTrigger);
            // The property must hold a QString, since std::get throws when a variant holds another
            // type.
            if (found != it->properties.end())
                return std::get<QString>(found->second);
        }
        return std::nullopt;
    }

    std::vector<TrackedEvent> events;
    int superPropertyRegistrations = 0;
    QStringList identities;
};

// Identity, profile and super properties show the latest call only, each call replacing the whole
// map; tracked events pile up in order.
class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    void identify(const QString& id) override { distinctId = id; }
    void setProfileProperties(const QVariantMap& properties) override { profile = properties; }
    void registerSuperProperties(const QVariantMap& properties) override { superProperties = properties; }
    void track(const QString& event, const QVariantMap& properties) override { tracked.append({event, properties}); }
    void flush() override {}

    QString distinctId;
    QVariantMap profile;
    QVariantMap superProperties;
    QList<std::pair<QString, QVariantMap>> tracked;
};

// A screenshot tool whose selections end when the test says so.
class ManualScreenshotCLI final : public ScreenshotCLI {
public:
    // Returns without calling the completion, as a selection still in progress would. A second
    // request before finishScreenshot() replaces the completion that waits, and the first one is
    // then never called.
    void createScreenshot(const std::optional<ScreenshotParams>& params, ScreenshotCompletion completion) override
    {
        requestedParams.push_back(params);
        pendingScreenshot = std::move(completion);
    }
    void captureWindow(WindowCompletion completion) override { pendingWindow = std::move(completion); }

    void finishScreenshot(const Result<Screenshots::Screenshot, ScreenshotError>& result)
    {
        // Taken out of the field before the call, because the completion may request another
        // screenshot; clearing the field afterwards would throw that new request away. A request
        // must be waiting when this is called.
        auto completion = std::exchange(pendingScreenshot, {});
        completion(result);
    }
    void finishWindow(const std::optional<QUrl>& fileURL)
    {
        // Emptied first for the same reason as in finishScreenshot().
        auto completion = std::exchange(pendingWindow, {});
        completion(fileURL);
    }

    std::vector<std::optional<ScreenshotParams>> requestedParams;
    ScreenshotCompletion pendingScreenshot;
    WindowCompletion pendingWindow;
};

// The start and stop calls are only noted and leave currentState as it is; a test that needs
// another state sets it itself.
class FakeScreenCaptureScene final : public ScreenCaptureScene {
public:
    struct Selection {
        std::optional<CaptureModeType> mode;
        QRectF rect;
    };

    ScreenCaptureState state() const override { return currentState; }
    void didTakeScreenshot(const ScreenshotData& data) override { screenshots.push_back(data); }
    void startAreaSelection(const QSizeF& size) override { areaSelections.push_back(size); }
    void startSelection(QScreen*, const std::optional<QImage>&, const std::optional<CaptureModeType>& mode,
                        const QRectF& rect) override
    {
        // The screen and the frozen image are not kept, so only mode and rectangle can be checked.
        selections.push_back({mode, rect});
    }
    void stopScreencast() override { ++stoppedScreencasts; }

    ScreenCaptureState currentState = ScreenCaptureState::hidden;
    std::vector<ScreenshotData> screenshots;
    std::vector<QSizeF> areaSelections;
    std::vector<Selection> selections;
    int stoppedScreencasts = 0;
};

// The test picks a window by calling the stored completion. That does not end the listening: the
// state changes back only through stopListening(), which in turn leaves the completion in place.
class FakeWindowPicker final : public WindowPickerManager {
public:
    ListeningState listeningState() const override { return state; }
    void startListening(PickCompletion pickCompletion) override
    {
        state = ListeningState::listening;
        completion = std::move(pickCompletion);
    }
    void stopListening() override { state = ListeningState::notListening; }

    ListeningState state = ListeningState::notListening;
    PickCompletion completion;
};

// Answers each question at once with the preset answer, the second button unless the test chooses
// another. Errors shown leave no trace, and questions counts showAlert() calls only.
class FakeAlertsPresenter final : public AlertsPresenterService {
public:
    void showError(const ErrorValue&) override {}
    void showError(const QString&) override {}
    AlertResponse showAlert(const QString&, const std::optional<QString>&, const QString&, const QString&) override
    {
        ++questions;
        return answer;
    }

    AlertResponse answer = AlertResponse::secondButton;
    int questions = 0;
};

class FakeGlobalHotKeys final : public GlobalHotKeysService {
public:
    void registerHotKeys() override
    {
        // Counts each call, also when the keys are already enabled, so a needless second
        // registration shows up as 2.
        ++registrations;
        enabled = true;
    }
    void unregisterHotKeys() override { enabled = false; }
    bool hotKeysEnabled() const override { return enabled; }
    // A later action for the same event replaces the earlier one. Actions stay stored through
    // unregisterHotKeys().
    void setTapEvent(TapEvent event, Action action) override { actions[event] = std::move(action); }

    int registrations = 0;
    bool enabled = false;
    std::map<TapEvent, Action> actions;
};

// Collects the web pages the application opens instead of starting a browser.
class OpenedPages final : public QObject {
    Q_OBJECT

public:
    OpenedPages()
    {
        // Qt looks the slot up by this name, so open() must stay a slot with a QUrl argument. The
        // handlers hold for the whole process, so only one such object should live at a time.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~OpenedPages() override
    {
        // Without this, links opened later in the process would still be directed at an object
        // that is gone.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace orvel::tests

#pragma once

#include "app/capture/ScreenCaptureScene.h"
#include "app/capture/WindowPickerManager.h"
#include "app/shell/analytics/AnalyticsClient.h"
#include "app/testing/FakeGlobalHotKeys.h"
#include "app/testing/FakeUserAccountStore.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/RecordingLog.h"
#include "Screenshots/ScreenshotCLI.h"


#include <QDesktopServices>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QStringList>
#include <QUrl>

#include <map>
#include <vector>

namespace orvel::tests {

// Identity and properties are overwritten by each call, so they show the latest values, while
// tracked events pile up in call order.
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
    void createScreenshot(const std::optional<ScreenshotParams>& params, ScreenshotCompletion completion) override
    {
        requestedParams.push_back(params);
        // There is room for one pending selection: a second request replaces the first completion,
        // which is then not called.
        pendingScreenshot = std::move(completion);
    }
    void captureWindow(quint32 windowId, WindowCompletion completion) override
    {
        capturedWindowIds.push_back(windowId);
        pendingWindow = std::move(completion);
    }
    // Only counted: the pending completion stays until the test finishes it with a result of its
    // choice.
    void cancelAreaSelections() override { ++cancellations; }

    void finishScreenshot(const Result<Screenshots::Screenshot, ScreenshotError>& result)
    {
        // Emptied before the call, so a completion that asks for the next screenshot can store its
        // own without it being lost. A request must be pending.
        auto completion = std::exchange(pendingScreenshot, {});
        completion(result);
    }
    void finishWindow(const std::optional<QUrl>& fileURL)
    {
        auto completion = std::exchange(pendingWindow, {});
        completion(fileURL);
    }

    std::vector<std::optional<ScreenshotParams>> requestedParams;
    std::vector<quint32> capturedWindowIds;
    int cancellations = 0;
    ScreenshotCompletion pendingScreenshot;
    WindowCompletion pendingWindow;
};

class FakeScreenCaptureScene final : public ScreenCaptureScene {
public:
    struct Selection {
        std::optional<CaptureModeType> mode;
        QRectF rect;
    };

    ScreenCaptureState state() const override { return currentState; }
    void didTakeScreenshot(const ScreenshotData& data) override { screenshots.push_back(data); }
    void startAreaSelection(const QSizeF& size) override
    {
        areaSelections.push_back(size);
        // The selection is already recorded when the hook runs, so the hook can look at it.
        if (areaSelectionStarted)
            areaSelectionStarted();
    }
    void startSelection(QScreen*, const std::optional<QImage>&, const std::optional<CaptureModeType>& mode,
                        const QRectF& rect) override
    {
        selections.push_back({mode, rect});
    }
    void stopScreencast() override { ++stoppedScreencasts; }

    // Starting a selection or stopping a recording does not change this; the test sets it.
    ScreenCaptureState currentState = ScreenCaptureState::hidden;
    // Called at each area selection, as it starts.
    std::function<void()> areaSelectionStarted;
    std::vector<ScreenshotData> screenshots;
    std::vector<QSizeF> areaSelections;
    std::vector<Selection> selections;
    int stoppedScreencasts = 0;
};

class FakeWindowPicker final : public WindowPickerManager {
public:
    ListeningState listeningState() const override { return state; }
    void startListening(PickCompletion pickCompletion) override
    {
        state = ListeningState::listening;
        // Kept for the test to call with its pick. Neither that call nor stopListening clears it.
        completion = std::move(pickCompletion);
    }
    void stopListening() override { state = ListeningState::notListening; }
    // As Escape does.
    void cancel()
    {
        // The state changes before the signal goes out, so a slot that starts listening again is
        // not undone afterwards.
        stopListening();
        emit pickingCancelled();
    }

    ListeningState state = ListeningState::notListening;
    PickCompletion completion;
};

// Collects the web pages the application opens instead of starting a browser.
class OpenedPages final : public QObject {
    Q_OBJECT

public:
    OpenedPages()
    {
        // Qt calls the slot by its name, so open must remain a slot that takes a QUrl.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        // The sign-in page goes to xdg-open itself, to learn whether a
        // browser took it: a stand-in on PATH notes each address, one a line.
        QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"${0%/*}/opened\"\n");
        // Closing writes out the buffer, and Linux refuses to run a file that is still open for
        // writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Put in front, so this xdg-open is found first while other programs are still found
        // behind it. The script cuts its own name off its path: run as /tmp/a/xdg-open, it writes
        // to /tmp/a/opened.
        qputenv("PATH", m_bin.path().toUtf8() + ':' + m_path);
    }
    ~OpenedPages() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // The folder goes away with this object, so PATH must not keep naming it.
        qputenv("PATH", m_path);
    }

    // The pages opened through the desktop's services.
    QList<QUrl> urls;

    // The pages handed to xdg-open so far.
    QList<QUrl> browserPages() const
    {
        // The file appears with the first address; until then the list is empty.
        QFile opened(m_bin.filePath(QStringLiteral("opened")));
        QList<QUrl> pages;
        if (opened.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : opened.readAll().split('\n')) {
                // The newline after the last address leaves an empty piece: "a\n" splits into "a"
                // and "".
                if (!line.isEmpty())
                    pages.append(QUrl(QString::fromUtf8(line)));
            }
        }
        return pages;
    }

public slots:
    void open(const QUrl& url) { urls.append(url); }

private:
    QTemporaryDir m_bin;
    // Initialised before the constructor's body runs, so it holds PATH as it was before the
    // change.
    const QByteArray m_path = qgetenv("PATH");
};

} // namespace orvel::tests

#include "Screenshots/ScreenshotCLI.h"

#include "Screenshots/CapturedRectReader.h"
#include "Screenshots/EscapeWatch.h"
#include "Screenshots/FreeKeyboardWait.h"
#include "Screenshots/ScreenshotCommand.h"
#include "Screenshots/ScreenshotRectHandler.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/core/PrivateFolder.h"
#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <thread>

namespace orvel {

using namespace Screenshots;

namespace {

using AreaResult = Result<Screenshot, ScreenshotError>;

void printTerminationError()
{
    printLine(QStringLiteral("Error: task.terminationStatus != 0"));
}

// Runs the capture on a thread of its own unless the runner is gone by the
// time that thread starts.
template<class Capture>
void runDetached(std::weak_ptr<bool> runner, Capture capture)
{
    std::thread([runner = std::move(runner), capture = std::move(capture)]() mutable {
        if (runner.lock())
            capture.run();
    }).detach();
}

// A tracker for one capture. It lives on the main thread, and whichever thread
// lets go of it last, it is destroyed there, which stops it.
std::shared_ptr<ScreenshotRectHandler> makeTracker()
{
    return std::shared_ptr<ScreenshotRectHandler>(new ScreenshotRectHandler, [](ScreenshotRectHandler* tracker) {
        MainQueue::runOnMain([tracker] { delete tracker; });
    });
}

// One area capture, carried from the main thread to its own and back.
struct AreaCapture {
    ScreenshotTools tools;
    QString optionWord;
    QUrl fileURL;
    std::optional<QRectF> givenRect;
    std::chrono::milliseconds keyboardWaitLimit;
    std::shared_ptr<const std::atomic<std::uint64_t>> cancellations;
    std::uint64_t cancellationsAtStart = 0;
    // Lives on the main thread and is destroyed there (see makeTracker()).
    std::shared_ptr<ScreenshotRectHandler> tracker;
    ScreenshotCLI::ScreenshotCompletion completion;

    void run()
    {
        const std::optional<ScreenshotCommand::Request> request = ScreenshotCommand::request(optionWord);
        std::optional<QRectF> area = request && request->kind == ScreenshotCommand::Request::Kind::givenArea
            ? std::optional<QRectF>(request->area)
            : std::nullopt;
        // Escape ends the selection, also a tap too quick for the selector,
        // which would otherwise take the next keys pressed as its cancel (a
        // hot key among them).
        EscapeWatch escape;
        const auto stopWanted = [&] { return escape.escapePressed() || *cancellations != cancellationsAtStart; };
        // The selector needs the keyboard, and so does what shows a given
        // area once it is grabbed: both wait for it.
        switch (FreeKeyboardWait().wait(keyboardWaitLimit, stopWanted)) {
        case FreeKeyboardWait::Outcome::free:
            break;
        case FreeKeyboardWait::Outcome::held:
            return finish(AreaResult::failure(ScreenshotError::keyboardHeldByAnotherProgram));
        case FreeKeyboardWait::Outcome::stopped:
            return finish(AreaResult::failure(ScreenshotError::userCancelled));
        }
        if (!area) {
            const ToolRun selection = ScreenshotTools::run(tools.selectArea(), stopWanted);
            if (!selection.started)
                return finish(AreaResult::failure(ScreenshotError::toolDidNotStart(tools.selector)));
            if (selection.stopped || CapturedRectReader::isCancelled(selection))
                return finish(AreaResult::failure(ScreenshotError::userCancelled));
            if (selection.exitStatus != 0)
                return finishWithStatus(selection);
            area = CapturedRectReader::readCapturedRect(selection.standardOutput);
            if (!area)
                area = trackedRect();
            if (!area)
                return finish(AreaResult::failure(ScreenshotError::userCancelled));
        }

        const QString path = fileURL.toLocalFile();
        const ToolRun grab = ScreenshotTools::run(tools.grabArea(area->toRect(), path));
        if (!grab.started)
            return finish(AreaResult::failure(ScreenshotError::toolDidNotStart(tools.grabber)));
        if (grab.exitStatus != 0)
            return finishWithStatus(grab);
        if (!QFileInfo::exists(path))
            return finish(AreaResult::failure(ScreenshotError::userCancelled));
        const QRectF captured = givenRect.value_or(*area);
        finish(AreaResult::success(Screenshot{fileURL, QRectF(captured.toAlignedRect())}));
    }

    // What the tracker saw of the drag, for a selector that printed no
    // readable geometry.
    std::optional<QRectF> trackedRect() const
    {
        std::optional<QRectF> rect;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { rect = tracker->selectionRect(); }, Qt::BlockingQueuedConnection);
        return rect;
    }

    void finishWithStatus(const ToolRun& run)
    {
        printTerminationError();
        finish(AreaResult::failure(ScreenshotError::terminationStatusNotZero(run.exitStatus, run.standardOutput)));
    }

    void finish(AreaResult result)
    {
        MainQueue::async([completion = std::move(completion), result = std::move(result)] { completion(result); });
    }
};

// One window capture.
struct WindowCapture {
    ScreenshotTools tools;
    quint32 windowId = 0;
    QUrl fileURL;
    ScreenshotCLI::WindowCompletion completion;

    void run()
    {
        const ToolRun grab = ScreenshotTools::run(tools.grabWindow(windowId, fileURL.toLocalFile()));
        if (!grab.started)
            return fail(ScreenshotError::toolDidNotStart(tools.grabber));
        if (grab.exitStatus != 0)
            return fail(ScreenshotError::terminationStatusNotZero(grab.exitStatus, grab.standardOutput));
        finish(fileURL);
    }

    void fail(const ScreenshotError& error)
    {
        MainQueue::async([completion = std::move(completion), error] {
            if (error.kind == ScreenshotError::Kind::terminationStatusNotZero)
                printTerminationError();
            else
                printLine(localizedDescription(error));
            completion(std::nullopt);
        });
    }

    void finish(const QUrl& url)
    {
        MainQueue::async([completion = std::move(completion), url] { completion(url); });
    }
};

} // namespace

ScreenshotCLI::ScreenshotCLI(ScreenshotTools tools) : m_tools(std::move(tools)) {}

ScreenshotCLI::~ScreenshotCLI() = default;

std::optional<QUrl> ScreenshotCLI::screenshotDirectory()
{
    if (!m_screenshotDirectory) {
        const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        m_screenshotDirectory = caches.isEmpty() ? std::optional<QUrl>()
                                                 : QUrl::fromLocalFile(caches + QStringLiteral("/orvel"));
    }
    return *m_screenshotDirectory;
}

void ScreenshotCLI::setScreenshotDirectory(std::optional<QUrl> directory)
{
    m_screenshotDirectory = std::move(directory);
}

void ScreenshotCLI::createScreenshot(const std::optional<ScreenshotParams>& params, ScreenshotCompletion completion)
{
    assertMainThread("ScreenshotCLI::createScreenshot");
    const std::optional<QUrl> fileURL = makeScreenshotFileURL();
    if (!fileURL) {
        MainQueue::async([completion = std::move(completion)] {
            completion(AreaResult::failure(ScreenshotError::screenshotDirectoryIsInvalid));
        });
        return;
    }
    const std::optional<QRectF> givenRect = params ? params->selectionRect : std::nullopt;
    std::shared_ptr<ScreenshotRectHandler> tracker = makeTracker();
    MainQueue::async([tracker] { tracker->startHandlingEvents(); });
    runDetached(m_lifetime, AreaCapture{m_tools, ScreenshotCommand::areaOptionWord(m_soundEnabled, givenRect),
                                        *fileURL, givenRect, m_keyboardWaitLimit, m_cancellations,
                                        m_cancellations->load(), std::move(tracker), std::move(completion)});
}

void ScreenshotCLI::cancelAreaSelections()
{
    assertMainThread("ScreenshotCLI::cancelAreaSelections");
    ++*m_cancellations;
}

void ScreenshotCLI::captureWindow(quint32 windowId, WindowCompletion completion)
{
    assertMainThread("ScreenshotCLI::captureWindow");
    const std::optional<QUrl> fileURL = makeWindowCaptureFileURL();
    if (!fileURL) {
        MainQueue::async([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    // The window capture does not depend on the runner once started.
    std::thread([capture = WindowCapture{m_tools, windowId, *fileURL, std::move(completion)}]() mutable {
        capture.run();
    }).detach();
}

std::optional<QUrl> ScreenshotCLI::makeScreenshotFileURL()
{
    return makeFileURL(QStringLiteral("Screen Shot "));
}

std::optional<QUrl> ScreenshotCLI::makeWindowCaptureFileURL()
{
    return makeFileURL(QStringLiteral("Window capture "));
}

std::optional<QUrl> ScreenshotCLI::makeFileURL(const QString& prefix)
{
    const std::optional<QUrl> directory = screenshotDirectory();
    if (!directory)
        return std::nullopt;
    const QString folder = directory->toLocalFile();
    // The tool writes only into a folder that exists; the captures may show
    // anything on screen, so the folder is the user's alone, also when
    // another part of the program made it first.
    PrivateFolder::make(folder);
    const QString name = prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
    return QUrl::fromLocalFile(folder + QLatin1Char('/') + name);
}

} // namespace orvel

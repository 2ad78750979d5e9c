/*
 * Reads text from images on a serial queue and takes each outcome to the main thread as copied
 * text, a notification or an alert. Queued work holds the shared State rather than the manager, so
 * it stays valid after the manager goes. The owner's going is checked before a recognition, after
 * it, and again when its outcome reaches the main thread. finishAfterOwnerGoes() puts off the
 * manager's destruction, and with it the cancelling, until the queued recognitions are done.
 */
#include "app/library/ocr/TextRecognitionFlowManager.h"

#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/library/TextRecognizerService.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <mutex>

namespace orvel {

namespace {

const QString kNoImageMessage = QStringLiteral("Can't get image from selection area");
const QString kCopyFailedMessage = QStringLiteral(
    "The text was recognized but can't be copied to the clipboard. Please try to restart Orvel or your machine.");

} // namespace

bool copyTextToClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // setText() reports nothing, so the text is read back to learn whether it arrived.
    return clipboard->text() == text;
}

// What the queued work needs; it outlives the manager while work is queued.
struct TextRecognitionFlowManager::State {
    explicit State(CopyText copy) : copyText(std::move(copy)) {}

    // Runs the recognition unless the owner is gone; the owner going away
    // cancels it.
    std::optional<TextRecognitionResult> recognize(const QImage& image)
    {
        TextRecognitionRequest request;
        {
            std::lock_guard lock(mutex);
            if (ownerGone)
                return std::nullopt;
            // The request lives on this call's stack. The pointer to it is set and cleared under
            // the mutex, so ownerWillGo() can't reach a request that is already gone.
            runningRequest = &request;
        }
        // Runs without the mutex: holding it would keep ownerWillGo() waiting for the whole
        // reading, with no way to cancel it.
        TextRecognitionResult result = textRecognizer->recognizeText(image, request);
        std::lock_guard lock(mutex);
        runningRequest = nullptr;
        if (ownerGone)
            return std::nullopt;
        return result;
    }

    void ownerWillGo()
    {
        // One lock covers the flag and the cancel, so no recognition slips between them: it either
        // sees the flag and doesn't start, or has its request set here and is cancelled.
        std::lock_guard lock(mutex);
        ownerGone = true;
        if (runningRequest)
            runningRequest->cancel();
    }

    bool isOwnerGone()
    {
        std::lock_guard lock(mutex);
        return ownerGone;
    }

    const CopyText copyText;
    // The services are looked up once, when the manager is made, and shared by its queued work.
    const std::shared_ptr<TextRecognizerService> textRecognizer =
        ServiceContainer::shared().resolve<TextRecognizerService>(QStringLiteral("textRecognizerService"));
    const std::shared_ptr<UserNotificationsService> userNotifications =
        ServiceContainer::shared().resolve<UserNotificationsService>(QStringLiteral("userNotificationsService"));
    const std::shared_ptr<AlertsPresenterService> alertPresenter =
        ServiceContainer::shared().resolve<AlertsPresenterService>(QStringLiteral("alertsPresenterService"));
    std::mutex mutex;
    bool ownerGone = false;
    TextRecognitionRequest* runningRequest = nullptr;
};

void TextRecognitionFlowManager::onMain(const std::shared_ptr<State>& state, std::function<void(State&)> work)
{
    MainQueue::async([state, work = std::move(work)] {
        // Checked when the work runs, not when it is queued, as the owner may go in between.
        if (!state->isOwnerGone())
            work(*state);
    });
}

TextRecognitionFlowManager::TextRecognitionFlowManager(CopyText copyText)
    : m_state(std::make_shared<State>(std::move(copyText)))
{
}

TextRecognitionFlowManager::~TextRecognitionFlowManager()
{
    // Comes before the members are destroyed, so a running recognition is already told to stop
    // when the queue goes.
    m_state->ownerWillGo();
}

void TextRecognitionFlowManager::recognizeText(const QImage& image)
{
    if (image.isNull()) {
        onMain(m_state, [](State& state) { state.alertPresenter->showError(kNoImageMessage); });
        return;
    }
    // Captures the state and the image by value, not the manager, which may go while this waits.
    m_textRecognitionQueue.async([state = m_state, image] {
        const std::optional<TextRecognitionResult> result = state->recognize(image);
        if (!result)
            return;
        if (result->isFailure()) {
            const QString message = result->error().localizedDescription();
            printLine(QStringLiteral("Text recognition failed: ") + message);
            onMain(state, [message](State& owner) { owner.alertPresenter->showError(message); });
            return;
        }
        const QString text = result->value();
        printDebugLine(QStringLiteral("Text recognition read %1 characters").arg(text.size()));
        // Trimming serves only this test: a text of spaces and line ends counts as not recognised,
        // while any other is copied with its white space.
        if (text.trimmed().isEmpty()) {
            onMain(state, [](State& owner) { owner.userNotifications->showNotification(NotificationType::Kind::textNotRecognized); });
            return;
        }
        onMain(state, [text](State& owner) {
            if (owner.copyText(text))
                owner.userNotifications->showNotification(NotificationType::Kind::textRecognized);
            else
                owner.alertPresenter->showError(kCopyFailedMessage);
        });
    });
}

void TextRecognitionFlowManager::sendNotification(const NotificationType& type)
{
    onMain(m_state, [type](State& state) { state.userNotifications->showNotification(type); });
}

void TextRecognitionFlowManager::finishAfterOwnerGoes(std::unique_ptr<TextRecognitionFlowManager> flow)
{
    TextRecognitionFlowManager* const released = flow.release();
    // The application object keeps the flow: should the program end before
    // the recognitions, the flow goes with it, its reading stopped and
    // waited for, rather than be left reading while Qt goes.
    auto* keeper = new QObject(QCoreApplication::instance());
    // The flow is deleted through this signal alone, whether the queued block below deletes the
    // keeper or the application object does as its parent, so it can't be deleted twice.
    QObject::connect(keeper, &QObject::destroyed, [released] { delete released; });
    // Queued after the recognitions, this reaches the main thread after what
    // they send there, so they are shown before the flow goes. It reaches it
    // only while the application object lives, and so the keeper.
    released->m_textRecognitionQueue.async([keeper] { MainQueue::async([keeper] { delete keeper; }); });
}

} // namespace orvel

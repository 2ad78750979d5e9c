#include "app/onboarding/Onboarding.h"

#include "app/onboarding/CardPlacement.h"

#include <algorithm>

#include "app/controls/SceneOverlay.h"
#include "app/core/NotificationNames.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/notifications/NotificationCenter.h"

namespace orvel {

namespace {

QString text(const char* key)
{
    return Strings::text(QLatin1String(key));
}

// How many step cards had their Next pressed, over the captures and runs.
const QString stepsDoneKey = QStringLiteral("onboardingStepsDone");

// Where a step card goes: beside the captured area when there is one, else
// below the top of the main screen.
QPoint stepOrigin(const Screenshots::Screenshot& screenshot)
{
    if (!screenshot.rect)
        return CardPlacement::belowTop(CardPlacement::mainScreenFrame());
    return CardPlacement::besideArea(*screenshot.rect);
}

} // namespace

Onboarding::Onboarding()
{
    assertMainThread("Onboarding");
    // Escape in the capture closes the step card, the tutorial stays
    // unfinished. So does a recording: the card would be recorded with the
    // screen. A card goes with the scene that it was shown beside.
    for (const QString& name : {NotificationNames::didSelectEscapeHotKey, NotificationNames::screencastStarted,
                                NotificationNames::captureSceneHidden})
        m_sceneObservers.push_back(NotificationCenter::defaultCenter().addObserver(
            name, [this](const Notification&) { closeCurrentWindow(); }));
    // The card about the microphone and the camera speaks of a video only.
    m_sceneObservers.push_back(
        NotificationCenter::defaultCenter().addObserver(NotificationNames::captureModeChanged, [this](const Notification&) {
            if (m_currentCardIsForVideo && m_inputSettings->captureModeType() != CaptureModeType::screencast)
                closeCurrentWindow();
        }));
}

void Onboarding::closeCurrentWindow()
{
    if (m_currentWindow)
        m_currentWindow->close();
}

void Onboarding::showCaptureModesStep(const Screenshots::Screenshot& screenshot)
{
    m_analytics->trackEvent(ActionType::viewOnboarding);
    showNextStep(screenshot);
}

OnboardingState Onboarding::stepState(OnboardingState::Step step) const
{
    switch (step) {
    case OnboardingState::Step::capture:
        if (m_inputSettings->captureModeType() == CaptureModeType::screencast)
            return {step, QStringLiteral(":/onboarding/webcam_microphone.svg"), text("onboarding_microphone_webcam"),
                    text("onboarding_turn_on_microphone_webcam"), text("onboarding_main_next")};
        return {step, QStringLiteral(":/onboarding/capture_options.svg"), text("onboarding_capture_modes"),
                text("onboarding_capture_modes_description"), text("onboarding_main_next")};
    case OnboardingState::Step::formatType:
        return {step, QStringLiteral(":/onboarding/image_video.svg"), text("onboarding_main_image_or_video"),
                text("onboarding_main_choose_your_format"), text("onboarding_main_next")};
    case OnboardingState::Step::finish:
        break;
    }
    return {OnboardingState::Step::finish, QString(), text("onboarding_thats_it"), text("onboarding_keep_an_eye"),
            text("onboarding_exit_tutorial")};
}

void Onboarding::showNextStep(const Screenshots::Screenshot& screenshot)
{
    // A step whose Next was pressed is done for good: the next capture goes
    // on with the step after it.
    const int done = std::clamp(UserDefaults::standard().value<int>(stepsDoneKey).value_or(0), 0, 2);
    const auto step = static_cast<OnboardingState::Step>(done);
    const OnboardingState state = stepState(step);
    m_currentCardIsForVideo = step == OnboardingState::Step::capture
        && m_inputSettings->captureModeType() == CaptureModeType::screencast;
    if (step == OnboardingState::Step::finish) {
        return showStep(stepOrigin(screenshot), state, [onboarding = QPointer(this)] {
            if (onboarding)
                onboarding->finishOnboarding();
        });
    }
    showStep(stepOrigin(screenshot), state, [onboarding = QPointer(this), screenshot, done] {
        if (!onboarding)
            return;
        UserDefaults::standard().setValue(stepsDoneKey, done + 1);
        onboarding->showNextStep(screenshot);
    });
}

void Onboarding::finishOnboarding()
{
    m_userStore->setFinishedTutorial(true);
    m_analytics->trackEvent(ActionType::finishedOnboarding);
}

void Onboarding::showStep(const QPoint& origin, const OnboardingState& state, std::function<void()> nextAction)
{
    auto* card = new CardWindow(origin, state);
    card->setClosesOnEscape(true);
    card->setOnButtonAction(std::move(nextAction));
    m_currentWindow = card;
    // Beside a capture, the card belongs to its overlay: a card that comes
    // after a click on the one before would otherwise open under the overlay,
    // which has the keyboard again.
    SceneOverlay::belongTo(card, SceneOverlay::current());
    card->show();
}

void Onboarding::showRecordingPermissionCard(bool alreadyRequested, std::function<void()> action)
{
    showPermissionCard("onboarding_give_orvel_access", "onboarding_orvel_recording_description",
                       "onboarding_screen_recording_popup", alreadyRequested, std::move(action));
}

void Onboarding::showMicrophonePermissionCard(bool alreadyRequested, std::function<void()> action)
{
    showPermissionCard("onboarding_audio_permission_title", "onboarding_audio_permission_desc",
                       "onboarding_audio_recording_popup", alreadyRequested, std::move(action));
}

void Onboarding::showPermissionCard(const char* titleKey, const char* descriptionKey, const char* firstStatusKey,
                                    bool alreadyRequested, std::function<void()> action)
{
    const QString status = text(alreadyRequested ? "onboarding_screen_recording_rejected" : firstStatusKey);
    // Nothing keeps the card: it goes once closed, and with it the action.
    auto* card = new CardWindow(CardPlacement::centred(CardPlacement::mainScreenFrame()),
                                {OnboardingState::Step::formatType, QString(), text(titleKey),
                                 text(descriptionKey) + QLatin1Char('\n') + status, text("onboarding_next")});
    card->setOnButtonAction(std::move(action));
    card->show();
}

} // namespace orvel

/*
 * Runs the tab for screen recordings: video quality, countdown, mouse clicks, stopping from the
 * menu bar, actions after recording, and GIF options. Pop-up entries carry the value their handler
 * stores, and updateControls() finds the entry to select by that value or by its title. The GIF
 * view is a separate widget that has this tab as its delegate, and the tab filters the numbers it
 * receives before storing them. The window of the after-recording actions is kept outside the tab
 * object, so every instance of the tab shares it.
 */
#include "app/settings/SettingsScreencastsViewController.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/settings/SettingsShortcutHeadlineView.h"

#include "OrvelUI/controls/ControlFactory.h"

#include <QHBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

constexpr int headlineTop = 12;
constexpr int headlineInset = 16;
// Where the GIF view's right column starts, counted in that view, which itself begins 16 in from
// the form's edge.
constexpr int gifSettingsRightColumnLeading = 250;
constexpr int gifSettingsHeight = 150;

// The countdown's entry: "None", or the seconds.
QString timerTitle(std::optional<int> seconds)
{
    // The title also serves as a search key: updateControls() looks the entry up by this very
    // text, so entries and lookup must both come from here. A value of 3 gives "3 " and the
    // localised unit.
    if (!seconds)
        return Strings::text(QStringLiteral("screencasts_settings_no_timer"));
    return QString::number(*seconds) + QLatin1Char(' ') + Strings::text(QStringLiteral("screencasts_seconds"));
}

// Returned by reference so that the caller can store a new window in it. The static lives as long
// as the program, and the guarded pointer turns null when the window is deleted.
QPointer<ScreencastActionsWindowController>& openActionsWindow()
{
    static QPointer<ScreencastActionsWindowController> window;
    return window;
}

} // namespace

ScreencastActionsWindowController* SettingsScreencastsViewController::screencastActionsWindowController()
{
    return openActionsWindow();
}

void SettingsScreencastsViewController::setupLayout()
{
    using Tab = SettingsScreencastsViewController;
    // Takes a finished title instead of a key, because the countdown titles are put together from
    // a number and a word.
    const auto item = [this](const QString& title, const QVariant& value, void (Tab::*action)(const QVariant&)) {
        return PopupItem{title, value, [this, action](const QVariant& chosen) { (this->*action)(chosen); }};
    };

    QList<PopupItem> qualities;
    // The order here is the order in the pop-up. Each entry holds the quality's raw value, which
    // captureSettingsItemSelected() turns back into the enum.
    for (const auto& [quality, key] : {std::pair{VideoQuality::low, "video_quality_low"},
                                       std::pair{VideoQuality::medium, "video_quality_medium"},
                                       std::pair{VideoQuality::high, "video_quality_high"}})
        qualities.append(item(localised(key), rawValue(quality), &Tab::captureSettingsItemSelected));
    m_videoQualityPopupButton = makePopUpButton(qualities);

    // The entry for no countdown carries an invalid QVariant, which the handler can tell apart
    // from a countdown of 0.
    QList<PopupItem> timers{item(timerTitle(std::nullopt), QVariant(), &Tab::screencastTimerItemPressed)};
    // The last of these values must be the longest, since updateControls() uses it as the upper
    // limit.
    for (const int seconds : timerSeconds)
        timers.append(item(timerTitle(seconds), seconds, &Tab::screencastTimerItemPressed));
    m_screencastTimerPopupButton = makePopUpButton(timers);

    m_highlightMouseClicksCheckbox = makeCheckbox(&Tab::highlightMouseClicksCheckboxPressed);
    m_stopScreencastOnMenuBarItemCheckbox = makeCheckbox(&Tab::stopOnClickOnMenuBarItemPressed);
    m_afterRecordingActionsButton =
        makeButton(localised("screencasts_after_recording_completed_actions"), &Tab::afterRecordingCompletedPressed);

    addRow(makeLabel(formTitle("screencasts_settings_video_quality")), m_videoQualityPopupButton);
    addRow(makeLabel(formTitle("screencasts_settings_highlight_mouse")), m_highlightMouseClicksCheckbox);
    addRow(makeLabel(formTitle("screencasts_settings_timer_screencast")), m_screencastTimerPopupButton);
    addRow(makeLabel(formTitle("screencasts_settings_stop_recording_menu_bar")), m_stopScreencastOnMenuBarItemCheckbox);
    addRow(makeLabel(formTitle("screencasts_after_recording_completed")), m_afterRecordingActionsButton);

    pin(makeHeadline(QStringLiteral("GIF settings")), headlineTop, headlineInset);
    m_gifSettingsView = new GIFSettingsView;
    m_gifSettingsView->setRightColumnLeading(gifSettingsRightColumnLeading);
    // Its rows keep to its top; the room below them is blank, and the form
    // is measured by its rows, so the blank room neither lengthens the tab
    // at the usual font nor grows it with a larger one.
    m_gifSettingsView->setMaximumHeight(gifSettingsHeight);
    auto* gifSettings = new QHBoxLayout;
    gifSettings->setContentsMargins(headlineInset, 0, 0, 0);
    gifSettings->addWidget(m_gifSettingsView);
    // The row has its own leading margin and follows its headline directly, hence no inset and no
    // distance.
    pin(gifSettings, 0, 0);
}

void SettingsScreencastsViewController::updateControls()
{
    // Selects the quality in effect, which can be lower than the stored one; selecting it here
    // does not store it.
    m_videoQualityPopupButton->setCurrentIndex(m_videoQualityPopupButton->findData(rawValue(shownVideoQuality())));
    m_highlightMouseClicksCheckbox->setChecked(m_settings->highlightMouseClicks().get());

    // A stored countdown without an entry of its own (7) selects none; one
    // past the longest shows the longest, and stays stored as it is.
    std::optional<int> countdown = m_settings->timerBeforeScreencastSeconds().get();
    // An unset countdown skips the limit and selects the entry for none. A negative one, such as
    // -3, is looked up as 0.
    if (countdown)
        countdown = std::clamp(*countdown, 0, timerSeconds[std::size(timerSeconds) - 1]);
    // findText() compares the whole title and returns -1 without a match, which leaves the pop-up
    // without a choice.
    m_screencastTimerPopupButton->setCurrentIndex(m_screencastTimerPopupButton->findText(timerTitle(countdown)));

    m_stopScreencastOnMenuBarItemCheckbox->setChecked(m_settings->stopScreencastOnMenuBarItem().get());

    m_gifSettingsView->setDelegate(this);
    m_gifSettingsView->updateFPS(m_inputSettings->gifFPS());
    m_gifSettingsView->updateDownscale(m_inputSettings->gifDownscale());
}

VideoQuality SettingsScreencastsViewController::shownVideoQuality() const
{
    // A standard-resolution screen records GIFs at medium quality at most.
    const VideoQuality stored = m_inputSettings->videoQuality();
    // All three conditions must hold. High quality with GIF on a screen of ratio 1 shows as
    // medium; with another format, or at ratio 2, it stays high. The stored value is not touched,
    // so high returns on a sharper screen when the tab is loaded again.
    if (stored == VideoQuality::high && m_inputSettings->videoFormat() == VideoFormat::gif && !isCurrentScreenRetina())
        return VideoQuality::medium;
    return stored;
}

void SettingsScreencastsViewController::captureSettingsItemSelected(const QVariant& quality)
{
    // A text that matches no quality is ignored. The choice is stored as made, without the limit
    // that shownVideoQuality() applies.
    if (const std::optional<VideoQuality> chosen = fromRawValue<VideoQuality>(quality.toString()))
        m_inputSettings->setVideoQuality(*chosen);
}

void SettingsScreencastsViewController::highlightMouseClicksCheckboxPressed()
{
    m_settings->highlightMouseClicks().set(m_highlightMouseClicksCheckbox->isChecked());
}

void SettingsScreencastsViewController::screencastTimerItemPressed(const QVariant& seconds)
{
    // An invalid value clears the setting; a valid one is stored as seconds, 0 included.
    m_settings->timerBeforeScreencastSeconds().set(seconds.isValid() ? std::optional(seconds.toInt()) : std::nullopt);
}

void SettingsScreencastsViewController::stopOnClickOnMenuBarItemPressed()
{
    m_settings->stopScreencastOnMenuBarItem().set(m_stopScreencastOnMenuBarItemCheckbox->isChecked());
}

void SettingsScreencastsViewController::afterRecordingCompletedPressed()
{
    // It deletes itself when closed; the next press makes a new one.
    QPointer<ScreencastActionsWindowController>& window = openActionsWindow();
    // While the window is open, a press presents the same one again, even from another instance of
    // the tab.
    if (!window)
        window = ScreencastActionsSceneAssembler::assemble();
    presentCentred(window);
}

void SettingsScreencastsViewController::sliderValueChanged(int value)
{
    // Both limits are allowed values; a number outside them is dropped and the stored rate stays.
    if (value >= GIFSettingsView::minFPSValue && value <= GIFSettingsView::maxFPSValue)
        m_inputSettings->setGifFPS(value);
}

void SettingsScreencastsViewController::popupButtonValueChanged(int value)
{
    // Zero and negative factors are dropped, so the last valid one stays stored.
    if (value >= 1)
        m_inputSettings->setGifDownscale(value);
}

} // namespace orvel

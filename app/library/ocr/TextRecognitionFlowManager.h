#pragma once

#include "app/core/system/NotificationType.h"

#include "Platform/dispatch/SerialQueue.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace orvel {

// Puts the text on the clipboard and tells whether it is there. Main thread.
bool copyTextToClipboard(const QString& text);

// "Recognise text": reads the text of a picture in the background, puts it on
// the clipboard as it was read and tells the user with a notification; an
// empty text gives the "not recognised" notification, failures an error
// alert. Each user of the flow owns one; recognitions run one after another,
// in the order asked for, on the "com.fernwoodworks.TextRecognitionQueue"
// queue. Once the owner lets go of it, nothing more is shown or copied, and
// a running recognition is stopped. The text itself is never logged.
class TextRecognitionFlowManager {
public:
    using CopyText = std::function<bool(const QString&)>;

    explicit TextRecognitionFlowManager(CopyText copyText = &copyTextToClipboard);
    ~TextRecognitionFlowManager();
    TextRecognitionFlowManager(const TextRecognitionFlowManager&) = delete;
    TextRecognitionFlowManager& operator=(const TextRecognitionFlowManager&) = delete;

    // Returns at once. A picture without pixels gives the alert "Can't get
    // image from selection area".
    void recognizeText(const QImage& image);
    // Shows the notification, without a capture, on the main thread.
    void sendNotification(const NotificationType& type);

    // Lets the flow go while the recognitions asked for run to their end as
    // if it were still owned (their text copied, their notification shown);
    // it goes after the last of them, or with the application object when
    // that goes first. For an owner that closes as it asks, as an editor does
    // once its text is to be copied. Main thread.
    static void finishAfterOwnerGoes(std::unique_ptr<TextRecognitionFlowManager> flow);

private:
    struct State;
    // Runs the work on the main thread, unless the owner is gone by then.
    static void onMain(const std::shared_ptr<State>& state, std::function<void(State&)> work);

    const std::shared_ptr<State> m_state;
    // Declared last, so that it is emptied and stopped before anything else goes.
    SerialQueue m_textRecognitionQueue{QStringLiteral("com.fernwoodworks.TextRecognitionQueue")};
};

} // namespace orvel

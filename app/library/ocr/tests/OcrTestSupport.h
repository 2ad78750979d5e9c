#pragma once

#include "app/core/tests/TestPrinters.h"
#include "app/library/TextRecognizerService.h"
#include "app/library/tests/LibraryTestSupport.h"
#include "app/testing/TextPictures.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/types.h>

namespace orvel::testing {

// Writes the pictures as a GIF of 15 frames per second (or a movie of
// framesPerSecond for other extensions) with the ffmpeg command.
void writeAnimation(const QString& path, const QList<QImage>& frames, int framesPerSecond = 15);

// The text engines' idle time for one test.
class IdleTimeForTest {
public:
    explicit IdleTimeForTest(std::chrono::milliseconds idleTime);
    ~IdleTimeForTest();
    IdleTimeForTest(const IdleTimeForTest&) = delete;
    IdleTimeForTest& operator=(const IdleTimeForTest&) = delete;

private:
    const std::chrono::milliseconds m_before;
};

// Ends the engines earlier tests left warm, on whichever threads, so that a
// test counts only the engines it starts; false when one is still reading
// after a while.
bool endEnginesLeftWarm();

// The processes the thread of this process started and has not reaped,
// ended ones too: a thread's text engine worker, for one that reads.
QList<pid_t> childProcessesOf(pid_t threadId);

// A recogniser whose answer is the colour of the picture's first pixel
// ("#ff0000"), each followed by a line feed; it records every answer and can
// hold every recognition until released.
class ScriptedRecognizer final : public TextRecognizerService {
public:
    TextRecognitionResult recognizeText(const QImage& image, TextRecognitionRequest& request) override;
    using TextRecognizerService::recognizeText;
    void configureRequest(TextRecognitionRequest&, const QStringList&) const override {}
    QString defaultRecognitionLanguage() const override { return QStringLiteral("eng"); }
    QStringList supportedRecognitionLanguages() const override { return {QStringLiteral("eng")}; }
    QList<TextRecognizerLanguage> supportedLanguages() const override { return {}; }

    // Recognitions wait until released; a cancelled one fails at once.
    void hold();
    void release();
    // Runs the main thread's events until the number of recognitions begun
    // reaches the count.
    bool waitForStarted(int count);
    int startedCount() const;
    QStringList answers() const;
    // Runs on the recognising thread at the start of every recognition.
    std::function<void(int index)> onRecognize;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    int m_started = 0;
    QStringList m_answers;
};

} // namespace orvel::testing

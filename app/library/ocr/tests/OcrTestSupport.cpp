/*
 * Helpers that let recognition tests control what normally runs by itself: how long text engines
 * stay warm, which worker processes exist, and when a recognition begins and ends. The scripted
 * recogniser counts, waits and records under one mutex, because recognitions may run on other
 * threads while the test holds, releases and polls them.
 */
#include "app/library/ocr/tests/OcrTestSupport.h"

#include "app/library/ocr/TesseractEngine.h"

#include "Platform/testing/EventLoop.h"

#include <QFile>

namespace orvel::testing {

void writeAnimation(const QString& path, const QList<QImage>& frames, int framesPerSecond)
{
    // The frames live only as long as this folder, which is deleted on return. A failed ASSERT
    // leaves just this function, so the calling test goes on.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Numbers are padded to three digits to match the %03d pattern below: index 7 becomes
    // frame007.png.
    for (qsizetype index = 0; index < frames.size(); ++index)
        ASSERT_TRUE(frames[index].save(folder.filePath(QStringLiteral("frame%1.png").arg(index, 3, 10, QLatin1Char('0')))));
    // ffmpeg applies -framerate to the input that follows it, so it has to stand before -i.
    QStringList arguments{QStringLiteral("-framerate"), QString::number(framesPerSecond), QStringLiteral("-i"),
                          folder.filePath(QStringLiteral("frame%03d.png"))};
    // yuv420p halves the colour planes both ways, so movie frames need an even width and height.
    if (!path.endsWith(QStringLiteral(".gif")))
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    arguments << path;
    runFFmpeg(arguments);
}

IdleTimeForTest::IdleTimeForTest(std::chrono::milliseconds idleTime)
    : m_before(TesseractEngine::setIdleTime(idleTime))
{
}

IdleTimeForTest::~IdleTimeForTest()
{
    TesseractEngine::setIdleTime(m_before);
}

bool endEnginesLeftWarm()
{
    // The guard lives until the wait has ended; only then does the former idle time come back.
    const IdleTimeForTest endAtOnce(std::chrono::milliseconds(1));
    return processEventsUntil([] { return TesseractEngine::startedCount() == 0; }, std::chrono::seconds(30));
}

QList<pid_t> childProcessesOf(pid_t threadId)
{
    QFile children(QStringLiteral("/proc/self/task/%1/children").arg(threadId));
    // An empty list can also mean that the children file could not be opened.
    QList<pid_t> ids;
    if (!children.open(QIODevice::ReadOnly))
        return ids;
    for (const QByteArray& id : children.readAll().split(' ')) {
        // The kernel ends the list with a space, which leaves an empty last piece.
        if (!id.trimmed().isEmpty())
            ids.append(pid_t(id.trimmed().toInt()));
    }
    return ids;
}

TextRecognitionResult ScriptedRecognizer::recognizeText(const QImage& image, TextRecognitionRequest& request)
{
    int index = 0;
    {
        std::lock_guard lock(m_mutex);
        // Taken under the lock, so simultaneous recognitions get different indexes, from 0 up.
        index = m_started++;
    }
    m_changed.notify_all();
    // Called without the lock, so the callback may itself call hold(), release() or
    // startedCount(), which already counts this recognition.
    if (onRecognize)
        onRecognize(index);
    {
        // A cancel does not wake the wait: it is looked at every few milliseconds.
        std::unique_lock lock(m_mutex);
        while (m_holding && !request.isCancelled())
            m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    // Also reached when nothing was held: a cancelled recognition counts as started but records no
    // answer.
    if (request.isCancelled())
        return TextRecognitionResult::failure(TextRecognizerError::recognizeTextRequestError(QStringLiteral("cancelled")));
    const QString answer = image.pixelColor(0, 0).name();
    std::lock_guard lock(m_mutex);
    // Answers stand in the order recognitions finish, which may differ from their indexes, and
    // without the line feed.
    m_answers.append(answer);
    return TextRecognitionResult::success(answer + QLatin1Char('\n'));
}

void ScriptedRecognizer::hold()
{
    std::lock_guard lock(m_mutex);
    m_holding = true;
}

void ScriptedRecognizer::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_holding = false;
    }
    m_changed.notify_all();
}

bool ScriptedRecognizer::waitForStarted(int count)
{
    // The main thread's events go on meanwhile: the library publishes there.
    return processEventsUntil([&] { return startedCount() >= count; }, std::chrono::seconds(20));
}

int ScriptedRecognizer::startedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

QStringList ScriptedRecognizer::answers() const
{
    std::lock_guard lock(m_mutex);
    return m_answers;
}

} // namespace orvel::testing

#include "Platform/testing/DropReceiverProgram.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QCursor>
#include <QGuiApplication>

namespace orvel::testing {

namespace {

constexpr int kSteps = 8;
constexpr std::chrono::milliseconds kStepTime(100);
// How long the receiver may take to take the drag on a loaded machine.
constexpr std::chrono::seconds kLongestWaitForTheReceiver(60);

} // namespace

DropReceiverProgram::DropReceiverProgram(const QRect& geometry) : m_geometry(geometry)
{
    m_process.start(QStringLiteral(ORVEL_DROP_RECEIVER),
                    {QString::number(geometry.x()), QString::number(geometry.y()), QString::number(geometry.width()),
                     QString::number(geometry.height())});
    m_letGo.setInterval(20);
    m_letGo.callOnTimeout([this] {
        if (m_steps < kSteps)
            return;
        if (!m_overTheGoal.isValid())
            m_overTheGoal.start();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        const bool taken = cursor && cursor->shape() == Qt::DragCopyCursor;
        // Let go all the same in the end: the drag's own event loop, which
        // runs until the button goes up, would hold the test for ever.
        if (taken || m_overTheGoal.hasExpired(kLongestWaitForTheReceiver.count())) {
            XInput::release(1);
            m_letGo.stop();
            return;
        }
        // A drag that began late, its steps taken as one move, tells the
        // receiver where it is only when the pointer moves again.
        const QPoint goal = m_geometry.center();
        XInput::moveTo(QCursor::pos() == goal ? goal + QPoint(1, 0) : goal);
    });
}

DropReceiverProgram::~DropReceiverProgram()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

std::optional<QStringList> DropReceiverProgram::waitFor(const QString& word)
{
    std::optional<QStringList> found;
    processEventsUntil([&] {
        while (!found && m_process.canReadLine()) {
            const QStringList words = QString::fromUtf8(m_process.readLine()).trimmed().split(QLatin1Char(' '));
            if (words.value(0) == word)
                found = words;
        }
        return found.has_value();
    });
    return found;
}

void DropReceiverProgram::tell(const char* word)
{
    m_process.write(QByteArray(word) + '\n');
}

void DropReceiverProgram::dropFrom(const QPoint& start)
{
    const QPoint goal = m_geometry.center();
    m_steps = 0;
    m_overTheGoal.invalidate();
    for (int step = 1; step <= kSteps; ++step) {
        QTimer::singleShot(kStepTime * step, &m_letGo, [this, start, goal, step] {
            XInput::moveTo(start + (goal - start) * step / kSteps);
            m_steps = step;
        });
    }
    m_letGo.start();
    XInput::moveTo(start);
    XInput::press(1);
}

} // namespace orvel::testing

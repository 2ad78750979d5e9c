#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace orvel::bench {

// Notes the first paint of a widget that the predicate accepts; installed on
// the application, it sees every widget's paint.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(std::function<bool(QWidget*)> accepts) : m_accepts(std::move(accepts)) {}

    bool painted() const { return m_painted; }
    void reset() { m_painted = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_painted && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            m_painted = widget && m_accepts(widget);
        }
        return false;
    }

private:
    std::function<bool(QWidget*)> m_accepts;
    bool m_painted = false;
};

// Runs the event loop until the condition holds; a run that waits more than
// ten seconds is broken and ends the program.
inline void runUntil(const std::function<bool()>& condition)
{
    QElapsedTimer patience;
    patience.start();
    while (!condition()) {
        if (patience.elapsed() > 10000)
            std::abort();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The main of a benchmark of windows: the registered benchmarks run in an
// application whose settings, folders and home are the run's own, gone with
// it.
inline int runWindowBenchmarks(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace orvel::bench

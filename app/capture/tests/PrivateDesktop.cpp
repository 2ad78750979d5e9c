/*
 * Brings up an Xvfb server on a free display, then openbox on it, and keeps both as child
 * processes until destruction. The constructor fills the environment step by step, because start()
 * and run() hand it to their programs and need DISPLAY in it. The server is stored first, so the
 * destructor's backward walk ends it last.
 */
#include "PrivateDesktop.h"

#include "Platform/testing/EventLoop.h"

#include <QFile>

#include <unistd.h>

namespace orvel::tests {

PrivateDesktop::PrivateDesktop(const QSize& screenSize)
{
    // A display number nobody uses: the first whose server comes up.
    for (int number = 300 + ::getpid() % 300; !m_running && number < 1000; number += 11) {
        // The process id spreads the starting points: 1234 gives 334, then 345, 356 and so on
        // while below 1000.
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (QFile::exists(socket))
            continue;
        auto server = std::make_unique<QProcess>();
        server->setStandardOutputFile(QProcess::nullDevice());
        server->setStandardErrorFile(QProcess::nullDevice());
        server->start(QStringLiteral("Xvfb"),
                      {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("%1x%2x24").arg(screenSize.width()).arg(screenSize.height()),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        // Needed before the wait below, which would take the state "starting" for a server that
        // has ended.
        server->waitForStarted();
        m_running = testing::processEventsUntil(
            [&] { return server->state() != QProcess::Running || QFile::exists(socket); }, std::chrono::seconds(10))
            && server->state() == QProcess::Running;
        if (m_running) {
            m_environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(number));
            m_programs.push_back(std::move(server));
        }
    }
    // Without a server no window manager is started, and isRunning() stays false.
    if (!m_running)
        return;
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    m_running = testing::processEventsUntil(
        [this] {
            // A window manager sets this property on the root window once it is up, and xprop then
            // prints a window id.
            return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id"));
        },
        std::chrono::seconds(10));
}

PrivateDesktop::~PrivateDesktop()
{
    // The programs first, the X server last.
    for (auto program = m_programs.rbegin(); program != m_programs.rend(); ++program) {
        (*program)->terminate();
        if (!(*program)->waitForFinished(3000))
            (*program)->kill();
        (*program)->waitForFinished(3000);
    }
}

void PrivateDesktop::start(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    process->waitForStarted(5000);
    m_programs.push_back(std::move(process));
}

QString PrivateDesktop::run(const QString& program, const QStringList& arguments) const
{
    // A program still running after ten seconds is killed when this object goes; one that cannot
    // start gives an empty string.
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace orvel::tests

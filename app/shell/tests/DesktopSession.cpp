/*
 * Sets up a private X desktop for tests and reads its state through command-line tools. The
 * constructor builds one environment, starts an X server on a display number of its own and,
 * unless only the server is wanted, adds a window manager and then a tray, probing each until it
 * answers. Helpers and one-off commands all get that environment, so it must be complete before
 * the first of them starts. The query methods run a tool and pick their answer out of its text
 * output.
 */
#include "app/shell/tests/DesktopSession.h"

#include "Platform/testing/EventLoop.h"

#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace orvel::tests {

namespace {

// Runs a fresh probe again and again, for up to ten seconds, until one exits with code zero and
// its output satisfies the condition.
bool waitForProgram(const QProcessEnvironment& environment, const QString& program, const QStringList& arguments,
                    const std::function<bool(const QString&)>& condition)
{
    return testing::processEventsUntil(
        [&] {
            QProcess probe;
            probe.setProcessEnvironment(environment);
            probe.start(program, arguments);
            probe.waitForFinished(2000);
            return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0
                && condition(QString::fromUtf8(probe.readAllStandardOutput()));
        },
        std::chrono::seconds(10));
}

} // namespace

DesktopSession::DesktopSession(Parts parts)
{
    // The XDG base directory rules want the runtime folder open to its owner alone.
    QFile::setPermissions(m_runtimeFolder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeFolder.path());
    // Keeps Qt programs on this X server even when the tests are run from a Wayland session.
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());

    // A display number of our own: the first one whose server starts.
    for (int number = 200 + getpid() % 400; !m_running && number < 1000; number += 7) {
        // Starting from the process id keeps parallel test runs apart: id 1234 gives 200 + 34 =
        // 234, then 241, 248 and so on while below 1000.
        m_display = QStringLiteral(":%1").arg(number);
        m_environment.insert(QStringLiteral("DISPLAY"), m_display);
        // Without -noreset the server would reset itself when its last client leaves, which here
        // could be the first probe.
        auto server = startHelper(QStringLiteral("Xvfb"), {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                                                           QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        // Also ends when the server exits, so a number that is already taken does not cost the
        // full ten seconds.
        testing::processEventsUntil(
            [&] { return server->state() != QProcess::Running || QFile::exists(socket); }, std::chrono::seconds(10));
        // A socket file does not prove that a server answers, so xdpyinfo has to connect too; what
        // it prints does not matter.
        m_running = server->state() == QProcess::Running
            && waitForProgram(m_environment, QStringLiteral("xdpyinfo"), {}, [](const QString&) { return true; });
        if (m_running)
            m_helpers.push_back(std::move(server));
    }
    if (!m_running || parts == Parts::serverOnly)
        return;

    m_helpers.push_back(startHelper(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}));
    // xprop can succeed without the property being there, so the text is checked for the window id
    // that a running window manager publishes.
    m_running = waitForProgram(m_environment, QStringLiteral("xprop"),
                               {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                               [](const QString& output) { return output.contains(QStringLiteral("window id")); });
    m_helpers.push_back(startHelper(
        QStringLiteral("trayer"),
        {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
         QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24"),
         QStringLiteral("--SetDockType"), QStringLiteral("true"), QStringLiteral("--transparent"),
         QStringLiteral("false"), QStringLiteral("--tint"), QStringLiteral("0x303030")}));
    // A failed wait for the window manager stays a failure: the tray is then not probed at all.
    m_running = m_running
        && waitForProgram(m_environment, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")},
                          [](const QString& tree) { return tree.contains(QStringLiteral("(\"trayer\" \"Trayer\")")); });
}

DesktopSession::~DesktopSession()
{
    // The window manager and the tray first, the X server last.
    for (auto helper = m_helpers.rbegin(); helper != m_helpers.rend(); ++helper) {
        (*helper)->terminate();
        // A helper that ignores the polite request for three seconds is killed; the second wait
        // collects it before the next one is stopped.
        if (!(*helper)->waitForFinished(3000))
            (*helper)->kill();
        (*helper)->waitForFinished(3000);
    }
}

// Returns the process even if it did not start within five seconds; callers find out from its
// state or a probe.
std::unique_ptr<QProcess> DesktopSession::startHelper(const QString& program, const QStringList& arguments)
{
    auto helper = std::make_unique<QProcess>();
    helper->setProcessEnvironment(m_environment);
    helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper->setStandardOutputFile(QProcess::nullDevice());
    helper->start(program, arguments);
    helper->waitForStarted(5000);
    return helper;
}

// Gives what the program printed before it ended or the time ran out. The exit code is not passed
// on, so a failure without output looks like an empty answer.
QString DesktopSession::run(const QString& program, const QStringList& arguments,
                            std::chrono::milliseconds timeout) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    process.waitForFinished(static_cast<int>(timeout.count()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList DesktopSession::visibleWindows(const QString& namePattern) const
{
    // xdotool prints one window id per line; skipping empty parts makes no match an empty list.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<QPoint> DesktopSession::trayIconCenter() const
{
    // The tray's panel (class "panel" "trayer") holds each embedded icon as a
    // window of its own further down its branch of the tree.
    const QStringList lines = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                                  .split(QLatin1Char('\n'));
    static const QRegularExpression indentation(QStringLiteral("^( *)"));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (!lines.at(index).contains(QStringLiteral("(\"panel\" \"trayer\")")))
            continue;
        const qsizetype trayIndent = indentation.match(lines.at(index)).capturedLength(1);
        for (qsizetype inner = index + 1; inner < lines.size(); ++inner) {
            const QString& line = lines.at(inner);
            if (line.trimmed().isEmpty())
                continue;
            const qsizetype indent = indentation.match(line).capturedLength(1);
            // A line indented no deeper than the panel has left its branch, so icons elsewhere in
            // the tree are not taken.
            if (indent <= trayIndent)
                break;
            // 0x600006 "Orvel": ("orvel" "orvel")  22x22+0+0  +1257+1
            static const QRegularExpression icon(
                QStringLiteral(R"(\("orvel" "orvel"\)\s+(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+))"));
            const QRegularExpressionMatch match = icon.match(line);
            // The last two numbers are the position on the screen, the first two the size: the
            // sample line gives 1257 + 22 / 2 = 1268 and 1 + 22 / 2 = 12.
            if (match.hasMatch())
                return QPoint(match.captured(3).toInt() + match.captured(1).toInt() / 2,
                              match.captured(4).toInt() + match.captured(2).toInt() / 2);
        }
    }
    return std::nullopt;
}

} // namespace orvel::tests

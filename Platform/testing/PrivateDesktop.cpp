/*
 * Starts an Xvfb server, and on request openbox and trayer, as child processes, and answers
 * questions about their windows by reading what command-line X tools print. The constructor builds
 * m_environment step by step and start() and run() hand it to each program, so DISPLAY has to be
 * in it before anything that needs the screen. Readiness is found by asking again:
 * waitUntilOutputHolds() repeats a tool through run() until an expected text turns up. The window
 * queries are single runs of such a tool, parsed on the spot.
 */
#include "Platform/testing/PrivateDesktop.h"

#include "Platform/testing/EventLoop.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <unistd.h>

namespace orvel::testing {

// m_running turns true once the server answers, then takes the result of each further wait. A
// window manager that does not come up therefore leaves the desktop not running and the tray
// unstarted.
PrivateDesktop::PrivateDesktop(const Options& options)
{
    QFile::setPermissions(m_runtimeFolder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeFolder.path());
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The address is empty when the bus failed to start; the check below then gives up before any
    // program is started.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    if (!m_bus.isRunning() || !m_runtimeFolder.isValid() || !startServer(options))
        return;

    m_running = true;
    if (options.windowManager) {
        start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // A window manager sets this property on the root window when it takes over. Until then
        // xprop reports no window id, so the text tells the two states apart.
        m_running = waitUntilOutputHolds(QStringLiteral("xprop"),
                                         {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                                         QStringLiteral("window id"));
    }
    if (m_running && options.tray) {
        start(QStringLiteral("trayer"),
              {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
               QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
               QStringLiteral("24"), QStringLiteral("--SetDockType"), QStringLiteral("true"),
               QStringLiteral("--transparent"), QStringLiteral("false"), QStringLiteral("--tint"),
               QStringLiteral("0x303030")});
        m_running = waitUntilOutputHolds(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")},
                                         QStringLiteral("(\"trayer\" \"Trayer\")"));
    }
}

PrivateDesktop::~PrivateDesktop()
{
    // The window manager and the tray first, the X server last.
    for (auto program = m_programs.rbegin(); program != m_programs.rend(); ++program) {
        (*program)->terminate();
        // Three seconds to end on request, then a kill. The second wait collects the killed
        // process and returns at once for one that has already ended.
        if (!(*program)->waitForFinished(3000))
            (*program)->kill();
        (*program)->waitForFinished(3000);
    }
}

// Tries numbers from 200 to 999 in steps of 7. Process 1234, for example, starts at 200 + 34 = 234
// and goes on with 241 and 248. On success DISPLAY names the server and m_programs holds it as its
// first entry.
bool PrivateDesktop::startServer(const Options& options)
{
    // A display number of our own: the first free one whose server comes up.
    // Parallel tests start at different numbers, so they seldom race for one.
    for (int number = 200 + ::getpid() % 400; number < 1000; number += 7) {
        // Either file marks the number as taken, so both have to be absent.
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        const QString display = QStringLiteral(":%1").arg(number);
        // Replaces the number of a failed attempt. It has to come before start(), which copies the
        // environment into the new process.
        m_environment.insert(QStringLiteral("DISPLAY"), display);
        start(QStringLiteral("Xvfb"),
              {display, QStringLiteral("-screen"), QStringLiteral("0"),
               QStringLiteral("%1x%2x24").arg(options.screenSize.width()).arg(options.screenSize.height()),
               QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        const QProcess& server = *m_programs.back();
        // Also stops when Xvfb exits, so a failed start moves on to the next number without using
        // up the ten seconds.
        processEventsUntil([&] { return server.state() != QProcess::Running || QFile::exists(socket); },
                           std::chrono::seconds(10));
        // The socket file alone does not prove that the server answers clients; a full reply to
        // xdpyinfo does.
        if (server.state() == QProcess::Running
            && waitUntilOutputHolds(QStringLiteral("xdpyinfo"), {}, QStringLiteral("dimensions:")))
            return true;
        // Destroying the QProcess kills a server that still runs, and the list is empty again for
        // the next attempt, which keeps the server first in it.
        m_programs.pop_back();
    }
    return false;
}

void PrivateDesktop::start(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    process->waitForStarted(5000);
    // Added even when the program did not start, as startServer() reads the last entry right after
    // this call.
    m_programs.push_back(std::move(process));
}

// Blocks without looking at the exit code. A program that cannot start gives an empty string, and
// one that exceeds the timeout gives what it had printed so far and is killed as the QProcess goes
// out of scope.
QString PrivateDesktop::run(const QString& program, const QStringList& arguments,
                            std::chrono::milliseconds timeout) const
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    process.waitForFinished(static_cast<int>(timeout.count()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool PrivateDesktop::waitUntilOutputHolds(const QString& program, const QStringList& arguments,
                                          const QString& text) const
{
    // Each try is cut off after two seconds, so one hanging tool does not use up the whole ten.
    return processEventsUntil([&] { return run(program, arguments, std::chrono::seconds(2)).contains(text); },
                              std::chrono::seconds(10));
}

QStringList PrivateDesktop::visibleWindows(const QString& namePattern) const
{
    // xdotool prints one id per line; skipping empty parts drops the piece after the last newline
    // and makes no match an empty list.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<QRect> PrivateDesktop::windowFrame(const QString& windowId) const
{
    static const QRegularExpression field(
        QStringLiteral(R"(^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+))"),
        QRegularExpression::MultilineOption);
    QMap<QString, int> values;
    for (auto matches = field.globalMatch(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId}));
         matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        values.insert(match.captured(1), match.captured(2).toInt());
    }
    // The map counts each label once, so four entries mean that all four were found. For an
    // unknown window xwininfo prints none of them.
    if (values.size() != 4)
        return std::nullopt;
    return QRect(values.value(QStringLiteral("Absolute upper-left X")),
                 values.value(QStringLiteral("Absolute upper-left Y")), values.value(QStringLiteral("Width")),
                 values.value(QStringLiteral("Height")));
}

// In the sample line below, the size is 22x22 and the last pair, +1257+1, is the position on the
// screen; the pair before it is relative to the parent and skipped. The result is (1257 + 11, 1 +
// 11) = (1268, 12).
std::optional<QPoint> PrivateDesktop::trayIconCenter(const QString& instanceName) const
{
    // The tray's panel (class "panel" "trayer") holds each embedded icon as a
    // window of its own further down its branch of the tree:
    //   0x600006 "Orvel": ("orvel" "orvel")  22x22+0+0  +1257+1
    const QRegularExpression icon(QStringLiteral(R"(\("%1" "[^"]*"\)\s+(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+))")
                                      .arg(QRegularExpression::escape(instanceName)));
    static const QRegularExpression indentation(QStringLiteral("^( *)"));
    const QStringList lines = run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                                  .split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (!lines.at(index).contains(QStringLiteral("(\"panel\" \"trayer\")")))
            continue;
        // xwininfo indents children deeper than their parent, so the leading spaces tell where the
        // panel's branch ends.
        const qsizetype trayIndent = indentation.match(lines.at(index)).capturedLength(1);
        for (qsizetype inner = index + 1; inner < lines.size(); ++inner) {
            const QString& line = lines.at(inner);
            // A blank line has no indentation and would otherwise pass for the end of the branch.
            if (line.trimmed().isEmpty())
                continue;
            if (indentation.match(line).capturedLength(1) <= trayIndent)
                break;
            const QRegularExpressionMatch match = icon.match(line);
            if (match.hasMatch())
                return QPoint(match.captured(3).toInt() + match.captured(1).toInt() / 2,
                              match.captured(4).toInt() + match.captured(2).toInt() / 2);
        }
    }
    return std::nullopt;
}

} // namespace orvel::testing

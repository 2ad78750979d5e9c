/*
 * Runs dbus-monitor as a child process, gathers its printed text in one growing string and reads
 * D-Bus notification traffic back out of it. Each question put to the monitor splits the whole
 * text into message blocks again and parses those of the wanted member, so nothing is used up by
 * asking. The waiting methods repeat such a question while the event loop runs, which is also what
 * brings in new output.
 */
#include "Platform/testing/NotificationBusMonitor.h"

#include "Platform/testing/EventLoop.h"

#include <QRegularExpression>

namespace orvel::testing {

namespace {

// dbus-monitor prints each message as a header line followed by its arguments,
// indented by three spaces at the top level and further inside containers.
QList<QStringList> messageBlocks(const QString& output)
{
    QList<QStringList> blocks;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        // An indented line belongs to the message begun last; before the first header there is
        // none, and the line is dropped.
        if (!line.startsWith(QLatin1Char(' ')))
            blocks.append(QStringList{line});
        else if (!blocks.isEmpty())
            blocks.last().append(line);
    }
    return blocks;
}

// Takes the text between the outermost quotes, so inner ones stay: string "a "b" c" gives a "b" c.
// Without two quotes the result is empty.
QString quoted(const QString& line)
{
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    const qsizetype last = line.lastIndexOf(QLatin1Char('"'));
    return first >= 0 && last > first ? line.mid(first + 1, last - first - 1) : QString();
}

// Sorts the arguments by nesting: plain ones at the top level go by position, and the two
// top-level arrays are the actions and then the hints. The header line, block[0], is skipped.
NotifyCall parseCall(const QStringList& block)
{
    NotifyCall call;
    QStringList topLevel;
    QList<QStringList> arrays;
    int depth = 0;
    for (qsizetype i = 1; i < block.size(); ++i) {
        const QString text = block[i].trimmed();
        if (text.startsWith(QLatin1String("array ["))) {
            // Only an outermost array starts a new list; the elements of one nested in it join the
            // same list, so that arrays[1] stays the hints.
            if (depth++ == 0)
                arrays.append(QStringList());
            continue;
        }
        if (text == QLatin1String("]")) {
            --depth;
            continue;
        }
        if (depth == 0)
            topLevel.append(text);
        else
            arrays.last().append(text);
    }
    // A block with too few arguments gives a call with its default values. The timeout is not
    // counted here: value(5) turns a missing one into 0.
    if (topLevel.size() < 5 || arrays.size() < 2)
        return call;
    call.appName = quoted(topLevel[0]);
    // The number is what follows the last space: "uint32 7" gives 7.
    call.replacesId = topLevel[1].section(QLatin1Char(' '), -1).toUInt();
    call.appIcon = quoted(topLevel[2]);
    call.summary = quoted(topLevel[3]);
    call.body = quoted(topLevel[4]);
    call.expireTimeout = topLevel.value(5).section(QLatin1Char(' '), -1).toInt();
    for (const QString& action : std::as_const(arrays[0]))
        call.actions.append(quoted(action));
    // Hints: dict entry( / string "key" / variant <type> <value> / )
    const QStringList& hints = arrays[1];
    static const QRegularExpression variant(QStringLiteral("^variant\\s+\\S+\\s+(.*)$"));
    // Stops two short of the end, as each entry is read together with the key and the value on the
    // two lines after it.
    for (qsizetype i = 0; i + 2 < hints.size(); ++i) {
        if (!hints[i].startsWith(QLatin1String("dict entry(")))
            continue;
        const QRegularExpressionMatch value = variant.match(hints[i + 2]);
        if (!value.hasMatch())
            continue;
        QString printed = value.captured(1);
        if (printed.startsWith(QLatin1Char('"')))
            printed = quoted(printed);
        call.hints.insert(quoted(hints[i + 1]), printed);
    }
    return call;
}

} // namespace

NotificationBusMonitor::NotificationBusMonitor(const QString& busAddress)
{
    QObject::connect(&m_monitor, &QProcess::readyReadStandardOutput, &m_monitor,
                     [this] { m_output += QString::fromUtf8(m_monitor.readAllStandardOutput()); });
    m_monitor.setStandardErrorFile(QProcess::nullDevice());
    m_monitor.start(QStringLiteral("dbus-monitor"),
                    {QStringLiteral("--address"), busAddress,
                     QStringLiteral("type='method_call',interface='org.freedesktop.Notifications',member='Notify'"),
                     QStringLiteral("type='signal',interface='org.freedesktop.Notifications',member='ActionInvoked'")});
    // dbus-monitor reports losing its own name once it has become a monitor.
    m_ready = m_monitor.waitForStarted()
              && processEventsUntil([this] { return m_output.contains(QLatin1String("member=NameLost")); });
}

// Waits for the process while m_output still exists: members are destroyed in reverse order, and
// output arriving during the wait is still appended to it.
NotificationBusMonitor::~NotificationBusMonitor()
{
    m_monitor.terminate();
    m_monitor.waitForFinished();
}

// Counts from the monitor's start, not from this call: after two calls seen, the next one is
// awaited with a count of 3.
bool NotificationBusMonitor::waitForCalls(qsizetype count)
{
    return processEventsUntil([&] { return calls().size() >= count; });
}

QList<NotifyCall> NotificationBusMonitor::calls() const
{
    QList<NotifyCall> calls;
    const QList<QStringList> blocks = messageBlocks(m_output);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // A call is complete once the next message has begun or its last
        // argument (the timeout) has been printed.
        const QStringList& block = blocks[i];
        const bool complete = i + 1 < blocks.size() || block.last().trimmed().startsWith(QLatin1String("int32"));
        if (block.first().contains(QLatin1String("member=Notify")) && complete)
            calls.append(parseCall(block));
    }
    return calls;
}

QList<quint32> NotificationBusMonitor::invokedIds() const
{
    QList<quint32> ids;
    for (const QStringList& block : messageBlocks(m_output)) {
        // The id is the signal's first argument; a header whose arguments have not arrived yet is
        // passed over.
        if (block.first().contains(QLatin1String("member=ActionInvoked")) && block.size() > 1)
            ids.append(block[1].section(QLatin1Char(' '), -1).toUInt());
    }
    return ids;
}

bool NotificationBusMonitor::waitForInvoked(quint32 id)
{
    return processEventsUntil([&] { return invokedIds().contains(id); });
}

} // namespace orvel::testing

#include "Platform/testing/ThreadPriorities.h"

#include <QDir>
#include <QFile>

#include <linux/ioprio.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvel::testing {

pid_t currentThreadId()
{
    return gettid();
}

namespace {

// From the kernel's stat file of the thread or process of the id.
ThreadPriority priorityFrom(const QString& statPath, pid_t threadId)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // The fields after the command name, which may hold blanks, start with
    // the state (field 3); nice is field 19, policy field 41.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 39)
        return {};
    ThreadPriority priority;
    priority.nice = fields[19 - 3].toInt();
    priority.policy = fields[41 - 3].toInt();
    const long ioPriority = syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, threadId);
    priority.ioClass = ioPriority < 0 ? -1 : int(IOPRIO_PRIO_CLASS(ioPriority));
    return priority;
}

} // namespace

ThreadPriority threadPriority(pid_t threadId)
{
    return priorityFrom(QStringLiteral("/proc/self/task/%1/stat").arg(threadId), threadId);
}

ThreadPriority processPriority(pid_t processId)
{
    return priorityFrom(QStringLiteral("/proc/%1/stat").arg(processId), processId);
}

QList<pid_t> processThreadIds()
{
    QList<pid_t> ids;
    for (const QString& name : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ids.append(pid_t(name.toInt()));
    return ids;
}

} // namespace orvel::testing

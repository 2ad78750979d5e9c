#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvel::Screenshots {

// One run of a program: what to start.
struct ToolInvocation {
    QString program;
    QStringList arguments;

    bool operator==(const ToolInvocation&) const = default;
};

// How a run ended.
struct ToolRun {
    bool started = false;
    int exitStatus = 0;
    QByteArray standardOutput;
    QByteArray standardError;
    // Ended by this program, as its caller asked.
    bool stopped = false;
};

// The desktop's screenshot tool on X11: a selector (slop) that lets the user
// drag out an area and prints what was chosen, and a grabber (maim) that
// writes a PNG of an area or a window. Programs without a slash are looked
// up on PATH.
struct ScreenshotTools {
    QString selector = QStringLiteral("slop");
    QString grabber = QStringLiteral("maim");

    // Prints "<cancelled> <x> <y> <width> <height>".
    ToolInvocation selectArea() const;
    // Without the pointer in the picture.
    ToolInvocation grabArea(const QRect& area, const QString& filePath) const;
    ToolInvocation grabWindow(quint32 windowId, const QString& filePath) const;

    // Runs the program to its end on the calling thread, taking in its output
    // as it comes so that a talkative program never blocks on a full pipe.
    // While it runs, the caller is asked now and then whether to stop it;
    // then it is ended.
    static ToolRun run(const ToolInvocation& invocation, const std::function<bool()>& stopWanted = {});
};

} // namespace orvel::Screenshots

#pragma once

#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace orvel::tests {

// Stand-ins for the screenshot tool's two programs, "slop" and "maim", as
// shell scripts in a folder of their own put first on PATH while they live.
// Each run records its arguments; what it prints, writes and how it ends is
// set per test.
class StubTools {
public:
    StubTools();

    // The selector prints the text to standard output, the notice to
    // standard error, and ends with the status.
    void setSelector(const QString& output, int status = 0, const QString& notice = {});
    // The selector waits, as for a drag that does not come, until it is ended.
    void setWaitingSelector();
    // The grabber writes a small PNG to its last argument when asked, prints
    // the text and ends with the status.
    void setGrabber(bool writesFile, int status = 0, const QString& output = {});

    // The arguments of the program's last run, none when it did not run.
    std::optional<QStringList> lastArguments(const QString& program) const;

    const QDir& folder() const { return m_folder; }

private:
    void writeScript(const QString& program, const QString& body);

    QTemporaryDir m_ownFolder;
    QDir m_folder;
    testing::ScopedEnvironmentVariable m_path;
};

} // namespace orvel::tests

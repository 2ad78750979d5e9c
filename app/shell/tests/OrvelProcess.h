#pragma once

#include "Platform/testing/DesktopProgram.h"

namespace orvel::tests {

// The program under test: the build's own `orvel` (its path is a compile
// definition of the test executables that start it).
inline QString orvelProgram()
{
    return QStringLiteral(ORVEL_EXECUTABLE);
}

// The instance name of the program's windows, its tray icon's among them.
inline QString orvelInstanceName()
{
    return QStringLiteral("orvel");
}

// The real program on a private desktop, with its debug lines on.
class OrvelProcess : public testing::DesktopProgram {
public:
    explicit OrvelProcess(const testing::PrivateDesktop& desktop, const QStringList& arguments = {},
                          QMap<QString, QString> environment = {})
        : DesktopProgram(desktop, orvelProgram(), arguments, withDebugLines(std::move(environment)))
    {
    }

private:
    static QMap<QString, QString> withDebugLines(QMap<QString, QString> environment)
    {
        environment.insert(QStringLiteral("ORVEL_DEBUG"), QStringLiteral("1"));
        return environment;
    }
};

} // namespace orvel::tests

// The main() of every test executable: each test process gets a home of its
// own (HOME and the XDG folders point into a fresh temporary folder), and an
// application object for the event loop, windows and the clipboard.

#include "Platform/testing/FreshHome.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const orvel::testing::FreshHome home;
    if (!home.isValid())
        return 2;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}

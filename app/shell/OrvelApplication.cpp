/*
 * Turns off Qt's default of quitting when the last window closes.
 */
#include "app/shell/OrvelApplication.h"

namespace orvel {

OrvelApplication::OrvelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
}

} // namespace orvel

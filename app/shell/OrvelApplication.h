#pragma once

#include <QApplication>

namespace orvel {

// The application object: it keeps running without windows. A press on a
// window that was not active yet reaches that window on X11 as on any other,
// so no press is kept to be replayed to it later.
class OrvelApplication : public QApplication {
    Q_OBJECT

public:
    OrvelApplication(int& argc, char** argv);
};

} // namespace orvel

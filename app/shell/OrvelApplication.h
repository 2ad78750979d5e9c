#pragma once

#include "app/shell/MouseDownEventsHelperService.h"

#include "Platform/container/ServiceContainer.h"

#include <QApplication>

namespace orvel {

// The application object: it keeps running without windows, and records every
// left mouse press in one of its windows for the image editor.
class OrvelApplication : public QApplication {
    Q_OBJECT

public:
    OrvelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    LazyInjected<MouseDownEventsHelperService> m_mouseDownEventsHelper{QStringLiteral("mouseDownEventsHelperService")};
};

} // namespace orvel

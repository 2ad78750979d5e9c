/*
 * Sets up and clears the services the menu bar tests share, and writes the capture files they use.
 */
#include "app/menubar/tests/MenuBarTestEnvironment.h"

#include "Platform/testing/FileTestSupport.h"
#include "Platform/container/ServiceContainer.h"

#include <QDateTime>
#include <QDir>

namespace orvel::tests {

void MenuBarTestEnvironment::SetUp()
{
    install();
    opened = std::make_unique<OpenedURLs>();
}

void MenuBarTestEnvironment::TearDown()
{
    // Goes before the services are cleared, the reverse of the order in SetUp.
    opened.reset();
    ServiceContainer::shared().removeAll();
}

QUrl MenuBarTestEnvironment::makeCapture(const QString& name, int minutesAgo) const
{
    const QString path = QDir::home().filePath(QStringLiteral("Pictures/Orvel/") + name);
    testing::writeFile(path, QByteArrayLiteral("capture"));
    // Set after writing, since writing stamps the file with the current time; 5 minutes ago means
    // 300 seconds back.
    testing::setModificationTime(path, QDateTime::currentDateTime().addSecs(-60 * minutesAgo));
    return QUrl::fromLocalFile(path);
}

} // namespace orvel::tests

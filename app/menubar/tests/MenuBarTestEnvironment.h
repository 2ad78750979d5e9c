#pragma once

#include "app/testing/MenuBarFakes.h"
#include "app/testing/SettingsAsFound.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace orvel::tests {

// The application's own services with the fakes the tests steer and read,
// installed for each test. Capture files are real files in the test's home.
class MenuBarTestEnvironment : public ::testing::Test, protected MenuBarServiceFakes {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a capture file modified the given number of minutes ago and
    // returns its URL; the library does not list it until setLibrary().
    QUrl makeCapture(const QString& name, int minutesAgo = 0) const;
    // The library lists these files.
    void setLibrary(const QList<QUrl>& files) { store->setFiles(files); }

    // Files and links opened with the desktop's handlers.
    std::unique_ptr<OpenedURLs> opened;
    // The settings and shortcuts the test changes are put back for the next test.
    const testing::SettingsAsFound m_settingsAtStart;
};

} // namespace orvel::tests

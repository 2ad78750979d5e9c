#pragma once

#include "app/core/system/DockManager.h"
#include "app/library/tests/LibraryTestSupport.h"

#include "Platform/testing/EventLoop.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel::testing {

// The library's real services in the test's home, with the clock of file
// names stopped at one moment, and a folder for the pictures a test opens.
class SocialEditorTest : public ::testing::Test {
protected:
    // The name of every save made at the stopped moment.
    static inline const QString savedName = QStringLiteral("Screen Shot 2026-03-05 at 9.41.07 PM.png");
    static inline const QString secondSavedName = QStringLiteral("Screen Shot 2026-03-05 at 9.41.07 PM_(1).png");

    SocialEditorTest()
    {
        ServiceContainer::shared().registerType<DockService, DockManager>(QStringLiteral("dockService"));
        ServiceContainer::shared().registerInstance<AppScreenCaptureHelperService>(
            QStringLiteral("screenCaptureHelperService"),
            std::make_shared<AppScreenCaptureHelper>([] { return QDateTime(QDate(2026, 3, 5), QTime(21, 41, 7)); }));
    }

    void SetUp() override { ASSERT_TRUE(m_pictures.isValid()); }

    // A picture file of one colour.
    QUrl pictureFile(const QString& name, const QSize& size, const QColor& color = Qt::red) const
    {
        const QString path = m_pictures.filePath(name);
        EXPECT_TRUE(filledImage(size, color).save(path, "PNG"));
        return QUrl::fromLocalFile(path);
    }

    // A text file under the name of a picture.
    QUrl textFileNamed(const QString& name) const
    {
        const QString path = m_pictures.filePath(name);
        writeFile(path, "not a picture at all");
        return QUrl::fromLocalFile(path);
    }

    static QImage savedImage(const QString& name) { return QImage(fileIn(LibraryServices::libraryFolder(), name)); }

    LibraryServices m_services;
    QTemporaryDir m_pictures;
};

} // namespace orvel::testing

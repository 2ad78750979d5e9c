#include "app/settings/AcknowledgmentsWindowController.h"

#include "SettingsTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Opens the acknowledgements of the file and waits until they are read.
std::unique_ptr<AcknowledgmentsWindowController> openWith(const QString& licensesPath)
{
    auto window = std::make_unique<AcknowledgmentsWindowController>(licensesPath);
    QSignalSpy loaded(window.get(), &AcknowledgmentsWindowController::acknowledgmentsLoaded);
    window->show();
    EXPECT_TRUE(loaded.wait(10000)) << "the acknowledgements were not read";
    return window;
}

TEST(AcknowledgmentsWindow, ListsTheLicencesOfWhatTheProgramIsBuiltFrom)
{
    auto window = openWith(QStringLiteral(ORVEL_LICENSES_PATH));

    EXPECT_EQ(window->size(), QSize(480, 270));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Acknowledgements"));
    const QString text = window->textView()->toPlainText();
    for (const char* licence : {"Qt 6", "GNU Lesser General Public License, version 3", "FFmpeg", "Tesseract OCR",
                                "Apache License, Version 2.0", "Leptonica", "QtKeychain", "libcurl", "PulseAudio", "libxcb"})
        EXPECT_TRUE(text.contains(QLatin1String(licence))) << licence;
    // The test framework is not part of the program.
    EXPECT_FALSE(text.contains(QLatin1String("GoogleTest")));
    EXPECT_FALSE(text.contains(QLatin1String("<h3>"))) << "shown as a document, not as its source";
    EXPECT_TRUE(window->textView()->isReadOnly());
}

TEST(AcknowledgmentsWindow, AMissingEmptyOrUnreadableFileShowsTheErrorLine)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.html"));
    testing::writeFile(empty, QByteArray());

    // A folder cannot be read as a file.
    for (const QString& path : {folder.filePath(QStringLiteral("missing.html")), empty, folder.path()}) {
        SCOPED_TRACE(path.toStdString());
        auto window = openWith(path);
        EXPECT_EQ(window->textView()->toPlainText(), QStringLiteral("Oops. Error in getting acknowledgments list"));
    }
}

} // namespace
} // namespace orvel

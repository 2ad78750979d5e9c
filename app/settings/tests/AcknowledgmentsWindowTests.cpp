/*
 * Opens acknowledgements windows on a licences file and checks their text, their error line and
 * the colours of their links. Each test waits for acknowledgmentsLoaded before it looks at the
 * text view, since the file is read after the window is shown. The two link tests differ in order:
 * one sets the palette before loading, the other changes it on a loaded page.
 */
#include "app/settings/AcknowledgmentsWindowController.h"

#include "SettingsTestSupport.h"

#include "OrvelUI/appearance/Contrast.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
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
    // wait() counts just the signals sent after it is called, so the reading has to end from the
    // event loop and not inside show(). EXPECT is used because gtest's ASSERT macros need a
    // function that returns void.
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
    // Tags in the plain text would mean that the HTML was inserted as text instead of being
    // parsed.
    EXPECT_FALSE(text.contains(QLatin1String("<h3>"))) << "shown as a document, not as its source";
    EXPECT_TRUE(window->textView()->isReadOnly());
}

TEST(AcknowledgmentsWindow, AMissingEmptyOrUnreadableFileShowsTheErrorLine)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.html"));
    // This file exists and can be opened but holds no bytes, which has to count as a failure just
    // like the missing one.
    testing::writeFile(empty, QByteArray());

    // A folder cannot be read as a file.
    for (const QString& path : {folder.filePath(QStringLiteral("missing.html")), empty, folder.path()}) {
        SCOPED_TRACE(path.toStdString());
        // openWith expects acknowledgmentsLoaded here too, so the signal has to come after a
        // failed reading as well.
        auto window = openWith(path);
        EXPECT_EQ(window->textView()->toPlainText(), QStringLiteral("Oops. Error in getting acknowledgments list"));
    }
}

// The colours the links of the page are drawn in.
QList<QColor> linkColours(const QTextBrowser& view)
{
    QList<QColor> colours;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of text in one character format, so a link gives at least one entry,
        // and several if its formatting changes within it.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isAnchor())
                colours.append(format.foreground().color());
        }
    }
    return colours;
}

TEST(AcknowledgmentsWindow, LinksReadOnTheViewInLightAndDarkThemes)
{
    struct Case { const char* name; QColor base; QColor text; QColor link; };
    const Case cases[] = {
        // A dark theme that keeps the default links: dark blue on near black.
        {"dark theme with the default links", QColor(0x1e, 0x1e, 0x1e), Qt::white, QColor(0x00, 0x00, 0xff)},
        {"dark theme with its own light links", QColor(0x1e, 0x1e, 0x1e), Qt::white, QColor(0x8a, 0xb4, 0xf8)},
        {"light theme", Qt::white, Qt::black, QColor(0x00, 0x00, 0xff)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Made here and not with openWith, which shows the window at once: the palette has to be
        // in place before the page is loaded.
        AcknowledgmentsWindowController window(QStringLiteral(ORVEL_LICENSES_PATH));
        QPalette palette = window.palette();
        palette.setColor(QPalette::Base, test.base);
        palette.setColor(QPalette::Window, test.base);
        palette.setColor(QPalette::Text, test.text);
        palette.setColor(QPalette::Link, test.link);
        window.setPalette(palette);
        QSignalSpy loaded(&window, &AcknowledgmentsWindowController::acknowledgmentsLoaded);
        window.show();
        ASSERT_TRUE(loaded.wait(10000));

        const QList<QColor> links = linkColours(*window.textView());
        // Without a link the loop below would check nothing and the test would pass.
        ASSERT_FALSE(links.isEmpty());
        // Two demands are made: every link has to reach the minimum contrast, and a colour that
        // reaches it already must not be altered. The second keeps the window from recolouring
        // links without need.
        for (const QColor& link : links) {
            EXPECT_GE(contrastRatio(link, test.base), minimumTextContrast) << link.name().toStdString();
            // A theme's link colour that reads is kept as it is.
            if (contrastRatio(test.link, test.base) >= minimumTextContrast)
                EXPECT_EQ(link, test.link);
        }
    }
}

TEST(AcknowledgmentsWindow, LinksFollowAThemeChangedWhileTheWindowIsOpen)
{
    auto window = openWith(QStringLiteral(ORVEL_LICENSES_PATH));
    QPalette dark = window->palette();
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Link, QColor(0x00, 0x00, 0xff));
    // Nothing is awaited after this, so the links have to be recoloured by the time setPalette
    // returns.
    window->setPalette(dark);

    const QList<QColor> links = linkColours(*window->textView());
    // Stops the test here, because first() must not be called on an empty list.
    ASSERT_FALSE(links.isEmpty());
    EXPECT_GE(contrastRatio(links.first(), QColor(0x1e, 0x1e, 0x1e)), minimumTextContrast);
}

} // namespace
} // namespace orvel

/*
 * Tests the alert shown when the library folder can't be used, and the folder chooser it can open.
 * The first test replaces the chooser with a function that keeps the alert's callback, so the test
 * decides when the choice is answered and looks at the settings before and after. The second opens
 * the real QFileDialog, puts it aside and brings it back, then ends it once with a folder and once
 * without. The answer of the recording alerts has to be set before the question is asked.
 */
#include "app/library/LibraryFolderAccessAlert.h"

#include "app/core/system/OpenAlerts.h"
#include "app/library/tests/LibraryTestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The chosen value is what the chooser answers with; changesLibrary tells whether it must reach
// the settings and run the caller's callback once.
struct ChoiceCase {
    const char* name;
    AlertResponse answer;
    std::optional<QString> chosen;
    bool changesLibrary;
};

class LibraryFolderAccessAlertTest : public ::testing::TestWithParam<ChoiceCase> {
protected:
    testing::LibraryServices m_services;
};

TEST_P(LibraryFolderAccessAlertTest, NamesTheFolderAndTheProblemAndMayTakeAnotherFolder)
{
    m_services.alerts->answer = GetParam().answer;
    QStringList startFolders;
    LibraryFolderAccessAlert::FolderChosen pendingChoice;
    // Returns without answering, as a chooser that is still open would, so the callback stays
    // pending until the test calls it.
    LibraryFolderAccessAlert alert([&](const QString& start, LibraryFolderAccessAlert::FolderChosen chosen) {
        startFolders.append(start);
        pendingChoice = std::move(chosen);
    });
    int chosenCalls = 0;
    const auto present = [&] {
        alert.present(QStringLiteral("/data/Pictures/Orvel"), QStringLiteral("Permission denied"), [&] { ++chosenCalls; });
    };

    present();
    ASSERT_EQ(m_services.alerts->questions.size(), 1);
    EXPECT_TRUE(m_services.alerts->questions.first().contains(QStringLiteral("/data/Pictures/Orvel")));
    EXPECT_TRUE(m_services.alerts->questions.first().contains(QStringLiteral("Permission denied")));
    // The chooser starts in the parent of the refused folder: /data/Pictures/Orvel gives
    // /data/Pictures. The second button must open none.
    EXPECT_EQ(startFolders, GetParam().answer == AlertResponse::firstButton ? QStringList({QStringLiteral("/data/Pictures")})
                                                                            : QStringList());
    if (pendingChoice) {
        // The chooser waits for its answer: the library is unchanged, and
        // another refusal meanwhile asks nothing more.
        present();
        EXPECT_EQ(m_services.alerts->questions.size(), 1);
        EXPECT_EQ(chosenCalls, 0);
        EXPECT_EQ(m_services.settings->orvelUserFilesDirectory().get(), std::nullopt);
        // The variable is emptied before the callback runs, so the stored callback is used once;
        // the value that exchange returns lives until the call ends.
        std::exchange(pendingChoice, nullptr)(GetParam().chosen);
    }
    EXPECT_EQ(chosenCalls, GetParam().changesLibrary ? 1 : 0);
    EXPECT_EQ(m_services.settings->orvelUserFilesDirectory().get(),
              GetParam().changesLibrary ? GetParam().chosen : std::nullopt);

    // Once answered, the next refusal asks again.
    present();
    EXPECT_EQ(m_services.alerts->questions.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LibraryFolderAccessAlertTest,
    ::testing::Values(ChoiceCase{"chosen", AlertResponse::firstButton, QStringLiteral("/data/Captures"), true},
                      ChoiceCase{"chooserCancelled", AlertResponse::firstButton, std::nullopt, false},
                      ChoiceCase{"notNow", AlertResponse::secondButton, QStringLiteral("/unused"), false}),
    [](const auto& test) { return std::string(test.param.name); });

// Gives null until a chooser is visible, so a wait can poll it; a hidden one from an earlier round
// doesn't count.
QFileDialog* shownChooser()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* chooser = qobject_cast<QFileDialog*>(window);
        if (chooser && chooser->isVisible() && chooser->objectName() == QLatin1String("libraryFolderChooser"))
            return chooser;
    }
    return nullptr;
}

// The chooser returns at once and, open, holds no window of the program: the
// tray, the hot keys and a capture scene go on. A capture puts it aside with
// the alerts; back, it still gives the folder chosen, or nothing when closed.
TEST(LibraryFolderChooser, WaitsModalToNothingAndGivesTheFolderChosenOrNothing)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Captures")));
    const QString captures = QDir(home.path()).filePath(QStringLiteral("Captures"));
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "chosen" : "closed");
        // The outer optional is empty until the callback runs; the inner one is empty when no
        // folder was chosen.
        std::optional<std::optional<QString>> answer;
        LibraryFolderAccessAlert::chooseFolderInDialog(home.path(), [&](const std::optional<QString>& folder) {
            answer = folder;
        });
        // Turns null when the dialog is deleted, so the last wait can ask it without touching a
        // dead window.
        QPointer<QFileDialog> chooser;
        ASSERT_TRUE(testing::processEventsUntil([&] { return (chooser = shownChooser()) != nullptr; }));
        EXPECT_EQ(chooser->windowModality(), Qt::NonModal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(QDir(chooser->directory()).canonicalPath(), QDir(home.path()).canonicalPath());

        std::unique_ptr<OpenAlerts::Aside> aside = OpenAlerts::putAside();
        EXPECT_FALSE(chooser->isVisible());
        aside.reset();
        ASSERT_TRUE(chooser->isVisible());
        EXPECT_FALSE(answer) << "put aside, the chooser still waits";

        // As the chooser's own buttons end it.
        QDialog& dialog = *chooser;
        if (choose) {
            chooser->selectFile(captures);
            // QFileDialog makes accept() protected, so it is called through the public virtual of
            // QDialog and still runs the file dialog's own version.
            dialog.accept();
        } else {
            dialog.reject();
        }
        ASSERT_TRUE(testing::processEventsUntil([&] { return answer.has_value() && (!chooser || !chooser->isVisible()); }));
        if (choose) {
            ASSERT_TRUE(answer->has_value());
            EXPECT_EQ(QDir(**answer).canonicalPath(), QDir(captures).canonicalPath());
        } else {
            EXPECT_FALSE(answer->has_value());
        }
    }
}

} // namespace
} // namespace orvel

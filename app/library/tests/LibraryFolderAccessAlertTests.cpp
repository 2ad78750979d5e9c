#include "app/library/LibraryFolderAccessAlert.h"

#include "app/library/tests/LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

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
    LibraryFolderAccessAlert alert([&](const QString& start) {
        startFolders.append(start);
        return GetParam().chosen;
    });
    int chosenCalls = 0;

    alert.present(QStringLiteral("/data/Pictures/Orvel"), QStringLiteral("Permission denied"), [&] { ++chosenCalls; });

    ASSERT_EQ(m_services.alerts->questions.size(), 1);
    EXPECT_TRUE(m_services.alerts->questions.first().contains(QStringLiteral("/data/Pictures/Orvel")));
    EXPECT_TRUE(m_services.alerts->questions.first().contains(QStringLiteral("Permission denied")));
    EXPECT_EQ(startFolders, GetParam().answer == AlertResponse::firstButton ? QStringList({QStringLiteral("/data/Pictures")})
                                                                            : QStringList());
    EXPECT_EQ(chosenCalls, GetParam().changesLibrary ? 1 : 0);
    EXPECT_EQ(m_services.settings->orvelUserFilesDirectory().get(),
              GetParam().changesLibrary ? GetParam().chosen : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LibraryFolderAccessAlertTest,
    ::testing::Values(ChoiceCase{"chosen", AlertResponse::firstButton, QStringLiteral("/data/Captures"), true},
                      ChoiceCase{"chooserCancelled", AlertResponse::firstButton, std::nullopt, false},
                      ChoiceCase{"notNow", AlertResponse::secondButton, QStringLiteral("/unused"), false}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace orvel

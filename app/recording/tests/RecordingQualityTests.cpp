/*
 * Checks which quality a recording gets from the format and quality strings in the user defaults.
 * Each row writes or removes both keys, then reads them back through a fresh InputSettings given
 * to recordingQuality. A GIF is high whatever is stored; any other format takes the stored
 * quality, or medium where that is missing or unknown.
 */
#include "app/core/settings/InputSettings.h"
#include "app/testing/SettingsAsFound.h"
#include "app/recording/RecordingOptions.h"

#include "Platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvel {
namespace {

// The strings as the settings window, or anything else, left them in the
// user defaults; none is a key that holds nothing.
struct QualityCase {
    const char* name;
    std::optional<QString> videoFormat;
    std::optional<QString> videoQuality;
    VideoQuality recorded;
};

// GoogleTest finds this by the argument's type and prints the row's name in place of its raw
// bytes.
void PrintTo(const QualityCase& row, std::ostream* stream)
{
    *stream << row.name;
}

// An absent value removes the key instead of storing an empty string, so that a row with nothing
// stored really finds no key.
void store(const QString& key, const std::optional<QString>& value)
{
    if (value)
        UserDefaults::standard().setValue(key, *value);
    else
        UserDefaults::standard().removeObject(key);
}

class RecordingQualityTest : public ::testing::TestWithParam<QualityCase> {
protected:
    // Built before each row's body and destroyed after it, so it spans the writes to the user
    // defaults.
    const orvel::testing::SettingsAsFound m_settingsAtStart;
};

TEST_P(RecordingQualityTest, AGIFIsRecordedHighAndAMovieInItsStoredQualityOrMedium)
{
    const QualityCase& row = GetParam();
    // Both keys are set in every row, or the strings of the row before would decide this one.
    store(QStringLiteral("videoFormat"), row.videoFormat);
    store(QStringLiteral("videoQuality"), row.videoQuality);

    EXPECT_EQ(recordingQuality(InputSettings()), row.recorded);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    StoredStrings, RecordingQualityTest,
    ::testing::Values(QualityCase{"gifWithLow", QStringLiteral("gif"), QStringLiteral("low"), VideoQuality::high},
                      QualityCase{"gifWithNothing", QStringLiteral("gif"), std::nullopt, VideoQuality::high},
                      QualityCase{"mp4WithLow", QStringLiteral("mp4"), QStringLiteral("low"), VideoQuality::low},
                      QualityCase{"mp4WithHigh", QStringLiteral("mp4"), QStringLiteral("high"), VideoQuality::high},
                      QualityCase{"mp4WithNothing", QStringLiteral("mp4"), std::nullopt, VideoQuality::medium},
                      QualityCase{"mp4WithAnotherWord", QStringLiteral("mp4"), QStringLiteral("best"),
                                  VideoQuality::medium},
                      QualityCase{"noFormatWithLow", std::nullopt, QStringLiteral("low"), VideoQuality::low},
                      QualityCase{"unknownFormatWithHigh", QStringLiteral("mov"), QStringLiteral("high"),
                                  VideoQuality::high}),
    [](const ::testing::TestParamInfo<QualityCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace orvel

/*
 * Checks how capture preferences are written to and read back from the process-wide UserDefaults
 * store, and how coded objects pass through the same store. Tests work from both ends: they call a
 * setter and inspect the stored key, or put a raw value under a key and ask a getter what it makes
 * of it. The store is shared by the whole test program, so each fixture holds a SettingsAsFound as
 * its first member to keep tests apart. A recording analytics object counts the refreshes that
 * setters cause.
 */
#include "app/core/settings/InputSettings.h"
#include "app/core/settings/ObjectSaveable.h"
#include "app/core/tests/TestPrinters.h"
#include "app/testing/RecordingAnalytics.h"
#include "app/testing/SettingsAsFound.h"

#include "Platform/defaults/UserDefaults.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

UserDefaults& defaults()
{
    return UserDefaults::standard();
}

class InputSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { settings.setAnalytics(analytics); }

    // Must stay the first member: members are built in order and destroyed in reverse, so it
    // exists before settings can touch the store and outlives it.
    const orvel::testing::SettingsAsFound m_settingsAtStart;

    std::shared_ptr<orvel::testing::RecordingAnalytics> analytics = std::make_shared<orvel::testing::RecordingAnalytics>();
    InputSettings settings;
};

// The getters supply these defaults themselves and leave the store untouched. The last check also
// relies on the store having no keys when the test begins.
TEST_F(InputSettingsTest, NothingStoredReadsTheDefaults)
{
    EXPECT_EQ(settings.captureModeType(), CaptureModeType::screenshot);
    EXPECT_EQ(settings.screenshotQuality(), ScreenshotSize::medium);
    EXPECT_EQ(settings.videoFormat(), VideoFormat::mp4);
    EXPECT_EQ(settings.videoQuality(), VideoQuality::medium);
    EXPECT_EQ(settings.imageFormat(), ImageFormat::png);
    EXPECT_EQ(settings.jpegQuality(), 0.5);
    EXPECT_EQ(settings.gifFPS(), 16);
    EXPECT_EQ(settings.gifDownscale(), 1);
    EXPECT_EQ(settings.deviceID(CaptureDeviceType::video), std::nullopt);
    EXPECT_EQ(settings.videoInputDevice(), std::nullopt);
    EXPECT_EQ(settings.audioInputDevice(), std::nullopt);
    EXPECT_TRUE(defaults().keys().isEmpty()) << "reading writes nothing";
}

TEST_F(InputSettingsTest, RecordingModesFixTheFormatAndScreenshotModeKeepsIt)
{
    // Gif mode stores two things, the mode and the matching video format, and brings the count of
    // analytics refreshes to 2.
    settings.setCaptureMode(CaptureModeType::gif);
    EXPECT_EQ(defaults().value<QString>(QStringLiteral("captureModeType")), QStringLiteral("gif"));
    EXPECT_EQ(defaults().value<QString>(QStringLiteral("videoFormat")), QStringLiteral("gif"));
    EXPECT_EQ(analytics->superPropertyRegistrations, 2);

    // Screenshot mode leaves the video format alone, so gif survives and the count rises by just
    // one. Screencast mode then replaces gif with mp4.
    settings.setCaptureMode(CaptureModeType::screenshot);
    EXPECT_EQ(settings.captureModeType(), CaptureModeType::screenshot);
    EXPECT_EQ(settings.videoFormat(), VideoFormat::gif);
    EXPECT_EQ(analytics->superPropertyRegistrations, 3);

    settings.setCaptureMode(CaptureModeType::screencast);
    EXPECT_EQ(settings.captureModeType(), CaptureModeType::screencast);
    EXPECT_EQ(defaults().value<QString>(QStringLiteral("videoFormat")), QStringLiteral("mp4"));
}

TEST_F(InputSettingsTest, ChoicesAreStoredAsTheirTextsAndRefreshAnalytics)
{
    settings.setVideoFormat(VideoFormat::gif);
    settings.setVideoQuality(VideoQuality::high);
    settings.setScreenshotQuality(ScreenshotSize::large);
    settings.setImageFormat(ImageFormat::jpeg);

    EXPECT_EQ(defaults().value<QString>(QStringLiteral("videoFormat")), QStringLiteral("gif"));
    EXPECT_EQ(defaults().value<QString>(QStringLiteral("videoQuality")), QStringLiteral("high"));
    EXPECT_EQ(defaults().value<QString>(QStringLiteral("screenshotQuality")), QStringLiteral("large"));
    EXPECT_EQ(defaults().value<QString>(QStringLiteral("imageFormat")), QStringLiteral("JPEG"));
    EXPECT_EQ(settings.videoQuality(), VideoQuality::high);
    EXPECT_EQ(settings.screenshotQuality(), ScreenshotSize::large);
    EXPECT_EQ(settings.imageFormat(), ImageFormat::jpeg);
    EXPECT_EQ(analytics->superPropertyRegistrations, 4);
}

struct StoredText {
    const char* key;
    QVariant stored;
    // A predicate instead of an expected value, because the getters return different types: enums,
    // double and int can share one table this way.
    std::function<bool(const InputSettings&)> readsAs;
};

// GoogleTest calls this when it reports a row. The type name is printed because the type can
// decide the result: text "0.9" is refused for jpegQuality, while the double 0.25 is accepted.
void PrintTo(const StoredText& row, std::ostream* out)
{
    *out << row.key << " = " << row.stored.typeName() << ' ' << row.stored.toString().toStdString();
}

// Reading is strict about type, spelling and range, and a value that fails gives the default, not
// the nearest legal value: gifFPS stored as 0 reads as 16, and jpegQuality stored as 7.0 reads as
// 0.5. Case counts too: JPEG and jpeg are known, but Jpeg reads as png. Numbers are not parsed
// from text, so "30" for gifFPS also gives 16.
const StoredText storedTexts[] = {
    {"imageFormat", QStringLiteral("Jpeg"), [](const InputSettings& s) { return s.imageFormat() == ImageFormat::png; }},
    {"imageFormat", QStringLiteral("jpeg"), [](const InputSettings& s) { return s.imageFormat() == ImageFormat::jpeg; }},
    {"imageFormat", QStringLiteral("JPEG"), [](const InputSettings& s) { return s.imageFormat() == ImageFormat::jpeg; }},
    {"imageFormat", QStringLiteral("png"), [](const InputSettings& s) { return s.imageFormat() == ImageFormat::png; }},
    {"imageFormat", qint64(1), [](const InputSettings& s) { return s.imageFormat() == ImageFormat::png; }},
    {"screenshotQuality", QStringLiteral("LARGE"),
     [](const InputSettings& s) { return s.screenshotQuality() == ScreenshotSize::medium; }},
    {"videoFormat", QStringLiteral("mov"), [](const InputSettings& s) { return s.videoFormat() == VideoFormat::mp4; }},
    {"videoFormat", QStringLiteral("GIF"), [](const InputSettings& s) { return s.videoFormat() == VideoFormat::mp4; }},
    {"videoQuality", QStringLiteral("low"), [](const InputSettings& s) { return s.videoQuality() == VideoQuality::low; }},
    {"videoQuality", true, [](const InputSettings& s) { return s.videoQuality() == VideoQuality::medium; }},
    {"captureModeType", QStringLiteral("Gif"),
     [](const InputSettings& s) { return s.captureModeType() == CaptureModeType::screenshot; }},
    {"jpegQuality", QStringLiteral("0.9"), [](const InputSettings& s) { return s.jpegQuality() == 0.5; }},
    {"jpegQuality", 0.25, [](const InputSettings& s) { return s.jpegQuality() == 0.25; }},
    {"jpegQuality", 7.0, [](const InputSettings& s) { return s.jpegQuality() == 0.5; }},
    {"gifFPS", QStringLiteral("30"), [](const InputSettings& s) { return s.gifFPS() == 16; }},
    {"gifFPS", 12.5, [](const InputSettings& s) { return s.gifFPS() == 16; }},
    {"gifFPS", qint64(0), [](const InputSettings& s) { return s.gifFPS() == 16; }},
    {"gifFPS", qint64(24), [](const InputSettings& s) { return s.gifFPS() == 24; }},
    {"gifDownscale", qint64(-2), [](const InputSettings& s) { return s.gifDownscale() == 1; }},
    {"gifDownscale", qint64(3), [](const InputSettings& s) { return s.gifDownscale() == 3; }},
};

class StoredTexts : public ::testing::TestWithParam<StoredText> {
protected:
    const orvel::testing::SettingsAsFound m_settingsAtStart;
};

TEST_P(StoredTexts, ReadExactlyOrAsTheDefault)
{
    // Writing the raw variant straight to the store allows rows that the typed setters could not
    // produce, such as a bool under videoQuality.
    defaults().setObject(QLatin1StringView(GetParam().key), GetParam().stored);
    EXPECT_TRUE(GetParam().readsAs(InputSettings()));
}

INSTANTIATE_TEST_SUITE_P(InputSettings, StoredTexts, ::testing::ValuesIn(storedTexts));

TEST_F(InputSettingsTest, ClearingADeviceRemovesItAndRecordsTheClearing)
{
    settings.setDeviceID(QStringLiteral("alsa_input.usb-mic"), CaptureDeviceType::audio);
    settings.setDeviceID(QStringLiteral("/dev/video0"), CaptureDeviceType::video);
    EXPECT_EQ(defaults().value<QString>(QStringLiteral("audioInput")), QStringLiteral("alsa_input.usb-mic"));

    // Clearing removes the device's key and sets a flag named after that key. The video device was
    // not cleared, so it must have no flag.
    settings.setDeviceID(std::nullopt, CaptureDeviceType::audio);
    EXPECT_FALSE(defaults().contains(QStringLiteral("audioInput")));
    EXPECT_EQ(defaults().value<bool>(QStringLiteral("cleared_audioInput")), true);
    EXPECT_FALSE(defaults().contains(QStringLiteral("cleared_videoInput")));

    // Choosing a device again does not take the flag back: it tells that a clearing has happened,
    // not that no device is chosen now.
    settings.setDeviceID(QStringLiteral("alsa_input.usb-mic"), CaptureDeviceType::audio);
    EXPECT_EQ(defaults().value<bool>(QStringLiteral("cleared_audioInput")), true);
    EXPECT_EQ(settings.deviceID(CaptureDeviceType::video), QStringLiteral("/dev/video0"));
    EXPECT_EQ(analytics->superPropertyRegistrations, 4);
}

TEST_F(InputSettingsTest, ChosenDeviceThatIsNotAttachedReadsAsNoneAndStaysStored)
{
    // deviceID() returns the stored choice as it is, while videoInputDevice() gives none for a
    // device that is not attached. That lookup must not remove the key, or unplugging a camera
    // would lose the choice.
    settings.setDeviceID(QStringLiteral("/dev/video7"), CaptureDeviceType::video);
    EXPECT_EQ(settings.videoInputDevice(), std::nullopt);
    EXPECT_EQ(settings.deviceID(CaptureDeviceType::video), QStringLiteral("/dev/video7"));
}

TEST_F(InputSettingsTest, JpegQualityOutsideZeroToOneIsIgnored)
{
    // The order of the rows matters: 0.8 is written first, and the next three writes must leave it
    // in place. NaN is a case of its own, because ordered comparisons with it are false, so a
    // check for "below 0 or above 1" would let it through. The last two rows show that both bounds
    // are allowed.
    const std::pair<double, double> writes[] = {
        {0.8, 0.8},
        {1.5, 0.8},
        {-0.1, 0.8},
        {std::numeric_limits<double>::quiet_NaN(), 0.8},
        {0.0, 0.0},
        {1.0, 1.0},
    };
    for (const auto& [written, read] : writes) {
        settings.setJpegQuality(written);
        EXPECT_EQ(settings.jpegQuality(), read) << written;
    }
}

TEST_F(InputSettingsTest, GifRateAndDownscaleNeverGoBelowOne)
{
    // An illegal write is raised to 1 here, whereas setJpegQuality() keeps the former value: -5 is
    // stored as 1. This differs from reading, where a gifFPS of 0 already in the store gives 16.
    const std::pair<int, int> writes[] = {{10, 10}, {0, 1}, {-5, 1}, {1, 1}, {60, 60}};
    for (const auto& [written, stored] : writes) {
        settings.setGifFPS(written);
        settings.setGifDownscale(written);
        EXPECT_EQ(defaults().value<int>(QStringLiteral("gifFPS")), stored) << written;
        EXPECT_EQ(settings.gifFPS(), stored);
        EXPECT_EQ(settings.gifDownscale(), stored);
    }
}

TEST_F(InputSettingsTest, AnalyticsIsHeldWeakly)
{
    // Watches the recorder without owning it, so once the fixture drops its pointer, expired() is
    // true only if settings holds no owning pointer.
    std::weak_ptr<orvel::testing::RecordingAnalytics> watched = analytics;
    analytics.reset();
    EXPECT_TRUE(watched.expired());
    // With the recorder gone, the setter must still store the mode and its video format.
    settings.setCaptureMode(CaptureModeType::gif);
    EXPECT_EQ(settings.videoFormat(), VideoFormat::gif);
}

TEST(ImageFormat, ParsesOnlyTheTwoSpellingsOfEachFormat)
{
    // Spellings are matched exactly and unknown text falls back to png, so even jpg and Jpeg do
    // not give the jpeg format.
    const std::pair<const char*, ImageFormat> texts[] = {
        {"PNG", ImageFormat::png},  {"png", ImageFormat::png},   {"JPEG", ImageFormat::jpeg}, {"jpeg", ImageFormat::jpeg},
        {"Jpeg", ImageFormat::png}, {"jpg", ImageFormat::png},   {"JPG", ImageFormat::png},   {"", ImageFormat::png},
    };
    for (const auto& [text, format] : texts)
        EXPECT_EQ(ImageFormats::fromString(QString::fromLatin1(text)), format) << text;
    EXPECT_EQ(rawValue(ImageFormat::png), QStringLiteral("PNG"));
    EXPECT_EQ(rawValue(ImageFormat::jpeg), QStringLiteral("JPEG"));
}

// --- Coded objects --------------------------------------------------------

struct Region {
    QString name;
    int size = 0;

    QJsonValue toJson() const
    {
        // An undefined value reports that the region cannot be encoded, which lets a test cause
        // that failure with a size of -1.
        if (size < 0)
            return QJsonValue(QJsonValue::Undefined);
        return QJsonObject {{"name", name}, {"size", size}};
    }
    static std::optional<Region> fromJson(const QJsonValue& json)
    {
        // For JSON of another kind toObject() gives an empty object, so such input fails the check
        // on name and ends as nullopt.
        const QJsonObject object = json.toObject();
        if (!object.value("name").isString() || !object.value("size").isDouble())
            return std::nullopt;
        return Region {object.value("name").toString(), object.value("size").toInt()};
    }
    bool operator==(const Region&) const = default;
};

class ObjectSaveableTest : public ::testing::Test {
protected:
    const orvel::testing::SettingsAsFound m_settingsAtStart;
};

TEST_F(ObjectSaveableTest, StoresAndReadsCodedObjectsWithClearErrors)
{
    const QString key = QStringLiteral("region");
    EXPECT_EQ(ObjectSaveable::getObject<Region>(defaults(), key).error(), ObjectSaveableError::noValue);

    ASSERT_TRUE(ObjectSaveable::setObject(defaults(), Region {"top", 3}, key));
    EXPECT_EQ(ObjectSaveable::getObject<Region>(defaults(), key).value(), (Region {"top", 3}));

    // A failed encoding must not touch the key, so the region stored earlier is still readable
    // afterwards.
    EXPECT_EQ(ObjectSaveable::setObject(defaults(), Region {"broken", -1}, key).error(), ObjectSaveableError::unableToEncode);
    EXPECT_EQ(ObjectSaveable::getObject<Region>(defaults(), key).value(), (Region {"top", 3})) << "kept on failure";

    // Something is stored under the key now, so the error is unableToDecode; noValue is kept for a
    // missing key.
    defaults().setObject(key, QStringLiteral("not a region"));
    EXPECT_EQ(ObjectSaveable::getObject<Region>(defaults(), key).error(), ObjectSaveableError::unableToDecode);

    EXPECT_EQ(localizedDescription(ObjectSaveableError::unableToEncode), QStringLiteral("Unable to encode object into data"));
    EXPECT_EQ(localizedDescription(ObjectSaveableError::noValue), QStringLiteral("No data object found for the given key"));
    EXPECT_EQ(localizedDescription(ObjectSaveableError::unableToDecode),
              QStringLiteral("Unable to decode object into given type"));
}

} // namespace

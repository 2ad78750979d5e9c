/*
 * Checks what a notification says and does: its title, subtitle, click action and sound, and how
 * its values enter the texts. One test goes through the kinds for missing texts, another compares
 * chosen kinds with a table, and the rest cover verbatim insertion and equality. The last test
 * covers the conversion between screen capture actions and their names. Everything works on plain
 * values, so the tests need no order and share no changing state.
 */
#include "app/core/system/NotificationType.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Kind = NotificationType::Kind;

// Kept by hand: a kind that is not listed here is not checked for missing texts, so a new one has
// to be added.
const Kind allKinds[] = {
    Kind::paste, Kind::errorUploading, Kind::convertingGIF, Kind::uploadingScreenshot, Kind::uploadingGIF,
    Kind::uploadingScreencast, Kind::uploadingOther, Kind::uploaded, Kind::share, Kind::savedScreenshot,
    Kind::savedScreencast, Kind::recoveredScreencast, Kind::savedGIF, Kind::textRecognized, Kind::textNotRecognized,
    Kind::settingsSetAside, Kind::settingsNotSaved, Kind::recordingSetAside, Kind::sharesNotTakenIn,
    Kind::recoveredScreencasts, Kind::recordingsSetAside, Kind::alreadySignedIn, Kind::signInNotStarted,
    Kind::uploadsFailed, Kind::uploadWaitsForDelete, Kind::uploadNotDeleted, Kind::withdrawalsNotKept,
};

TEST(NotificationTypeTest, EveryTitleAndSubtitleHasAText)
{
    for (Kind kind : allKinds) {
        // Built from the kind alone, without a file name, count or message; the keys have to be
        // available even so.
        const NotificationType type(kind);
        // Names the title key in a failure, which would otherwise not tell the kind.
        SCOPED_TRACE(type.titleKey().toStdString());
        // A text equal to its key counts as missing.
        EXPECT_NE(Strings::text(type.titleKey()), type.titleKey());
        // Not every kind has a subtitle, but one that names a key needs a text for it.
        if (const std::optional<QString> key = type.subtitleKey()) {
            EXPECT_NE(Strings::text(*key), *key);
        }
    }
}

TEST(NotificationTypeTest, TextsClickActionAndSoundOfTheNotableKinds)
{
    const struct {
        // A bare kind converts to a NotificationType. Kinds that carry values are made by the
        // functions named after them.
        NotificationType type;
        // The key is compared and not the title, so rewording a title does not break this table.
        const char* titleKey;
        // The finished subtitle with its values filled in, or none. For errorUploading a message
        // given by the caller takes the place of the general text: without one the stored text is
        // expected, with one exactly "Disk quota exceeded". For recoveredScreencasts the number 19
        // appears in the sentence.
        std::optional<QString> subtitle;
        // None means that a click performs no capture action, as for the settings and recording
        // notices, which have no single capture to act on.
        std::optional<ScreenCaptureAction> clickAction;
        // Of the kinds in this table only uploaded has a sound.
        bool sound;
    } cases[] = {
        {Kind::uploaded, "usernotificationtitle_uploaded", std::nullopt, ScreenCaptureAction::openLink, true},
        {Kind::uploadingOther, "usernotificationtitle_linkReadyToPaste",
         Strings::text(QStringLiteral("usernotificationsubtitle_uploadingOther")), std::nullopt, false},
        {Kind::savedScreenshot, "usernotificationtitle_filesaved",
         Strings::text(QStringLiteral("usernotificationsubtitle_savedScreenshot")), ScreenCaptureAction::show, false},
        {Kind::convertingGIF, "usernotificationtitle_convertingGIF", std::nullopt, std::nullopt, false},
        {NotificationType::errorUploading(QStringLiteral("a.png")), "usernotificationtitle_errorUploading_format",
         Strings::text(QStringLiteral("usernotificationsubtitle_errorUploading")), ScreenCaptureAction::show, false},
        {NotificationType::errorUploading(QStringLiteral("a.png"), QStringLiteral("Disk quota exceeded")),
         "usernotificationtitle_errorUploading_format", QStringLiteral("Disk quota exceeded"),
         ScreenCaptureAction::show, false},
        {NotificationType::paste(QStringLiteral("Link")), "usernotificationtitle_paste_format", std::nullopt,
         std::nullopt, false},
        {NotificationType::settingsSetAside(QStringLiteral("/home/a/.config/orvel/settings.json.corrupt-1")),
         "usernotificationtitle_settingsSetAside",
         QStringLiteral("The settings file could not be read. It was kept as "
                        "/home/a/.config/orvel/settings.json.corrupt-1, and the defaults apply."),
         std::nullopt, false},
        {NotificationType::settingsNotSaved(
             QStringLiteral("Can't write \"/home/a/.config/orvel/settings.json\": No space left on device")),
         "usernotificationtitle_settingsNotSaved",
         QStringLiteral("Can't write \"/home/a/.config/orvel/settings.json\": No space left on device. Your changes "
                        "hold until Orvel quits."),
         std::nullopt, false},
        {NotificationType::recordingSetAside(QStringLiteral("/home/a/.local/share/orvel/a.mp4.part.corrupt-1")),
         "usernotificationtitle_recordingSetAside",
         QStringLiteral("A recording Orvel left when it last ran could not be read. It was kept as "
                        "/home/a/.local/share/orvel/a.mp4.part.corrupt-1."),
         std::nullopt, false},
        {NotificationType::recoveredScreencasts(19), "usernotificationtitle_recoveredScreencasts",
         QStringLiteral("19 recordings that Orvel could not finish or save when it last ran are now in the library."),
         std::nullopt, false},
        {NotificationType::recordingsSetAside(2, QStringLiteral("/home/a/.local/share/orvel")),
         "usernotificationtitle_recordingsSetAside",
         QStringLiteral("2 recordings Orvel left when it last ran could not be read. They were kept in "
                        "/home/a/.local/share/orvel."),
         std::nullopt, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.titleKey);
        EXPECT_EQ(testCase.type.titleKey(), QLatin1String(testCase.titleKey));
        EXPECT_EQ(testCase.type.subtitle(), testCase.subtitle);
        EXPECT_EQ(testCase.type.clickAction(), testCase.clickAction);
        EXPECT_EQ(testCase.type.hasSound(), testCase.sound);
    }
}

TEST(NotificationTypeTest, FormattedTitlesHoldTheTextVerbatim)
{
    const QString format = Strings::text(QStringLiteral("usernotificationtitle_paste_format"));
    // Without the placeholder the replacement below would change nothing, and the comparison would
    // no longer test the insertion.
    ASSERT_TRUE(format.contains(QStringLiteral("%1")));
    // A text that looks like a placeholder itself is not expanded again.
    const QString text = QStringLiteral("50%2 off %1");
    // Replacing does not search the inserted text again, so it gives the expected single pass. It
    // works in place, hence the copy of the format.
    EXPECT_EQ(NotificationType::paste(text).title(), QString(format).replace(QStringLiteral("%1"), text));
    EXPECT_TRUE(NotificationType::errorUploading(text).title().contains(text));
}

TEST(NotificationTypeTest, EqualCasesWithEqualValuesAreEqual)
{
    // Equality takes in the kind and the values it carries.
    EXPECT_EQ(NotificationType(Kind::share), NotificationType(Kind::share));
    EXPECT_NE(NotificationType(Kind::share), NotificationType(Kind::uploaded));
    EXPECT_EQ(NotificationType::paste(QStringLiteral("a")), NotificationType::paste(QStringLiteral("a")));
    EXPECT_NE(NotificationType::paste(QStringLiteral("a")), NotificationType::paste(QStringLiteral("b")));
    // Same file name, but a missing message differs from a given one.
    EXPECT_NE(NotificationType::errorUploading(QStringLiteral("a")),
              NotificationType::errorUploading(QStringLiteral("a"), QStringLiteral("m")));
}

TEST(ScreenCaptureActionTest, RawValuesRoundTripAndUnknownTextsGiveNone)
{
    EXPECT_EQ(screenCaptureActionFromString(QStringLiteral("show")), ScreenCaptureAction::show);
    // The enumerator ends in an underscore because delete is a C++ keyword. The text has none, and
    // "delete_" is among the unknown texts below.
    EXPECT_EQ(screenCaptureActionFromString(QStringLiteral("delete")), ScreenCaptureAction::delete_);
    EXPECT_EQ(toString(ScreenCaptureAction::convertToGIF), QStringLiteral("convertToGIF"));
    // Matching is exact: "Show" and "openlink" differ from known names only in case, and still
    // give none.
    for (const char* text : {"Show", "", "openlink", "delete_"})
        EXPECT_EQ(screenCaptureActionFromString(QLatin1String(text)), std::nullopt) << text;
}

} // namespace

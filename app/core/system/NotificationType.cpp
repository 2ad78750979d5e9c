/*
 * Turns a kind of notification and its details into the title, the subtitle and the action of a
 * click. A constant table holds the text keys and the action for each kind, and the named
 * constructors store what varies. That detail travels in one of two ways: as a text put into a
 * format when the title or subtitle is asked for, or as a finished message that replaces the
 * subtitle. A new kind needs a table row, and if its texts have a placeholder, also a place in the
 * checks of title() or subtitle().
 */
#include "app/core/system/NotificationType.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <array>

namespace orvel {

namespace {

// One row of the table: what is fixed for a kind, whatever its details are. A key ending in
// "_format" names a text with a placeholder to be filled; an empty click action means that a click
// has nothing to carry out.
struct KindTexts {
    NotificationType::Kind kind;
    const char* titleKey;
    const char* subtitleKey; // null: no subtitle
    std::optional<ScreenCaptureAction> clickAction;
};

using Kind = NotificationType::Kind;

// Rows are found by their kind, not by position, so their order is free. The size must be raised
// with each new row: too many rows do not compile, while too few would leave zeroed rows at the
// end with a null title key.
constexpr std::array<KindTexts, 30> kindTexts{{
    {Kind::paste, "usernotificationtitle_paste_format", nullptr, std::nullopt},
    // The link of a failed upload leads nowhere: a click shows the file.
    {Kind::errorUploading, "usernotificationtitle_errorUploading_format", "usernotificationsubtitle_errorUploading",
     ScreenCaptureAction::show},
    {Kind::convertingGIF, "usernotificationtitle_convertingGIF", nullptr, std::nullopt},
    {Kind::uploadingScreenshot, "usernotificationtitle_linkReadyToPaste", "usernotificationsubtitle_uploadingScreenshot",
     ScreenCaptureAction::show},
    {Kind::uploadingGIF, "usernotificationtitle_linkReadyToPaste", "usernotificationsubtitle_uploadingGIF",
     ScreenCaptureAction::show},
    {Kind::uploadingScreencast, "usernotificationtitle_linkReadyToPaste", "usernotificationsubtitle_uploadingScreencast",
     ScreenCaptureAction::show},
    {Kind::uploadingOther, "usernotificationtitle_linkReadyToPaste", "usernotificationsubtitle_uploadingOther",
     std::nullopt},
    {Kind::uploaded, "usernotificationtitle_uploaded", nullptr, ScreenCaptureAction::openLink},
    {Kind::share, "usernotificationtitle_share", "usernotificationsubtitle_share", ScreenCaptureAction::openLink},
    {Kind::savedScreenshot, "usernotificationtitle_filesaved", "usernotificationsubtitle_savedScreenshot",
     ScreenCaptureAction::show},
    {Kind::savedScreencast, "usernotificationtitle_filesaved", "usernotificationsubtitle_savedScreencast",
     ScreenCaptureAction::show},
    {Kind::recoveredScreencast, "usernotificationtitle_recoveredScreencast",
     "usernotificationsubtitle_recoveredScreencast", ScreenCaptureAction::show},
    {Kind::recordingSetAside, "usernotificationtitle_recordingSetAside", "usernotificationsubtitle_recordingSetAside_format",
     std::nullopt},
    {Kind::recoveredScreencasts, "usernotificationtitle_recoveredScreencasts",
     "usernotificationsubtitle_recoveredScreencasts_format", std::nullopt},
    {Kind::recordingsSetAside, "usernotificationtitle_recordingsSetAside",
     "usernotificationsubtitle_recordingsSetAside_format", std::nullopt},
    {Kind::savedGIF, "usernotificationtitle_filesaved", "usernotificationsubtitle_savedGIF", ScreenCaptureAction::show},
    {Kind::textRecognized, "usernotificationtitle_textRecognized", "usernotificationsubtitle_textRecognized",
     std::nullopt},
    {Kind::textNotRecognized, "usernotificationtitle_notRecognized", "usernotificationsubtitle_textNotRecognized",
     std::nullopt},
    {Kind::uploadsLeftOnService, "usernotificationtitle_uploadsLeftOnService", "usernotificationsubtitle_uploadsLeftOnService_format",
     std::nullopt},
    {Kind::settingsSetAside, "usernotificationtitle_settingsSetAside", "usernotificationsubtitle_settingsSetAside_format",
     std::nullopt},
    {Kind::settingsNotSaved, "usernotificationtitle_settingsNotSaved", "usernotificationsubtitle_settingsNotSaved_format",
     std::nullopt},
    {Kind::recordingUnderway, "usernotificationtitle_recordingUnderway", "usernotificationsubtitle_recordingUnderway",
     std::nullopt},
    {Kind::recordingFinishing, "usernotificationtitle_recordingFinishing", "usernotificationsubtitle_recordingFinishing",
     std::nullopt},
    {Kind::alreadySignedIn, "usernotificationtitle_alreadySignedIn", "usernotificationsubtitle_alreadySignedIn",
     std::nullopt},
    {Kind::signInNotStarted, "usernotificationtitle_signInNotStarted", "usernotificationsubtitle_signInNotStarted",
     std::nullopt},
    {Kind::sharesNotTakenIn, "usernotificationtitle_sharesNotTakenIn", "usernotificationsubtitle_sharesNotTakenIn_format",
     std::nullopt},
    {Kind::uploadsFailed, "usernotificationtitle_uploadsFailed", "usernotificationsubtitle_uploadsFailed_format", std::nullopt},
    {Kind::uploadWaitsForDelete, "usernotificationtitle_uploadWaitsForDelete", "usernotificationsubtitle_uploadWaitsForDelete",
     ScreenCaptureAction::show},
    {Kind::uploadNotDeleted, "usernotificationtitle_uploadNotDeleted_format", nullptr, ScreenCaptureAction::show},
    {Kind::withdrawalsNotKept, "usernotificationtitle_withdrawalsNotKept", "usernotificationsubtitle_withdrawalsNotKept_format",
     std::nullopt},
}};

// Searches row by row, which is cheap for a table this small. The end of the loop is declared
// unreachable, so a kind without a row is undefined behaviour and not a reported error; add the
// row together with the kind.
const KindTexts& textsOf(Kind kind)
{
    for (const KindTexts& texts : kindTexts) {
        if (texts.kind == kind)
            return texts;
    }
    Q_UNREACHABLE();
}

} // namespace

// The text is material for a format, in the title or the subtitle depending on the kind. The
// message, when set, is the whole subtitle and wins over the table's key.
NotificationType::NotificationType(Kind kind, QString text, std::optional<QString> message)
    : m_kind(kind), m_text(std::move(text)), m_message(std::move(message))
{
}

NotificationType NotificationType::paste(QString text)
{
    // This text ends up in the title, as the kind has no subtitle.
    return NotificationType(Kind::paste, std::move(text), std::nullopt);
}

NotificationType NotificationType::errorUploading(QString text, std::optional<QString> message)
{
    // The text goes into the title. Without a message the subtitle falls back to the general one
    // from the table.
    return NotificationType(Kind::errorUploading, std::move(text), std::move(message));
}

NotificationType NotificationType::uploadsLeftOnService(int count)
{
    // The count is kept as text and inserted by subtitle(): 3 is stored as "3" and replaces the
    // placeholder there.
    return NotificationType(Kind::uploadsLeftOnService, QString::number(count), std::nullopt);
}

NotificationType NotificationType::uploadsGivenUpOnService(int count)
{
    // Shares the title and click behaviour of uploadsLeftOnService but words the subtitle
    // differently. As the table has room for one subtitle per kind, the other wording is finished
    // here and passed as the message.
    return NotificationType(Kind::uploadsLeftOnService, {},
        Strings::text(QStringLiteral("usernotificationsubtitle_uploadsGivenUpOnService_format")).arg(count));
}

NotificationType NotificationType::uploadsCompleted(int count)
{
    // The table gives this kind no subtitle, so the message is the only way for the count to be
    // shown.
    return NotificationType(Kind::uploaded, {}, Strings::text(QStringLiteral("usernotificationsubtitle_uploadsCompleted_format")).arg(count));
}

NotificationType NotificationType::uploadsFailed(int count)
{
    return NotificationType(Kind::uploadsFailed, QString::number(count), std::nullopt);
}

NotificationType NotificationType::uploadNotDeleted(QString fileName, QString message)
{
    // The file name fills the title's placeholder and the message is the subtitle, for which the
    // table has no key.
    return NotificationType(Kind::uploadNotDeleted, std::move(fileName), std::move(message));
}

NotificationType NotificationType::withdrawalsNotKept(QString failure)
{
    return NotificationType(Kind::withdrawalsNotKept, std::move(failure), std::nullopt);
}

NotificationType NotificationType::settingsSetAside(QString keptPath)
{
    return NotificationType(Kind::settingsSetAside, std::move(keptPath), std::nullopt);
}

NotificationType NotificationType::recordingSetAside(QString keptPath)
{
    return NotificationType(Kind::recordingSetAside, std::move(keptPath), std::nullopt);
}

NotificationType NotificationType::recoveredScreencasts(int count)
{
    // subtitle() does not fill in the format for this kind, so the count has to be inserted here.
    return NotificationType(Kind::recoveredScreencasts, {},
        Strings::text(QStringLiteral("usernotificationsubtitle_recoveredScreencasts_format")).arg(count));
}

NotificationType NotificationType::recordingsSetAside(int count, const QString& folder)
{
    // Both values go in with a single call, which is why the count is made a text first. With two
    // calls in a row, a folder whose name contains something like "%1" could have that part
    // replaced as well.
    return NotificationType(Kind::recordingsSetAside, {},
        Strings::text(QStringLiteral("usernotificationsubtitle_recordingsSetAside_format")).arg(QString::number(count), folder));
}

NotificationType NotificationType::settingsNotSaved(QString failure)
{
    return NotificationType(Kind::settingsNotSaved, std::move(failure), std::nullopt);
}

NotificationType NotificationType::sharesNotTakenIn(QString files)
{
    return NotificationType(Kind::sharesNotTakenIn, std::move(files), std::nullopt);
}

NotificationType NotificationType::sharesNotTaken(QString message)
{
    // Same title as sharesNotTakenIn, but the message given takes the place of the format that
    // lists files, so the text can stay empty.
    return NotificationType(Kind::sharesNotTakenIn, {}, std::move(message));
}

QString NotificationType::titleKey() const
{
    return QString::fromLatin1(textsOf(m_kind).titleKey);
}

std::optional<QString> NotificationType::subtitleKey() const
{
    const char* key = textsOf(m_kind).subtitleKey;
    // The null pointer must be tested before the conversion, which would make an empty text of it;
    // callers could then not tell a missing subtitle from an empty one.
    return key ? std::optional(QString::fromLatin1(key)) : std::nullopt;
}

QString NotificationType::title() const
{
    const QString title = Strings::text(titleKey());
    // These are the kinds whose title key ends in "_format". A kind added with such a title must
    // be named here, or the user sees the bare placeholder.
    if (m_kind == Kind::paste || m_kind == Kind::errorUploading || m_kind == Kind::uploadNotDeleted)
        return title.arg(m_text);
    return title;
}

std::optional<QString> NotificationType::subtitle() const
{
    // Comes first because a message is already complete: its placeholders were filled when it was
    // made, and running it through arg() again could alter a "%1" that belongs to a file name or
    // an error text.
    if (m_message)
        return m_message;
    const std::optional<QString> key = subtitleKey();
    if (!key)
        return std::nullopt;
    // Lists the kinds whose subtitle format takes the stored text. recoveredScreencasts and
    // recordingsSetAside have formats too but are left out, since their named constructors set a
    // message and so return above.
    if (m_kind == Kind::settingsSetAside || m_kind == Kind::settingsNotSaved || m_kind == Kind::recordingSetAside
        || m_kind == Kind::uploadsLeftOnService
        || m_kind == Kind::sharesNotTakenIn || m_kind == Kind::uploadsFailed || m_kind == Kind::withdrawalsNotKept)
        return Strings::text(*key).arg(m_text);
    return Strings::text(*key);
}

std::optional<ScreenCaptureAction> NotificationType::clickAction() const
{
    // Depends on the kind alone, so constructors that share a kind also share its action:
    // uploadsCompleted has the one of uploaded, which is openLink.
    return textsOf(m_kind).clickAction;
}

} // namespace orvel

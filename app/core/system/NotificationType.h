#pragma once

#include "app/core/actions/ScreenCaptureAction.h"

#include <QString>

#include <optional>

namespace orvel {

// The kinds of notification the application shows, with their texts and what
// a click on them does.
class NotificationType {
public:
    enum class Kind {
        paste,
        errorUploading,
        convertingGIF,
        uploadingScreenshot,
        uploadingGIF,
        uploadingScreencast,
        uploadingOther,
        uploaded,
        share,
        savedScreenshot,
        savedScreencast,
        // A recording cut off by the program's end, recovered at the next start.
        recoveredScreencast,
        // What such a recording left could not be read and was set aside.
        recordingSetAside,
        // Several recordings recovered at one start, told at once.
        recoveredScreencasts,
        // Several left-overs set aside at one start, told at once.
        recordingsSetAside,
        savedGIF,
        textRecognized,
        textNotRecognized,
        // Uploads an earlier run could not take back from the service are
        // still there after this start asked again: their links may work.
        uploadsLeftOnService,
        // The settings file could not be read at the start and was set aside.
        settingsSetAside,
        // The settings file cannot be written: changes hold until the program quits.
        settingsNotSaved,
        // A capture was asked for while a recording is on its way, and left
        // the recording alone.
        recordingUnderway,
        // A capture was asked for while a stopped recording's movie is being
        // finished.
        recordingFinishing,
        // A sign-in link came while signed in, and was not used.
        alreadySignedIn,
        // A sign-in link came while signed out with no sign-in started from
        // the program, and was not used.
        signInNotStarted,
        // Files handed over to an earlier run never reached the library.
        sharesNotTakenIn,
        // Uploads that ran among many failed; the subtitle says how many.
        uploadsFailed,
        // An upload waits for the service to finish an earlier delete of the same file.
        uploadWaitsForDelete,
        // The user's Delete Upload did not take the file back: its link still works.
        uploadNotDeleted,
        // The list of uploads to take back at a later start cannot be written.
        withdrawalsNotKept,
    };

    // A kind that carries no values.
    NotificationType(Kind kind) : m_kind(kind) {} // NOLINT(implicit): reads as the enumeration's case

    // "<text> copied" and the like: the title names the text.
    static NotificationType paste(QString text);
    // An upload failed; the title names the text, the message (when present)
    // replaces the generic subtitle.
    static NotificationType errorUploading(QString text, std::optional<QString> message = std::nullopt);
    // The subtitle says how many uploads of an earlier run are still on the service.
    static NotificationType uploadsLeftOnService(int count);
    // The same kind, for uploads that Orvel no longer tries to take back.
    static NotificationType uploadsGivenUpOnService(int count);
    // Uploads that ran among many and were not told one by one are complete;
    // the subtitle says how many.
    static NotificationType uploadsCompleted(int count);
    // Uploads that ran among many and were not told one by one failed; the
    // subtitle says how many.
    static NotificationType uploadsFailed(int count);
    // The title names the file; the message says why its upload was not deleted.
    static NotificationType uploadNotDeleted(QString fileName, QString message);
    // The subtitle names why the list could not be written.
    static NotificationType withdrawalsNotKept(QString failure);
    // The settings were set aside; the subtitle names where they are kept.
    static NotificationType settingsSetAside(QString keptPath);
    // A recording's unreadable left-over was set aside; the subtitle names where it is kept.
    static NotificationType recordingSetAside(QString keptPath);
    // Recordings recovered at one start; the subtitle says how many.
    static NotificationType recoveredScreencasts(int count);
    // Left-overs set aside at one start; the subtitle says how many and in which folder.
    static NotificationType recordingsSetAside(int count, const QString& folder);
    // The settings could not be written; the subtitle names the failure.
    static NotificationType settingsNotSaved(QString failure);
    // Shared files an earlier run ended before taking in; the subtitle names them.
    static NotificationType sharesNotTakenIn(QString files);
    // Shared files of this run that did not reach the library, or what of
    // the share folders was left alone; the message says which and why.
    static NotificationType sharesNotTaken(QString message);

    Kind kind() const { return m_kind; }

    QString titleKey() const;
    std::optional<QString> subtitleKey() const;

    // The texts shown to the user.
    QString title() const;
    std::optional<QString> subtitle() const;

    // What clicking a notification about a capture does with it.
    std::optional<ScreenCaptureAction> clickAction() const;
    // Only the end of an upload makes a sound.
    bool hasSound() const { return m_kind == Kind::uploaded; }

    bool operator==(const NotificationType&) const = default;

private:
    NotificationType(Kind kind, QString text, std::optional<QString> message);

    Kind m_kind;
    QString m_text;
    std::optional<QString> m_message;
};

} // namespace orvel

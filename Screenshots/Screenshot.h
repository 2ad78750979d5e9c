#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

namespace Screenshots {

// What the screenshot tool wrote for an area: the image file and the captured
// rectangle, in the tool's own coordinates (the X server's pixels), made
// integral; none when it could not be told.
struct Screenshot {
    QUrl url;
    std::optional<QRectF> rect;

    bool operator==(const Screenshot&) const = default;
};

} // namespace Screenshots

struct ScreenshotParams {
    // A rectangle to capture without asking; none lets the user drag one out.
    std::optional<QRectF> selectionRect;
};

struct ScreenshotError {
    enum class Kind {
        terminationStatusNotZero,
        screenshotDirectoryIsInvalid,
        userCancelled,
        // The tool is not installed, or may not be run.
        toolDidNotStart,
        // Another program held the keyboard, which the selector needs, for
        // as long as the selection waited for it.
        keyboardHeldByAnotherProgram,
    };

    explicit ScreenshotError(Kind errorKind) : kind(errorKind) {}

    static ScreenshotError terminationStatusNotZero(int status, QByteArray standardOutput);
    static ScreenshotError toolDidNotStart(QString program);
    static const ScreenshotError screenshotDirectoryIsInvalid;
    static const ScreenshotError userCancelled;
    static const ScreenshotError keyboardHeldByAnotherProgram;

    Kind kind;
    // terminationStatusNotZero: the tool's exit status and what it printed.
    int terminationStatus = 0;
    QByteArray standardOutput;
    // toolDidNotStart: the program that was run.
    QString program;

    bool operator==(const ScreenshotError&) const = default;
};

inline const ScreenshotError ScreenshotError::screenshotDirectoryIsInvalid{Kind::screenshotDirectoryIsInvalid};
inline const ScreenshotError ScreenshotError::userCancelled{Kind::userCancelled};
inline const ScreenshotError ScreenshotError::keyboardHeldByAnotherProgram{Kind::keyboardHeldByAnotherProgram};

QString localizedDescription(const ScreenshotError& error);

} // namespace orvel

Q_DECLARE_METATYPE(orvel::Screenshots::Screenshot)

/*
 * Builds errors from an errno value or a Qt file and words them for the log and for people. Both
 * factories write "action: reason" into the description, and keep the action and the kind beside
 * it. The localized methods go by the kind: a known one takes its words from Strings, while other
 * falls back on the description.
 */
#include "OrvelShared/foundation/files/FileSystemError.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QFileDevice>

#include <array>
#include <cerrno>
#include <utility>

namespace orvel {

namespace {

using Kind = FileSystemError::Kind;

// Both kindOf() functions search this table, so an errno value entered here is recognised from its
// number and from a file's error text. Values not listed become Kind::other.
constexpr std::array<std::pair<int, Kind>, 5> kindsOfErrors{{
    {ENOSPC, Kind::diskFull},
    {EDQUOT, Kind::diskFull},
    {EROFS, Kind::readOnly},
    {EACCES, Kind::permissionDenied},
    {EPERM, Kind::permissionDenied},
}};

Kind kindOf(int errorNumber)
{
    for (const auto& [known, kind] : kindsOfErrors) {
        if (known == errorNumber)
            return kind;
    }
    return Kind::other;
}

// A file reports the system's reason as its text alone; the errno value
// behind it is found by that text.
Kind kindOf(const QFileDevice& file)
{
    if (file.error() == QFileDevice::PermissionsError)
        return Kind::permissionDenied;
    for (const auto& [known, kind] : kindsOfErrors) {
        if (file.errorString() == qt_error_string(known))
            return kind;
    }
    return Kind::other;
}

// The system's reason, or plain words when it gave none worth reading.
QString reasonOrNone(const QString& reason)
{
    if (reason.isEmpty() || reason == qt_error_string(0) || reason == QStringLiteral("Unknown error"))
        return Strings::text(QStringLiteral("file_error_no_reason"));
    return reason;
}

QString described(const QString& action, const QString& reason)
{
    // One arg() call fills both places, so a "%2" inside a path in the action stays as it is.
    // localizedReason() relies on this ": " between the parts.
    return QStringLiteral("%1: %2").arg(action, reason);
}

} // namespace

FileSystemError FileSystemError::fromErrno(int errorNumber, const QString& action)
{
    return {described(action, reasonOrNone(qt_error_string(errorNumber))), kindOf(errorNumber), action};
}

FileSystemError FileSystemError::fromFile(const QFileDevice& file, const QString& action)
{
    return {described(action, reasonOrNone(file.errorString())), kindOf(file), action};
}

QString FileSystemError::localizedDescription() const
{
    if (kind == Kind::other)
        return description;
    return described(action, localizedReason());
}

QString FileSystemError::localizedReason() const
{
    switch (kind) {
    case Kind::diskFull:
        return Strings::text(QStringLiteral("file_error_disk_full"));
    case Kind::readOnly:
        return Strings::text(QStringLiteral("file_error_read_only"));
    case Kind::permissionDenied:
        return Strings::text(QStringLiteral("file_error_permission_denied"));
    case Kind::other:
        break;
    }
    // "Can't list "/a": Not a directory" with the action "Can't list "/a"" gives "Not a
    // directory". An error made from a description alone has an empty action and is returned
    // whole.
    const QString actionPart = action + QStringLiteral(": ");
    if (!action.isEmpty() && description.startsWith(actionPart))
        return description.sliced(actionPart.size());
    return description;
}

} // namespace orvel

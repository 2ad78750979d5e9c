#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace orvel {

// The texts of log lines, shared by every LogService implementation so that
// the framework's log and the application's log write the same lines.
class LogLineFormatter {
public:
    // "❤️ <description>, <dictionary>"; an empty dictionary is left out.
    static QString errorLine(const ErrorValue& error, const QVariantMap& info);
    // "❤️ Error!. <message>"
    static QString textErrorLine(const QString& message);
    // "💛 <message>, <dictionary>"; an empty dictionary is left out.
    static QString infoLine(const QString& message, const QVariantMap& info);
    // "❤️ <description>", the line of an error reported without a dictionary.
    static QString errorReportLine(const ErrorValue& error);

    // "<text>, <dictionary>", or the text alone when the dictionary is empty.
    static QString withDictionary(const QString& text, const QVariantMap& info);

    // "[:]" when empty, otherwise ["key": value, ...] with keys and texts in
    // double quotes, numbers in decimal.
    static QString dictionaryText(const QVariantMap& info);
    static QString valueText(const QVariant& value);

private:
    static QString quoted(const QString& text);
};

} // namespace orvel

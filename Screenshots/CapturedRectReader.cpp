/*
 * Turns the selector's printed output into an answer the area capture can use: cancelled, a
 * rectangle, or nothing readable. Both functions work on the output of a finished run and keep no
 * state. readCapturedRect() leaves the first field unexamined, so isCancelled() has to be asked
 * before it.
 */
#include "Screenshots/CapturedRectReader.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include <QList>

namespace orvel::Screenshots::CapturedRectReader {

namespace {

// The whole numbers of the output, or none when a field is something else.
std::optional<QList<qlonglong>> wholeNumbers(const QByteArray& output)
{
    QList<qlonglong> numbers;
    // simplified() folds runs of spaces and line ends into one space, so "0  10\n" gives the
    // fields "0" and "10" and no empty one that would fail as a number.
    for (const QByteArray& field : output.simplified().split(' ')) {
        bool isNumber = false;
        const qlonglong number = field.toLongLong(&isNumber);
        if (!isNumber)
            return std::nullopt;
        numbers.append(number);
    }
    return numbers;
}

} // namespace

bool isCancelled(const ToolRun& selectorRun)
{
    if (selectorRun.standardOutput.simplified().startsWith("1 "))
        return true;
    return selectorRun.exitStatus != 0 && selectorRun.standardOutput.trimmed().isEmpty()
        && selectorRun.standardError.contains("cancelled");
}

std::optional<QRectF> readCapturedRect(const QByteArray& selectorOutput)
{
    // Tested first because splitting empty text still gives one empty field, which would be
    // reported as a wrong geometry instead of as no output.
    if (selectorOutput.trimmed().isEmpty()) {
        printLine(QStringLiteral("Can't read the captured rectangle: the selector printed nothing"));
        return std::nullopt;
    }
    const std::optional<QList<qlonglong>> numbers = wholeNumbers(selectorOutput);
    if (!numbers) {
        printLine(QStringLiteral("Selection geometry is not [Int] array as required: ")
                  + QString::fromUtf8(selectorOutput.trimmed()));
        return std::nullopt;
    }
    if (numbers->size() != 5)
        return std::nullopt;
    // "0 10 20 300 200" becomes x 10, y 20, width 300, height 200.
    return QRectF(static_cast<qreal>(numbers->at(1)), static_cast<qreal>(numbers->at(2)),
                  static_cast<qreal>(numbers->at(3)), static_cast<qreal>(numbers->at(4)));
}

} // namespace orvel::Screenshots::CapturedRectReader

/*
 * Converts the stored state of one capture to and from JSON, refusing state texts that no case
 * has.
 */
#include "OrvelShared/cloud/ShareState.h"

#include "OrvelShared/cloud/StrictJsonReader.h"

namespace orvel {

QJsonObject ShareStateModel::toJson() const
{
    return {{QLatin1String("id"), id}, {QLatin1String("state"), rawValue(state)}};
}

Result<ShareStateModel, QString> ShareStateModel::fromJson(const QJsonValue& value)
{
    StrictJsonReader reader(value);
    const QString id = reader.string(QLatin1String("id"));
    const QString stateText = reader.string(QLatin1String("state"));
    // One check covers both reads: the reader keeps its first error and gives empty text for reads
    // after it.
    if (reader.error())
        return Result<ShareStateModel, QString>::failure(*reader.error());
    const std::optional<ShareState> state = fromRawValue<ShareState>(stateText);
    if (!state)
        return Result<ShareStateModel, QString>::failure(QStringLiteral("Unknown share state '%1'").arg(stateText));
    return Result<ShareStateModel, QString>::success({id, *state});
}

} // namespace orvel

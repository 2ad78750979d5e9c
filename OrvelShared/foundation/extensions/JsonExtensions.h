#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvel {

// The JSON object or array in the bytes, laid out over indented lines; absent
// when the bytes are not such JSON.
std::optional<QString> prettyPrintedJSONString(const QByteArray& data);

} // namespace orvel

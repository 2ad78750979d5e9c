#pragma once

#include "OrvelShared/foundation/captures/ScreenCapture.h"

namespace orvel {

// Any other file among the captures.
class OtherItem final : public ScreenCapture {
public:
    explicit OtherItem(QUrl fileURL) : m_fileURL(std::move(fileURL)) {}

    QUrl fileURL() const override { return m_fileURL; }

private:
    QString modelName() const override;

    QUrl m_fileURL;
};

} // namespace orvel

/*
 * Ties a still image's URL to the shared file queries of ScreenCapture, which reach it through
 * fileURL().
 */
#pragma once

#include "OrvelShared/foundation/captures/ScreenCapture.h"

namespace orvel {

// A still image capture.
class Screenshot final : public ScreenCapture {
public:
    explicit Screenshot(QUrl fileURL) : m_fileURL(std::move(fileURL)) {}

    QUrl fileURL() const override { return m_fileURL; }

private:
    QString modelName() const override;

    QUrl m_fileURL;
};

} // namespace orvel

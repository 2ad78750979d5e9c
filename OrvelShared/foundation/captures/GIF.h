/*
 * Ties a capture to the URL of its GIF file, which is given at construction and returned by value.
 */
#pragma once

#include "OrvelShared/foundation/captures/ScreenCapture.h"

namespace orvel {

// An animated GIF capture.
class GIF final : public ScreenCapture {
public:
    explicit GIF(QUrl fileURL) : m_fileURL(std::move(fileURL)) {}

    QUrl fileURL() const override { return m_fileURL; }

private:
    QString modelName() const override;

    QUrl m_fileURL;
};

} // namespace orvel

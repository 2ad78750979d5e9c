/*
 * Builds the errors that carry FFmpeg's text and words every kind for display.
 */
#include "app/gif/GIFGeneratorError.h"

namespace orvel {

GIFGeneratorError GIFGeneratorError::ffmpegError(std::optional<QString> descriptionText)
{
    return GIFGeneratorError(Kind::ffmpegError, std::move(descriptionText));
}

GIFGeneratorError GIFGeneratorError::diskFull(QString descriptionText)
{
    return GIFGeneratorError(Kind::diskFull, std::move(descriptionText));
}

QString GIFGeneratorError::localizedDescription() const
{
    if (m_kind == Kind::ffmpegError || m_kind == Kind::diskFull)
        return QStringLiteral("GIF Generator Error\n") + m_descriptionText.value_or(QString());
    // Shows the enumerator's position, counted from 0, so cancelled reads as error 4; reordering
    // Kind would change the numbers users see.
    return QStringLiteral("The operation couldn't be completed (GIF generator error %1).").arg(int(m_kind));
}

} // namespace orvel

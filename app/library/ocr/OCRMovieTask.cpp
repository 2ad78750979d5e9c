/*
 * Gives each error enum one fixed text; the argument is ignored, each enum having a single case.
 */
#include "app/library/ocr/OCRMovieTask.h"

namespace orvel {

QString localizedDescription(OCRGIFRecognizerError)
{
    return QStringLiteral("OCRGIFRecognizerError.cantOpenGifFile");
}

QString localizedDescription(OCRVideoRecognizerError)
{
    return QStringLiteral("OCRVideoRecognizerError.cantLoadTracks");
}

} // namespace orvel

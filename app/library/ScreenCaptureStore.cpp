#include "app/library/ScreenCaptureStore.h"

#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/OtherItem.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"

#include <QFileInfo>

namespace orvel {

std::shared_ptr<ScreenCapture> ScreenCaptureStore::screenCapture(const QUrl& fileURL) const
{
    // The library only ever writes these three extensions in lower case, so
    // the comparison is exact.
    const QString extension = QFileInfo(fileURL.path()).suffix();
    if (extension == QLatin1String("png"))
        return std::make_shared<Screenshot>(fileURL);
    if (extension == QLatin1String("mp4"))
        return std::make_shared<Screencast>(fileURL);
    if (extension == QLatin1String("gif"))
        return std::make_shared<GIF>(fileURL);
    return std::make_shared<OtherItem>(fileURL);
}

} // namespace orvel

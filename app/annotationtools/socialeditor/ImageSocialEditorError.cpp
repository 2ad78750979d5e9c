/*
 * Turns an editor error into the localized text shown to the person; a failed write names the
 * file's local path, undecodable content gets a fixed message.
 */
#include "app/annotationtools/socialeditor/ImageSocialEditorError.h"

#include "OrvelShared/foundation/strings/Strings.h"

namespace orvel {

QString ImageSocialEditorError::localizedDescription() const
{
    switch (kind) {
    case Kind::cantWriteCGImageToDisk:
        return Strings::text(QStringLiteral("filter_social_editor_error_cantSaveImage")).arg(url.toLocalFile());
    case Kind::urlIsIncorrectData:
        return Strings::text(QStringLiteral("filter_social_editor_error_cantOpenImage"));
    }
    return {};
}

} // namespace orvel
